// Any bytes as a track archive, taken apart in memory as an extraction
// takes it (every member's output name checked, the later of two names
// that fold alike winning, a member the archive does not wholly hold left
// out), and the members
// written again by the one writer. It holds that the check of any input
// finishes, that whatever the writer writes is well-formed and in its own
// layout, and that taking that apart gives the same members, byte for
// byte.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "archive/check.h"
#include "archive/format.h"
#include "archive/names.h"
#include "archive/writer.h"
#include "archive_bytes.h"
#include "dos/names.h"
#include "fuzz_support.h"

namespace {

using Members = std::map<std::string, std::pair<std::string, std::string>>;  // folded name: name, bytes

// The members as extraction would leave them as files, under their
// upper-cased output names; none when extraction refuses the archive.
std::optional<Members> taken_apart(const std::string& bytes) {
  testing_support::MemorySource source(bytes);
  Members members;
  base::Status walked = archive::walk_members(source, [&](const archive::ArchiveEntry& entry) -> base::Status {
    const std::string output_name = dos::to_lower_ascii(entry.name);
    if (base::Status checked = archive::check_file_name(output_name); !checked) return checked;
    if (!archive::check_inside(entry, bytes.size())) return {};
    testing_support::MemorySink member;
    source.seek(entry.offset);
    if (base::Status copied = archive::copy_exactly(source, member, entry.size); !copied) std::abort();
    members[output_name] = {dos::to_upper_ascii(output_name), member.bytes};
    return {};
  });
  if (!walked) return std::nullopt;
  return members;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  testing_support::MemorySource input(bytes);
  base::Result<archive::DirectorySurvey> survey = archive::survey_directory(input, bytes.size());
  if (!survey) std::abort();
  (void)archive::find_flaws(*survey);
  // Members may share their bytes: every claimed byte is taken out.
  if (fuzz_support::claimed_bytes(bytes) > (1u << 20)) return 0;

  const std::optional<Members> members = taken_apart(bytes);
  // No program writes an archive without members.
  if (!members || members->empty()) return 0;
  std::vector<archive::MemberToWrite> to_write;
  for (const auto& [folded, member] : *members)
    to_write.push_back({member.first, member.second.size(), archive::FromBytes{member.second}});
  base::Result<archive::Layout> layout = archive::Layout::plan(std::move(to_write));
  if (!layout) {
    if (!layout.error().is(base::Failure::too_large) && !layout.error().is(base::Failure::not_a_name)) std::abort();
    return 0;
  }
  testing_support::MemorySink written;
  if (!layout->write(written)) std::abort();

  testing_support::MemorySource again(written.bytes);
  base::Result<archive::DirectorySurvey> rewritten = archive::survey_directory(again, written.bytes.size());
  if (!rewritten || !archive::find_flaws(*rewritten).empty() || archive::writer_layout_difference(*rewritten))
    std::abort();
  if (taken_apart(written.bytes) != members) std::abort();
  return 0;
}
