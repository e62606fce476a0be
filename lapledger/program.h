// The program's name, as its diagnostics begin.
#pragma once

namespace lapledger {

inline constexpr const char* kProgram = "lapledger";

}  // namespace lapledger
