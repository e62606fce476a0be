// Any bytes as a track archive unpacked into a folder, renaming a track,
// then packed again: nothing may land outside the folder, and the run must
// end.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "archive/archive_format.h"
#include "scratch.h"
#include "splice/pack.h"
#include "splice/unpack.h"

namespace {

// Removed with everything in it when the run ends, replayed or fuzzed.
std::filesystem::path scratch() {
  static const testing_support::ScratchDir root;
  return root.path();
}

// The bytes the members claim. Unpacking writes every claimed byte (0xFF
// past the end of the archive), and a merge only refuses more than 4 GiB:
// inputs that claim much are skipped to keep each run short.
std::uint64_t claimed_bytes(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  std::uint64_t total = 0;
  const std::uint32_t count = archive::get_u16(data);
  for (std::uint32_t k = 0; k < count && archive::entry_position(k) + archive::kEntrySize <= size; ++k)
    total += archive::get_u32(data + archive::entry_position(k) + 2);
  return total;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (claimed_bytes(data, size) > (1u << 20)) return 0;
  const std::filesystem::path root = scratch();
  const std::filesystem::path folder = root / "out";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directory(folder);
  const std::string archive = (root / "in.dat").string();
  if (std::FILE* file = std::fopen(archive.c_str(), "wb")) {
    std::fwrite(data, 1, size, file);
    std::fclose(file);
  }
  splice::unpack_archive(archive, folder.string(), std::nullopt, "atlanta", "bristol");
  // Everything unpacked stays in the folder: the scratch root holds only
  // the archive and the folder.
  for (const auto& entry : std::filesystem::directory_iterator(root))
    if (entry.path() != folder && entry.path() != archive) std::abort();
  splice::pack_folder((root / "packed.dat").string(), folder.string(), std::nullopt);
  std::filesystem::remove(root / "packed.dat");
  return 0;
}
