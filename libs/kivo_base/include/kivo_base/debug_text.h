// The quoted form of a text in debug output (test names, dumps, developer
// messages): readable, one line, and telling apart texts that print alike.
#pragma once

#include <string>
#include <string_view>

namespace kivo {

/// Appends `text` between double quotes, byte by byte: '"' and '\' get a
/// backslash, LF, CR and TAB read \n, \r and \t, every other byte below 0x20 and
/// DEL read \u{hex}; all other bytes, UTF-8 included, are copied as they are.
void append_debug_quoted(std::string& out, std::string_view text);

}  // namespace kivo
