// What doctor's end-to-end tests share: a scratch copy of the track kit
// (examples/track-kit), its archive's members to change, and the lines
// doctor prints for a folder.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "trackarc_fixtures.h"

namespace doctor_test {

using namespace trackarc_test;
namespace fs = std::filesystem;

inline const std::string kTrack = "TRACKS/OVAL";

// The members of an archive in the writer's layout, read back from its
// directory.
inline std::vector<Member> members_of(const std::string& archive) {
  const auto byte = [&](std::size_t at) { return std::uint32_t(static_cast<unsigned char>(archive.at(at))); };
  const auto u32 = [&](std::size_t at) {
    return byte(at) | byte(at + 1) << 8 | byte(at + 2) << 16 | byte(at + 3) << 24;
  };
  std::vector<Member> members;
  for (std::uint32_t k = 0; k < (byte(0) | byte(1) << 8); ++k) {
    const std::size_t entry = 2 + 27 * k;
    const std::string name = archive.substr(entry + 10, 13).c_str();
    members.push_back({name, archive.substr(u32(entry + 23), u32(entry + 2))});
  }
  return members;
}

// A scratch copy of the track kit's TRACKS folder.
class Kit {
 public:
  Kit() { fs::copy(fs::path(TRACK_KIT) / "TRACKS", dir / "TRACKS", fs::copy_options::recursive); }

  void write(const std::string& name, const std::string& bytes) const { dir.write(kTrack + "/" + name, bytes); }
  std::string read(const std::string& name) const { return dir.read(kTrack + "/" + name); }
  void remove(const std::string& name) const { fs::remove(dir / kTrack / name); }

  std::vector<Member> members() const { return members_of(read("OVAL.DAT")); }
  void set_members(const std::vector<Member>& members) const { write("OVAL.DAT", packed_archive(members)); }
  // The archive with one member changed by `change`.
  void change_member(const std::string& name, const std::function<void(Member&)>& change) const {
    std::vector<Member> members = this->members();
    for (Member& member : members)
      if (member.name == name) change(member);
    set_members(members);
  }
  void drop_member(const std::string& name) const {
    std::vector<Member> members = this->members();
    std::erase_if(members, [&](const Member& member) { return member.name == name; });
    set_members(members);
  }

  ScratchDir dir;
};

struct Expected {
  const char* level;
  std::string files;
  std::string what;
};

// The lines doctor prints for a folder: one per finding, then the count,
// which for a folder of tracks is of its own entries.
inline std::string report(const std::string& folder, const std::vector<Expected>& findings,
                          const std::string& counting = "") {
  std::string lines;
  std::size_t errors = 0;
  for (const Expected& finding : findings) {
    lines += shown(folder) + ": " + finding.level + ": " + finding.files + ": " + finding.what + "\n";
    errors += std::string(finding.level) == "error";
  }
  const std::size_t warnings = findings.size() - errors;
  return lines + shown(folder) + ": " + counting + std::to_string(errors) + (errors == 1 ? " error, " : " errors, ") +
         std::to_string(warnings) + (warnings == 1 ? " warning\n" : " warnings\n");
}

inline std::string tracks_report(const std::string& folder, const std::vector<Expected>& findings) {
  return report(folder, findings, "its own entries: ");
}

}  // namespace doctor_test
