// Text helpers shared by the error texts and the package layer.
#pragma once

#include <string>
#include <string_view>

namespace kivo_opc::detail {

/// A name as error texts show it: in double quotes, with quote, backslash, newline,
/// carriage return, tab and NUL escaped by a backslash and other non-printable
/// characters as \u{hex}. Invalid UTF-8 shows as U+FFFD, one per maximal invalid
/// subpart.
std::string quote_name(std::string_view utf8);

/// The name without one leading "/": part names given by callers may carry it.
inline std::string_view strip_slash(std::string_view name) {
  if (!name.empty() && name.front() == '/') name.remove_prefix(1);
  return name;
}

}  // namespace kivo_opc::detail
