// Names as Windows's file systems compare them: without regard to the case
// of any letter that Unicode gives an upper case, not only A-Z. A game
// folder or an archive meant for Windows players may hold two names that
// differ only so ("ÄX.TXT" and "äX.TXT"), which are one file there and two
// on Linux.
#pragma once

#include <string>
#include <string_view>

namespace dos {

// The UTF-8 name with every character of the Basic Multilingual Plane
// that Unicode maps to one upper-case character turned to it, a-z among
// them, as Windows folds names (its table holds UTF-16 units, so
// characters beyond that plane stay); letters whose upper case is ASCII
// (the dotless i, the long s) stay too, as Windows keeps them apart from
// I and S. Bytes that are no UTF-8 stay as they are.
std::string folded_as_windows(std::string_view utf8);

}  // namespace dos
