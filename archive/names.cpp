#include "archive/names.h"

#include "archive/format.h"
#include "dos/names.h"
#include "dos/safe_names.h"

namespace archive {

base::Status check_file_name(const std::string& output_name) {
  if (dos::is_safe_file_name(output_name)) return {};
  return base::Error{"member name \"" + output_name + "\" cannot be a file", "", base::Failure::not_a_name};
}

base::Status check_member_name(std::string_view name) {
  // Built up in place: GCC 12 takes "\"" + std::string(name) for an
  // overlapping copy and warns (-Wrestrict).
  std::string refused = "\"";
  refused.append(name);
  refused += "\" cannot be a member name";
  if (name.size() > kMaxNameLength)
    return base::Error{refused, "it is longer than " + name_limit_words(), base::Failure::not_a_name};
  if (!dos::is_safe_file_name(dos::to_lower_ascii(name)))
    return base::Error{refused, "it could not be a file", base::Failure::not_a_name};
  return {};
}

}  // namespace archive
