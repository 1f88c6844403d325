// UTF-8 as the editor counts it: text is a sequence of Unicode scalar values.
//
// Texts that reach the editor normally are valid UTF-8 (the XML layer checks parts
// on load). Decoding never fails regardless: every byte that does not begin a
// valid sequence reads as one U+FFFD, so positions stay defined on any input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kivo_text::utf8 {

/// One decoded character and the number of bytes it took (at least 1 on a
/// non-empty input).
struct Decoded {
  char32_t cp = 0;
  std::size_t len = 0;
};

/// The first character of `s`; U+FFFD with length 1 when `s` does not begin with a
/// valid sequence (RFC 3629: no overlong form, no surrogate, nothing above U+10FFFF).
/// Length 0 only for an empty input.
Decoded decode(std::string_view s);

/// Appends a scalar value; a surrogate or a value above U+10FFFF appends U+FFFD.
void append(std::string& out, char32_t cp);

/// The number of characters, as decode() walks the text.
std::uint32_t scalar_count(std::string_view s);

/// The byte offset of character `index` (the text's size when it has no more
/// characters), as decode() walks the text.
std::size_t byte_offset(std::string_view s, std::uint32_t index);

}  // namespace kivo_text::utf8
