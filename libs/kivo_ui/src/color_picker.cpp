/*
 * Converts between HSV, RGB and six-digit hex text, and maps pointer positions in the
 * saturation/value square and hue strip back to colour values. It also keeps the recent-colours
 * list and draws the picker panel. ColorPicker::draw cuts the panel from the top down: standard
 * swatches, the square beside the hue strip, the hex field, then recent swatches. It returns those
 * rectangles in PickerGeom for hit testing with point_to_sv and x_to_hue. The palette grid of
 * tints and shades of BASE is built here too, once per process.
 */
#include "kivo_ui/color_picker.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>

#include <fmt/format.h>

#include "kivo_base/ascii.h"
#include "kivo_ui/palette.h"
#include "hue_sector.h"

namespace kivo_ui::color_picker {
namespace {

using frame::ColorTok;

constexpr std::size_t kRecentMax = 8;

// Maps 0–1 to 0–255, rounding to nearest, so 0.5 → 127.5 → 128; NaN becomes 0 and out-of-range
// values clamp.
std::uint8_t channel(float v) {
  const float r = std::round(v * 255.0f);
  return static_cast<std::uint8_t>(std::clamp(std::isnan(r) ? 0.0f : r, 0.0f, 255.0f));
}

// Cuts the right w off r and returns it; r keeps what lies left of it.
RectPx cut_right(RectPx& r, float w) {
  // A negative width cuts nothing, and a width larger than r takes all of it, leaving r zero-width
  // at its left edge.
  const float wp = std::max(w, 0.0f);
  const RectPx strip{r.x1 - std::min(r.x1 - r.x0, wp), r.y0, r.x1, r.y1};
  r.x1 = strip.x0;
  return strip;
}

std::string_view strip_hashes(std::string_view s) {
  while (!s.empty() && s.front() == '#') s.remove_prefix(1);
  return s;
}

// A row of swatches from the panel's left edge, as many as fit.
std::vector<RectPx> swatch_row(Frame& frame, RectPx panel, RectPx row, float side, float gap,
                               std::span<const std::string_view> texts, std::string_view current,
                               const TextMeasure& measure) {
  std::vector<RectPx> out;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    // Swatches start at the panel's left edge whatever row.x0 is; a swatch is dropped once it
    // would overhang the panel by more than half a pixel.
    const float x = panel.x0 + static_cast<float>(i) * (side + gap);
    if (x + side > panel.x1 + 0.5f) break;
    const RectPx r{x, row.y0, x + std::max(side, 0.0f), row.y1};
    const std::string_view text = strip_hashes(texts[i]);
    // current holds upper-case digits from hex_digits, so the comparison ignores case; the size
    // check lets unequal lengths fail before comparing.
    const bool marked = text.size() == current.size() && kivo::ascii_iequals(text, current);
    frame.swatch(r, text, marked, /*hovered=*/false, measure);
    out.push_back(r);
  }
  return out;
}

}  // namespace

Rgb hsv_to_rgb(Hsv hsv) {
  // Hue is wrapped into [0, 360) and s, v are clamped. c is the chroma, x the middle component and
  // m the amount added to all three. For h = 90 and s = v = 1: c = 1, t = 1.5, x = 0.5, m = 0,
  // sector 1.
  float h = std::fmod(hsv.h, 360.0f);
  if (h < 0) h += 360.0f;
  const float s = std::clamp(hsv.s, 0.0f, 1.0f), v = std::clamp(hsv.v, 0.0f, 1.0f);
  const float c = s * v;
  const float t = h / 60.0f;
  float t2 = std::fmod(t, 2.0f);
  if (t2 < 0) t2 += 2.0f;
  const float x = c * (1.0f - std::fabs(t2 - 1.0f));
  const float m = v - c;
  std::uint32_t sector = 0;
  // The sector is the whole part of h / 60, saturating at the uint32 range; a NaN hue fails t > 0
  // and takes sector 0.
  if (t > 0) sector = t >= 4294967295.0f ? std::numeric_limits<std::uint32_t>::max() : static_cast<std::uint32_t>(t);
  const auto [r, g, b] = detail::hue_sector_rgb(sector, c, x);
  return {channel(r + m), channel(g + m), channel(b + m)};
}

// Upper-case digits without '#': {255, 128, 0} gives FF8000.
std::string hex_digits(Rgb c) { return fmt::format("{:02X}{:02X}{:02X}", c.r, c.g, c.b); }

