// Selection bands: which lines get bands, the paragraph-mark extension, page
// placement and blending.
#include <gtest/gtest.h>

#include "viewer_paint/overlay.h"

namespace viewer::overlay {
namespace {

layout::CaretLine line(std::uint64_t para, std::uint64_t page, float top, std::uint32_t first, std::uint32_t last) {
  layout::CaretLine l;
  l.para = para, l.page = page, l.top = top, l.height = 200, l.start_x = 1000, l.first = first, l.last = last;
  return l;
}

// Every character 100 twips wide from the line's start.
float fixed_x(const layout::CaretLine& l, std::uint32_t o) { return l.start_x + float(o - std::min(o, l.first)) * 100; }

// Paragraph 1's only line has first == last == 0, which is the empty-paragraph case. Paragraph 3
// sits on page 30 of the 40 pages, so page-range filtering can be tested.
layout::Laid three_paragraphs() {
  layout::Laid laid;
  laid.pages.resize(40);
  laid.page_wh = {10000, 10000};
  laid.carets = {line(0, 0, 0, 0, 10), line(0, 0, 200, 10, 18),  // paragraph 0: two lines
                 line(1, 0, 400, 0, 0),                          // paragraph 1: empty
                 line(2, 0, 600, 0, 12),                         // paragraph 2
                 line(3, 30, 0, 0, 12)};                         // far away
  return laid;
}

TEST(Bands, SelectionCases) {
  const layout::Laid laid = three_paragraphs();
  struct Case {
    const char* name;
    Caret anchor, caret;
    std::vector<Band> want;
  };
  // Worked example: offsets 3..7 give x = 1000 + 3 × 100 = 1300 and width 400. A line the
  // selection leaves through its paragraph end grows by 120 twips for the mark: 8 × 100 + 120 on
  // line two, and 120 alone on the empty paragraph. A caret at offset 0 of paragraph 2 adds no
  // band there, and one inside paragraph 2 ends its band with no mark.
  const Case cases[] = {
      {"inside one line", {0, 3}, {0, 7}, {{0, 1300, 0, 400, 200}}},
      {"backwards is the same", {0, 7}, {0, 3}, {{0, 1300, 0, 400, 200}}},
      {"anchor equals caret", {0, 3}, {0, 3}, {}},
      {"ends at a paragraph start",
       {0, 3},
       {2, 0},
       {{0, 1300, 0, 700, 200}, {0, 1000, 200, 800 + 120, 200}, {0, 1000, 400, 120, 200}}},
      {"empty paragraph inside", {0, 18}, {2, 2}, {{0, 1800, 200, 120, 200}, {0, 1000, 400, 120, 200}, {0, 1000, 600, 200, 200}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(text_bands(laid, c.anchor, c.caret, {0, 2}, fixed_x), c.want);
  }
  // Lines on pages outside the range give no bands even when selected.
  EXPECT_TRUE(text_bands(laid, {3, 0}, {3, 5}, {0, 2}, fixed_x).empty());
  // The same selection yields its one band once the range 29..31 covers page 30.
  EXPECT_EQ(text_bands(laid, {3, 0}, {3, 5}, {29, 31}, fixed_x).size(), 1u);
}

TEST(Placement, VisiblePagesAndPageEdges) {
  struct Case {
    std::uint64_t pages;
    float scroll_y;
    std::uint32_t viewport_h;
    std::pair<std::uint64_t, std::uint64_t> want;
  };
  // Pitch: 1000 twips × 0.1 + 10 = 110 pixels.
  const Case cases[] = {
      {0, 0, 500, {0, 0}}, {40, 0, 500, {0, 6}}, {40, 1100, 500, {8, 16}}, {5, 1100, 500, {4, 4}},
  };
  // Scroll 1100 over pitch 110 puts page 10 at the top and about 14.5 at the bottom, and the
  // expected 8..16 reaches two pages past each end, as 0..6 does at scroll 0. With 5 pages, both
  // ends clamp to the last page, 4.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scroll_y);
    EXPECT_EQ(visible_pages(c.pages, 1000, DocView{0.1f, 0, c.scroll_y, 10, 0}, c.viewport_h), c.want);
  }
  // Zero zoom and zero gap give a zero pitch, and the whole range 0..2 is reported.
  EXPECT_EQ(visible_pages(3, 1000, DocView{0, 0, 0, 0, 0}, 100), std::make_pair(std::uint64_t(0), std::uint64_t(2)));
  // Narrower page: centred plus the offset; wider: moved by the horizontal scroll.
  EXPECT_FLOAT_EQ(page_left(DocView{0.1f, 40, 0, 10, 5}, 300, 1000), 105.0f);
  EXPECT_FLOAT_EQ(page_left(DocView{0.1f, 40, 0, 10, 5}, 80, 1000), -40.0f);
  // 200 = 10 + 2 × 110 − 30: a leading gap, plus two pitches, minus the vertical scroll.
  EXPECT_FLOAT_EQ(page_top(DocView{0.1f, 0, 30, 10, 0}, 1000, 2), 200.0f);
}

TEST(Painting, MultiplyOnLightPaperScreenOnDark) {
  const DocView view{0.1f, 0, 0, 0, 0};
  // The first band spans 100 twips, 10 pixels at zoom 0.1. The infinite-width band is only one
  // pixel high at the top, away from both checked pixels.
  const std::vector<Band> bands{{0, 0, 0, 100, 100}, {0, 0, 0, std::numeric_limits<float>::infinity(), 10}};
  render::Pixmap light = *render::Pixmap::make(20, 20);
  light.fill({1, 1, 1, 1});
  fill_doc_rects(light, {200, 200}, view, 20, bands, {0.5f, 0.75f, 1, 1}, /*screen=*/false);
  // Multiplying onto white leaves the band colour itself (0.5 × 255 ≈ 128, 0.75 × 255 ≈ 191), and
  // (15, 15) lies outside the band.
  EXPECT_EQ(light.rgba(5, 5), (std::array<std::uint8_t, 4>{128, 191, 255, 255}));
  EXPECT_EQ(light.rgba(15, 15), (std::array<std::uint8_t, 4>{255, 255, 255, 255}));
  render::Pixmap dark = *render::Pixmap::make(20, 20);
  dark.fill({0, 0, 0, 1});
  // Screen onto black, 1 − (1 − 0)(1 − c) = c, also yields the band colour, while outside pixels
  // stay black.
  fill_doc_rects(dark, {200, 200}, view, 20, bands, {0.5f, 0.75f, 1, 1}, /*screen=*/true);
  EXPECT_EQ(dark.rgba(5, 5), (std::array<std::uint8_t, 4>{128, 191, 255, 255}));  // black text brightened
  EXPECT_EQ(dark.rgba(15, 15), (std::array<std::uint8_t, 4>{0, 0, 0, 255}));
}

}  // namespace
}  // namespace viewer::overlay
