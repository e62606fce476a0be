// trackarc diff: the members of two archives compared by name (in any
// case), size and a hash of their bytes.
#include <cstdio>
#include <map>
#include <string>

#include "host/console.h"
#include "dos/names.h"
#include "host/interruption.h"
#include "archive/check.h"
#include "archive/format.h"
#include "archive/writer.h"
#include "base/stream.h"
#include "trackarc/commands.h"
#include "trackarc/program.h"

namespace trackarc {

namespace {

struct MemberPrint {
  std::string name;
  std::uint32_t size = 0;
  std::uint64_t hash = 0;
};

// FNV-1a over the member's bytes. The bytes come as a sink's; an
// interruption stops it, as it stops a file being written.
class MemberHash final : public base::ByteSink {
 public:
  base::Status write(const void* data, std::size_t n) override {
    if (host::interrupted()) return host::interruption_error();
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t k = 0; k < n; ++k) value_ = (value_ ^ bytes[k]) * 0x100000001b3ull;
    return {};
  }
  std::uint64_t value() const { return value_; }

 private:
  std::uint64_t value_ = 0xcbf29ce484222325ull;
};

base::Result<std::uint64_t> hash_member(host::InputFile& archive, const archive::ArchiveEntry& entry) {
  MemberHash hash;
  archive.seek(entry.offset);
  if (base::Status read = archive::copy_exactly(archive, hash, entry.size); !read) return read.error();
  return hash.value();
}

// The members as unpacking would leave them, by folded name: the later of
// two names that fold alike wins. An archive that does not wholly hold one
// of its members is damaged: there is nothing to compare it by.
base::Result<std::map<std::string, MemberPrint>> members_of(OpenedArchive& archive) {
  std::vector<archive::ArchiveEntry> entries;
  base::Status walked = archive::walk_members(archive.file, [&](const archive::ArchiveEntry& entry) {
    if (host::interrupted()) return base::Status(host::interruption_error());
    entries.push_back(entry);
    return base::Status();
  });
  if (!walked) return walked.error().within(archive.shown);
  std::map<std::string, MemberPrint> members;
  for (const archive::ArchiveEntry& entry : entries)
    if (base::Status inside = archive::check_inside(entry, archive.file.size()); !inside)
      return inside.error().within(archive.shown);
  for (const archive::ArchiveEntry& entry : entries) {
    base::Result<std::uint64_t> hash = hash_member(archive.file, entry);
    if (!hash) return hash.error().within(archive.shown);
    members[dos::to_lower_ascii(entry.name)] = {entry.name, entry.size, *hash};
  }
  return members;
}

std::string described(const MemberPrint& member) {
  return std::to_string(member.size) + " bytes, hash " +
         [&] {
           char digits[17];
           std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(member.hash));
           return std::string(digits);
         }();
}

}  // namespace

int run_diff(const cli::CommandLine& line) {
  base::Result<SurveyedArchive> first = survey_archive(line.words[0]);
  base::Result<SurveyedArchive> second = first ? survey_archive(line.words[1]) : first.error();
  if (!second) return cannot_run(second.error());
  for (const SurveyedArchive* surveyed : {&*first, &*second})
    if (std::optional<std::string> why = archive::directory_flaw_words(surveyed->survey)) {
      tell(surveyed->archive.shown + ": " + *why);
      return kCannotRun;
    }
  base::Result<std::map<std::string, MemberPrint>> a = members_of(first->archive);
  base::Result<std::map<std::string, MemberPrint>> b = a ? members_of(second->archive) : a.error();
  host::end_if_interrupted();
  if (!b) return cannot_run(b.error());
  const std::string shown_a = shown_path(first->archive.shown);
  const std::string shown_b = shown_path(second->archive.shown);
  // --brief: only the members that differ or are in one archive alone.
  const bool brief = line.has("--brief") || line.has("-q");
  bool differ = false;
  auto show = [](const MemberPrint& member) { return shown(member.name); };
  for (const auto& [key, member] : *a) {
    if (host::interrupted()) break;
    auto other = b->find(key);
    if (other == b->end()) {
      host::print("only in %s: %s\n", shown_a.c_str(), show(member).c_str());
      differ = true;
    } else if (other->second.size != member.size || other->second.hash != member.hash) {
      host::print("differ: %s (%s; %s)\n", show(member).c_str(), described(member).c_str(),
                  described(other->second).c_str());
      differ = true;
    } else if (!brief) {
      host::print("same: %s (%s)\n", show(member).c_str(), described(member).c_str());
    }
  }
  for (const auto& [key, member] : *b)
    if (!host::interrupted() && !a->contains(key)) {
      host::print("only in %s: %s\n", shown_b.c_str(), show(member).c_str());
      differ = true;
    }
  return finish_output(differ ? kProblems : kDone);
}

}  // namespace trackarc
