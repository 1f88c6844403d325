/*
 * Paints UI draw commands and text onto pixmaps for a theme and a scale. Painter holds the theme,
 * the scale and a TextShop that interns text runs and may offer prebuilt stamps. Text is blitted
 * from a stamp when one exists and otherwise drawn glyph by glyph. Painter also keeps two
 * byte-budgeted caches: blurred drop shadows tinted with the theme's shadow color, and canvas
 * texture pixmaps, each keyed by size, color and parameters. paint_cmds sends each command to its
 * CmdPainter overload, which snaps rectangles to whole pixels and draws through a Canvas.
 */
#include "viewer_paint/painter.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "canvas.h"
#include "glyph_path.h"
#include "kivo_ui/icon_outline.h"
#include "kivo_ui/frame/paint.h"
#include "kivo_ui/theme/texture/texture.h"

namespace viewer::ui::painter {

namespace theme = kivo_ui::theme;
namespace draw = kivo_ui::frame::draw;

namespace {

// Each theme channel, 0 to 255, becomes 0 to 1.
RgbaF color_of(theme::Color c) {
  return {theme::red(c) / 255.0f, theme::green(c) / 255.0f, theme::blue(c) / 255.0f, theme::alpha(c) / 255.0f};
}

RgbaF opaque(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f}; }

// Non-positive and NaN values give 0; values at or past the uint32 top saturate.
std::uint32_t round_u32(float v) {
  if (!(v > 0.0f)) return 0;
  const float r = std::round(v);
  return r >= 4294967295.0f ? std::numeric_limits<std::uint32_t>::max() : static_cast<std::uint32_t>(r);
}

// NaN gives 0; other values are rounded in double and clamped to the int32 range.
std::int32_t round_i32(float v) {
  if (std::isnan(v)) return 0;
  const double r = std::round(double(v));
  return static_cast<std::int32_t>(std::clamp(r, -2147483648.0, 2147483647.0));
}

// Packs red into the top byte, then green and blue, with alpha in the lowest byte, for use in
// cache keys.
std::uint32_t big_endian_word(theme::Color c) {
  return std::uint32_t(theme::red(c)) << 24 | std::uint32_t(theme::green(c)) << 16 |
         std::uint32_t(theme::blue(c)) << 8 | theme::alpha(c);
}

// The stamp's dx and dy are added after rounding the pen position to whole pixels.
void draw_stamp(Pixmap& target, const Stamp& st, float x, float baseline) {
  if (!st.pixmap || !*st.pixmap) return;
  render::blit(target, **st.pixmap, static_cast<std::int32_t>(std::round(x)) + st.dx,
               static_cast<std::int32_t>(std::round(baseline)) + st.dy);
}

// Sets every glyph's color to rgb, which changes the interned run in place, then draws with {} as
// the page ink.
void draw_glyphs(Pixmap& target, const render::FaceMap& faces, std::vector<layout::Placed>& glyphs, layout::Rgb rgb,
                 float k, float x, float baseline) {
  for (layout::Placed& g : glyphs) g.color = rgb;
  render::draw_glyphs(target, faces, glyphs, k, x, baseline, {});
}

}  // namespace

// Rounds each edge to whole pixels. Rejects non-finite input and boxes that collapse, e.g. x from
// 10.4 to 10.6 rounds to 10 and 10.
std::optional<RectPx> snap(RectPx r) {
  if (!r.is_finite()) return std::nullopt;
  const RectPx s{std::round(r.x0), std::round(r.y0), std::round(r.x1), std::round(r.y1)};
  if (!(s.x1 > s.x0) || !(s.y1 > s.y0)) return std::nullopt;
  return s;
}

