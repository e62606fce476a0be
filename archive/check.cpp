/*
 * Judges an archive from its directory and its file size, never from the members' bytes.
 * survey_directory reads the directory once into a DirectorySurvey, and the finders work on that
 * alone, each adding Finding records to a shared list that find_flaws puts in order of kind.
 * Findings name entries by index, so flaw_words must be given the same survey they came from.
 * writer_layout_difference starts from find_flaws and looks at the finer points of layout only
 * when there are none.
 */
#include "archive/check.h"

#include <algorithm>
#include <numeric>

#include "archive/names.h"
#include "dos/letter_case.h"
#include "dos/names.h"

namespace archive {

base::Result<DirectorySurvey> survey_directory(base::ByteSource& archive, std::uint64_t file_size) {
  DirectorySurvey survey;
  survey.file_size = file_size;
  std::uint8_t count_bytes[2];
  base::Found<> read = read_at(archive, 0, count_bytes, sizeof count_bytes);
  if (read.failed()) return read.error();
  // A file under two bytes is no Error: the survey goes back with has_entry_count false, which
  // find_flaws turns into its single finding.
  if (read.absent()) return survey;
  survey.has_entry_count = true;
  survey.entry_count = get_u16(count_bytes);
  // Every entry the file holds, whatever a reader would make of the count.
  base::Status walked =
      read_directory(archive, {.count_is_signed = false, .short_read_fails = false}, [&](const ArchiveEntry& entry) {
        // Under these rules a partly held entry just ends the walk, so entries can be shorter than
        // entry_count; loops must run to entries.size().
        survey.entries.push_back(entry);
        return base::Status();
      });
  if (!walked) return walked.error();
  return survey;
}

namespace {

// Where the directory ends by the claimed count, not by the entries actually read. The largest
// count, 65535, gives 2 + 27 * 65535 = 1,769,447.
std::uint64_t directory_end(const DirectorySurvey& survey) {
  return kDirectoryStart + std::uint64_t(kEntrySize) * survey.entry_count;
}

// The sum is taken in 64 bits because both fields are 32 bits wide: offset 0xFFFFFFFF with size 2
// would otherwise wrap round to 1 and seem to lie inside the file.
std::uint64_t end_of(const ArchiveEntry& entry) { return std::uint64_t(entry.offset) + entry.size; }

// The entries that hold bytes, by where they start (then by their place).
std::vector<std::size_t> by_offset(const DirectorySurvey& survey) {
  std::vector<std::size_t> order;
  // An empty entry covers no byte, so it can neither overlap another nor close a gap, wherever its
  // offset points.
  for (std::size_t k = 0; k < survey.entries.size(); ++k)
    if (survey.entries[k].size > 0) order.push_back(k);
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return survey.entries[a].offset != survey.entries[b].offset ? survey.entries[a].offset < survey.entries[b].offset
                                                                : a < b;
  });
  return order;
}

// Finds what is wrong with an entry taken by itself; one entry can add several findings.
// Comparisons between entries are left to find_range_flaws and find_collisions.
void find_entry_flaws(const DirectorySurvey& survey, std::vector<Finding>& found) {
  const std::uint64_t directory = directory_end(survey);
  for (std::size_t k = 0; k < survey.entries.size(); ++k) {
    const ArchiveEntry& entry = survey.entries[k];
    if (end_of(entry) > survey.file_size)
      found.push_back({.flaw = Flaw::kMemberPastEnd, .entry = k, .count = end_of(entry) - survey.file_size});
    // An empty entry may point into the directory, since it shares no bytes with it.
    if (entry.size > 0 && entry.offset < directory) found.push_back({.flaw = Flaw::kOverlapsDirectory, .entry = k});
    if (lacks_nul(entry)) found.push_back({.flaw = Flaw::kNameWithoutNul, .entry = k});
    if (!can_be_file(entry.name)) found.push_back({.flaw = Flaw::kNameNotAFile, .entry = k});
  }
}

// Overlaps and uncovered stretches, from the entries sorted by offset: each
// entry is held against the one that reaches furthest before it.
void find_range_flaws(const DirectorySurvey& survey, std::vector<Finding>& found) {
  const std::vector<std::size_t> order = by_offset(survey);
  std::uint64_t covered_to = directory_end(survey);  // no gap is looked for inside the directory
  std::optional<std::size_t> furthest;
  for (std::size_t k : order) {
    const ArchiveEntry& entry = survey.entries[k];
    if (furthest && entry.offset < end_of(survey.entries[*furthest]))
      found.push_back({.flaw = Flaw::kOverlap, .entry = k, .other = *furthest});
    // The start is held to the file's size so that a gap counts only bytes the file has. With 100
    // bytes, covered to 80, a member at 500 gives the gap 80 to 99; covered_to then passes the
    // file's end, and the check after the loop does not report those bytes again.
    const std::uint64_t start = std::min<std::uint64_t>(entry.offset, survey.file_size);
    if (start > covered_to)
      found.push_back({.flaw = Flaw::kUncovered, .first = covered_to, .count = start - covered_to});
    // The larger end is kept because a member lying inside an earlier one would otherwise pull the
    // mark back and make covered bytes look like a gap.
    covered_to = std::max(covered_to, end_of(entry));
    // Comparing only neighbours would miss overlaps. Take members at 56 to 75, 60 to 63 and 70 to
    // 79: the third is clear of the second but shares bytes with the first, which is still the
    // furthest. On equal ends the earlier one in the order stays.
    if (!furthest || end_of(entry) > end_of(survey.entries[*furthest])) furthest = k;
  }
  // Bytes after the last member, or everything after the directory when no entry holds bytes.
  if (covered_to < survey.file_size)
    found.push_back({.flaw = Flaw::kUncovered, .first = covered_to, .count = survey.file_size - covered_to});
}

