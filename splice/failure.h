// How the unpacker and the packer hand back a failure: the result code, and
// the reason in words for a caller that wants to tell the user.
#pragma once

#include <cstdint>
#include <string>

namespace splice {

inline std::int16_t failure(std::int16_t code, std::string reason, std::string* error) {
  if (error) *error = std::move(reason);
  return code;
}

}  // namespace splice
