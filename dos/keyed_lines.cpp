/*
 * Reads text lines that start with a known key and stores the number after it in the field the key
 * points to. read_keyed_lines takes lines one by one and hands each to apply_keyed_line, which
 * picks the scanner by the field's type. Both scanners skip leading blanks, take the longest
 * number they can and ignore what follows. A field changes only when a number was scanned, so
 * defaults must be set beforehand and a later good line overrides an earlier one.
 */
#include "dos/keyed_lines.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>

#include "dos/text.h"

namespace dos {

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

// The place of a decimal's first digit other than 0 (0 for units, -1 for
// tenths), its exponent added; a huge exponent is held saturated, far past
// any that matters. Zero, which has no such digit, is lowest of all.
std::int64_t leading_place(std::string_view integer, std::string_view fraction, std::string_view exponent) {
  constexpr std::int64_t kFar = std::int64_t(1) << 40;
  std::int64_t shift = 0;
  const bool negative = !exponent.empty() && exponent.front() == '-';
  // Clamping at every digit keeps the product within 64 bits however many digits the exponent has.
  for (char c : exponent)
    if (is_digit(c)) shift = std::min(shift * 10 + (c - '0'), kFar);
  if (negative) shift = -shift;
  // For "1" with 500 zeros and "e-100" the place is 500 - 100 = 400, so the number is huge despite
  // its negative exponent.
  if (std::size_t k = integer.find_first_not_of('0'); k != std::string_view::npos)
    return std::int64_t(integer.size() - 1 - k) + shift;
  if (std::size_t k = fraction.find_first_not_of('0'); k != std::string_view::npos)
    return -std::int64_t(k + 1) + shift;
  // The exponent is left out, so "0e999" still counts as lowest and never as an overflow.
  return std::numeric_limits<std::int64_t>::min();
}

}  // namespace

bool scan_float(std::string_view text, float& value) {
  std::size_t start = skip_space(text);
  std::size_t i = start;
  const bool negative = i < text.size() && text[i] == '-';
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  const std::size_t int_end = skip_digits(text, i);
  std::size_t end = int_end;
  if (end < text.size() && text[end] == '.') end = skip_digits(text, end + 1);
  const std::string_view integer = text.substr(i, int_end - i);
  // A point was passed exactly when end lies beyond int_end; the + 1 steps over it. For "5." the
  // fraction is empty.
  const std::string_view fraction = end > int_end ? text.substr(int_end + 1, end - int_end - 1) : std::string_view();
  // At least one digit is required, which also keeps "inf" and "nan" from reaching from_chars,
  // which would accept them.
  if (integer.empty() && fraction.empty()) return false;
  std::string_view exponent;
  if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
    std::size_t e = end + 1;
    if (e < text.size() && (text[e] == '+' || text[e] == '-')) ++e;
    std::size_t e_end = skip_digits(text, e);
    if (e_end > e) {  // "1e" or "1e+" is the number 1 and some text
      exponent = text.substr(end + 1, e_end - end - 1);
      end = e_end;
    }
  }
  // from_chars takes no '+' and rounds the decimal text straight to float.
  std::string_view number = text.substr(start, end - start);
  if (number.front() == '+') number.remove_prefix(1);
  float parsed = 0;
  auto [stop, error] = std::from_chars(number.data(), number.data() + number.size(), parsed);
  (void)stop;
  // from_chars leaves the result unset both for too large and too small. A leading place of 0 or
  // more means at least 1 in size, hence too large: "1e39" gives infinity, "1e-50" zero.
  if (error == std::errc::result_out_of_range) {
    // Nearest to the true value is infinity or zero, whichever way it lies.
    const float magnitude = leading_place(integer, fraction, exponent) >= 0 ? std::numeric_limits<float>::infinity() : 0.0f;
    parsed = negative ? -magnitude : magnitude;
  } else if (error != std::errc()) {
    return false;
  }
  value = parsed;
  return true;
}

bool scan_long(std::string_view text, std::int32_t& value) {
  std::size_t i = skip_space(text);
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::size_t end = skip_digits(text, i);
  if (end == i) return false;
  // 2147483648, the size of the lowest 32-bit value; a positive number is held to one less.
  constexpr std::int64_t kLimit = std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1;
  std::int64_t magnitude = 0;
  // Held at the limit digit by digit, so "99999999999" cannot overflow and ends as 2147483647.
  for (std::size_t k = i; k < end; ++k) magnitude = std::min(magnitude * 10 + (text[k] - '0'), kLimit);
  std::int64_t signed_value = negative ? -magnitude : std::min(magnitude, kLimit - 1);
  value = static_cast<std::int32_t>(signed_value);
  return true;
}

void apply_keyed_line(std::string_view line, std::span<const KeyedField> keys) {
  for (const KeyedField& key : keys) {
    // The first key that begins the line takes it, so where one key is the start of another, the
    // longer must come first.
    if (!line.starts_with(key.key)) continue;
    std::string_view rest = line.substr(key.key.size());
    if (float* const* f = std::get_if<float*>(&key.field)) {
      float parsed;
      if (scan_float(rest, parsed)) **f = parsed;
    } else {
      std::int32_t parsed;
      if (scan_long(rest, parsed)) *std::get<std::int32_t*>(key.field) = parsed;
    }
    // The line is used up even when no number followed its key; later keys are not tried.
    return;
  }
}

void read_keyed_lines(base::ByteSource& source, std::span<const KeyedField> keys) {
  LineReader lines(source);
  std::string line;
  for (base::Found<> read = lines.next(line, kScannedLineLength); read.found();
       read = lines.next(line, kScannedLineLength))
    apply_keyed_line(line, keys);
}

}  // namespace dos
