// The statuses every program of the project ends with.
#pragma once

namespace cli {

// Everything asked was done.
inline constexpr int kDone = 0;
// The run went to its end with something told: a problem found in an
// archive, a step refused, a file not written, a merge not made. Lapledger's
// blanking commands end with it whatever they blanked, as the game's own
// tool always did.
inline constexpr int kProblems = 1;
// The run could not be made, or not whole: the command line was refused, a
// file or folder it needs could not be found, opened or read, or standard
// output could not be written.
inline constexpr int kCannotRun = 2;

}  // namespace cli
