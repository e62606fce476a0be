#include "dos/safe_names.h"

#include <algorithm>
#include <array>
#include <string>

#include "dos/names.h"

namespace dos {

namespace {

constexpr std::string_view kLeavesTheFolder = "it names no entry of its own in the folder";
constexpr std::string_view kDevice = "a device name, which Windows cannot hold as a file or a folder";
constexpr std::string_view kDroppedEnd = "the name ends in a dot or a blank, which Windows tools drop";
constexpr std::string_view kRefusedCharacter = "it holds a character Windows refuses in names (< > : \" / \\ | ? *)";
constexpr std::string_view kControlByte = "it holds a control character, which Windows refuses in names";

// The characters besides control bytes that no Windows name holds.
constexpr std::string_view kRefusedCharacters = "<>:\"/\\|?*";

bool is_control_byte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return (byte >= 1 && byte <= 31) || byte == 127;
}

// The port numbers Windows reserves after COM and LPT: a digit, or a
// superscript one, two or three (U+00B9, U+00B2, U+00B3) in UTF-8 or as a
// Western code page's single byte.
bool is_port_number(std::string_view number) {
  static constexpr std::array<std::string_view, 6> kSuperscripts = {"\xc2\xb9", "\xc2\xb2", "\xc2\xb3",
                                                                    "\xb9",     "\xb2",     "\xb3"};
  if (number.size() == 1 && number[0] >= '0' && number[0] <= '9') return true;
  return std::find(kSuperscripts.begin(), kSuperscripts.end(), number) != kSuperscripts.end();
}

}  // namespace

bool is_device_name(std::string_view name) {
  // The part before the first dot names the device whatever follows it,
  // and the blanks that end that part are dropped, as Win32 drops them.
  std::string_view base = name.substr(0, name.find('.'));
  base = base.substr(0, base.find_last_not_of(' ') + 1);
  const std::string upper = to_upper_ascii(base);
  static constexpr std::array<std::string_view, 6> kDevices = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
  if (std::find(kDevices.begin(), kDevices.end(), upper) != kDevices.end()) return true;
  return (upper.starts_with("COM") || upper.starts_with("LPT")) && is_port_number(std::string_view(upper).substr(3));
}

bool refused_in_any_path(char c) {
  return is_control_byte(c) || std::string_view("<>\"|?*").find(c) != std::string_view::npos;
}

std::optional<std::string_view> why_not_a_file_name(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return kLeavesTheFolder;
  if (std::any_of(name.begin(), name.end(), is_control_byte)) return kControlByte;
  if (name.find_first_of(kRefusedCharacters) != std::string_view::npos) return kRefusedCharacter;
  if (is_device_name(name)) return kDevice;
  if (name.back() == '.' || name.back() == ' ') return kDroppedEnd;
  return std::nullopt;
}

}  // namespace dos
