// Tab placement: where a tab ends, from the next stop after the pen and the
// width of the text that follows it.
#include <cmath>

#include "break_state.h"

namespace viewer::layout::line::detail {

namespace {

// Counts the bytes whose top two bits are not 10, which gives one per UTF-8 character: "é" (C3 A9)
// counts 1. Spacing is added once per character.
std::uint32_t count_chars(std::string_view s) {
  std::uint32_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80 ? 1 : 0;
  return n;
}

// Width of a text for tab alignment: scaled shaped width plus character spacing;
// a text without a face counts its spacing only.
float follow_width(Engine& engine, std::string_view text, const Props& props) {
  const float spacing = static_cast<float>(props.spacing) * static_cast<float>(count_chars(text));
  const kivo_text::FaceShaper* shaper = engine.shaper(props);
  if (!shaper) return spacing;
  // scale is a percentage, and values below 1 count as 100; for example, 150 gives 1.5. Character
  // spacing is not scaled.
  const float scale = props.scale >= 1 ? static_cast<float>(props.scale) / 100.0f : 1.0f;
  return spacing + scale * shaper->shape(text, props.size).width_exact;
}

}  // namespace

void Breaker::place_tab(std::span<const Tok> tokens, std::size_t index) {
  namespace tok = props::tok;
  float following = 0.0f;
  float before_decimal = 0.0f;
  bool found = false;
  // Sums the width of everything after the tab up to the next tab, line break or page break.
  // Images and checkboxes add their own size; token kinds other than text and space add nothing
  // else.
  for (std::size_t j = index + 1; j < tokens.size(); ++j) {
    const Tok& t = tokens[j];
    if (std::holds_alternative<tok::Tab>(t) || std::holds_alternative<tok::LineBreak>(t) ||
        std::holds_alternative<tok::PageBreak>(t))
      break;
    const std::string* text = nullptr;
    const Props* p = nullptr;
    if (const auto* tx = std::get_if<tok::Text>(&t)) {
      text = &tx->text;
      p = &tx->props;
    } else if (const auto* sp = std::get_if<tok::Space>(&t)) {
      text = &sp->text;
      p = &sp->props;
    } else if (const auto* img = std::get_if<tok::Image>(&t)) {
      following += img->width;
    } else if (const auto* cb = std::get_if<tok::Checkbox>(&t)) {
      following += cb->side;
    }
    if (!text) continue;
    if (!found) {
      // The first comma in any following text or space marks the decimal point, and before_decimal
      // is the width up to it. With no comma, the whole following width is used.
      if (const auto comma = text->find(','); comma != std::string::npos) {
        before_decimal = following + follow_width(engine, std::string_view(*text).substr(0, comma), *p);
        found = true;
      }
    }
    following += follow_width(engine, *text, *p);
  }
  if (!found) before_decimal = following;

  const kivo_inline::TabContext ctx{params.tab_stops, engine.default_tab, 0.0f, params.centre_limit};
  const float target = kivo_inline::resolve_tab(x, params.tab_origin, ctx, following, found, before_decimal);
  // A NaN target leaves the pen where it is, and the pen never moves left, so the tab's width is
  // never negative.
  const float nx = std::isnan(target) ? x : std::max(x, target);

  out::LineItem it;
  it.text = "\t";
  it.size = it.nominal_size = props.size;
  it.width = nx - x;
  // The item covers exactly one character at the tab token's offset.
  it.start = std::get<tok::Tab>(tokens[index]).offset;
  it.end = it.start + 1;
  it.blank = true;
  items.push_back(std::move(it));
  x = nx;
  trailing = 0.0f;
}

}  // namespace viewer::layout::line::detail
