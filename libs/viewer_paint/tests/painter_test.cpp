// The painter: text shop caches, stamps, draw commands and their geometry,
// shadows and texture tiles.
#include <cmath>
#include <limits>
#include <sstream>

#include <gtest/gtest.h>

#include "layout_fixture.h"
#include "viewer_paint/painter.h"

namespace viewer::ui::painter {
namespace {

namespace draw = kivo_ui::frame::draw;
using kivo_ui::theme::Theme;

// Exercises the painter's text cache, its geometry helpers and the command painter on small blank
// pixmaps, checking single pixels or ink counts against hand-worked values. TextShop keeps shaped
// runs per text and size, with per-colour stamps inside each run. Painter draws through that cache
// and also keeps shadow blurs and texture tiles. Tests that need real fonts call KIVO_NEED_FONTS
// first, and one of them skips when shaping yields no glyphs.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Assumes Pixmap::make succeeds; the ink checks rely on a new pixmap having no ink.
Pixmap blank(std::uint32_t w, std::uint32_t h) { return *Pixmap::make(w, h); }

// Counts pixels whose top byte is non-zero; crop_to_ink's 0xFF000000 and 0x80000000 ink shows that
// byte is the alpha.
std::size_t inked(const Pixmap& p) {
  std::size_t n = 0;
  for (std::uint32_t w : p.px) n += (w >> 24) != 0;
  return n;
}

TEST(TextShopTables, RoleFacesAndDocumentSizes) {
  struct Role {
    TextSize kind;
    std::uint32_t hp;
    bool medium;
    float line_px;
  };
  // Line height is half points × 14 / 15 pixels at scale 1 (20 → 280 / 15 ≈ 18.67), and the
  // baseline sits at 0.72 of it.
  const Role roles[] = {{TextSize::TitleLarge, 36, true, 504 / 15.0f},
                        {TextSize::TitleSmall, 24, true, 336 / 15.0f},
                        {TextSize::LabelLarge, 20, true, 280 / 15.0f},
                        {TextSize::BodyMedium, 20, false, 280 / 15.0f},
                        {TextSize::LabelSmall, 18, true, 252 / 15.0f}};
  Painter painter(Theme::light(), 1.0f);
  for (const Role& r : roles) {
    SCOPED_TRACE(static_cast<int>(r.kind));
    EXPECT_EQ(role_face(r.kind).half_points, r.hp);
    EXPECT_EQ(role_face(r.kind).medium, r.medium);
    EXPECT_NEAR(painter.line_height_px(r.kind), r.line_px, 1e-4);
    EXPECT_NEAR(painter.baseline_px(r.kind), r.line_px * 0.72f, 1e-4);
  }
  struct Size {
    float pt;
    std::uint32_t hp;
  };
  // Document sizes become twice the point size (10.5 pt → 21). NaN falls back to 22; sizes below 1
  // pt, negatives included, rise to 2; and 500 pt is capped at 818.
  const Size sizes[] = {{kNaN, 22}, {0.2f, 2}, {500, 818}, {11, 22}, {10.5f, 21}, {-3, 2}};
  for (const Size& s : sizes) {
    SCOPED_TRACE(s.pt);
    EXPECT_EQ(doc_half_points(DocFont{"Calibri", s.pt}), s.hp);
  }
}

TEST(TextShopCache, The513thUiTextEmptiesTheRunCache) {
  TextShop shop;
  // The first 512 distinct texts take indices 0..511 in order.
  for (int i = 0; i < 512; ++i) EXPECT_EQ(shop.intern("t" + std::to_string(i), TextSize::BodyMedium), std::size_t(i));
  EXPECT_EQ(shop.intern("t7", TextSize::BodyMedium), 7u);  // found, not shaped again
  EXPECT_EQ(shop.run_count(), 512u);
  // The 513th distinct text empties the cache and is stored again from index 0, leaving a single
  // run.
  EXPECT_EQ(shop.intern("one more", TextSize::LabelSmall), 0u);
  EXPECT_EQ(shop.run_count(), 1u);
}

TEST(TextShopCache, FifthColourIsDrawnGlyphByGlyph) {
  KIVO_NEED_FONTS();
  Painter painter(Theme::light(), 1.0f);
  // The same text is drawn in five colour tokens. Run 0 ends with four stamps (checked below), yet
  // the fifth colour must still put ink down.
  const ColorTok toks[] = {ColorTok::Text, ColorTok::Accent, ColorTok::Error, ColorTok::TextMuted, ColorTok::Warning};
  for (ColorTok t : toks) {
    Pixmap p = blank(200, 40);
    painter.draw_text(p, 4, 28, "Xin chào", t, TextSize::BodyMedium);
    // Without interface fonts, shaping yields no glyphs and the ink checks would prove nothing.
    if (painter.shop().run(0).glyphs.empty()) GTEST_SKIP() << "no interface faces";
    EXPECT_GT(inked(p), 0u) << kivo_ui::theme::token::name(t);
  }
  EXPECT_EQ(painter.shop().run(0).stamps.size(), 4u);
}

TEST(TextShopCache, SpacesHaveNoInkAndEmptyTextMeasuresZero) {
  Painter painter(Theme::light(), 1.0f);
  Pixmap p = blank(100, 40);
  painter.draw_text(p, 4, 28, "   ", ColorTok::Text, TextSize::BodyMedium);
  EXPECT_EQ(inked(p), 0u);
  // A stamp for spaces only, if one exists, holds no pixmap.
  if (!painter.shop().run(0).stamps.empty()) EXPECT_FALSE(painter.shop().run(0).stamps[0].pixmap);
  // A NaN x position and an empty text both draw nothing.
  painter.draw_text(p, kNaN, 28, "x", ColorTok::Text, TextSize::BodyMedium);
  painter.draw_text(p, 4, 28, "", ColorTok::Text, TextSize::BodyMedium);
  EXPECT_EQ(inked(p), 0u);
  EXPECT_EQ(painter.measure_px("", TextSize::BodyMedium), 0.0f);
  EXPECT_EQ(painter.doc_measure_px("", DocFont{}), 0.0f);
}

TEST(TextShopCache, SubstitutionIsReportedOncePerFont) {
  KIVO_NEED_FONTS();
  std::ostringstream warnings;
  TextShop shop(&warnings);
  const DocFont font{"No Such Family Here", 11};
  ASSERT_TRUE(shop.doc_intern("abc", font));
  ASSERT_TRUE(shop.doc_intern("def", font));
  ASSERT_TRUE(shop.doc_intern("ghi", font));
  const std::string out = warnings.str();
  // Three texts in the same missing family yield one warning line between them.
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
  EXPECT_TRUE(out.starts_with("[sheet-font] family \"No Such Family Here\" (bold=false italic=false) not on this "
                              "machine — drawing with face \""))
      << out;
  // A family that is present gives no line.
  std::ostringstream quiet;
  TextShop shop2(&quiet);
  ASSERT_TRUE(shop2.doc_intern("abc", DocFont{"Liberation Serif", 11}));
  EXPECT_TRUE(quiet.str().empty()) << quiet.str();
  EXPECT_TRUE(shop2.doc_metrics(DocFont{"Liberation Serif", 11}));
}

TEST(Crop, ToInk) {
  Pixmap p = blank(10, 8);
  EXPECT_FALSE(crop_to_ink(p));
  // Two inked pixels sit at (2, 3) and (6, 5); the half-alpha one still counts as ink.
  p.px[3 * 10 + 2] = 0xFF000000u;
  p.px[5 * 10 + 6] = 0x80000000u;
  auto c = crop_to_ink(p);
  ASSERT_TRUE(c);
  // The box spans x 2..6 and y 3..5, giving 5 × 3 pixels with origin (2, 3).
  EXPECT_EQ(c->second, std::make_pair(2u, 3u));
  EXPECT_EQ(c->first.width, 5u);
  EXPECT_EQ(c->first.height, 3u);
}

TEST(Geometry, SnapAndDots) {
  struct Snap {
    RectPx in;
    std::optional<RectPx> want;
  };
  // Rects are x0, y0, x1, y1; the first rounds to 0, 1, 11, 3, with 10.5 going up. Both x edges of
  // the second round to 0, giving zero width. A NaN edge, or x1 before x0, gives none.
  const Snap snaps[] = {
      {{0.4f, 0.6f, 10.5f, 3.2f}, RectPx{0, 1, 11, 3}},
      {{0.2f, 0, 0.4f, 5}, std::nullopt},  // rounds to zero width
      {{kNaN, 0, 5, 5}, std::nullopt},
      {{5, 0, 1, 5}, std::nullopt},
  };
  for (const Snap& s : snaps) {
    SCOPED_TRACE(kivo_ui::frame::geom::debug_text(s.in));
    EXPECT_EQ(snap(s.in), s.want);
  }
  struct Dots {
    float length;
    std::vector<std::uint32_t> lit;  // columns painted
  };
  Painter painter(Theme::light(), 1.0f);
  // One-pixel dots start every 3 pixels, and each is kept only when it ends within the length. At
  // 10, the dot at 9 ends at 10 and is drawn; at 9.5 it is not; at 6.9 the dot at 6 is dropped.
  const Dots dots[] = {{10, {0, 3, 6, 9}}, {9.5f, {0, 3, 6}}, {6.9f, {0, 3}}};
  for (const Dots& d : dots) {
    SCOPED_TRACE(d.length);
    Pixmap p = blank(12, 3);
    const DrawCmd cmd = draw::DottedRule{{0, 1, d.length, 2}, ColorTok::Text};
    paint_cmds({&cmd, 1}, p, painter);
    std::vector<std::uint32_t> lit;
    for (std::uint32_t x = 0; x < 12; ++x)
      if (p.rgba(x, 1)[3] > 0) lit.push_back(x);
    EXPECT_EQ(lit, d.lit);
  }
}

TEST(Commands, RectsBordersRingsAndStateLayers) {
  Theme theme = Theme::light();
  theme.set(ColorTok::Accent, kivo_ui::theme::rgba(0, 0, 255, 255));
  theme.set(ColorTok::Text, kivo_ui::theme::rgba(10, 20, 30, 255));
  theme.set(ColorTok::WindowBackground, kivo_ui::theme::rgba(250, 250, 250, 255));
  Painter painter(theme, 1.0f);
  struct Case {
    const char* name;
    DrawCmd cmd;
    std::uint32_t x, y;
    std::array<std::uint8_t, 4> want;
  };
  // Radius 100 on a 10-pixel-high rect clips to a capsule, keeping the middle but emptying corner
  // (2, 2); a NaN radius paints square. Borders lie inside the box, and even width 10, the full
  // height, leaves (16, 7) empty. State layers use 8 % and 16 % of 255, which are 20 and 41,
  // premultiplied into blue and alpha. A swatch mark takes the text colour on white or no colour,
  // and the background colour on black.
  const Case cases[] = {
      {"capsule keeps its middle", draw::Rect{{2, 2, 30, 12}, 100, ColorTok::Accent}, 16, 7, {0, 0, 255, 255}},
      {"capsule cuts its corner", draw::Rect{{2, 2, 30, 12}, 100, ColorTok::Accent}, 2, 2, {0, 0, 0, 0}},
      {"NaN radius is square", draw::Rect{{2, 2, 30, 12}, kNaN, ColorTok::Accent}, 2, 2, {0, 0, 255, 255}},
      {"border inside the box", draw::Border{{2, 2, 30, 12}, 2, 0, ColorTok::Accent}, 2, 6, {0, 0, 255, 255}},
      {"border leaves the middle", draw::Border{{2, 2, 30, 12}, 2, 0, ColorTok::Accent}, 16, 7, {0, 0, 0, 0}},
      {"border as wide as the box", draw::Border{{2, 2, 30, 12}, 10, 0, ColorTok::Accent}, 16, 7, {0, 0, 0, 0}},
      {"hover layer at 8 %", draw::StateLayer{{2, 2, 30, 12}, 0, ColorTok::Accent, kivo_ui::frame::State::Hover},
       16, 7, {0, 0, 20, 20}},
      {"dragged layer at 16 %", draw::StateLayer{{2, 2, 30, 12}, 0, ColorTok::Accent, kivo_ui::frame::State::Dragged},
       16, 7, {0, 0, 41, 41}},
      {"white swatch, text mark", draw::Swatch{kivo_ui::frame::Rgb{255, 255, 255}, {0, 0, 20, 20}, true}, 10, 10,
       {10, 20, 30, 255}},
      {"black swatch, background mark", draw::Swatch{kivo_ui::frame::Rgb{0, 0, 0}, {0, 0, 20, 20}, true}, 10, 10,
       {250, 250, 250, 255}},
      {"colourless swatch, text mark", draw::Swatch{std::nullopt, {0, 0, 20, 20}, true}, 10, 10, {10, 20, 30, 255}},
      {"focus ring outside the box", draw::FocusRing{{4, 4, 20, 14}}, 3, 8,
       painter.theme().color(ColorTok::FocusRing) == 0 ? std::array<std::uint8_t, 4>{}
                                                       : std::array<std::uint8_t, 4>{
                                                             kivo_ui::theme::red(theme.color(ColorTok::FocusRing)),
                                                             kivo_ui::theme::green(theme.color(ColorTok::FocusRing)),
                                                             kivo_ui::theme::blue(theme.color(ColorTok::FocusRing)),
                                                             255}},
      {"doc rect", draw::DocRect{kivo_ui::frame::Rgb{1, 2, 3}, {0, 0, 5, 5}}, 2, 2, {1, 2, 3, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pixmap p = blank(40, 24);
    paint_cmds({&c.cmd, 1}, p, painter);
    const auto got = p.rgba(c.x, c.y);
    // Each channel may differ by 2 to absorb rounding in blending.
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(got[k], c.want[k], 2) << k;
  }
}

TEST(Commands, IconFillsItsCentredSquare) {
  Theme theme = Theme::light();
  theme.set(ColorTok::Accent, kivo_ui::theme::rgba(0, 0, 255, 255));
  Painter painter(theme, 1.0f);
  const DrawCmd cmd = draw::Icon{{0, 0, 64, 24}, kivo_ui::icon::IconId::Check, ColorTok::Accent};
  Pixmap p = blank(64, 24);
  paint_cmds({&cmd, 1}, p, painter);
  std::size_t left = 0, middle = 0;
  for (std::uint32_t y = 0; y < 24; ++y)
    for (std::uint32_t x = 0; x < 64; ++x)
      if (p.rgba(x, y)[3] > 0) (x >= 20 && x < 44 ? middle : left) += 1;
  EXPECT_GT(middle, 20u);
  EXPECT_EQ(left, 0u);  // nothing outside the 24 × 24 square in the middle
}

TEST(Shadows, BlurAndCache) {
  std::vector<std::uint32_t> line{0, 0, 0, 0, 90, 0, 0, 0, 0, 0};
  box_blur_pass(line, 10, 1, /*horizontal=*/true);
  // Each output is the sum of the nine values centred on it, divided by nine. Indices 0..8 reach
  // the 90 at index 4 and get 90 / 9 = 10; index 9 is five away and gets 0.
  EXPECT_EQ(line, (std::vector<std::uint32_t>{10, 10, 10, 10, 10, 10, 10, 10, 10, 0}));
  std::vector<std::uint32_t> column{9, 9, 9};
  box_blur_pass(column, 1, 3, /*horizontal=*/false);
  // 27 / 9 = 3 for each of the three values.
  EXPECT_EQ(column, (std::vector<std::uint32_t>{3, 3, 3}));  // missing neighbours count as zero

  Painter painter(Theme::light(), 1.0f);
  const DrawCmd cmds[] = {draw::Shadow{{20, 20, 60, 50}, 6}, draw::Shadow{{70, 10, 110, 40}, 6}};
  Pixmap p = blank(140, 80);
  paint_cmds(cmds, p, painter);
  EXPECT_EQ(painter.shadow_count(), 1u);  // same size and radius: one blur
  // The single cached blur is 66 × 56 pixels of 4 bytes each, 26 pixels wider and taller than the
  // 40 × 30 box.
  EXPECT_EQ(painter.shadow_bytes(), std::uint64_t(66) * 56 * 4);
  EXPECT_EQ(shadow_key(40, 30, 6.1f, kivo_ui::theme::rgba(1, 2, 3, 4)),
            (std::array<std::uint32_t, 5>{40, 30, 24, 32, 0x01020304u}));
  // A shadow larger than the budget is drawn but not kept.
  EXPECT_TRUE(painter.colored_shadow(3000, 2000, 0));
  EXPECT_EQ(painter.shadow_count(), 1u);
}

TEST(Textures, NotMadeWhenThePageCoversTheWindow) {
  Theme theme = Theme::light();
  theme.texture = "do-paper";
  Painter painter(theme, 1.0f);
  // A zero third or first argument yields no tile. The third call returns a tile, and repeating it
  // returns the same pixmap.
  EXPECT_FALSE(painter.canvas_texture_pixmap(200, 100, 0, 200));
  EXPECT_FALSE(painter.canvas_texture_pixmap(0, 100, 50, 100));
  const auto tile = painter.canvas_texture_pixmap(200, 100, 50, 100);
  ASSERT_TRUE(tile);
  EXPECT_EQ(painter.canvas_texture_pixmap(200, 100, 50, 100)->get(), tile->get());  // cached
  Painter plain(Theme::light(), 1.0f);
  // A theme with no texture name yields no tile.
  EXPECT_FALSE(plain.canvas_texture_pixmap(200, 100, 50, 100));
}

TEST(Commands, DocTextWithUnderline) {
  KIVO_NEED_FONTS();
  Painter painter(Theme::light(), 1.0f);
  const DrawCmd cmd = draw::DocText{"Hello", DocFont{"Liberation Sans", 12}, 4, 30, kivo_ui::frame::Rgb{200, 0, 0}, true};
  Pixmap p = blank(80, 40);
  paint_cmds({&cmd, 1}, p, painter);
  // Measures with the same family and size as the drawn command, so the width matches the painted
  // run.
  const float w = painter.doc_measure_px("Hello", DocFont{"Liberation Sans", 12});
  EXPECT_GT(w, 20.0f);
  // The underline lies one thickness under the baseline.
  EXPECT_EQ(p.rgba(10, 31), (std::array<std::uint8_t, 4>{200, 0, 0, 255}));
  EXPECT_GT(inked(p), 30u);
}

}  // namespace
}  // namespace viewer::ui::painter
