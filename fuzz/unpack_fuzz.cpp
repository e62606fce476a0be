// Any bytes as a track archive, unpacked (renaming a track) into a folder
// and packed again. It holds that every result is a count or one of the
// failure codes of the operation that gave it, that nothing lands outside
// the folder, and that packing what was unpacked, then unpacking that,
// gives the same member files.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "fuzz_support.h"
#include "arcsplice/pack.h"
#include "arcsplice/unpack.h"

namespace {

// A count, or a failure of one of the kinds the operation may fail with.
bool is_count_or_one_of(const base::Result<std::size_t>& result, std::initializer_list<base::Failure> kinds) {
  if (result) return true;
  for (base::Failure kind : kinds)
    if (result.error().is(kind)) return true;
  return false;
}

base::Result<std::size_t> unpack_into(const std::filesystem::path& archive, const std::filesystem::path& folder) {
  base::Result<host::WorkFolder> target = host::WorkFolder::open(folder.string());
  if (!target) std::abort();
  return arcsplice::unpack_archive(archive.string(), *target, std::nullopt, "atlanta", "bristol");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  // Unpacking writes every claimed byte (0xFF past the archive's end).
  if (fuzz_support::claimed_bytes(bytes) > (1u << 20)) return 0;
  const std::filesystem::path root = fuzz_support::fresh_scratch();
  const std::filesystem::path in = root / "in.dat", once = root / "once", packed = root / "packed.dat",
                              twice = root / "twice";
  fuzz_support::write(in, bytes);
  std::filesystem::create_directory(once);
  const base::Result<std::size_t> unpacked = unpack_into(in, once);
  using enum base::Failure;
  if (!is_count_or_one_of(unpacked, {cannot_open, cannot_read, not_a_name, cannot_write}))
    std::abort();
  // Everything unpacked stays in the folder.
  for (const auto& entry : std::filesystem::directory_iterator(root))
    if (entry.path() != in && entry.path() != once) std::abort();

  base::Result<host::WorkFolder> source = host::WorkFolder::open(once.string());
  if (!source) std::abort();
  const base::Result<std::size_t> repacked = arcsplice::pack_folder(packed.string(), *source, std::nullopt);
  if (!is_count_or_one_of(repacked, {too_large, not_a_name, cannot_write}))
    std::abort();
  if (!repacked || *repacked == 0) return 0;
  std::filesystem::create_directory(twice);
  const base::Result<std::size_t> again = unpack_into(packed, twice);
  if (!again || *again != *repacked) std::abort();
  // The same files, by the upper-cased names the packing gave them.
  std::map<std::string, std::string> first, second;
  for (const auto& entry : std::filesystem::directory_iterator(once))
    first[fuzz_support::upper(entry.path().filename().string())] = fuzz_support::read(entry.path());
  for (const auto& entry : std::filesystem::directory_iterator(twice))
    second[fuzz_support::upper(entry.path().filename().string())] = fuzz_support::read(entry.path());
  if (first != second) std::abort();
  return 0;
}
