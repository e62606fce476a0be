#include "dos/safe_names.h"

#include <algorithm>
#include <array>

#include "dos/names.h"

namespace dos {

namespace {

// The part before the first dot names the device whatever follows it.
bool is_device_name(std::string_view name) {
  const std::string base = to_upper_ascii(name.substr(0, name.find('.')));
  static constexpr std::array<std::string_view, 4> kDevices = {"CON", "PRN", "AUX", "NUL"};
  if (std::find(kDevices.begin(), kDevices.end(), base) != kDevices.end()) return true;
  return base.size() == 4 && (base.starts_with("COM") || base.starts_with("LPT")) && base[3] >= '1' && base[3] <= '9';
}

bool is_refused_byte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return (byte >= 1 && byte <= 31) || std::string_view("\\/:<>\"|?*").find(c) != std::string_view::npos;
}

}  // namespace

bool is_safe_file_name(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  if (name.back() == '.' || name.back() == ' ') return false;
  if (std::any_of(name.begin(), name.end(), is_refused_byte)) return false;
  return !is_device_name(name);
}

}  // namespace dos
