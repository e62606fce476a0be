// The names no program makes and no member may have, with the reason the
// programs give for each: devices in every spelling, names that end in a
// dot or a blank, and characters Windows refuses. The suites of Trackarc
// and Arcsplice run each row through every command that makes a name or
// takes one for a member.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace refused_names {

inline const std::string kDevice = "a device name, which Windows cannot hold as a file or a folder";
inline const std::string kDroppedEnd = "the name ends in a dot or a blank, which Windows tools drop";
inline const std::string kCharacter = "it holds a character Windows refuses in names (< > : \" / \\ | ? *)";
inline const std::string kControl = "it holds a control character, which Windows refuses in names";

struct RefusedName {
  std::string name;  // in capitals, as an archive stores it
  std::string why;
  // Whether the tests type it on a command line, as a path: a code page's
  // single byte is no UTF-8 for a Windows command line, a Windows path
  // reads ':' as a drive's, and a control byte in a path is shown escaped.
  bool typed = true;
};

inline const std::vector<RefusedName> kNames = {
    {"NUL", kDevice},
    {"NUL.DAT", kDevice},
    {"NUL .DAT", kDevice},
    {"CON", kDevice},
    {"PRN.TXT", kDevice},
    {"AUX .DAT", kDevice},
    {"CONIN$", kDevice},
    {"CONOUT$", kDevice},
    {"COM1.DAT", kDevice},
    {"COM0.DAT", kDevice},
    {"LPT0", kDevice},
    {"LPT9 .TRK", kDevice},
    {"COM\xc2\xb9.DAT", kDevice},
    {"LPT\xc2\xb3", kDevice},
    {"COM\xb2.DAT", kDevice, false},
    {"LPT\xb9", kDevice, false},
    {"NEWF ", kDroppedEnd},
    {"NEWI.. ", kDroppedEnd},
    {"NEWE.", kDroppedEnd},
    {"A<B.DAT", kCharacter},
    {"A>B", kCharacter},
    {"A\"B", kCharacter},
    {"A|B.DAT", kCharacter},
    {"A?B", kCharacter},
    {"A*B.DAT", kCharacter},
    {"A:B.DAT", kCharacter, false},
    {"A\x7f" "B", kControl, false},
};

// A name as messages show it: DEL, and a byte that is no UTF-8 (here
// anything from 0x80 but a two-byte sequence led by 0xC2), escaped.
inline std::string shown_name(const std::string& name) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string shown;
  for (std::size_t k = 0; k < name.size(); ++k) {
    const auto byte = static_cast<unsigned char>(name[k]);
    const bool pair = byte == 0xc2 && k + 1 < name.size() && (static_cast<unsigned char>(name[k + 1]) & 0xc0) == 0x80;
    if (pair) {
      shown += name.substr(k++, 2);
    } else if (byte == 0x7f || byte >= 0x80) {
      shown += std::string("\\x") + kHex[byte >> 4] + kHex[byte & 15];
    } else {
      shown += name[k];
    }
  }
  return shown;
}

}  // namespace refused_names
