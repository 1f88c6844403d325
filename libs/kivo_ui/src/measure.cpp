/*
 * Measures text at a fixed advance per UTF-8 code point, scaled by m_scale.
 */
#include "kivo_ui/measure.h"

#include "kivo_base/utf8.h"

namespace kivo_ui::measure {
namespace {

float count_chars(std::string_view text) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < text.size(); i += kivo::utf8::decode(text, i).length) ++n;
  return static_cast<float>(n);
}

}  // namespace

float FixedMeasure::measure_px(std::string_view text, TextSize) const { return count_chars(text) * m_advance * m_scale; }

float FixedMeasure::doc_measure_px(std::string_view text, const DocFont& font) const {
  // Document text uses half the font's point size as each code point's advance.
  return count_chars(text) * font.size_pt * 0.5f * m_scale;
}

}  // namespace kivo_ui::measure
