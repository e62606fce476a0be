/*
 * Joins the opening of a track file to the keyed line reader.
 */
#include "lapledger/keyed_lines.h"

#include "host/files.h"
#include "lapledger/track_file.h"

namespace lapledger {

base::Found<> read_keyed_file(const host::WorkFolder& folder, std::string_view name, std::span<const KeyedField> keys) {
  host::InputFile file;
  base::Found<> opened = open_track_file(file, folder, name);
  // An absent or failed opening skips this, leaving keys unused.
  if (opened.found()) dos::read_keyed_lines(file, keys);
  return opened;
}

}  // namespace lapledger
