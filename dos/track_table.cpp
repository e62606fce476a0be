/*
 * Looks up a track's length by its name in a fixed table, ignoring ASCII case.
 */
#include "dos/track_table.h"

#include <string>

#include "dos/names.h"

namespace dos {

namespace {

struct TrackLengthRow {
  std::string_view name;
  // For example, 155692 is 1.55692 miles.
  std::int32_t length;  // hundred-thousandths of a mile
};

// Searched in this order; the first equal name wins.
constexpr TrackLengthRow kTrackLengths[] = {
    {"atlanta", 155692},  {"bristol", 56095},   {"nbristol", 56095},  {"calif", 203541},    {"chrltte", 153536},
    {"nchrltte", 153536}, {"darlingt", 137710}, {"dover", 102760},    {"gateway", 126750},  {"hickory", 36704},
    {"irp", 74134},       {"michigan", 201994}, {"michhq", 201994},   {"milwkee", 101923},  {"mlwaukee", 103195},
    {"mrtnsvil", 56685},  {"myrtle", 57210},    {"nashvill", 60803},  {"nazareth", 101295}, {"nwenglnd", 107609},
    {"phoenix", 102415},  {"phoenxhq", 102415}, {"pocono", 252425},   {"richmond", 79127},  {"nrichmon", 79127},
    {"rocking", 101396},  {"sboston", 46037},   {"taladega", 270803}, {"texas", 149714},    {"wilkes", 63845},
};

}  // namespace

// Gives 0 for a name not in the table, which no row has as its length, so a caller can tell the
// two apart. Only a whole name matches: "bristol" does, "bristol.trk" does not.
std::int32_t table_track_length(std::string_view track_name) {
  // The rows are in lower case and compared exactly, so a new row must be too, or it would never
  // match.
  const std::string name = dos::to_lower_ascii(track_name);
  for (const TrackLengthRow& row : kTrackLengths)
    if (row.name == name) return row.length;
  return 0;
}

}  // namespace dos
