#include "lapledger/keyed_lines.h"

#include "host/files.h"

namespace lapledger {

base::Status read_keyed_file(const host::WorkFolder& folder, std::string_view name, std::span<const KeyedField> keys) {
  host::InputFile file;
  if (base::Status opened = file.open_in(folder, name); !opened) return opened;
  dos::read_keyed_lines(file, keys);
  return {};
}

}  // namespace lapledger
