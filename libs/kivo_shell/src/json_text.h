// Writing JSON text: the string escapes shared by the event log and the
// settings writer.
#pragma once

#include <string>
#include <string_view>

namespace kivo_shell::detail {

/// Appends `text` as a JSON string: quotation mark, backslash and control
/// characters escaped (\b \f \n \r \t, others as \u00XX), everything else as
/// UTF-8, ill-formed UTF-8 replaced by U+FFFD.
void append_json_string(std::string& out, std::string_view text);

}  // namespace kivo_shell::detail