// One pass of a 9-wide box blur along rows or columns, using prefix sums. Each value becomes the
// sum over i-4..i+4 divided by 9. Near the ends the window is cut short but the divisor stays 9,
// so values fade toward the edges.
void box_blur_pass(std::vector<std::uint32_t>& values, std::uint32_t width, std::uint32_t height, bool horizontal) {
  const std::uint32_t lines = horizontal ? height : width, len = horizontal ? width : height;
  std::vector<std::uint64_t> prefix(std::size_t(len) + 1);
  for (std::uint32_t l = 0; l < lines; ++l) {
    auto at = [&](std::uint32_t i) -> std::uint32_t& {
      return horizontal ? values[std::size_t(l) * width + i] : values[std::size_t(i) * width + l];
    };
    for (std::uint32_t i = 0; i < len; ++i) prefix[i + 1] = prefix[i] + at(i);
    for (std::uint32_t i = 0; i < len; ++i) {
      const std::uint32_t lo = i >= 4 ? i - 4 : 0, hi = std::min(i + 4, len - 1);
      at(i) = static_cast<std::uint32_t>((prefix[hi + 1] - prefix[lo]) / 9);
    }
  }
}

// The radius is quantised to quarter pixels, e.g. 3.1 gives 12; the fourth field is always 32.
std::array<std::uint32_t, 5> shadow_key(std::uint32_t width, std::uint32_t height, float radius, theme::Color shadow) {
  return {width, height, round_u32(std::max(radius, 0.0f) * 4.0f), 32u, big_endian_word(shadow)};
}

// Creates the TextShop with the warnings stream.
Painter::Painter(const theme::Theme& theme, float scale, std::ostream* warnings)
    : m_shop(std::make_unique<TextShop>(warnings)), m_theme(theme), m_scale(scale) {}

RgbaF Painter::color(ColorTok tok) const { return color_of(m_theme.color(tok)); }

void Painter::draw_text(Pixmap& target, float x, float baseline, std::string_view text, ColorTok tok,
                        TextSize kind) const {
  if (!std::isfinite(x) || !std::isfinite(baseline) || text.empty()) return;
  const theme::Color c = m_theme.color(tok);
  const layout::Rgb rgb{theme::red(c), theme::green(c), theme::blue(c)};
  // k is scale/15, matching the /15 used by the measure functions.
  const float k = m_scale * 0.06666667f;
  const RoleFace rf = role_face(kind);
  // Interns the text for this size and looks for a stamp matching token, color, k and half-point
  // size; glyphs are drawn only when no stamp exists.
  const std::size_t run = m_shop->intern(text, kind);
  if (auto st = m_shop->stamp(run, static_cast<std::uint8_t>(tok), rgb, k, rf.half_points)) {
    draw_stamp(target, m_shop->run(run).stamps[*st], x, baseline);
    return;
  }
  draw_glyphs(target, m_shop->faces(), m_shop->run(run).glyphs, rgb, k, x, baseline);
}

void Painter::fill_with(Pixmap& target, RectPx r, RgbaF paint, float radius) const {
  const auto s = snap(r);
  if (!s) return;
  render::Canvas c(target);
  if (!c.ok()) return;
  c.set_color(paint);
  // The radius is clamped to half the shorter side and to at least zero; NaN or infinite radius
  // gives square corners.
  const float eff = std::isfinite(radius) ? std::max(std::min({radius, s->width() / 2, s->height() / 2}), 0.0f) : 0.0f;
  if (eff > 0.0f) {
    render::rounded_path(c.cr(), s->x0, s->y0, s->x1, s->y1, eff);
    cairo_fill(c.cr());
  } else {
    c.fill_rect(s->x0, s->y0, s->width(), s->height());
  }
}

