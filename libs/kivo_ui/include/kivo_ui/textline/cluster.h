// Character-index text operations of the single-line text model.
//
// Positions are character indexes: counts of Unicode scalar values, never
// bytes. Ill-formed UTF-8 bytes count as one character each (as kivo_text's
// decoder reads them); the text model itself only ever holds well-formed text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kivo_textline {

/// The number of characters of the text.
std::uint32_t char_count(std::string_view text);

/// `text` with the character range [start, end) replaced by `insertion`; an
/// index past the end stands for the end. Requires start <= end.
std::string splice(std::string_view text, std::uint32_t start, std::uint32_t end, std::string_view insertion);

/// `text` as well-formed UTF-8: unchanged when it is, else each ill-formed byte
/// replaced by U+FFFD (so the character count stays what the decoder counts).
std::string to_valid_utf8(std::string_view text);

}  // namespace kivo_textline

namespace kivo_textline::cluster {

/// The character index of the start of every extended grapheme cluster (UAX #29
/// with the Indic conjunct rule GB9c), followed by the character count. Always
/// starts with 0; an empty text gives [0].
std::vector<std::uint32_t> boundaries(std::string_view text);

/// The bytes between two character indexes (no copy); an index at or past the
/// end is the end. Requires from <= to.
std::string_view slice(std::string_view text, std::uint32_t from, std::uint32_t to);

/// The largest boundary at or before min(index, character count).
std::uint32_t snap(const std::vector<std::uint32_t>& bounds, std::uint32_t index);
std::uint32_t snap(std::string_view text, std::uint32_t index);

}  // namespace kivo_textline::cluster
