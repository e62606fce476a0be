// Any bytes as two track archives merged, plainly or renaming a track. It
// holds that the merge is either abandoned with the destination byte for
// byte as it was and nothing left behind, or that the new destination,
// read back by the archive reader, holds exactly the members the merge's
// rules give, worked out here on their own: each archive in the
// unpacking order, names lower-cased and renamed, a later member replacing
// an earlier one of the same name in any case, sorted by upper-cased name.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "base/stream.h"
#include "arcsplice/merge.h"
#include "arcsplice/temp_folder.h"

namespace {

class StringSource final : public base::ByteSource {
 public:
  explicit StringSource(const std::string& bytes) : bytes_(bytes) {}
  base::Result<std::size_t> read(void* buffer, std::size_t n) override {
    const std::size_t take = at_ < bytes_.size() ? std::min<std::size_t>(n, bytes_.size() - at_) : 0;
    bytes_.copy(static_cast<char*>(buffer), take, static_cast<std::size_t>(at_));
    at_ += take;
    return take;
  }
  void seek(std::uint64_t position) override { at_ = position; }

 private:
  const std::string& bytes_;
  std::uint64_t at_ = 0;
};

// A member's bytes, which a merge that completed found wholly inside its
// archive; an empty member may lie anywhere, past the end too.
std::string member_bytes(const std::string& archive, const archive::ArchiveEntry& entry) {
  if (archive::bytes_missing(entry, archive.size()) > 0) std::abort();
  if (entry.size == 0) return "";
  return archive.substr(entry.offset, entry.size);
}

// Upper-cased name -> bytes, for the members of an archive in the packer's
// layout; false when it is not one.
bool read_back(const std::string& archive, std::map<std::string, std::string>& members) {
  StringSource source(archive);
  std::uint64_t expected_offset = 0;
  std::size_t count = 0;
  base::Status read = archive::read_directory(source, {}, [&](const archive::ArchiveEntry& entry) {
    if (count++ == 0) expected_offset = entry.offset;
    if (entry.offset != expected_offset || entry.kind != 5 || entry.alt_size != entry.size) return base::Status(base::Error{"layout", ""});
    expected_offset += entry.size;
    members[entry.name] = member_bytes(archive, entry);
    return base::Status();
  });
  return read && members.size() == count && expected_offset == archive.size();
}

// The members the merge's rules give, with the unpackings' order.
std::map<std::string, std::string> expected_members(const std::vector<const std::string*>& order, bool renaming) {
  std::map<std::string, std::string> by_folded_name;  // lower-cased name -> bytes
  std::map<std::string, std::string> spelled;         // lower-cased name -> upper-cased name
  for (std::size_t k = 0; k < order.size(); ++k) {
    StringSource source(*order[k]);
    const bool renamed_archive = renaming && k == 0;
    (void)archive::read_directory(source, {}, [&](const archive::ArchiveEntry& entry) {
      std::string name = dos::to_lower_ascii(entry.name);
      if (renamed_archive && name.starts_with("atlanta.")) name = "Bristol" + name.substr(name.find('.'));
      by_folded_name[dos::to_lower_ascii(name)] = member_bytes(*order[k], entry);
      spelled[dos::to_lower_ascii(name)] = dos::to_upper_ascii(name);
      return base::Status();
    });
  }
  std::map<std::string, std::string> members;
  for (const auto& [folded, bytes] : by_folded_name) members[spelled[folded]] = bytes;
  return members;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  // The first byte says whether to rename, the second where the source ends.
  const bool renaming = data[0] & 1;
  const std::string rest(reinterpret_cast<const char*>(data) + 2, size - 2);
  const std::size_t split = rest.empty() ? 0 : data[1] * rest.size() / 255;
  const std::string source = rest.substr(0, split), destination = rest.substr(split);
  if (fuzz_support::claimed_bytes(source) + fuzz_support::claimed_bytes(destination) > (1u << 20)) return 0;

  const std::filesystem::path root = fuzz_support::fresh_scratch();
  fuzz_support::write(root / "ATLANTA.DAT", source);
  fuzz_support::write(root / "BRISTOL.DAT", destination);
  arcsplice::MergeRequest request{(root / "ATLANTA.DAT").string(), (root / "BRISTOL.DAT").string(), std::nullopt,
                               std::nullopt};
  if (renaming) {
    request.source_track = "atlanta";
    request.destination_track = "Bristol";
  }
  unsetenv("TMP");
  const base::Result<arcsplice::MergeOutcome> merged = arcsplice::merge(request, [](const host::TemporaryFolder&) {});
  // Nothing is left behind, whatever became of the merge.
  std::size_t entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(root)) {
    (void)entry;
    ++entries;
  }
  if (entries != 2) std::abort();
  const std::string now = fuzz_support::read(root / "BRISTOL.DAT");
  if (!merged) {
    if (now != destination) std::abort();
    return 0;
  }
  std::vector<const std::string*> order;
  if (renaming) order = {&source, &destination};
  else order = {&destination, &source};
  const std::map<std::string, std::string> expected = expected_members(order, renaming);
  std::map<std::string, std::string> got;
  if (expected.empty()) {
    if (now != destination) std::abort();  // nothing to pack: nothing changes
  } else if (!read_back(now, got) || got != expected) {
    std::abort();
  }
  return 0;
}
