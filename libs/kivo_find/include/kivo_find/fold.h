// Folding a text for comparison: case, diacritics and the no-break space folded
// away, each folded character remembering the source characters it came from.
//
// Positions are character offsets (Unicode scalar values), end exclusive. Text
// that is not valid UTF-8 reads each bad byte as one U+FFFD character.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace kivo_find::fold {

/// One folded character and the source characters [start, end) it came from.
struct Folded {
  char32_t ch = 0;
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  friend bool operator==(const Folded&, const Folded&) = default;
};
static_assert(sizeof(Folded) == 12);

/// Whether `c` is one of the combining marks that folding, clustering and the word
/// rule treat as marks: U+0300..036F, U+1AB0..1AFF, U+1DC0..1DFF, U+20D0..20F0 and
/// U+FE20..FE2F. Other combining marks are ordinary characters here.
constexpr bool is_fold_mark(char32_t c) {
  return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
         (c >= 0x20D0 && c <= 0x20F0) || (c >= 0xFE20 && c <= 0xFE2F);
}

/// A word character: an ASCII letter or digit; above U+007F an Alphabetic character
/// or one of the categories Nd, Nl, No; and every mark of is_fold_mark. The
/// underscore and punctuation are not.
bool is_word_char(char32_t c);

/// The characters of a UTF-8 text.
std::vector<char32_t> chars_of(std::string_view text);

/// Folds `text`: canonical decomposition (a character followed by marks of the set is
/// decomposed and reordered as one cluster whose entries all carry the cluster's
/// range), marks dropped when `ignore_diacritics`, U+00A0 read as a space, and
/// without `match_case` every character lowered to the first character of its
/// lowercase mapping. Entries come in source order. Never fails.
std::vector<Folded> fold(std::string_view text, bool match_case, bool ignore_diacritics);

/// The same over characters already decoded.
void fold_chars(const std::vector<char32_t>& chars, bool match_case, bool ignore_diacritics,
                std::vector<Folded>& out);

}  // namespace kivo_find::fold
