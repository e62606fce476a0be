// Opponent-record blanking: the RACEO lines of a track's records.txt are
// removed, after the file has been backed up as records.000 beside it.
#pragma once

#include <string_view>

namespace lapledger {

// Prints the pair "records.txt<TAB>records.000" of tracks\<name>, then
// backs up and rewrites that records file. At every moment records.txt
// holds either its old or its blanked content. A records file without a
// RACEO line is left as it is, and so is its backup. A folder without a
// records file is told of ("no such file"), as is any failure, which
// leaves records.txt as it was. False, with nothing printed but the
// message, when tracks itself is not there or cannot be opened.
bool blank_track_records(std::string_view track_folder_name);

// The same for every entry of the tracks folder, in listing order, "."
// and ".." included; entries without a records file get their pair of
// paths and nothing else. False, told on standard error, when tracks is
// not there or cannot be listed.
bool blankall();

}  // namespace lapledger
