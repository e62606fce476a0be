// The words of each way an archive is malformed (archive/check.h), names
// shown escaped as Trackarc's output shows them, for check and doctor.
#pragma once

#include <string>

#include "archive/check.h"
#include "trackarc/program.h"

namespace trackarc {

inline std::string describe_flaw(const archive::DirectorySurvey& survey, const archive::Finding& found) {
  return archive::flaw_words(survey, found, shown);
}

}  // namespace trackarc