void Painter::stroke_rect(Pixmap& target, RectPx r, ColorTok tok, float width, float radius) const {
  if (!snap(r) || !(width > 0.0f) || !std::isfinite(width)) return;
  // Zero, subnormal, negative, NaN or infinite radius becomes square.
  const float rr = std::isnormal(radius) && radius > 0.0f ? radius : 0.0f;
  const auto st = kivo_ui::frame::paint::border_stroke(draw::Border{r, width, rr, tok});
  if (st.path.is_empty() || !st.path.is_finite()) return;  // a border as wide as the box
  render::Canvas c(target);
  if (!c.ok()) return;
  c.set_color(color(tok));
  if (st.radius > 0.0f) render::rounded_path(c.cr(), st.path.x0, st.path.y0, st.path.x1, st.path.y1, st.radius);
  else cairo_rectangle(c.cr(), st.path.x0, st.path.y0, st.path.width(), st.path.height());
  c.stroke_current(width, /*preserve=*/false);
}

// Returns a shadow pixmap 26 px larger than the box on each axis, with its RGBA bytes, cached
// under shadow_key.
std::optional<std::pair<SharedPixmap, SharedBytes>> Painter::colored_shadow(std::uint32_t width, std::uint32_t height,
                                                                            float radius) {
  const theme::Color sc = m_theme.color(ColorTok::Shadow);
  const auto key = shadow_key(width, height, radius, sc);
  if (auto it = m_shadows.find(key); it != m_shadows.end()) return it->second;
  // Rejects sizes above 0x1fffffff before the 26 px padding is added.
  if (width > 0x1fffffff || height > 0x1fffffff) return std::nullopt;
  auto pix = Pixmap::make(width + 26, height + 26);
  if (!pix) return std::nullopt;
  {
    // The box is drawn opaque black at offset 13, leaving a 13 px margin on each side for the blur
    // to spread into.
    render::Canvas c(*pix);
    if (!c.ok()) return std::nullopt;
    c.set_color({0, 0, 0, 1});
    const float w = float(width), h = float(height);
    const float r = std::isfinite(radius) ? std::max(std::min({radius, w / 2, h / 2}), 0.0f) : 0.0f;
    if (r > 0.0f) {
      render::rounded_path(c.cr(), 13, 13, w + 13, h + 13, r);
      cairo_fill(c.cr());
    } else {
      c.fill_rect(13, 13, w, h);
    }
  }
  std::vector<std::uint32_t> alpha(pix->px.size());
  // Coverage is taken from each pixel's top byte.
  for (std::size_t i = 0; i < alpha.size(); ++i) alpha[i] = pix->px[i] >> 24;
  // Three horizontal-then-vertical box passes give a smoother falloff than one.
  for (int pass = 0; pass < 3; ++pass) {
    box_blur_pass(alpha, pix->width, pix->height, /*horizontal=*/true);
    box_blur_pass(alpha, pix->width, pix->height, /*horizontal=*/false);
  }
  const std::uint32_t A = theme::alpha(sc), R = theme::red(sc), G = theme::green(sc), B = theme::blue(sc);
  for (std::size_t i = 0; i < alpha.size(); ++i) {
    // Blurred coverage is scaled by the theme alpha with rounding, and each channel is
    // premultiplied by it. Coverage 255 with alpha 128 gives a = 128, and red 255 gives
    // (128*255+127)/255 = 128.
    const std::uint32_t a = (std::min<std::uint32_t>(alpha[i], 255) * A + 127) / 255;
    pix->px[i] = a << 24 | ((a * R + 127) / 255) << 16 | ((a * G + 127) / 255) << 8 | ((a * B + 127) / 255);
  }
  auto shared = std::make_shared<const Pixmap>(std::move(*pix));
  auto bytes = std::make_shared<const std::vector<std::uint8_t>>(shared->rgba_bytes());
  const std::uint64_t size = std::uint64_t(shared->px.size()) * 4;
  // A shadow bigger than the whole budget is returned but not cached. Otherwise entries are
  // evicted in order of smallest key, not by last use, until the new one fits.
  if (size <= kShadowBudget) {
    while (!m_shadows.empty() && m_shadow_total + size > kShadowBudget) {
      m_shadow_total -= std::uint64_t(m_shadows.begin()->second.first->px.size()) * 4;
      m_shadows.erase(m_shadows.begin());
    }
    m_shadows.emplace(key, std::make_pair(shared, bytes));
    m_shadow_total += size;
  }
  return std::make_pair(shared, bytes);
}

