// Any bytes as a track archive, read by Trackarc's list, check and info,
// judged by doctor (as a track's archive, description and palette) and
// extracted into a folder. It holds that each reading command ends with
// one of its statuses, that doctor changes nothing, that extracting
// writes nothing outside the folder, and that check finds the archive in
// the writer's layout exactly when unpacking it and packing the files
// again gives the same bytes, the bytes after each name's NUL aside.
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "archive/check.h"
#include "folder_packing.h"
#include "host/files.h"
#include "trackarc/commands.h"

namespace {

// Standard output and error go nowhere while a command runs: the commands'
// lines are not what is looked at here.
class Silenced {
 public:
  Silenced() {
    std::fflush(stdout);
    std::fflush(stderr);
    for (int fd : {1, 2}) saved_[fd - 1] = dup(fd);
    std::FILE* null = std::fopen("/dev/null", "w");
    if (!null) std::abort();
    dup2(fileno(null), 1);
    dup2(fileno(null), 2);
    std::fclose(null);
  }
  ~Silenced() {
    std::fflush(stdout);
    std::fflush(stderr);
    for (int fd : {1, 2}) {
      dup2(saved_[fd - 1], fd);
      close(saved_[fd - 1]);
    }
  }

 private:
  int saved_[2];
};

int run(const std::vector<std::string>& words) {
  Silenced quiet;
  std::clearerr(stdout);
  return trackarc::run_trackarc(words);
}

// The bytes with each readable name field cleared after its first NUL.
std::string without_name_padding(std::string bytes) {
  if (bytes.size() < 2) return bytes;
  const std::uint32_t count = archive::get_u16(reinterpret_cast<const std::uint8_t*>(bytes.data()));
  for (std::uint32_t k = 0; k < count; ++k) {
    const std::size_t field = archive::entry_position(k) + archive::kNameField;
    if (field + archive::kNameFieldSize > bytes.size()) break;
    const std::size_t nul = bytes.find('\0', field);
    if (nul >= field + archive::kNameFieldSize) continue;
    std::memset(&bytes[nul], 0, field + archive::kNameFieldSize - nul);
  }
  return bytes;
}

// Whether unpacking the archive and packing its files gives it back.
bool repacks_to_itself(const std::filesystem::path& in, const std::filesystem::path& folder,
                       const std::filesystem::path& packed, const std::string& bytes) {
  std::filesystem::create_directory(folder);
  base::Result<host::WorkFolder> target = host::WorkFolder::open(folder.string());
  if (!target) std::abort();
  if (!testing_support::unpack_archive(in.string(), *target, std::nullopt, std::nullopt, std::nullopt)) return false;
  base::Result<host::WorkFolder> source = host::WorkFolder::open(folder.string());
  if (!source) std::abort();
  const base::Result<std::size_t> repacked = testing_support::pack_folder(packed.string(), *source, std::nullopt);
  if (!repacked || *repacked == 0) return false;
  return fuzz_support::read(packed) == without_name_padding(bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::filesystem::path root = fuzz_support::fresh_scratch();
  const std::filesystem::path in = root / "in.dat", out = root / "out";
  fuzz_support::write(in, bytes);
  for (const char* command : {"list", "check", "info"}) {
    const int status = run({command, in.string()});
    if (status != 0 && status != 1) std::abort();
  }
  // The same bytes as a track's archive, description and loose palette:
  // doctor judges them (0 or 1) and changes nothing.
  const std::filesystem::path tracks = root / "TRACKS", track = tracks / "T";
  std::filesystem::create_directories(track);
  for (const char* name : {"T.DAT", "T.TXT", "MAP.PCX"}) fuzz_support::write(track / name, bytes);
  const int judged = run({"doctor", track.string()});
  if (judged != 0 && judged != 1) std::abort();
  for (const auto& entry : std::filesystem::recursive_directory_iterator(tracks))
    if (entry.path() != track && fuzz_support::read(entry.path()) != bytes) std::abort();
  // Members may share their bytes: unpacking writes every claimed byte.
  if (fuzz_support::claimed_bytes(bytes) > (1u << 20)) return 0;

  std::filesystem::create_directory(out);
  const int extracted = run({"extract", in.string(), "-C", out.string()});
  if (extracted != 0 && extracted != 1 && extracted != 2) std::abort();
  for (const auto& entry : std::filesystem::directory_iterator(root))
    if (entry.path() != in && entry.path() != out && entry.path() != tracks) std::abort();
  for (const auto& entry : std::filesystem::recursive_directory_iterator(out))
    if (entry.path().parent_path() != out || !entry.is_regular_file()) std::abort();

  host::InputFile archive;
  if (!archive.open(in.string())) std::abort();
  base::Result<archive::DirectorySurvey> survey = archive::survey_directory(archive, archive.size());
  if (!survey) std::abort();
  const bool in_layout = !archive::writer_layout_difference(*survey).has_value();
  if (in_layout != repacks_to_itself(in, root / "files", root / "packed.dat", bytes)) std::abort();
  return 0;
}
