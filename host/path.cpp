#include "host/path.h"

#include "host/names.h"

namespace host {

namespace {

#ifdef _WIN32
constexpr char kSeparator = '\\';
#else
constexpr char kSeparator = '/';
#endif

bool is_separator(char c) { return c == '\\' || c == '/'; }

bool has_drive(std::string_view p) {
  return p.size() >= 2 && p[1] == ':' &&
         ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z'));
}

}  // namespace

std::string native_path(std::string_view dos_path) {
  std::string out;
  out.reserve(dos_path.size() + 8);
#ifndef _WIN32
  if (has_drive(dos_path)) {
    out = "/mnt/";
    out += fold_lower(dos_path[0]);
    dos_path.remove_prefix(2);
    if (!dos_path.empty() && !is_separator(dos_path.front())) out += kSeparator;
  }
#endif
  for (char c : dos_path) out += is_separator(c) ? kSeparator : c;
  return out;
}

SplitPath split_native(std::string_view native) {
  SplitPath split;
#ifdef _WIN32
  if (has_drive(native)) {
    split.root.assign(native.substr(0, 2));
    native.remove_prefix(2);
  }
#endif
  if (!native.empty() && is_separator(native.front())) split.root += kSeparator;
  std::size_t start = 0;
  while (start <= native.size()) {
    std::size_t end = start;
    while (end < native.size() && !is_separator(native[end])) ++end;
    if (end > start) split.components.emplace_back(native.substr(start, end - start));
    start = end + 1;
  }
  return split;
}

std::string join_native(std::string_view folder, std::string_view name) {
  std::string out(folder);
  if (!out.empty() && !is_separator(out.back())) out += kSeparator;
  out += name;
  return out;
}

}  // namespace host
