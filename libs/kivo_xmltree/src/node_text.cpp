/*
 * UTF-8 validation, lossy repair and white-space splitting all share one decoder, decode, which
 * follows the Unicode table of well-formed byte sequences. The lead byte fixes the sequence length
 * and the allowed range of the second byte. lossy_utf8 and split_white_space step through the text
 * with decode, and is_utf8 calls it only for non-ASCII bytes.
 */
#include "node_text.h"

#include <cstdint>
#include <utility>

namespace kivo_xmltree::node_text {
namespace {

constexpr char32_t kInvalid = 0xFFFFFFFF;

// Decodes one sequence at `pos`: the scalar value and its length, or kInvalid and
// the length of the maximal subpart of an ill-formed sequence.
std::pair<char32_t, std::size_t> decode(std::string_view s, std::size_t pos) {
  const auto b0 = static_cast<unsigned char>(s[pos]);
  if (b0 < 0x80) return {b0, 1};
  std::size_t len = 0;
  char32_t cp = 0;
  unsigned char lo = 0x80, hi = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2, cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3, cp = b0 & 0x0F;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;  // no surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4, cp = b0 & 0x07;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;  // nothing above 10FFFF
  } else {
    return {kInvalid, 1};
  }
  for (std::size_t i = 1; i < len; ++i) {
    if (pos + i >= s.size()) return {kInvalid, i};
    const auto b = static_cast<unsigned char>(s[pos + i]);
    if (b < lo || b > hi) return {kInvalid, i};
    lo = 0x80, hi = 0xBF;
    cp = (cp << 6) | (b & 0x3F);
  }
  return {cp, len};
}

// The Unicode White_Space set: TAB through CR, space, NEL, NBSP, and the listed spaces and
// separators.
bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

}  // namespace

std::string lossy_utf8(std::string_view bytes) {
  // Valid input is copied whole, without the per-sequence loop.
  if (is_utf8(bytes)) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size() + 8);
  for (std::size_t pos = 0; pos < bytes.size();) {
    const auto [cp, len] = decode(bytes, pos);
    if (cp == kInvalid) {
      out += "\xEF\xBF\xBD";
    } else {
      out.append(bytes.substr(pos, len));
    }
    pos += len;
  }
  return out;
}

bool is_utf8(std::string_view bytes) {
  for (std::size_t pos = 0; pos < bytes.size();) {
    if (static_cast<unsigned char>(bytes[pos]) < 0x80) {
      ++pos;
      continue;
    }
    const auto [cp, len] = decode(bytes, pos);
    if (cp == kInvalid) return false;
    pos += len;
  }
  return true;
}

// Invalid sequences count as token bytes, not separators. Example: " a  b\t" gives "a" and "b".
// The views point into text, so text must outlive the result.
std::vector<std::string_view> split_white_space(std::string_view text) {
  std::vector<std::string_view> tokens;
  std::size_t token_start = std::string_view::npos;
  for (std::size_t pos = 0; pos < text.size();) {
    const auto [cp, len] = decode(text, pos);
    if (cp != kInvalid && is_white_space(cp)) {
      if (token_start != std::string_view::npos) tokens.push_back(text.substr(token_start, pos - token_start));
      token_start = std::string_view::npos;
    } else if (token_start == std::string_view::npos) {
      token_start = pos;
    }
    pos += len;
  }
  if (token_start != std::string_view::npos) tokens.push_back(text.substr(token_start));
  return tokens;
}

}  // namespace kivo_xmltree::node_text
