/*
 * Rewrites, cuts and joins path strings by their separators, drive letters and the given rules,
 * without asking whether anything exists. split_typed_path builds on split_root and trims just the
 * names, so the root keeps its form. The overloads without rules pass on those of the running
 * host.
 */
#include "host/path.h"

#include "dos/names.h"

namespace host {

namespace {

bool is_separator(char c) { return c == '\\' || c == '/'; }

bool has_drive(std::string_view p) {
  return p.size() >= 2 && p[1] == ':' && ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z'));
}

}  // namespace

std::string host_path(std::string_view dos_path, const platform::PathRules& rules) {
  std::string out;
  out.reserve(dos_path.size() + 8);
  if (rules.drive_as_mount && has_drive(dos_path)) {
    out = "/mnt/";
    out += dos::fold_lower(dos_path[0]);
    dos_path.remove_prefix(2);
    // A drive with no separator after it gets one: "c:games" leaves "games" after the cut and
    // becomes /mnt/c/games, while a bare "c:" stays /mnt/c.
    if (!dos_path.empty() && !is_separator(dos_path.front())) out += rules.separator;
  }
  for (char c : dos_path) out += is_separator(c) ? rules.separator : c;
  return out;
}

std::string host_path(std::string_view dos_path) { return host_path(dos_path, platform::host_path_rules()); }

SplitName split_last(std::string_view path) {
  const std::size_t separator = path.find_last_of("\\/");
  if (separator == std::string_view::npos) {
    // "C:x" is x in drive C's current folder.
    if (has_drive(path)) return {std::string(path.substr(0, 2)), std::string(path.substr(2))};
    return {"", std::string(path)};
  }
  // A separator that leads the path, or follows a drive, is the root's.
  const bool of_the_root = separator == 0 || (separator == 2 && has_drive(path));
  // The root keeps its separator: "C:\x.dat" cut to "C:" would mean the drive's current folder. In
  // "a\b" the separator at 1 is dropped, leaving "a".
  const std::size_t folder_length = of_the_root ? separator + 1 : separator;
  return {std::string(path.substr(0, folder_length)), std::string(path.substr(separator + 1))};
}

std::string join_path(std::string_view folder, std::string_view name, const platform::PathRules& rules) {
  std::string out(folder);
  // "C:" and a name is the name in drive C's current folder.
  const bool drive_alone = !rules.drive_as_mount && out.size() == 2 && has_drive(out);
  if (!out.empty() && !is_separator(out.back()) && !drive_alone) out += rules.separator;
  out += name;
  return out;
}

std::string join_path(std::string_view folder, std::string_view name) {
  return join_path(folder, name, platform::host_path_rules());
}

RootedPath split_root(std::string_view path, const platform::PathRules& rules) {
  RootedPath split;
  std::size_t rest = 0;
  if (!rules.drive_as_mount && has_drive(path)) {
    // "C:\x" starts at the drive's root, "C:x" in the drive's current folder.
    rest = path.size() > 2 && is_separator(path[2]) ? 3 : 2;
  } else if (!rules.drive_as_mount && path.size() > 2 && is_separator(path[0]) && is_separator(path[1])) {
    // A network share: "\\server\share\" together is the root.
    std::size_t server_end = path.find_first_of("\\/", 2);
    // In "\\server\share\x" the server ends at 8 and the share at 14, so the names start at 15.
    // For "\\server" the rest comes out one past the end, which substr cuts back and the loop
    // below does not enter.
    std::size_t share_end = server_end == std::string_view::npos ? path.size() : path.find_first_of("\\/", server_end + 1);
    rest = share_end == std::string_view::npos ? path.size() : share_end + 1;
  } else if (!path.empty() && is_separator(path[0])) {
    rest = 1;
  }
  for (char c : path.substr(0, rest)) split.root += is_separator(c) ? rules.separator : c;
  for (std::size_t start = rest; start < path.size();) {
    std::size_t end = path.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) split.names.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  return split;
}

bool ends_in_dot_or_blank(std::string_view name) { return !name.empty() && (name.back() == '.' || name.back() == ' '); }

RootedPath split_typed_path(std::string_view path, const platform::PathRules& rules) {
  RootedPath split = split_root(path, rules);
  // In "\\?\C:\games." split_root takes "?" for the server and "C:" for the share, so the extended
  // prefix is found in the root.
  if (!rules.trims_name_ends || split.root.starts_with("\\\\?\\")) return split;
  for (std::string& name : split.names) {
    // A name such as ".." has no other character, so the search finds nothing and the step to the
    // parent survives.
    const std::size_t kept = name.find_last_not_of(". ");
    if (kept != std::string::npos) name.erase(kept + 1);
  }
  return split;
}

}  // namespace host
