#include "splice/archive_survey.h"

#include <cstdint>

#include "archive/archive_format.h"
#include "host/files.h"
#include "splice/directory_read.h"
#include "splice/pack.h"

namespace splice {

std::optional<std::string> survey_archive(std::string_view archive_path) {
  host::InputFile archive;
  if (!archive.open(archive_path)) return "cannot open: " + archive.error();
  std::uint32_t count = 0;
  if (!read_member_count(archive, count)) return short_read_reason(archive);
  std::uint64_t member_bytes = 0;
  for (std::uint32_t k = 0; k < count; ++k) {
    archive::ArchiveEntry entry;
    if (!archive::read_entry(archive, k, entry)) return short_read_reason(archive);
    member_bytes += entry.size;
  }
  if (member_bytes > kLargestArchive) return std::string("its members add up to more than 4 GiB - 1 bytes");
  return std::nullopt;
}

}  // namespace splice
