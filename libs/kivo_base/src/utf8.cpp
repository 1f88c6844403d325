/*
 * Implements the UTF-8 walks declared in the header, each built on decode: validation, lossy
 * copying with U+FFFD, trimming, and splitting at White_Space. The validation and lossy walks step
 * over ASCII bytes without calling decode. Trimming from the end steps back over continuation
 * bytes to find where the last step begins. This agrees with decoding forward because every byte
 * that is not a continuation byte starts a step.
 */
#include "kivo_base/utf8.h"

namespace kivo::utf8 {

namespace {

// True for bytes 0x80..0xBF, the 10xxxxxx pattern.
bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

bool is_utf8(std::string_view bytes) {
  for (std::size_t pos = 0; pos < bytes.size();) {
    if (static_cast<unsigned char>(bytes[pos]) < 0x80) {
      ++pos;
      continue;
    }
    const Decoded d = decode(bytes, pos);
    if (!d.valid) return false;
    pos += d.length;
  }
  return true;
}

void append_lossy(std::string& out, std::string_view bytes, Replace replace) {
  // Well-formed runs are copied whole: most text has no ill-formed byte at all.
  std::size_t run = 0;
  for (std::size_t pos = 0; pos < bytes.size();) {
    if (static_cast<unsigned char>(bytes[pos]) < 0x80) {
      ++pos;
      continue;
    }
    const Decoded d = decode(bytes, pos);
    if (!d.valid) {
      // Copies the well-formed bytes since the last replacement before writing the marks, and run
      // then skips the ill-formed subpart. Example: for "a\xE2\x82b" it copies "a", writes one
      // mark (two with EachByte, since the length is 2), and resumes copying at "b".
      out.append(bytes.substr(run, pos - run));
      const std::size_t marks = replace == Replace::EachByte ? d.length : 1;
      for (std::size_t i = 0; i < marks; ++i) out += "\xEF\xBF\xBD";
      run = pos + d.length;
    }
    pos += d.length;
  }
  // Copies the tail. When no byte was ill-formed, run is still 0, so all of bytes goes out in one
  // append.
  out.append(bytes.substr(run));
}

std::string to_utf8_lossy(std::string_view bytes, Replace replace) {
  std::string out;
  // The output is never shorter than the input, because each three-byte mark stands for one to
  // three bytes.
  out.reserve(bytes.size());
  append_lossy(out, bytes, replace);
  return out;
}

std::string_view trim_white_space_start(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    const Decoded d = decode(text, begin);
    if (!d.valid || !is_unicode_white_space(d.cp)) break;
    begin += d.length;
  }
  return text.substr(begin);
}

std::string_view trim_white_space_end(std::string_view text) {
  // The last step starts at the last byte that is not a continuation byte; it is
  // white space only when it decodes and reaches the end exactly.
  while (!text.empty()) {
    std::size_t start = text.size() - 1;
    while (start > 0 && is_continuation(text[start])) --start;
    const Decoded d = decode(text, start);
    // Example: for text ending E3 80 80 80, the scan steps back from the stray 80 to E3. E3 80 80
    // decodes as U+3000 of length 3 but ends one byte before the end, so the loop stops and the
    // text keeps its tail.
    if (!d.valid || start + d.length != text.size() || !is_unicode_white_space(d.cp)) break;
    text.remove_suffix(d.length);
  }
  return text;
}

std::string_view trim_white_space(std::string_view text) {
  return trim_white_space_end(trim_white_space_start(text));
}

std::vector<std::string_view> split_white_space(std::string_view text) {
  std::vector<std::string_view> tokens;
  // npos means no token is open. A token opens at the first step that is not white space and
  // closes at the next white-space step, so runs of white space and white space at the ends give
  // no empty token. Ill-formed steps count as token bytes.
  std::size_t token_start = std::string_view::npos;
  for (std::size_t pos = 0; pos < text.size();) {
    const Decoded d = decode(text, pos);
    if (d.valid && is_unicode_white_space(d.cp)) {
      if (token_start != std::string_view::npos) tokens.push_back(text.substr(token_start, pos - token_start));
      token_start = std::string_view::npos;
    } else if (token_start == std::string_view::npos) {
      token_start = pos;
    }
    pos += d.length;
  }
  if (token_start != std::string_view::npos) tokens.push_back(text.substr(token_start));
  return tokens;
}

}  // namespace kivo::utf8
