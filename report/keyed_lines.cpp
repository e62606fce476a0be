/*
 * Reads text files of keyed lines into fields that the caller points to. read_keyed_file hands
 * each line to apply_keyed_line, which picks a field by prefix and passes the rest of the line to
 * scan_float or scan_long. Both scanners skip leading space, take the number found there and
 * ignore what follows it. When there is no number they return false and leave the target as it
 * was, so values set beforehand act as defaults.
 */
#include "report/keyed_lines.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "host/files.h"
#include "host/text.h"

namespace report {

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::size_t skip_space(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && is_space(text[i])) ++i;
  return i;
}

std::size_t skip_digits(std::string_view text, std::size_t i) {
  while (i < text.size() && is_digit(text[i])) ++i;
  return i;
}

// Out of a float's range: infinity when the decimal is large, zero (of
// the same sign) when it is tiny, as the nearest float to it is.
float beyond_float_range(std::string_view number) {
  double wide = 0;
  auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), wide);
  (void)end;
  bool negative = number.front() == '-';
  bool huge;
  if (error == std::errc())
    huge = std::fabs(wide) > 1.0;
  else  // beyond a double too: the exponent's sign tells which way
    huge = number.find("e-") == std::string_view::npos && number.find("E-") == std::string_view::npos;
  // A huge value must not reach this cast, since converting a double beyond float's range is
  // undefined. 1e-50 is cast here and becomes 0, while 1e39 goes on to become infinity.
  if (error == std::errc() && !huge) return static_cast<float>(wide);
  float magnitude = huge ? std::numeric_limits<float>::infinity() : 0.0f;
  return negative ? -magnitude : magnitude;
}

}  // namespace

bool scan_float(std::string_view text, float& value) {
  std::size_t start = skip_space(text);
  std::size_t i = start;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t int_end = skip_digits(text, i);
  std::size_t end = int_end;
  if (end < text.size() && text[end] == '.') end = skip_digits(text, end + 1);
  // Digits on both sides of the point count, less the point itself: "-.5" gives 0 + (2 - 1) = 1,
  // "12." gives 2 + 0, and a lone "." gives 0 and is refused.
  std::size_t digits = (int_end - i) + (end > int_end ? end - int_end - 1 : 0);
  if (digits == 0) return false;
  if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
    std::size_t e = end + 1;
    if (e < text.size() && (text[e] == '+' || text[e] == '-')) ++e;
    std::size_t e_end = skip_digits(text, e);
    if (e_end > e) end = e_end;  // "1e" or "1e+" is the number 1 and some text
  }
  // from_chars takes no '+' and rounds the decimal text straight to float.
  std::string_view number = text.substr(start, end - start);
  if (number.front() == '+') number.remove_prefix(1);
  float parsed = 0;
  auto [stop, error] = std::from_chars(number.data(), number.data() + number.size(), parsed);
  (void)stop;
  if (error == std::errc::result_out_of_range)
    parsed = beyond_float_range(number);
  else if (error != std::errc())
    return false;
  value = parsed;
  return true;
}

bool scan_long(std::string_view text, std::int32_t& value) {
  std::size_t i = skip_space(text);
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::size_t end = skip_digits(text, i);
  if (end == i) return false;
  constexpr std::int64_t kLimit = std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1;
  std::int64_t magnitude = 0;
  // Capping at 2^31 after each digit keeps the product far from 64-bit overflow, however long the
  // text. From "-2147483648" down the result is the lowest value; from "2147483648" up it is the
  // highest, one less than the cap.
  for (std::size_t k = i; k < end; ++k) magnitude = std::min(magnitude * 10 + (text[k] - '0'), kLimit);
  std::int64_t signed_value = negative ? -magnitude : std::min(magnitude, kLimit - 1);
  value = static_cast<std::int32_t>(signed_value);
  return true;
}

// The first key in table order that starts the line decides, even when no number follows it. A key
// that extends another must therefore stand before it: with "LAP" ahead of "LAPS", the line "LAPS
// 5" would match "LAP" and leave "S 5", which does not scan.
void apply_keyed_line(std::string_view line, std::span<const KeyedField> keys) {
  for (const KeyedField& key : keys) {
    if (!line.starts_with(key.key)) continue;
    std::string_view rest = line.substr(key.key.size());
    if (float* const* f = std::get_if<float*>(&key.field)) {
      float parsed;
      if (scan_float(rest, parsed)) **f = parsed;
    } else {
      std::int32_t parsed;
      if (scan_long(rest, parsed)) *std::get<std::int32_t*>(key.field) = parsed;
    }
    return;
  }
}

host::Status read_keyed_file(std::string_view dos_path, std::span<const KeyedField> keys) {
  host::InputFile file;
  if (host::Status opened = file.open(dos_path); !opened) return opened;
  host::LineReader lines(file);
  std::string line;
  // A read that fails ends the file as its end would.
  for (host::Result<bool> more = lines.next(line); more && *more; more = lines.next(line)) apply_keyed_line(line, keys);
  return {};
}

}  // namespace report
