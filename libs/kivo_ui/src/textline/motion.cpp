/*
 * Finds the span that a word selection takes around a character index: the word from the word
 * segmenter, or else the run of white space the index touches.
 */
#include "kivo_ui/textline/motion.h"

#include <vector>

#include "kivo_base/utf8.h"
#include "kivo_text/utf8.h"
#include "kivo_text/word.h"

namespace kivo_textline::motion {

std::pair<std::uint32_t, std::uint32_t> word_span(std::string_view text, std::uint32_t index) {
  using kivo_text::word::WordClass;
  std::vector<char32_t> cps;
  for (std::size_t i = 0; i < text.size();) {
    const kivo_text::utf8::Decoded d = kivo_text::utf8::decode(text.substr(i));
    cps.push_back(d.cp);
    i += d.len;
  }
  const auto n = static_cast<std::uint32_t>(cps.size());
  // Indices past the text are clamped to its end.
  const std::uint32_t i = std::min(index, n);

  const std::vector<kivo_text::word::WordSpan> spans = kivo_text::word::words_of(text);
  // Takes the first span whose range with trailing white space holds i, or the last span if none
  // does. The word is returned only when it is not white space and i is not in its trailing gap.
  if (!spans.empty()) {
    const kivo_text::word::WordSpan* chosen = &spans.back();
    for (const auto& s : spans) {
      if (s.start <= i && i < s.end_ws) {
        chosen = &s;
        break;
      }
    }
    if (chosen->cls != WordClass::Space && chosen->cls != WordClass::Tab && i <= chosen->end)
      return {chosen->start, chosen->end};
  }

  // On white space (a tab included): the whole run.
  auto white = [&](std::uint32_t k) { return kivo::utf8::is_unicode_white_space(cps[k]); };
  std::uint32_t p = 0;
  // Prefers the character at i, then the one before it; touching no white space gives an empty
  // span at i.
  if (i < n && white(i)) p = i;
  else if (i > 0 && white(i - 1)) p = i - 1;
  else return {i, i};
  std::uint32_t first = p, last = p + 1;
  while (first > 0 && white(first - 1)) --first;
  while (last < n && white(last)) ++last;
  return {first, last};
}

}  // namespace kivo_textline::motion
