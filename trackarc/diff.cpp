// trackarc diff: the members of two archives compared by name (in any
// case), size and a hash of their bytes.
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

#include "host/console.h"
#include "dos/names.h"
#include "host/interruption.h"
#include "archive/check.h"
#include "archive/format.h"
#include "archive/writer.h"
#include "base/stream.h"
#include "trackarc/commands.h"
#include "trackarc/program.h"

namespace trackarc {

namespace {

struct MemberPrint {
  std::string name;
  std::uint32_t size = 0;
  std::uint64_t hash = 0;
};

// FNV-1a over the member's bytes. The bytes come as a sink's; an
// interruption stops it, as it stops a file being written.
class MemberHash final : public base::ByteSink {
 public:
  base::Status write(const void* data, std::size_t n) override {
    if (host::interrupted()) return host::interruption_error();
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t k = 0; k < n; ++k) value_ = (value_ ^ bytes[k]) * 0x100000001b3ull;
    return {};
  }
  std::uint64_t value() const { return value_; }

 private:
  std::uint64_t value_ = 0xcbf29ce484222325ull;
};

base::Result<std::uint64_t> hash_member(base::ByteSource& archive, const archive::ArchiveEntry& entry) {
  MemberHash hash;
  archive.seek(entry.offset);
  if (base::Status read = archive::copy_exactly(archive, hash, entry.size); !read) return read.error();
  return hash.value();
}

// The members as unpacking would leave them, by folded name: the later of
// two names that fold alike wins. An archive that does not wholly hold one
// of its members is damaged: there is nothing to compare it by.
base::Result<std::map<std::string, MemberPrint>> members_of(OpenedArchive& archive) {
  std::vector<archive::ArchiveEntry> entries;
  base::Status walked = archive::walk_members(*archive.bytes, [&](const archive::ArchiveEntry& entry) {
    if (host::interrupted()) return base::Status(host::interruption_error());
    entries.push_back(entry);
    return base::Status();
  });
  if (!walked) return walked.error().within(archive.shown);
  std::map<std::string, MemberPrint> members;
  for (const archive::ArchiveEntry& entry : entries)
    if (base::Status inside = archive::check_inside(entry, archive.size); !inside)
      return inside.error().within(archive.shown);
  for (const archive::ArchiveEntry& entry : entries) {
    base::Result<std::uint64_t> hash = hash_member(*archive.bytes, entry);
    if (!hash) return hash.error().within(archive.shown);
    members[dos::to_lower_ascii(entry.name)] = {entry.name, entry.size, *hash};
  }
  return members;
}

std::string hex_hash(const MemberPrint& member) {
  char digits[17];
  std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(member.hash));
  return digits;
}

std::string described(const MemberPrint& member) {
  return std::to_string(member.size) + " bytes, hash " + hex_hash(member);
}

// A member of either archive as the comparison found it: in both alike,
// in both but different, or in one alone.
enum class Standing { same, differ, only_in_first, only_in_second };

struct Compared {
  Standing standing;
  const MemberPrint* first;   // none when only in the second
  const MemberPrint* second;  // none when only in the first
  const MemberPrint& either() const { return first ? *first : *second; }
};

// The members by folded name of the first archive, then those only in the
// second; --brief leaves out those alike.
std::vector<Compared> compared(const std::map<std::string, MemberPrint>& a, const std::map<std::string, MemberPrint>& b,
                               bool brief) {
  std::vector<Compared> rows;
  for (const auto& [key, member] : a) {
    if (host::interrupted()) return rows;
    const auto other = b.find(key);
    if (other == b.end())
      rows.push_back({Standing::only_in_first, &member, nullptr});
    else if (other->second.size != member.size || other->second.hash != member.hash)
      rows.push_back({Standing::differ, &member, &other->second});
    else if (!brief)
      rows.push_back({Standing::same, &member, &other->second});
  }
  for (const auto& [key, member] : b)
    if (!host::interrupted() && !a.contains(key)) rows.push_back({Standing::only_in_second, nullptr, &member});
  return rows;
}

