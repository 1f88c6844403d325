// Character classes of the tokenizer: one 256-entry table, one bit per class.
// Internal to the tokenizer; included by pull.h for its inline hot path.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kivo_xmlpull::chars {

enum : std::uint8_t {
  NameStart = 1,  // letters, '_', ':' and every byte of a multi-byte UTF-8 sequence
  Name = 2,       // NameStart plus digits, '-' and '.'
  Space = 4,      // XML white space: space, tab, LF, CR
  TextStop = 8,   // '<' and '&' end a run of character data
  Digit = 32,
  HexDigit = 64,
};

inline constexpr std::array<std::uint8_t, 256> table = [] {
  std::array<std::uint8_t, 256> t{};
  for (int c = 0; c < 256; ++c) {
    std::uint8_t v = 0;
    bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    bool digit = c >= '0' && c <= '9';
    if (letter || c == '_' || c == ':' || c >= 0x80) v |= NameStart | Name;
    if (digit || c == '-' || c == '.') v |= Name;
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') v |= Space;
    if (c == '<' || c == '&') v |= TextStop;
    if (digit) v |= Digit;
    if (digit || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')) v |= HexDigit;
    t[static_cast<std::size_t>(c)] = v;
  }
  return t;
}();

inline bool is(char c, std::uint8_t cls) { return (table[static_cast<unsigned char>(c)] & cls) != 0; }

/// Index of the first byte at or after `i` that is not of class `cls`, or s.size().
inline std::size_t skip(std::string_view s, std::size_t i, std::uint8_t cls) {
  const char* p = s.data();
  std::size_t n = s.size();
  while (i + 4 <= n) {
    if (!is(p[i], cls)) return i;
    if (!is(p[i + 1], cls)) return i + 1;
    if (!is(p[i + 2], cls)) return i + 2;
    if (!is(p[i + 3], cls)) return i + 3;
    i += 4;
  }
  while (i < n && is(p[i], cls)) ++i;
  return i;
}

/// Index of the first byte at or after `i` that is of class `cls`, or s.size().
inline std::size_t find(std::string_view s, std::size_t i, std::uint8_t cls) {
  const char* p = s.data();
  std::size_t n = s.size();
  while (i + 4 <= n) {
    if (is(p[i], cls)) return i;
    if (is(p[i + 1], cls)) return i + 1;
    if (is(p[i + 2], cls)) return i + 2;
    if (is(p[i + 3], cls)) return i + 3;
    i += 4;
  }
  while (i < n && !is(p[i], cls)) ++i;
  return i;
}

/// A name: a NameStart byte followed by Name bytes. Returns the index after it,
/// or `i` when there is no name at `i`.
inline std::size_t scan_name(std::string_view s, std::size_t i) {
  if (i >= s.size() || !is(s[i], NameStart)) return i;
  return skip(s, i + 1, Name);
}

/// Index of the first '<' or '&' at or after `i` (the end of a run of character
/// data), or s.size().
inline std::size_t find_text_stop(std::string_view s, std::size_t i) {
  const char* p = s.data();
  const std::size_t n = s.size();
#if defined(__SSE2__)
  const __m128i lt = _mm_set1_epi8('<');
  const __m128i amp = _mm_set1_epi8('&');
  while (i + 16 <= n) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    unsigned m = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, lt), _mm_cmpeq_epi8(v, amp))));
    if (m) return i + static_cast<std::size_t>(__builtin_ctz(m));
    i += 16;
  }
#endif
  return find(s, i, TextStop);
}

enum class TagScan : std::uint8_t {
  Closed,         // `at` is the '>' that ends the tag
  LessThan,       // `at` is a '<' outside quotes
  UnclosedQuote,  // `at` is the quote that is never closed
  Unclosed,       // the input ended before '>'
};

struct TagEnd {
  std::size_t at;
  TagScan status;
};

/// Scans a tag from `i` (after its name) for the '>' that ends it, stepping over
/// quoted attribute values, which may hold '>' and '<'.
inline TagEnd find_tag_end(std::string_view s, std::size_t i) {
  const char* p = s.data();
  const std::size_t n = s.size();
  char quote = 0;
  std::size_t quote_at = 0;
#if defined(__SSE2__)
  const __m128i gt = _mm_set1_epi8('>');
  const __m128i lt = _mm_set1_epi8('<');
  const __m128i dq = _mm_set1_epi8('"');
  const __m128i sq = _mm_set1_epi8('\'');
  while (i + 16 <= n) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    __m128i is_dq = _mm_cmpeq_epi8(v, dq);
    __m128i is_sq = _mm_cmpeq_epi8(v, sq);
    unsigned any = static_cast<unsigned>(_mm_movemask_epi8(
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, gt), _mm_cmpeq_epi8(v, lt)), _mm_or_si128(is_dq, is_sq))));
    if (any) {
      const unsigned dq_mask = static_cast<unsigned>(_mm_movemask_epi8(is_dq));
      const unsigned sq_mask = static_cast<unsigned>(_mm_movemask_epi8(is_sq));
      unsigned remaining = 0xFFFFu;
      for (;;) {
        unsigned m = (quote == 0 ? any : quote == '"' ? dq_mask : sq_mask) & remaining;
        if (!m) break;
        unsigned j = static_cast<unsigned>(__builtin_ctz(m));
        remaining = ~((2u << j) - 1);
        std::size_t k = i + j;
        if (quote) {
          quote = 0;
          continue;
        }
        char c = p[k];
        if (c == '>') return {k, TagScan::Closed};
        if (c == '<') return {k, TagScan::LessThan};
        quote = c;
        quote_at = k;
      }
    }
    i += 16;
  }
#endif
  for (; i < n; ++i) {
    char c = p[i];
    if (quote) {
      if (c == quote) quote = 0;
      continue;
    }
    if (c == '>') return {i, TagScan::Closed};
    if (c == '<') return {i, TagScan::LessThan};
    if (c == '"' || c == '\'') {
      quote = c;
      quote_at = i;
    }
  }
  if (quote) return {quote_at, TagScan::UnclosedQuote};
  return {n, TagScan::Unclosed};
}

}  // namespace kivo_xmlpull::chars
