// Any bytes as the lines of a track description or records file.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "report/keyed_lines.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  float length = 0, blap = 0;
  std::int32_t rels = 0, track_type = 0;
  const report::KeyedField keys[] = {{"LENGT", &length}, {"BLAP", &blap}, {"RELS", &rels}, {"TTYPE", &track_type}};
  std::string_view text(reinterpret_cast<const char*>(data), size);
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    report::apply_keyed_line(text.substr(0, end), keys);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  return 0;
}
