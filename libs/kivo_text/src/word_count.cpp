/*
 * Counts pieces of text between white space that hold at least one character other than an en dash
 * or an em dash. each_word drives a callback per such piece. word_count counts every call, while
 * counts_as_paragraph stops at the first.
 */
#include "kivo_text/word_count.h"

#include "kivo_text/utf8.h"
#include "uchar.h"

namespace kivo_text::word_count {

namespace {

/// Calls `on_word` for each word; stops early when it answers false.
template <typename OnWord>
void each_word(std::string_view text, OnWord&& on_word) {
  bool in_piece = false;
  bool has_word_char = false;
  auto close_piece = [&]() -> bool {
    // A piece made only of dashes is skipped without calling on_word and never stops the scan.
    const bool go_on = !(in_piece && has_word_char) || on_word();
    in_piece = has_word_char = false;
    return go_on;
  };
  for (std::size_t i = 0; i < text.size();) {
    const auto d = utf8::decode(text.substr(i));
    i += d.len;
    if (uchar::is_white_space(d.cp)) {
      if (!close_piece()) return;
      continue;
    }
    in_piece = true;
    if (d.cp != 0x2013 && d.cp != 0x2014) has_word_char = true;
  }
  // Closes a last piece when the text does not end in white space; its answer is ignored because
  // the scan is over.
  close_piece();
}

}  // namespace

std::uint32_t word_count(std::string_view text) {
  std::uint32_t n = 0;
  each_word(text, [&] {
    ++n;
    return true;
  });
  return n;
}

bool counts_as_paragraph(std::string_view text) {
  bool any = false;
  each_word(text, [&] {
    any = true;
    // Answering false stops each_word after the first word.
    return false;
  });
  return any;
}

}  // namespace kivo_text::word_count
