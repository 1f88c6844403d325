#include "common/utf8.h"

#include <cstdint>

namespace kivo_wml::detail {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

/// Length of the valid sequence at `i`, or 0 with `bad` set to the length of the
/// maximal invalid subpart to replace.
std::size_t valid_len(std::string_view s, std::size_t i, std::size_t& bad) {
  const auto b0 = static_cast<std::uint8_t>(s[i]);
  if (b0 < 0x80) return 1;
  std::size_t need = 0;
  std::uint8_t lo = 0x80, hi = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    bad = 1;
    return 0;
  }
  for (std::size_t k = 1; k <= need; ++k) {
    if (i + k >= s.size()) {
      bad = k;
      return 0;
    }
    const auto b = static_cast<std::uint8_t>(s[i + k]);
    const std::uint8_t l = k == 1 ? lo : 0x80, h = k == 1 ? hi : 0xBF;
    if (b < l || b > h) {
      bad = k;
      return 0;
    }
  }
  return need + 1;
}

/// The offset of the first invalid sequence at or after `i` (the size when there is
/// none), with `bad` set to the length to replace.
std::size_t next_invalid(std::string_view s, std::size_t i, std::size_t& bad) {
  while (i < s.size()) {
    if (static_cast<std::uint8_t>(s[i]) < 0x80) {
      ++i;
      continue;
    }
    const std::size_t n = valid_len(s, i, bad);
    if (!n) return i;
    i += n;
  }
  return s.size();
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
  std::size_t bad = 0;
  return next_invalid(bytes, 0, bad) == bytes.size();
}

void append_utf8_lossy(std::string_view bytes, std::string& out) {
  std::size_t i = 0;
  std::size_t bad = 0;
  for (std::size_t at = next_invalid(bytes, 0, bad); at < bytes.size(); at = next_invalid(bytes, i, bad)) {
    out.append(bytes.substr(i, at - i));
    out.append(kReplacement);
    i = at + bad;
  }
  out.append(bytes.substr(i));
}

namespace {

// The characters of the Unicode White_Space property, as UTF-8.
constexpr std::string_view kWhiteSpace[] = {
    "\t", "\n", "\v", "\f", "\r", " ", "\xC2\x85", "\xC2\xA0", "\xE1\x9A\x80",
    "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82", "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85",
    "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xA8",
    "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80"};

}  // namespace

std::string_view trim_unicode_space(std::string_view text) {
  for (bool more = true; more && !text.empty();) {
    more = false;
    for (std::string_view ws : kWhiteSpace)
      if (text.starts_with(ws)) {
        text.remove_prefix(ws.size());
        more = true;
        break;
      }
  }
  for (bool more = true; more && !text.empty();) {
    more = false;
    for (std::string_view ws : kWhiteSpace)
      if (text.ends_with(ws)) {
        text.remove_suffix(ws.size());
        more = true;
        break;
      }
  }
  return text;
}

}  // namespace kivo_wml::detail
