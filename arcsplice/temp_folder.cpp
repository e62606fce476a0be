#include "arcsplice/temp_folder.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "dos/names.h"
#include "dos/safe_names.h"
#include "host/path.h"

namespace arcsplice {

namespace {

// "dir" and five digits still make a DOS 8.3 name.
constexpr int kFirstNumber = 2;
constexpr int kLastNumber = 99999;
constexpr const char* kNoFolderName = "no folder can have this name";

// The destination's folder, shown as "." when the destination was given
// without one.
base::Result<host::WorkFolder> destination_folder(const host::Location& destination) {
  host::WorkFolder folder = destination.folder;
  if (folder.path().empty()) folder.set_path(".");
  return folder;
}

// Whether a path holds a byte no Windows folder name can: a TMP that does
// so is a mistake, not a folder that has since gone.
bool holds_no_folder_name(std::string_view path) { return std::any_of(path.begin(), path.end(), dos::refused_in_any_path); }

// The folder named by TMP, when it is set (an empty TMP names nothing) and
// names something; else the destination's: a TMP left behind by a folder
// that has gone is common, and the merge has always fallen back then. A
// TMP that names something other than a folder that can be opened (a
// file, a link refused), or that no folder could have as its name, is a
// failure of the folder made in it, told with its path: the user asked
// for the temporary folder there.
base::Result<host::WorkFolder> temp_parent(const host::Location& destination) {
  const base::Found<std::string> tmp = host::environment_variable("TMP");
  if (tmp.failed()) return tmp.error().within("cannot create folder");
  if (tmp.absent() || tmp->empty()) return destination_folder(destination);
  base::Result<host::WorkFolder> folder = host::WorkFolder::open(*tmp);
  if (folder) return folder;
  const base::Error& why = folder.error();
  const bool no_name = holds_no_folder_name(*tmp);
  if (why.is(base::Failure::missing) && !no_name) return destination_folder(destination);
  // The reason, whether the host gave it (a file in the way) or the
  // refusal is one of the program's own (a link of another user's).
  const std::string reason = no_name ? kNoFolderName : why.reason.empty() ? why.what : why.reason;
  return base::Error{"cannot create folder", reason}.within(
      host::join_path(host::host_path(*tmp), "dir" + std::to_string(kFirstNumber)));
}

// A name that would be the destination archive itself, in any case, is
// taken: the destination could not be written beside a folder of its name.
bool is_the_destination(const host::WorkFolder& parent, const std::string& name, const host::Location& destination) {
  return dos::to_lower_ascii(name) == dos::to_lower_ascii(destination.name) &&
         host::same_folder(parent, destination.folder);
}

}  // namespace

base::Result<host::TemporaryFolder> make_temp_folder(const host::Location& destination) {
  base::Result<host::WorkFolder> parent = temp_parent(destination);
  if (!parent) return parent.error();
  for (int number = kFirstNumber; number <= kLastNumber; ++number) {
    const std::string name = "dir" + std::to_string(number);
    if (is_the_destination(*parent, name, destination)) continue;
    // A name taken in another case stays taken: on a host that tells case
    // apart, a DOS program would still see the two as one.
    base::Found<std::string> taken = parent->find(name);
    if (taken.failed()) return taken.error().within(parent->shown(name));
    if (taken.found()) continue;
    base::Found<host::TemporaryFolder> made = host::TemporaryFolder::make(*parent, name);
    if (made.failed()) return made.error().within(parent->shown(name));
    if (made.found()) return std::move(made).value();
  }
  return base::Error{parent->shown("dir") + "*: every name is taken", ""};
}

}  // namespace arcsplice
