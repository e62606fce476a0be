/*
 * Applies one file-name rule both to members coming out and to names going in, where a length
 * limit is added.
 */
#include "archive/names.h"

#include "archive/format.h"
#include "dos/safe_names.h"

namespace archive {

bool can_be_file(std::string_view member_name) { return dos::is_safe_file_name(member_name); }

base::Status check_file_name(const std::string& output_name) {
  if (can_be_file(output_name)) return {};
  return base::Error{"member name \"" + output_name + "\" cannot be a file", "", base::Failure::not_a_name};
}

base::Status check_member_name(std::string_view name) {
  // Built by appending: GCC 12 warns falsely (-Wrestrict) of "..." + std::string.
  std::string refused = "\"";
  // Both refusals below start with these words and differ only in the reason.
  refused.append(name).append("\" cannot be a member name");
  // Length is tested first, so a name that fails both tests is refused for its length.
  if (name.size() > kMaxNameLength)
    return base::Error{refused, "it is longer than " + name_limit_words(), base::Failure::not_a_name};
  if (!can_be_file(name))
    return base::Error{refused, "it could not be a file", base::Failure::not_a_name};
  return {};
}

}  // namespace archive
