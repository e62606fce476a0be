// Any bytes as the lines of a track description or records file, read the
// way the program reads them (handed out a few bytes at a time, so that
// lines straddle the reader's refills) and read a second time plainly:
// split at each LF, the C library's strtof and strtol on each number. The
// two readings must store the same values.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "dos/keyed_lines.h"

namespace {

// Hands out at most `chunk` bytes a read.
class TrickleSource final : public base::ByteSource {
 public:
  TrickleSource(std::string_view bytes, std::size_t chunk) : bytes_(bytes), chunk_(chunk) {}
  base::Result<std::size_t> read(void* buffer, std::size_t n) override {
    const std::size_t take = std::min({n, chunk_, bytes_.size() - at_});
    std::memcpy(buffer, bytes_.data() + at_, take);
    at_ += take;
    return take;
  }
  void seek(std::uint64_t position) override { at_ = std::size_t(std::min<std::uint64_t>(position, bytes_.size())); }

 private:
  std::string_view bytes_;
  std::size_t chunk_;
  std::size_t at_ = 0;
};

struct Fields {
  float length = 0, blap = 0, fastt = 0, raceo = 0, racet = 0;
  std::int32_t rels = 0, track_type = 0;

  bool operator==(const Fields& other) const {
    auto bits = [](float f) { return std::bit_cast<std::uint32_t>(f); };
    return bits(length) == bits(other.length) && bits(blap) == bits(other.blap) && bits(fastt) == bits(other.fastt) &&
           bits(raceo) == bits(other.raceo) && bits(racet) == bits(other.racet) && rels == other.rels &&
           track_type == other.track_type;
  }
};

// The longest run of these characters after the white space: the most a
// C library conversion may take as a decimal number (no letters, so no
// "inf", "nan" or hexadecimal).
std::string candidate(std::string_view rest, std::string_view allowed) {
  std::size_t start = rest.find_first_not_of(" \t\n\v\f\r");
  if (start == std::string_view::npos) return "";
  rest.remove_prefix(start);
  return std::string(rest.substr(0, rest.find_first_not_of(allowed)));
}

void plain_float(std::string_view rest, float& field) {
  const std::string text = candidate(rest, "+-0123456789.eE");
  char* end = nullptr;
  const float value = std::strtof(text.c_str(), &end);
  if (end != text.c_str()) field = value;
}

void plain_long(std::string_view rest, std::int32_t& field) {
  const std::string text = candidate(rest, "+-0123456789");
  char* end = nullptr;
  const long long value = std::strtoll(text.c_str(), &end, 10);
  if (end != text.c_str()) field = std::int32_t(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

void plain_line(std::string_view line, Fields& f) {
  const struct {
    std::string_view key;
    float* f;
    std::int32_t* l;
  } keys[] = {{"LENGT", &f.length, nullptr}, {"BLAP", &f.blap, nullptr},  {"RELS", nullptr, &f.rels},
              {"TTYPE", nullptr, &f.track_type}, {"FASTT", &f.fastt, nullptr}, {"RACEO", &f.raceo, nullptr},
              {"RACET", &f.racet, nullptr}};
  for (const auto& key : keys) {
    if (!line.starts_with(key.key)) continue;
    if (key.f) plain_float(line.substr(key.key.size()), *key.f);
    else plain_long(line.substr(key.key.size()), *key.l);
    return;
  }
}

Fields plain_reading(std::string_view text) {
  Fields f;
  while (!text.empty()) {
    const std::size_t lf = text.find('\n');
    std::string_view line = text.substr(0, lf);
    if (lf != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
    plain_line(line.substr(0, dos::kScannedLineLength), f);
    text.remove_prefix(lf == std::string_view::npos ? text.size() : lf + 1);
  }
  return f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  // The first byte tells how many bytes a read hands out: a few, or all.
  TrickleSource source(text, data[0] < 0x80 ? 1 + data[0] % 32 : text.size());
  Fields scanned;
  const dos::KeyedField keys[] = {{"LENGT", &scanned.length}, {"BLAP", &scanned.blap},
                                     {"RELS", &scanned.rels},     {"TTYPE", &scanned.track_type},
                                     {"FASTT", &scanned.fastt},   {"RACEO", &scanned.raceo},
                                     {"RACET", &scanned.racet}};
  dos::read_keyed_lines(source, keys);
  if (!(scanned == plain_reading(text))) std::abort();
  return 0;
}
