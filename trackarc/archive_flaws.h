// The words of each way an archive is malformed, as check prints them and
// doctor reports them.
#pragma once

#include <string>

#include "archive/check.h"

namespace trackarc {

// One flaw in a few words: "entry 3 "OVAL.TRK" runs past the end of the
// file by 12 bytes". Names are shown escaped (program.h, shown).
std::string describe_flaw(const archive::DirectorySurvey& survey, const archive::Finding& found);

}  // namespace trackarc