const char* standing_word(Standing standing) {
  switch (standing) {
    case Standing::same: return "same";
    case Standing::differ: return "differ";
    case Standing::only_in_first: return "only_in_first";
    case Standing::only_in_second: return "only_in_second";
  }
  return "";
}

void print_text(const std::vector<Compared>& rows, const std::string& shown_a, const std::string& shown_b) {
  for (const Compared& row : rows) {
    const std::string name = shown(row.either().name);
    if (row.standing == Standing::same)
      host::print("same: %s (%s)\n", name.c_str(), described(*row.first).c_str());
    else if (row.standing == Standing::differ)
      host::print("differ: %s (%s; %s)\n", name.c_str(), described(*row.first).c_str(), described(*row.second).c_str());
    else
      host::print("only in %s: %s\n", (row.first ? shown_a : shown_b).c_str(), name.c_str());
  }
}

void print_tsv(const std::vector<Compared>& rows) {
  host::print("status\tname\tfirst_size\tfirst_hash\tsecond_size\tsecond_hash\n");
  const auto fields = [](const MemberPrint* member) {
    return member ? std::to_string(member->size) + "\t" + hex_hash(*member) : std::string("\t");
  };
  for (const Compared& row : rows)
    host::print("%s\t%s\t%s\t%s\n", standing_word(row.standing), shown(row.either().name).c_str(),
                fields(row.first).c_str(), fields(row.second).c_str());
}

void print_json(const std::vector<Compared>& rows, const std::string& shown_a, const std::string& shown_b) {
  const auto print = [](const MemberPrint* member) {
    return member ? "{\"size\": " + std::to_string(member->size) + ", \"hash\": \"" + hex_hash(*member) + "\"}"
                  : std::string("null");
  };
  host::print("{\"first\": %s, \"second\": %s, \"members\": [", json_quoted(shown_a).c_str(),
              json_quoted(shown_b).c_str());
  for (std::size_t k = 0; k < rows.size(); ++k)
    host::print("%s\n  {\"status\": \"%s\", \"name\": %s, \"first\": %s, \"second\": %s}", k > 0 ? "," : "",
                standing_word(rows[k].standing), json_quoted(shown(rows[k].either().name)).c_str(),
                print(rows[k].first).c_str(), print(rows[k].second).c_str());
  host::print("%s]}\n", rows.empty() ? "" : "\n");
}

}  // namespace

int run_diff(const cli::CommandLine& line) {
  if (std::optional<base::Error> twice = standard_input_twice(line.words)) return cannot_run(*twice);
  const std::optional<Format> format = chosen_format(line, {Format::kText, Format::kTsv, Format::kJson});
  if (!format) return kCannotRun;
  base::Result<SurveyedArchive> first = survey_archive(line.words[0]);
  base::Result<SurveyedArchive> second = first ? survey_archive(line.words[1]) : first.error();
  if (!second) return cannot_run(second.error());
  for (const SurveyedArchive* surveyed : {&*first, &*second})
    if (std::optional<std::string> why = archive::directory_flaw_words(surveyed->survey)) {
      tell(surveyed->archive.shown + ": " + *why);
      return kCannotRun;
    }
  base::Result<std::map<std::string, MemberPrint>> a = members_of(first->archive);
  base::Result<std::map<std::string, MemberPrint>> b = a ? members_of(second->archive) : a.error();
  host::end_if_interrupted();
  if (!b) return cannot_run(b.error());
  const std::string shown_a = shown_path(first->archive.shown);
  const std::string shown_b = shown_path(second->archive.shown);
  // --brief: only the members that differ or are in one archive alone.
  const std::vector<Compared> rows = compared(*a, *b, line.has("--brief") || line.has("-q"));
  if (*format == Format::kText) print_text(rows, shown_a, shown_b);
  if (*format == Format::kTsv) print_tsv(rows);
  if (*format == Format::kJson) print_json(rows, shown_a, shown_b);
  const bool differ = std::any_of(rows.begin(), rows.end(), [](const Compared& row) { return row.standing != Standing::same; });
  return finish_output(differ ? kProblems : kDone);
}

}  // namespace trackarc