std::optional<SharedPixmap> Painter::canvas_texture_pixmap(std::uint32_t width, std::uint32_t height, float column_x,
                                                           float column_width) {
  // No texture unless the theme names one with a generator and both sizes are non-zero.
  if (!m_theme.texture || width == 0 || height == 0) return std::nullopt;
  const auto gen = theme::texture::texture_generator(*m_theme.texture);
  if (!gen) return std::nullopt;
  // A column covering the full width leaves no canvas to texture.
  if (column_x <= 0.0f && column_x + column_width >= float(width)) return std::nullopt;
  // Width times height, each capped at 16384, must not exceed 16777216.
  if (std::uint64_t(std::min(width, 16384u)) * std::min(height, 16384u) > 16777216u) return std::nullopt;
  const theme::Color base = m_theme.color(ColorTok::DocumentCanvas);
  auto key = std::make_tuple(width, height, round_i32(column_x), round_i32(column_width), big_endian_word(base),
                             std::string(*m_theme.texture));
  if (auto it = m_textures.find(key); it != m_textures.end()) return it->second;
  const theme::texture::Pixmap tile = gen(width, height, column_x, column_width, m_scale, base);
  auto pix = Pixmap::make(tile.width, tile.height);
  if (!pix || tile.pixels.size() < pix->px.size() * 4) return std::nullopt;
  for (std::size_t i = 0; i < pix->px.size(); ++i) {
    const std::uint8_t* p = &tile.pixels[i * 4];
    // The tile's bytes come in R, G, B, A order and are repacked with alpha in the top byte, then
    // red, green, blue.
    pix->px[i] = std::uint32_t(p[3]) << 24 | std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
  }
  auto shared = std::make_shared<const Pixmap>(std::move(*pix));
  const std::uint64_t size = std::uint64_t(shared->px.size()) * 4;
  if (auto old = m_textures.find(key); old != m_textures.end()) {
    m_texture_total -= std::uint64_t(old->second->px.size()) * 4;
    m_textures.erase(old);
  }
  // Evicts by smallest key until the new tile fits. Unlike shadows, a tile larger than the budget
  // is still stored after the cache is emptied.
  while (!m_textures.empty() && m_texture_total + size > kTextureBudget) {
    m_texture_total -= std::uint64_t(m_textures.begin()->second->px.size()) * 4;
    m_textures.erase(m_textures.begin());
  }
  m_textures.emplace(std::move(key), shared);
  m_texture_total += size;
  return shared;
}

float Painter::measure_px(std::string_view text, TextSize size) const {
  if (text.empty()) return 0;
  // Run widths are divided by 15 and multiplied by the scale to give pixels.
  return m_shop->run(m_shop->intern(text, size)).width * m_scale / 15.0f;
}

float Painter::line_height_px(TextSize size) const {
  return kivo_ui::measure::ui_line_height_design(size) * m_scale;
}

float Painter::baseline_px(TextSize size) const { return line_height_px(size) * 0.72f; }

float Painter::px(float design) const { return design * m_scale; }

