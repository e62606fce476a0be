// What the file-writing fuzz targets share: a scratch folder that goes when
// the run ends, files in and out, and what an input's members claim.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "archive/format.h"
#include "dos/names.h"
#include "scratch_dir.h"

namespace fuzz_support {

// An empty folder for one input, inside a scratch folder removed with
// everything in it when the run ends, replayed or fuzzed.
inline std::filesystem::path fresh_scratch() {
  static const testing_support::ScratchDir root;
  const std::filesystem::path folder = root.path() / "run";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directory(folder);
  return folder;
}

inline void write(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string read(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline std::string upper(const std::string& name) { return dos::to_upper_ascii(name); }

// The bytes an archive's directory entries claim, as far as they can be
// read. Members may share their bytes, and unpacking writes every claimed
// byte: inputs that claim much are skipped to keep each run short.
inline std::uint64_t claimed_bytes(const std::string& bytes) {
  if (bytes.size() < 2) return 0;
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  std::uint64_t total = 0;
  const std::uint32_t count = archive::get_u16(data);
  for (std::uint32_t k = 0; k < count && archive::entry_position(k) + archive::kEntrySize <= bytes.size(); ++k)
    total += archive::get_u32(data + archive::entry_position(k) + 2);
  return total;
}

}  // namespace fuzz_support
