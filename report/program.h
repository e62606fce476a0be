// The program's name, as its diagnostics begin.
#pragma once

namespace report {

inline constexpr const char* kProgram = "lapledger";

}  // namespace report