float Painter::doc_measure_px(std::string_view text, const DocFont& font) const {
  if (text.empty()) return 0;
  if (auto run = m_shop->doc_intern(text, font)) return m_shop->doc_run(*run).width * m_scale / 15.0f;
  // Without a shaped run, each UTF-8 scalar (a byte that is not a continuation byte) gets half of
  // half-points times 10. Three scalars at 24 half points and scale 1.5 give 3*240*0.5*1.5/15 = 36
  // px.
  std::size_t scalars = 0;
  for (char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++scalars;
  return float(scalars) * float(doc_half_points(font) * 10) * 0.5f * m_scale / 15.0f;
}

float Painter::doc_line_height_px(const DocFont& font) const {
  if (auto m = m_shop->doc_metrics(font)) return m->line_height * m_scale / 15.0f;
  // The fallback line height is 1.2 times half-points times 10, divided by 15 and scaled.
  return float(doc_half_points(font) * 10) * 1.2f * m_scale / 15.0f;
}

float Painter::doc_baseline_px(const DocFont& font) const {
  if (auto m = m_shop->doc_metrics(font)) return m->ascent * m_scale / 15.0f;
  // The fallback ascent is 0.9 of that same size.
  return float(doc_half_points(font) * 10) * 0.9f * m_scale / 15.0f;
}

// --- Draw commands --------------------------------------------------------------

namespace {

// Visitor for DrawCmd, with one overload per command kind, each drawing onto target through the
// painter.
struct CmdPainter {
  Pixmap& target;
  Painter& painter;

  void operator()(const draw::Rect& c) const { painter.fill_with(target, c.rect, painter.color(c.tok), c.radius); }
  void operator()(const draw::Border& c) const { painter.stroke_rect(target, c.rect, c.tok, c.width, c.radius); }
  void operator()(const draw::Swatch& c) const {
    // Swatch corners are 4 design units; a null color draws only the mark.
    const float radius = 4.0f * painter.scale();
    if (c.color) painter.fill_with(target, c.rect, opaque(c.color->r, c.color->g, c.color->b), radius);
    if (auto mark = kivo_ui::frame::paint::swatch_mark(c, painter.scale()))
      painter.fill_with(target, mark->rect, painter.color(mark->tok), mark->radius);
  }
  void operator()(const draw::StateLayer& c) const {
    RgbaF col = painter.color(c.tok);
    // Keeps the token's color but replaces its alpha with one derived from the token's alpha and
    // the interaction state.
    col.a = kivo_ui::frame::paint::state_layer_alpha(theme::alpha(painter.theme().color(c.tok)), c.state) / 255.0f;
    painter.fill_with(target, c.rect, col, c.radius);
  }
  void operator()(const draw::Text& c) const { painter.draw_text(target, c.x, c.baseline, c.text, c.tok, c.size); }
  void operator()(const draw::DottedRule& c) const {
    for (const RectPx& d : kivo_ui::frame::paint::dotted_rule_dots(c)) painter.fill_with(target, d, painter.color(c.tok), 0);
  }
  void operator()(const draw::Icon& c) const {
    if (!c.rect.is_finite() || c.rect.is_empty()) return;
    const float side = std::min(c.rect.width(), c.rect.height());
    if (!(side > 0.0f)) return;
    // The icon fills a centred square of the shorter side, and its points are scaled by that side,
    // so (0.5, 0.5) lands at the square's centre.
    const double ox = c.rect.x0 + (c.rect.width() - side) * 0.5, oy = c.rect.y0 + (c.rect.height() - side) * 0.5;
    render::Canvas cv(target);
    if (!cv.ok()) return;
    render::GlyphPen pen(cv.cr());
    auto X = [&](const kivo_ui::icon::Point& p) { return ox + double(p.x) * side; };
    auto Y = [&](const kivo_ui::icon::Point& p) { return oy + double(p.y) * side; };
    for (const auto& el : kivo_ui::icon::path_of(c.icon).elements) {
      switch (el.verb) {
        case kivo_ui::icon::PathVerb::Move: pen.move_to(X(el.pts[0]), Y(el.pts[0])); break;
        case kivo_ui::icon::PathVerb::Line: pen.line_to(X(el.pts[0]), Y(el.pts[0])); break;
        case kivo_ui::icon::PathVerb::Quad: pen.quad_to(X(el.pts[0]), Y(el.pts[0]), X(el.pts[1]), Y(el.pts[1])); break;
        case kivo_ui::icon::PathVerb::Cubic:
          pen.curve_to(X(el.pts[0]), Y(el.pts[0]), X(el.pts[1]), Y(el.pts[1]), X(el.pts[2]), Y(el.pts[2]));
          break;
        case kivo_ui::icon::PathVerb::Close: pen.close(); break;
      }
    }
    // An icon with no segments fills nothing.
    if (pen.empty()) return;
    cv.set_color(painter.color(c.tok));
    cairo_fill(cv.cr());
  }
  void operator()(const draw::Shadow& c) const {
    if (!c.rect.is_finite() || c.rect.is_empty()) return;
    const std::uint32_t w = round_u32(c.rect.width()), h = round_u32(c.rect.height());
    if (w == 0 || h == 0) return;
    if (auto sh = painter.colored_shadow(w, h, c.radius))
      render::blit(target, *sh->first, static_cast<std::int32_t>(std::round(c.rect.x0)) - 13,
                   static_cast<std::int32_t>(std::round(c.rect.y0)) - 11);
  }
  void operator()(const draw::FocusRing& c) const {
    if (!snap(c.rect)) return;
    const auto st = kivo_ui::frame::paint::focus_ring_stroke(c, painter.scale());
    if (!(st.width > 0.0f) || !std::isfinite(st.width)) return;
    render::Canvas cv(target);
    if (!cv.ok()) return;
    cv.set_color(painter.color(ColorTok::FocusRing));
    // The ring is always stroked as a plain rectangle, whatever radius the command carries.
    cairo_rectangle(cv.cr(), st.path.x0, st.path.y0, st.path.width(), st.path.height());
    cv.stroke_current(st.width, /*preserve=*/false);
  }
  void operator()(const draw::DocText& c) const {
    if (!std::isfinite(c.x) || !std::isfinite(c.baseline) || c.text.empty()) return;
    const theme::Color dt = painter.theme().color(ColorTok::DocumentText);
    // An explicit run color wins over the theme's DocumentText color.
    const layout::Rgb rgb = c.color ? layout::Rgb{c.color->r, c.color->g, c.color->b}
                                    : layout::Rgb{theme::red(dt), theme::green(dt), theme::blue(dt)};
    const std::uint32_t hp = doc_half_points(c.font);
    const float k = painter.scale() / 15.0f;
    TextShop& shop = painter.shop();
    const auto run = shop.doc_intern(c.text, c.font);
    // Text the shop cannot intern draws nothing, although doc_measure_px still estimates a width
    // for it.
    if (!run) return;
    if (auto st = shop.doc_stamp(*run, rgb, k, hp)) draw_stamp(target, shop.doc_run(*run).stamps[*st], c.x, c.baseline);
    else draw_glyphs(target, shop.faces(), shop.doc_run(*run).glyphs, rgb, k, c.x, c.baseline);
    if (c.underline) {
      const float width = painter.doc_measure_px(c.text, c.font);
      const float t = kivo_ui::frame::paint::doc_underline_thickness(c.font.size_pt, painter.scale());
      // The underline is a band one thickness high, starting one thickness below the baseline and
      // as wide as the measured text.
      painter.fill_with(target, RectPx{c.x, c.baseline + t, std::max(c.x + width, c.x), c.baseline + 2 * t},
                        opaque(rgb.r, rgb.g, rgb.b), 0);
    }
  }
  void operator()(const draw::DocRect& c) const {
    const theme::Color dt = painter.theme().color(ColorTok::DocumentText);
    const RgbaF col = c.color ? opaque(c.color->r, c.color->g, c.color->b)
                              : opaque(theme::red(dt), theme::green(dt), theme::blue(dt));
    painter.fill_with(target, c.rect, col, 0);
  }
};

}  // namespace

void paint_cmds(std::span<const DrawCmd> cmds, Pixmap& target, Painter& painter) {
  // std::visit calls the overload that matches each command's type.
  const CmdPainter p{target, painter};
  for (const DrawCmd& c : cmds) std::visit(p, c);
}

}  // namespace viewer::ui::painter
