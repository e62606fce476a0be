/*
 * Tries the sources from weakest to strongest, each overwriting the length only with a positive
 * value, so the last one that answers wins.
 */
#include "lapledger/track_length.h"

#include <cstdint>

#include "archive/geometry.h"
#include "dos/track_table.h"

namespace lapledger {

namespace {

constexpr double kThousandthsPerMile = 1000.0;
constexpr double kThousandthsPerTableUnit = 0.01;  // the table counts hundred-thousandths

}  // namespace

float rederive_track_length(float length, base::ByteSource* archive, std::string_view track_name) {
  if (archive) {
    const float miles = archive::archive_track_length(*archive);
    // A sum of 1.5 miles gives 1500; zero or less keeps the length passed in.
    if (miles > 0) length = static_cast<float>(double(miles) * kThousandthsPerMile);
  }
  const std::int32_t table_length = dos::table_track_length(track_name);
  if (table_length > 0) length = static_cast<float>(double(table_length) * kThousandthsPerTableUnit);
  return length;
}

}  // namespace lapledger
