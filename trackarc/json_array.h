// The array the json output of a command prints, one object per line: a
// valid document however many objects it holds, none included.
#pragma once

#include <cstddef>
#include <string>

namespace trackarc {

class JsonArray {
 public:
  // One object, its text given whole.
  void add(const std::string& object);
  // Closes the array (opens it first when nothing was added).
  void end();

 private:
  std::size_t objects_ = 0;
};

}  // namespace trackarc