std::string format_hex(Rgb c) { return "#" + hex_digits(c); }

std::optional<Rgb> parse_hex(std::string_view text) { return frame::color::parse_hex(text); }

std::pair<float, float> point_to_sv(RectPx sq, float x, float y) {
  const float w = sq.width(), h = sq.height();
  // A degenerate square reads as no saturation at full value. Otherwise saturation runs 0 to 1
  // left to right and value runs 1 to 0 top to bottom, so the centre gives (0.5, 0.5).
  if (!(w > 0) || !(h > 0)) return {0.0f, 1.0f};
  return {std::clamp((x - sq.x0) / w, 0.0f, 1.0f), 1.0f - std::clamp((y - sq.y0) / h, 0.0f, 1.0f)};
}

float x_to_hue(RectPx strip, float x) {
  const float w = strip.width();
  // Hue runs 0 to 360 across the strip, clamped at both ends; a zero or NaN width gives 0.
  if (!(w > 0)) return 0;
  return std::clamp((x - strip.x0) / w, 0.0f, 1.0f) * 360.0f;
}

std::vector<std::string> push_recent(std::span<const std::string> list, std::string_view text) {
  // The new colour goes first, then the old entries normalised to upper-case digits, skipping
  // unparsable ones and duplicates, up to kRecentMax in all. An unparsable text adds nothing, but
  // the list is still rebuilt.
  std::vector<std::string> out;
  const std::optional<Rgb> key = parse_hex(text);
  if (key) out.push_back(hex_digits(*key));
  for (const std::string& entry : list) {
    if (out.size() >= kRecentMax) break;
    const std::optional<Rgb> c = parse_hex(entry);
    if (!c) continue;
    std::string digits = hex_digits(*c);
    if (std::find(out.begin(), out.end(), digits) == out.end()) out.push_back(std::move(digits));
  }
  return out;
}

PickerGeom ColorPicker::draw(Frame& frame, RectPx panel, const text_field::FieldLook& look,
                             const TextMeasure& measure) const {
  PickerGeom geom;
  const float gap = measure.px(6), side = measure.px(20);
  RectPx rest = panel;

  const RectPx standard_row = rest.cut_top(side);
  rest.cut_top(gap);
  const Rgb current_rgb = hsv_to_rgb(hsv);
  const std::string current = hex_digits(current_rgb);
  std::vector<std::string_view> standard;
  for (const palette::NamedColor& c : palette::STANDARD) standard.push_back(c.hex);
  geom.standard = swatch_row(frame, panel, standard_row, side, gap, standard, current, measure);

  RectPx area = rest.cut_top(measure.px(132));
  // Within a px(132) band, the hue strip takes the right px(16), a gap follows, and the square
  // takes what is left.
  geom.hue = cut_right(area, measure.px(16));
  cut_right(area, gap);
  geom.sv = area;
  rest.cut_top(gap);

  // The square as 12 × 12 cells, drawn without outlines.
  const measure::NullMeasure no_outline;
  const RectPx sv = geom.sv;
  const float cw = sv.width() / 12, ch = sv.height() / 12;
  for (int j = 0; j < 12; ++j) {
    for (int i = 0; i < 12; ++i) {
      const float x = sv.x0 + static_cast<float>(i) * cw, y = sv.y0 + static_cast<float>(j) * ch;
      const RectPx cell{x, y, x + std::max(cw, 0.0f), y + std::max(ch, 0.0f)};
      // Column i has saturation i/11 and row j has value 1 − j/11, so the left column is grey and
      // the top row brightest, matching point_to_sv.
      const Rgb c = hsv_to_rgb({hsv.h, std::min(1.0f, static_cast<float>(i) / 11),
                                std::clamp(1.0f - static_cast<float>(j) / 11, 0.0f, 1.0f)});
      frame.swatch(cell, hex_digits(c), false, false, no_outline);
    }
  }
  const float sc = std::clamp(hsv.s, 0.0f, 1.0f), vc = std::clamp(hsv.v, 0.0f, 1.0f);
  const float mx = sv.x0 + sc * sv.width(), my = sv.y0 + (1 - vc) * sv.height();
  // The marker's diameter is twice the smaller cell side, held between 4 and 8; a NaN cell width
  // falls back to the cell height.
  const float d = std::clamp(2 * (std::isnan(cw) ? ch : std::min(cw, ch)), 4.0f, 8.0f);
  frame.border(RectPx{mx - d / 2, my - d / 2, mx + d / 2, my + d / 2}, ColorTok::AccentForeground, 1.5f, d / 2);

  const RectPx hue = geom.hue;
  const float sw = hue.width() / 24;
  for (int k = 0; k < 24; ++k) {
    const float x = hue.x0 + static_cast<float>(k) * sw;
    const RectPx slice{x, hue.y0, x + std::max(sw, 0.0f), hue.y0 + std::max(sv.height(), 0.0f)};
    // Slice k shows hue 15k at full saturation and value, covering 0 to 345 across 24 slices.
    // Slices take the square's height, which equals the strip's because both are cut from the same
    // band.
    frame.swatch(slice, hex_digits(hsv_to_rgb({15.0f * static_cast<float>(k), 1, 1})), false, false, no_outline);
  }
  float hp = std::fmod(hsv.h, 360.0f);
  if (hp < 0) hp += 360.0f;
  // The hue marker is a 3 px bar at the hue's position, reaching 2 px above and below the strip.
  const float hx = hue.x0 + (hp / 360.0f) * hue.width();
  frame.rect(RectPx{hx - 1.5f, hue.y0 - 2, hx + 1.5f, hue.y0 - 2 + std::max(sv.height() + 4, 0.0f)},
             ColorTok::AccentForeground, 1.5f);

  const RectPx hex_row = rest.cut_top(measure.px(20));
  geom.hex = {panel.x0, hex_row.y0, panel.x0 + std::max(std::min(measure.px(96), panel.width()), 0.0f),
              hex_row.y0 + std::max(hex_row.height(), 0.0f)};
  text_field::TextField(hex, 1, measure::TextSize::BodyMedium).draw(frame, geom.hex, look, measure);

  rest.cut_top(gap);
  const RectPx recent_row = rest.cut_top(side);
  std::vector<std::string_view> recent_texts(recent.begin(), recent.end());
  geom.recent = swatch_row(frame, panel, recent_row, side, gap, recent_texts, current, measure);
  return geom;
}

}  // namespace kivo_ui::color_picker

