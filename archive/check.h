// What is wrong with an archive, from its directory and its size alone:
// every way it is malformed, and whether it is in the writer's layout
// (writer.h: taking its members out and writing them again would give the
// same bytes, the bytes after each name's NUL aside). The work is a few sorts of the entries,
// never a walk of the members' bytes, so a hostile archive (65,535 entries
// sharing one member, a sparse file of gigabytes) is judged at once.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "archive/format.h"
#include "base/result.h"
#include "base/stream.h"

namespace archive {

// An archive's directory as far as it can be read, with the unsigned
// entry_count: every entry a reader might meet.
struct DirectorySurvey {
  std::uint64_t file_size = 0;
  bool has_entry_count = false;  // the file holds its first two bytes
  std::uint16_t entry_count = 0;
  std::vector<ArchiveEntry> entries;  // fewer than entry_count when the file ends early
};

// Reads the directory; an Error only when the source cannot be read.
base::Result<DirectorySurvey> survey_directory(base::ByteSource& archive, std::uint64_t file_size);

// Whether a name field was filled to its end with no NUL in it.
inline bool lacks_nul(const ArchiveEntry& entry) { return entry.name.size() == kNameFieldSize; }

enum class Flaw {
  kNoEntryCount,       // the file is shorter than two bytes
  kNoMembers,          // entry_count is 0
  kSignedCount,        // entry_count from 32768 up: unpacking sees no member
  kTooManyMembers,     // more than kMaxMembers: a merge refuses it
  kDirectoryPastEnd,   // count: bytes the directory needs, first: the file's size
  kMemberPastEnd,      // entry; count: by how many bytes
  kOverlapsDirectory,  // entry
  kOverlap,            // entry overlaps `other`, which starts no later
  kNameWithoutNul,     // entry
  kNameNotAFile,       // entry: a merge or extraction refuses it (names.h)
  kNameCollision,      // entry has the name of `other` without regard to case
  kUncovered,          // bytes first .. first + count - 1 are in no member
  kTooLarge,           // the members reach past kLargestArchive: a merge refuses it
  // A warning (find_warnings), no flaw: entry has the name of `other` but
  // for the case of letters beyond A-Z, which Windows folds (dos/letter_case.h)
  // and Linux does not.
  kFoldsAlikeOnWindows,
};

struct Finding {
  Flaw flaw;
  std::size_t entry = 0;
  std::size_t other = 0;
  std::uint64_t first = 0;
  std::uint64_t count = 0;
};

// Every flaw, in the order of the enumeration, each kind in file order.
std::vector<Finding> find_flaws(const DirectorySurvey& survey);

// What is not wrong with the archive and still matters to its players:
// members that are one file on Windows (kFoldsAlikeOnWindows), on every
// host, since the game's archives are meant for Windows players. In file
// order of the later member.
std::vector<Finding> find_warnings(const DirectorySurvey& survey);

// Each flaw in plain words, as every command that reads an archive tells
// it; names go through `shown`, which escapes them for the output.
using ShowName = std::string (*)(std::string_view);
std::string flaw_words(const DirectorySurvey& survey, const Finding& found, ShowName shown);
// The words of a directory the file does not hold whole (too short for
// the count of its members, or for the entries it claims), which list and
// diff tell before anything else; none when the file holds it.
std::optional<std::string> directory_flaw_words(const DirectorySurvey& survey);

// The first way a well-formed archive differs from what the writer makes
// of its members, said in a few words; none when it is in that layout. An
// archive with flaws is never in it.
std::optional<std::string> writer_layout_difference(const DirectorySurvey& survey);

}  // namespace archive
