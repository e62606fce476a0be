// Keyed line files: the track description file and the records file. A
// line that begins with one of the file's keys (exact capitals, nothing
// before them) carries that key's value; the last line that scans wins.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <variant>

#include "host/folders.h"
#include "base/result.h"
#include "base/stream.h"

namespace lapledger {

// The "%f" scan: white space, then an optional sign, digits with an
// optional point and fraction (one digit at least), an optional exponent;
// the nearest 32-bit float of that decimal text. Nothing else is a number.
bool scan_float(std::string_view text, float& value);

// The "%ld" scan: white space, then an optional sign and decimal digits,
// held as a 32-bit signed integer (clamped at its limits).
bool scan_long(std::string_view text, std::int32_t& value);

struct KeyedField {
  std::string_view key;
  std::variant<float*, std::int32_t*> field;
};

// Applies one line: the first key the line begins with is scanned into its
// field; a value that does not scan leaves the field as it was.
void apply_keyed_line(std::string_view line, std::span<const KeyedField> keys);

// No key or number that matters is longer: the scan looks no further into
// a line, and reads past the rest of it without holding it.
constexpr std::size_t kScannedLineLength = 64 * 1024;

// Reads the source's lines and applies each one, cut after its first
// kScannedLineLength bytes. A read that fails ends the lines as their end
// would.
void read_keyed_lines(base::ByteSource& source, std::span<const KeyedField> keys);

// Reads the whole file and applies every line: true once read, false when
// it is not there, a failure when it is there and cannot be opened
// (track_file.h).
base::Result<bool> read_keyed_file(const host::WorkFolder& folder, std::string_view name, std::span<const KeyedField> keys);

}  // namespace lapledger
