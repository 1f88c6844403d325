// The painter: the drawing context of one window at one UI scale and one theme.
// It measures text for the widgets (TextMeasure), paints the toolkit's draw
// commands into CPU pixmaps and keeps what makes that cheap frame after frame:
// the text shop with its stamps, blurred shadows (16 MiB) and canvas texture
// tiles (64 MiB). A painter is replaced, never updated, when the theme or the
// scale changes.
//
//   Painter painter(kivo_ui::theme::Theme::light(), 1.0f);
//   paint_cmds(frame.cmds, window_pixmap, painter);
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "kivo_ui/frame/frame.h"
#include "kivo_ui/measure.h"
#include "kivo_ui/theme/theme.h"
#include "viewer_paint/pixmap.h"
#include "viewer_paint/text_shop.h"

namespace viewer::ui::painter {

using kivo_ui::frame::DrawCmd;
using kivo_ui::frame::RectPx;
using kivo_ui::theme::ColorTok;
using render::RgbaF;

/// A rectangle rounded to whole pixels; none when a coordinate is not finite or
/// the rounded rectangle is empty.
std::optional<RectPx> snap(RectPx r);

/// The line (row or column) blur of the drop shadows: each value becomes the sum
/// of its nine neighbours (missing ones count 0) divided by 9.
void box_blur_pass(std::vector<std::uint32_t>& values, std::uint32_t width, std::uint32_t height, bool horizontal);

/// The cache key of a drop shadow: width, height, radius in quarter pixels, 32 and
/// the shadow colour as a big-endian word.
std::array<std::uint32_t, 5> shadow_key(std::uint32_t width, std::uint32_t height, float radius,
                                        kivo_ui::theme::Color shadow);

class Painter final : public kivo_ui::measure::TextMeasure {
public:
  static constexpr std::uint64_t kShadowBudget = 0x1000000;   // bytes
  static constexpr std::uint64_t kTextureBudget = 0x4000000;  // bytes

  Painter(const kivo_ui::theme::Theme& theme, float scale, std::ostream* warnings = nullptr);

  const kivo_ui::theme::Theme& theme() const { return m_theme; }
  float scale() const { return m_scale; }
  TextShop& shop() const { return *m_shop; }
  /// A theme colour with channels in 0..1.
  RgbaF color(ColorTok tok) const;

  /// Draws UI text from x with its baseline at `baseline`.
  void draw_text(Pixmap& target, float x, float baseline, std::string_view text, ColorTok tok, TextSize kind) const;
  /// Fills a snapped rectangle, rounded when the radius allows.
  void fill_with(Pixmap& target, RectPx r, RgbaF paint, float radius) const;
  /// Strokes the outline of width `width` inside a snapped rectangle.
  void stroke_rect(Pixmap& target, RectPx r, ColorTok tok, float width, float radius) const;

  /// The blurred shadow of a rounded box (13 pixels of blur around it) and its bytes.
  std::optional<std::pair<SharedPixmap, SharedBytes>> colored_shadow(std::uint32_t width, std::uint32_t height,
                                                                     float radius);
  /// The canvas texture tile of the window around the page column; none without
  /// a known texture or when the page covers the whole width.
  std::optional<SharedPixmap> canvas_texture_pixmap(std::uint32_t width, std::uint32_t height, float column_x,
                                                    float column_width);
  std::size_t shadow_count() const { return m_shadows.size(); }
  std::uint64_t shadow_bytes() const { return m_shadow_total; }

  // TextMeasure
  float measure_px(std::string_view text, TextSize size) const override;
  float line_height_px(TextSize size) const override;
  float baseline_px(TextSize size) const override;
  float px(float design) const override;
  float doc_measure_px(std::string_view text, const DocFont& font) const override;
  float doc_line_height_px(const DocFont& font) const override;
  float doc_baseline_px(const DocFont& font) const override;

private:
  std::unique_ptr<TextShop> m_shop;
  std::map<std::array<std::uint32_t, 5>, std::pair<SharedPixmap, SharedBytes>> m_shadows;
  std::uint64_t m_shadow_total = 0;
  std::map<std::tuple<std::uint32_t, std::uint32_t, std::int32_t, std::int32_t, std::uint32_t, std::string>,
           SharedPixmap>
      m_textures;
  std::uint64_t m_texture_total = 0;
  kivo_ui::theme::Theme m_theme;
  float m_scale = 1;
};

/// Paints the draw commands in list order.
void paint_cmds(std::span<const DrawCmd> cmds, Pixmap& target, Painter& painter);

}  // namespace viewer::ui::painter
