/*
 * Prints a JSON array piece by piece, the count of objects choosing each separator.
 */
#include "trackarc/json_array.h"

#include "host/console.h"

namespace trackarc {

void JsonArray::add(const std::string& object) {
  host::print("%s%s", objects_ > 0 ? ",\n" : "[\n", object.c_str());
  ++objects_;
}

void JsonArray::end() { host::print("%s]\n", objects_ > 0 ? "\n" : "[\n"); }

}  // namespace trackarc