namespace kivo_ui::palette {
namespace {

// Tint and shade factors in hundredths, so the channels come out as exact
// decimal arithmetic gives them (halves rounded up).
constexpr int kTint[3] = {80, 55, 30};
constexpr int kShade[3] = {18, 36, 55};

std::uint8_t map_channel(std::uint8_t c, std::uint32_t row) {
  // Rows 0–2 are tints, moving the channel toward 255 by kTint hundredths; rows 3–5 are shades,
  // scaling it by 100 − kShade. For c = 100, row 0 gives (10000 + 155 × 80 + 50) / 100 = 224 and
  // row 3 gives (8200 + 50) / 100 = 82.
  const int hundredths = row < 3 ? c * 100 + (255 - c) * kTint[row] : c * (100 - kShade[row - 3]);
  return static_cast<std::uint8_t>(std::clamp((hundredths + 50) / 100, 0, 255));
}

}  // namespace

std::span<const GridCell> grid() {
  // Built on the first call as six rows of ten base columns, row-major, and kept for the process;
  // a BASE entry that fails to parse yields black.
  static const std::vector<GridCell> cells = [] {
    std::vector<GridCell> out;
    out.reserve(60);
    for (std::uint32_t row = 0; row < 6; ++row) {
      for (std::uint32_t col = 0; col < 10; ++col) {
        const frame::Rgb base = frame::color::parse_hex(BASE[col].hex).value_or(frame::Rgb{});
        const frame::Rgb c{map_channel(base.r, row), map_channel(base.g, row), map_channel(base.b, row)};
        out.push_back({color_picker::hex_digits(c), col, row});
      }
    }
    return out;
  }();
  return cells;
}

ShadeName shade_name(const GridCell& cell) {
  const std::string_view base = cell.col < BASE.size() ? BASE[cell.col].name : std::string_view{};
  // Rows 0–2 read as lighter 3, 2, 1 and rows 3–5 as darker 1, 2, 3; a column past BASE gets an
  // empty base name.
  if (cell.row < 3) return {base, "lighter", 3 - cell.row};
  return {base, "darker", cell.row - 2};
}

}  // namespace kivo_ui::palette