// Each entry whose name folds as an earlier one's does, with the first of
// those in file order: (entry, first).
std::vector<std::pair<std::size_t, std::size_t>> folded_alike(const DirectorySurvey& survey,
                                                              std::string (*fold)(std::string_view)) {
  std::vector<std::string> folded;
  folded.reserve(survey.entries.size());
  for (const ArchiveEntry& entry : survey.entries) folded.push_back(fold(entry.name));
  std::vector<std::size_t> order(survey.entries.size());
  std::iota(order.begin(), order.end(), std::size_t(0));
  // Sorting indices brings equal folded names together, and the tie on index puts the earliest
  // entry at the head of its group. Lower-casing a.trk, B.TRK, A.TRK, a.TRK gives the order 0, 2,
  // 3, 1 and so the pairs (2, 0) and (3, 0).
  std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return folded[a] != folded[b] ? folded[a] < folded[b] : a < b; });
  std::vector<std::pair<std::size_t, std::size_t>> alike;
  // `first` marks the head of the current group. Starting at 1 means that no entries, or just one,
  // give no pairs.
  for (std::size_t k = 1, first = 0; k < order.size(); ++k) {
    if (folded[order[k]] != folded[order[first]]) {
      first = k;
      continue;
    }
    alike.emplace_back(order[k], order[first]);
  }
  return alike;
}

void find_collisions(const DirectorySurvey& survey, std::vector<Finding>& found) {
  for (const auto& [entry, other] : folded_alike(survey, dos::to_lower_ascii))
    found.push_back({.flaw = Flaw::kNameCollision, .entry = entry, .other = other});
}

}  // namespace

std::vector<Finding> find_flaws(const DirectorySurvey& survey) {
  std::vector<Finding> found;
  // Without a count there are no entries to judge, so this finding stands alone.
  if (!survey.has_entry_count) return {{Flaw::kNoEntryCount}};
  if (survey.entry_count == 0) found.push_back({Flaw::kNoMembers});
  // A count from 32768 up is also above kMaxMembers, so it gives both this finding and the next.
  if (survey.entry_count >= 0x8000) found.push_back({Flaw::kSignedCount});
  if (survey.entry_count > kMaxMembers) found.push_back({.flaw = Flaw::kTooManyMembers, .count = survey.entry_count});
  if (directory_end(survey) > survey.file_size)
    found.push_back({.flaw = Flaw::kDirectoryPastEnd, .first = survey.file_size, .count = directory_end(survey)});
  find_entry_flaws(survey, found);
  find_range_flaws(survey, found);
  find_collisions(survey, found);
  std::uint64_t claimed = 0;
  // Sizes are added as claimed, even where members share bytes, so a small file can still be found
  // too large. The 64-bit sum cannot overflow: there are at most 65535 sizes of 32 bits.
  for (const ArchiveEntry& entry : survey.entries) claimed += entry.size;
  if (archive_size(survey.entries.size(), claimed) > kLargestArchive) found.push_back({Flaw::kTooLarge});
  // Sorting by kind makes the order of the Flaw enumerators the order of the report, so moving one
  // there changes what users see first. The sort is stable, which keeps each kind in the order its
  // finder added it.
  std::stable_sort(found.begin(), found.end(), [](const Finding& a, const Finding& b) { return a.flaw < b.flaw; });
  return found;
}

std::vector<Finding> find_warnings(const DirectorySurvey& survey) {
  std::vector<Finding> found;
  // Names alike but for the case of A-Z are a collision on every host,
  // and a flaw already.
  for (const auto& [entry, other] : folded_alike(survey, dos::folded_as_windows))
    if (dos::to_lower_ascii(survey.entries[entry].name) != dos::to_lower_ascii(survey.entries[other].name))
      found.push_back({.flaw = Flaw::kFoldsAlikeOnWindows, .entry = entry, .other = other});
  // The pairs arrive by folded name. An entry is the later member of at most one pair, so its
  // index alone settles the order.
  std::sort(found.begin(), found.end(), [](const Finding& a, const Finding& b) { return a.entry < b.entry; });
  return found;
}

