/*
 * Turns UTF-8 text into folded characters for comparison. fold_chars groups each character with
 * the fold marks that follow it and decomposes the group with ICU's NFD normalizer. Folder::emit
 * then drops marks when asked, reads U+00A0 as a space and lowercases without match_case. Every
 * output entry keeps the source range of its group, so callers can map folded positions back to
 * source characters. The normalizer is fetched once and cached. If it cannot be obtained,
 * characters pass through undecomposed.
 */
#include "kivo_find/fold.h"

#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>

#include "kivo_base/utf8.h"

namespace kivo_find::fold {
namespace {

// The static is initialized on the first call only. It is null if ICU reports failure, and
// decompose_and_emit then falls back to the raw characters.
const UNormalizer2* nfd() {
  static const UNormalizer2* instance = [] {
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* n = unorm2_getNFDInstance(&status);
    return U_SUCCESS(status) ? n : nullptr;
  }();
  return instance;
}

// Below U+00C0 no character has a canonical decomposition.
constexpr char32_t kFirstDecomposable = 0xC0;

// Code points from 0x10000 up become surrogate pairs. For example, 0x1F600 gives 0xF600 after
// subtracting, so the high half is 0xD800 + 0x3D = 0xD83D and the low half is 0xDC00 + 0x200 =
// 0xDE00.
void to_utf16(const char32_t* chars, std::size_t n, std::u16string& out) {
  out.clear();
  for (std::size_t i = 0; i < n; ++i) {
    const char32_t c = chars[i];
    if (c >= 0x10000) {
      out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(c));
    }
  }
}

// U16_NEXT joins a surrogate pair into one code point and advances i by one or two units. An
// unpaired surrogate comes back as itself.
template <typename F>
void for_each_utf16(const char16_t* s, std::int32_t n, F&& f) {
  for (std::int32_t i = 0; i < n;) {
    UChar32 c;
    U16_NEXT(s, i, n, c);
    f(static_cast<char32_t>(c));
  }
}

// Holds the options and the output for one fold_chars call. Its two UTF-16 buffers are reused for
// every multi-character group.
struct Folder {
  bool match_case;
  bool ignore_diacritics;
  std::vector<Folded>& out;
  std::u16string src16;
  std::u16string dst16;

  // Marks are dropped before the other steps, so a dropped mark never reaches the lowercase
  // mapping. ASCII letters are lowered directly without calling ICU.
  void emit(char32_t x, std::uint32_t start, std::uint32_t end) {
    if (ignore_diacritics && is_fold_mark(x)) return;
    if (x == 0xA0) x = U' ';
    if (!match_case) {
      if (x < 0x80) {
        if (x >= 'A' && x <= 'Z') x += 'a' - 'A';
      } else {
        // The simple mapping is the first character of the full one for every
        // character (U+0130 lowers to "i" plus a mark; its simple form is "i").
        x = static_cast<char32_t>(u_tolower(static_cast<UChar32>(x)));
      }
    }
    // Every entry from one group gets the group's whole [start, end), which is how later code
    // detects a match edge falling inside a group.
    out.push_back({x, start, end});
  }

  // Decomposes c[0..n) canonically (reordering marks) and folds each result.
  void decompose_and_emit(const char32_t* c, std::size_t n, std::uint32_t start, std::uint32_t end) {
    const UNormalizer2* norm = nfd();
    if (norm == nullptr) {
      for (std::size_t k = 0; k < n; ++k) emit(c[k], start, end);
      return;
    }
    UErrorCode status = U_ZERO_ERROR;
    // A lone character below 0xC0 has no decomposition and is emitted directly. Other lone
    // characters ask ICU for their decomposition. A negative length means there is none, and the
    // character is kept as it is.
    if (n == 1) {
      if (c[0] < kFirstDecomposable) {
        emit(c[0], start, end);
        return;
      }
      // If a decomposition does not fit in 32 units, ICU reports a failure and the character is
      // emitted undecomposed.
      UChar buf[32];
      const std::int32_t len = unorm2_getDecomposition(norm, static_cast<UChar32>(c[0]), buf, 32, &status);
      if (U_FAILURE(status) || len < 0) {
        emit(c[0], start, end);
        return;
      }
      for_each_utf16(reinterpret_cast<const char16_t*>(buf), len, [&](char32_t x) { emit(x, start, end); });
      return;
    }
    // A base with marks is normalized as a whole, so the marks are reordered canonically before
    // they are compared.
    to_utf16(c, n, src16);
    dst16.resize(src16.size() * 4 + 16);
    std::int32_t len = unorm2_normalize(norm, reinterpret_cast<const UChar*>(src16.data()),
                                        static_cast<std::int32_t>(src16.size()),
                                        reinterpret_cast<UChar*>(dst16.data()),
                                        static_cast<std::int32_t>(dst16.size()), &status);
    // On overflow ICU returns the length it needs. The buffer is resized to exactly that and
    // normalization runs once more.
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      dst16.resize(static_cast<std::size_t>(len));
      status = U_ZERO_ERROR;
      len = unorm2_normalize(norm, reinterpret_cast<const UChar*>(src16.data()),
                             static_cast<std::int32_t>(src16.size()), reinterpret_cast<UChar*>(dst16.data()),
                             static_cast<std::int32_t>(dst16.size()), &status);
    }
    // If normalization fails, the original characters are emitted, still sharing the group's
    // range.
    if (U_FAILURE(status)) {
      for (std::size_t k = 0; k < n; ++k) emit(c[k], start, end);
      return;
    }
    for_each_utf16(dst16.data(), len, [&](char32_t x) { emit(x, start, end); });
  }
};

}  // namespace

// Fold marks count as word characters, so an accented letter written as base plus marks stays
// inside one word.
bool is_word_char(char32_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  if (is_fold_mark(c)) return true;
  const auto u = static_cast<UChar32>(c);
  if (u_hasBinaryProperty(u, UCHAR_ALPHABETIC)) return true;
  const auto type = u_charType(u);
  return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

// ASCII bytes are copied as they are. Longer sequences go through kivo::utf8::decode, and the
// position advances by the length it reports.
std::vector<char32_t> chars_of(std::string_view text) {
  std::vector<char32_t> out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const auto c = static_cast<unsigned char>(text[pos]);
    if (c < 0x80) {
      out.push_back(c);
      ++pos;
      continue;
    }
    const auto d = kivo::utf8::decode(text, pos);
    out.push_back(d.cp);
    pos += d.length;
  }
  return out;
}

// j skips past the fold marks after position i. For "e", U+0301, "x", the first group is [0, 2)
// and the next is [2, 3). A mark at the very start becomes the base of its own group.
void fold_chars(const std::vector<char32_t>& c, bool match_case, bool ignore_diacritics, std::vector<Folded>& out) {
  Folder folder{match_case, ignore_diacritics, out, {}, {}};
  const std::size_t n = c.size();
  std::size_t i = 0;
  while (i < n) {
    std::size_t j = i + 1;
    while (j < n && is_fold_mark(c[j])) ++j;
    if (j > i + 1) {
      folder.decompose_and_emit(c.data() + i, j - i, static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(j));
      i = j;
    } else {
      folder.decompose_and_emit(c.data() + i, 1, static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(i + 1));
      ++i;
    }
  }
}

std::vector<Folded> fold(std::string_view text, bool match_case, bool ignore_diacritics) {
  std::vector<Folded> out;
  // The byte count is only a capacity guess. Decomposition can produce more entries than there are
  // bytes.
  out.reserve(text.size());
  fold_chars(chars_of(text), match_case, ignore_diacritics, out);
  return out;
}

}  // namespace kivo_find::fold
