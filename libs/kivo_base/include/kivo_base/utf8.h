// UTF-8 text: strict decoding, validation, lossy conversion, and trimming and
// splitting at Unicode white space.
//
// Well-formed means RFC 3629 and Unicode Table 3-7: no overlong forms, no
// surrogates, nothing above U+10FFFF. An ill-formed sequence is measured by its
// maximal subpart (Unicode §3.9, "U+FFFD substitution of maximal subparts"): the
// longest prefix of a well-formed sequence found at that position, at least one
// byte. Every byte that is not a continuation byte (10xxxxxx) therefore starts a
// new step, so walking forward and stepping back to such a byte agree.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "kivo_base/panic.h"

namespace kivo::utf8 {

/// One decoding step.
struct Decoded {
  char32_t cp;         // the scalar value; U+FFFD when the sequence is ill-formed
  std::size_t length;  // bytes taken: the sequence, or the maximal subpart of an ill-formed one (1 to 4)
  bool valid;          // false for an ill-formed sequence
};

/// Decodes the sequence that starts at `pos`. `pos` must lie inside `s`.
inline Decoded decode(std::string_view s, std::size_t pos) {
  if (pos >= s.size()) kivo::panicf("utf8::decode: vị trí {} nằm ngoài chuỗi dài {}", pos, s.size());
  const auto b0 = static_cast<unsigned char>(s[pos]);
  if (b0 < 0x80) return {b0, 1, true};
  std::size_t len = 0;
  char32_t cp = 0;
  // Bounds of the second byte; later continuation bytes take 80..BF.
  unsigned char lo = 0x80, hi = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2, cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3, cp = b0 & 0x0F;
    if (b0 == 0xE0) lo = 0xA0;  // no overlong forms
    if (b0 == 0xED) hi = 0x9F;  // no surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4, cp = b0 & 0x07;
    if (b0 == 0xF0) lo = 0x90;  // no overlong forms
    if (b0 == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
  } else {
    return {U'\uFFFD', 1, false};
  }
  for (std::size_t i = 1; i < len; ++i) {
    if (pos + i >= s.size()) return {U'\uFFFD', i, false};
    const auto b = static_cast<unsigned char>(s[pos + i]);
    if (b < lo || b > hi) return {U'\uFFFD', i, false};
    lo = 0x80, hi = 0xBF;
    cp = (cp << 6) | (b & 0x3F);
  }
  return {cp, len, true};
}

/// Appends the UTF-8 form of the scalar value `cp`.
inline void append(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

/// True when all of `bytes` is well-formed UTF-8 (the empty text is).
bool is_utf8(std::string_view bytes);

/// How many U+FFFD stand for one ill-formed sequence.
enum class Replace {
  EachMaximalSubpart,  // one per maximal subpart, as Unicode §3.9 recommends
  EachByte,            // one per byte of the ill-formed sequence
};

/// `bytes` as UTF-8 text with ill-formed sequences replaced by U+FFFD; an unchanged
/// copy when the bytes are well-formed.
std::string to_utf8_lossy(std::string_view bytes, Replace replace = Replace::EachMaximalSubpart);

/// Appends to_utf8_lossy(bytes, replace) to `out` without a temporary copy.
/// `bytes` must not lie inside `out`.
void append_lossy(std::string& out, std::string_view bytes, Replace replace = Replace::EachMaximalSubpart);

/// The Unicode White_Space property (PropList.txt): TAB, LF, VT, FF, CR, SPACE,
/// U+0085, U+00A0, U+1680, U+2000..U+200A, U+2028, U+2029, U+202F, U+205F, U+3000.
constexpr bool is_unicode_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// In the functions below ill-formed bytes are never white space: they stay in the
// result as they are.

/// `text` without White_Space characters at either end.
std::string_view trim_white_space(std::string_view text);
/// `text` without White_Space characters at its start.
std::string_view trim_white_space_start(std::string_view text);
/// `text` without White_Space characters at its end.
std::string_view trim_white_space_end(std::string_view text);

/// `text` split at runs of White_Space characters; white space at either end gives
/// no empty token, and text of white space only gives no token at all.
std::vector<std::string_view> split_white_space(std::string_view text);

}  // namespace kivo::utf8
