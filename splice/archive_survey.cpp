/*
 * Adds up the member sizes that an archive's directory lists, and returns an error when the file
 * cannot be opened, the directory cannot be read or the sum is too large.
 */
#include "splice/archive_survey.h"

#include <cstdint>

#include "archive/archive_format.h"
#include "host/files.h"

namespace splice {

host::Status survey_archive(std::string_view archive_path) {
  host::InputFile archive;
  if (host::Status opened = archive.open(archive_path); !opened) return opened;
  // Held in 64 bits because two members of 2 GiB would wrap a 32-bit sum to 0 and pass the limit.
  std::uint64_t member_bytes = 0;
  host::Status read = archive::read_directory(archive, {}, [&](const archive::ArchiveEntry& entry) {
    member_bytes += entry.size;
    return host::Status();
  });
  if (!read) return read;
  if (member_bytes > archive::kLargestArchive)
    return host::Error{"its members add up to more than 4 GiB - 1 bytes", ""};
  return {};
}

}  // namespace splice