std::optional<std::string> writer_layout_difference(const DirectorySurvey& survey) {
  // The checks below count on this: with no flaws the directory lies whole within the file, and
  // the members neither overlap nor leave gaps.
  if (!find_flaws(survey).empty()) return "it is not well-formed";
  std::uint64_t next_offset = directory_end(survey);
  for (std::size_t k = 0; k < survey.entries.size(); ++k) {
    const ArchiveEntry& entry = survey.entries[k];
    const std::string at = "entry " + std::to_string(k);
    if (entry.kind != kWrittenKind) return at + " is of kind " + std::to_string(entry.kind) + ", not 5";
    if (entry.alt_size != entry.size) return at + " has an alt_size other than its size";
    if (entry.name != dos::to_upper_ascii(entry.name)) return at + " has lower-case letters in its name";
    // The comparison is strict and by bytes, so equal names would fail it as well. Entry 0 has
    // none before it.
    if (k > 0 && !(survey.entries[k - 1].name < entry.name)) return at + " is out of the order of names";
    // For entry 0 the expected offset is the directory's end. With two members, the first of 100
    // bytes, the offsets must be 56 and 156; after an empty member the next one has the same
    // offset.
    if (entry.offset != next_offset) return at + " does not start where the one before it ends";
    next_offset += entry.size;
  }
  return std::nullopt;
}

}  // namespace archive

namespace archive {

namespace {

std::string bytes_words(std::uint64_t n) { return std::to_string(n) + (n == 1 ? " byte" : " bytes"); }

std::string member_words(const DirectorySurvey& survey, std::size_t k, ShowName shown) {
  return "member " + std::to_string(k) + " \"" + shown(survey.entries[k].name) + "\"";
}

std::string too_short_words(std::uint64_t file_size) {
  if (file_size == 0) return "an empty file (0 bytes), not an archive";
  return bytes_words(file_size) + ", too short to be an archive, which starts with the count of its members";
}

std::string directory_past_end_words(std::uint64_t needed, std::uint64_t file_size) {
  return "the file ends inside its list of members (it needs " + bytes_words(needed) + " for them, the file has " +
         std::to_string(file_size) + "): it is cut short, or no archive at all";
}

}  // namespace

// Makes the tests behind kNoEntryCount and kDirectoryPastEnd directly, without the sorts
// find_flaws would run, and shares their wording with flaw_words.
std::optional<std::string> directory_flaw_words(const DirectorySurvey& survey) {
  if (!survey.has_entry_count) return too_short_words(survey.file_size);
  if (directory_end(survey) > survey.file_size)
    return directory_past_end_words(directory_end(survey), survey.file_size);
  return std::nullopt;
}

std::string flaw_words(const DirectorySurvey& survey, const Finding& found, ShowName shown) {
  const std::string count = std::to_string(found.count);
  // Findings about the whole file leave entry at 0, which is out of range when no entries were
  // read; the check keeps that index from being used. Their cases do not use the text.
  const std::string member = found.entry < survey.entries.size() ? member_words(survey, found.entry, shown) : "";
  switch (found.flaw) {
    case Flaw::kNoEntryCount: return too_short_words(survey.file_size);
    case Flaw::kNoMembers: return "an archive of no members";
    case Flaw::kSignedCount:
      return "it claims " + std::to_string(survey.entry_count) +
             " members, 32768 or more, and the game's unpacking then sees none";
    case Flaw::kTooManyMembers:
      return "it claims " + count + " members, more than the " + member_limit_words() +
             " an archive can hold: it is no archive (another file saved under its name?)";
    case Flaw::kDirectoryPastEnd: return directory_past_end_words(found.count, found.first);
    case Flaw::kMemberPastEnd:
      return member + " " + cut_short_words(found.count);
    case Flaw::kOverlapsDirectory: return member + " starts inside the list of members";
    case Flaw::kOverlap: return member + " shares bytes with " + member_words(survey, found.other, shown);
    case Flaw::kNameWithoutNul: return member + ": its name fills the whole name field, with no end";
    case Flaw::kNameNotAFile: return member + ": a name no file can have";
    case Flaw::kNameCollision:
      return member + " has the name of " + member_words(survey, found.other, shown) +
             " but for case: unpacking keeps only the later";
    case Flaw::kFoldsAlikeOnWindows:
      return member + " has the name of " + member_words(survey, found.other, shown) +
             " but for the case of letters beyond A-Z, which Windows folds: extracted there, only the earlier is written";
    case Flaw::kUncovered:
      // The range is told with its last byte included, hence the - 1: first 56 and count 2 read
      // "56 to 57".
      if (found.count == 1) return "1 byte (at " + std::to_string(found.first) + ") belongs to no member";
      return count + " bytes (" + std::to_string(found.first) + " to " + std::to_string(found.first + found.count - 1) +
             ") belong to no member";
    case Flaw::kTooLarge:
      return std::string("its members add up to more than ") + kLargestArchiveWords +
             ", more than an archive can hold";
  }
  // Every enumerator returns above. With no default case, a compiler that checks switches over
  // enums can point out a new Flaw that has no words yet.
  return "";
}

}  // namespace archive
