// Marker texts of list paragraphs and the number formats they are written in
// (ECMA-376 17.9.11 lvlText, 17.18.59 ST_NumberFormat).
//
// Bounds: a counter can reach 4294967295, and some formats grow with the value
// (upperRoman writes one "M" per thousand, upperLetter repeats its letter once
// per 26). A Roman or letter form longer than kMaxNumberLen characters is written
// in decimal digits instead, and a marker made from a level text is cut at
// kMaxMarkerLen bytes, so both the work and the text stay small whatever the
// counters or the level text hold.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "kivo_numbering/defs.h"

namespace kivo_numbering::format {

/// Longest Roman or letter form of a number, in characters.
inline constexpr std::size_t kMaxNumberLen = 64;
/// Longest marker text made from placeholders, in bytes (cut at a character boundary).
inline constexpr std::size_t kMaxMarkerLen = 1024;

struct Marker {
  std::string text;        // may be empty
  bool is_bullet = false;  // a bullet level's lvlText, unchanged
  LvlJc jc = LvlJc::Left;
  LvlSuff suff = LvlSuff::Tab;

  friend bool operator==(const Marker&, const Marker&) = default;
};

/// The marker of a paragraph of list `num_id` at `level`, from the nine counter
/// values of that list (index = level). None when the list is unknown, the level
/// above 8 or undefined. A placeholder that cannot be filled (%0, a level deeper
/// than the paragraph's, a counter of 0) empties the whole text.
std::optional<Marker> format_marker(const ListDefs& defs, std::int64_t num_id, std::uint8_t level,
                                    const std::array<std::uint32_t, 9>& counters);

/// One number in a format. Bullet and Other are written in decimal digits, with a
/// message on the error stream the first time in the process.
std::string format_number(const NumFmt& fmt, std::uint32_t n);

/// English words, capitalised: 42 is "Forty-Two", 0 "Zero".
std::string cardinal_words(std::uint32_t n);
/// Requires n < 1000.
std::string cardinal_below_1000(std::uint32_t n);
/// Requires n < 100.
std::string cardinal_below_100(std::uint32_t n);
/// The ordinal of the last part of a word that may hold hyphens: "Twenty-One" gives "Twenty-First".
std::string ordinalize_last_word(std::string_view word);
/// The ordinal of one word: "One" gives "First"; a word not in the table gets "th".
std::string ordinal_atom(std::string_view word);
/// Roman numerals in capitals; 0 gives "0". Thousands are written as repeated "M";
/// a numeral longer than kMaxNumberLen is given in decimal digits.
std::string to_roman(std::uint32_t n);

}  // namespace kivo_numbering::format
