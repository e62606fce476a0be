#include "dos/safe_names.h"

#include <algorithm>
#include <array>

#include "dos/names.h"

namespace dos {

namespace {

// The part before the first dot names the device whatever follows it.
bool is_device_name(std::string_view name) {
  const std::string base = to_upper_ascii(name.substr(0, name.find('.')));
  static constexpr std::array<std::string_view, 6> kDevices = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
  if (std::find(kDevices.begin(), kDevices.end(), base) != kDevices.end()) return true;
  if (!base.starts_with("COM") && !base.starts_with("LPT")) return false;
  const std::string_view number = std::string_view(base).substr(3);
  // A digit 1 to 9, or a superscript one, two or three in UTF-8 (U+00B9,
  // U+00B2, U+00B3), which Windows takes for the same ports.
  static constexpr std::array<std::string_view, 3> kSuperscripts = {"\xc2\xb9", "\xc2\xb2", "\xc2\xb3"};
  if (number.size() == 1) return number[0] >= '1' && number[0] <= '9';
  return std::find(kSuperscripts.begin(), kSuperscripts.end(), number) != kSuperscripts.end();
}

bool is_refused_byte(char c) { return refused_in_any_path(c) || std::string_view("\\/:").find(c) != std::string_view::npos; }

}  // namespace

bool refused_in_any_path(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return (byte >= 1 && byte <= 31) || byte == 127 || std::string_view("<>\"|?*").find(c) != std::string_view::npos;
}

bool is_safe_file_name(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  if (name.back() == '.' || name.back() == ' ') return false;
  if (std::any_of(name.begin(), name.end(), is_refused_byte)) return false;
  return !is_device_name(name);
}

}  // namespace dos
