// The temporary folder a merge holds while it runs: dir2, dir3, ... under
// the folder named by TMP, or beside the destination archive. The merge
// writes nothing into it; the program shows its path.
#pragma once

#include "host/folders.h"
#include "base/result.h"

namespace arcsplice {

// Creates the first free dirN in the folder named by TMP, when it is set
// and names something that exists, else in the destination's folder (which
// exists: the destination was located in it). A TMP that names a file, a
// link that is refused, or what no folder can be named, is a failure. Each
// name is tried with one atomic mkdir, so a name taken in any case, by a
// file, a folder or a link (a dangling one too), is never used; nor is the
// destination's own name. Only a name that is taken moves on to the next
// number: any other failure abandons it, and nothing made is left behind.
// The folder is removed, with the files the merge put in it, when the
// object goes.
base::Result<host::TemporaryFolder> make_temp_folder(const host::Location& destination);

}  // namespace arcsplice
