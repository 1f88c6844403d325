/*
 * Checks emit::emit_line, which turns a measured out::LineOut into page glyphs, decoration
 * rectangles, images and a CaretLine. Small builders make line items and whole lines with widths
 * and byte offsets. emit() places every line at x 100 and top 1000 with baseline 220, so glyphs
 * land at y 1220. The tests cover alignment and justification, caret data, merged underline and
 * strike bands, backgrounds, checkbox strokes and pictures.
 */
#include "viewer_layout/line/emit.h"

#include <gtest/gtest.h>

#include "viewer_layout/line/band.h"

namespace viewer::layout::line {
namespace {

// A blank item, such as a space or tab, gets an empty face key and draws no glyph; every item
// carries one glyph and size 24.
out::LineItem item(std::string text, float width, bool blank = false) {
  out::LineItem it;
  it.face_key = blank ? "" : "F";
  it.text = std::move(text);
  it.width = width;
  it.blank = blank;
  it.size = it.nominal_size = 24;
  it.glyphs = {{1, 0.0f}};
  return it;
}

out::LineOut line_of(std::vector<out::LineItem> items, bool last = false) {
  out::LineOut l;
  l.items = std::move(items);
  l.height = 276;
  l.baseline = 220;
  l.last = last;
  // Trailing blank items are left out of the line width: an item of 1000 followed by a blank of
  // 200 gives width 1000.
  std::size_t vis = l.items.size();
  while (vis > 0 && l.items[vis - 1].blank) --vis;
  for (std::size_t i = 0; i < vis; ++i) l.width += l.items[i].width;
  // Offsets count the bytes of each item's text laid end to end: "ab" then " " gives 0..2 and
  // 2..3, with line end 3.
  std::uint32_t off = 0;
  for (auto& it : l.items) {
    it.start = off;
    off += static_cast<std::uint32_t>(it.text.size());
    it.end = off;
  }
  l.end = off;
  return l;
}

struct Emitted {
  Page page;
  std::vector<CaretLine> carets;
};

Emitted emit(const out::LineOut& l, std::string_view jc, float avail = 4000) {
  Emitted e;
  // The arguments give x 100, the available width, the alignment value, top 1000, a right column
  // edge of 5000 and caret data tagged with paragraph 7.
  emit::emit_line(l, 100, avail, jc, 1000, e.page, 0, 5000, {7, 0, &e.carets});
  return e;
}

TEST(EmitLine, Alignment) {
  struct Case {
    const char* name;
    out::LineOut line;
    std::string jc;
    float start_x;
    float second_x;  // x of the second caret item
  };
  // Centre with 1000 of 4000 used shifts by half the 3000 slack, to 1600, and an overfull line
  // stays at 100. The jc match is case-sensitive, so "Center" aligns left. Right alignment uses
  // width 1000, so the trailing space then starts at 100 + 4000.
  const Case cases[] = {
      {"centre", line_of({item("a", 1000)}), "center", 100 + 1500, 0},
      {"overfull centre", line_of({item("a", 5000)}), "center", 100, 0},
      {"other case aligns left", line_of({item("a", 1000)}), "Center", 100, 0},
      {"right ignores trailing spaces", line_of({item("a", 1000), item(" ", 200, true)}), "right", 100 + 3000, 100 + 4000},
      {"justified", line_of({item("a", 1000), item(" ", 500, true), item("b", 1000)}), "both", 100, 100 + 1000},
      {"justified last line not stretched", line_of({item("a", 1000), item(" ", 500, true), item("b", 1000)}, true),
       "both", 100, 100 + 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Emitted e = emit(c.line, c.jc);
    ASSERT_EQ(e.carets.size(), 1u);
    EXPECT_FLOAT_EQ(e.carets[0].start_x, c.start_x);
    // Only lines with two or more items have a second caret item to check.
    if (c.line.items.size() > 1) {
      EXPECT_FLOAT_EQ(e.carets[0].items[1].x, c.second_x);
    }
  }
  // The justified space takes the slack: 4000 − 2500 = 1500 more.
  const Emitted j = emit(line_of({item("a", 1000), item(" ", 500, true), item("b", 1000)}), "both");
  // b follows a (1000) and the stretched space (500 + 1500), so it sits at 100 + 3000.
  EXPECT_FLOAT_EQ(j.carets[0].items[2].x, 100 + 1000 + 2000);
  // An overfull justified last line is narrowed.
  const Emitted n = emit(line_of({item("a", 3000), item(" ", 500, true), item("b", 1000)}, true), "both");
  // 3000 + 500 + 1000 = 4500 overruns 4000 by 500, which the 500-wide space absorbs, leaving it
  // width 0.
  EXPECT_FLOAT_EQ(n.carets[0].items[1].width, 0.0f);
  // Tabs do not stretch.
  const Emitted t = emit(line_of({item("a", 1000), item("\t", 500, true), item("b", 1000)}), "both");
  // The tab keeps its 500, so b sits at 100 + 1000 + 500.
  EXPECT_FLOAT_EQ(t.carets[0].items[2].x, 100 + 1500);
}

TEST(EmitLine, CaretLineCoversTheLine) {
  const Emitted e = emit(line_of({item("ab", 1000), item(" ", 200, true)}), "left");
  const CaretLine& c = e.carets[0];
  EXPECT_EQ(c.para, 7u);
  EXPECT_EQ(c.first, 0u);
  // last is the line's end offset 3, which includes the trailing blank.
  EXPECT_EQ(c.last, 3u);
  ASSERT_EQ(c.items.size(), 2u);
  // checked reads 2 for an item that is not a checkbox; a ticked box reads 1 in the checkbox test.
  EXPECT_EQ(c.items[1].checked, 2);
  EXPECT_FLOAT_EQ(c.items[1].x, 1100);
  EXPECT_FLOAT_EQ(c.col_right, 5000);
  EXPECT_FLOAT_EQ(c.baseline, 220);
  // The blank item adds a caret item but no glyph.
  ASSERT_EQ(e.page.glyphs.size(), 1u);
  EXPECT_FLOAT_EQ(e.page.glyphs[0].y, 1220);
}

TEST(EmitLine, UnderlineBandsMerge) {
  auto under = [](std::string t, float w, std::uint32_t size = 24, std::int32_t shift = 0) {
    out::LineItem it = item(std::move(t), w);
    it.underline = true;
    it.size = size;
    it.baseline_shift = shift;
    return it;
  };
  // Adjacent underlined items of one size and shift merge into one 600-wide rectangle. With size
  // 24 scaled to 240, it sits 0.109 × 240 = 26.16 below the baseline and is 0.049 × 240 = 11.76
  // thick.
  const Emitted one = emit(line_of({under("a", 100), under("b", 200), under("c", 300)}), "left");
  ASSERT_EQ(one.page.rects.size(), 1u);
  const RectTw& r = one.page.rects[0];
  EXPECT_FLOAT_EQ(r.x, 100);
  EXPECT_FLOAT_EQ(r.w, 600);
  EXPECT_FLOAT_EQ(r.y, 1220 + 26.16f);
  EXPECT_FLOAT_EQ(r.h, 11.76f);
  EXPECT_EQ(r.kind, 0);
  // A change of size and baseline shift closes the band, so the second rectangle belongs to an
  // item raised 84 at size 16, which scales to 160.
  const Emitted two = emit(line_of({under("a", 100), under("b", 200, 16, 84)}), "left");
  ASSERT_EQ(two.page.rects.size(), 2u);
  EXPECT_FLOAT_EQ(two.page.rects[1].y, 1220 - 84 + 0.109f * 160);
  EXPECT_FLOAT_EQ(two.page.rects[1].h, 0.049f * 160);
}

TEST(EmitLine, BandsAndBackgrounds) {
  out::LineItem hi = item("a", 300);
  hi.background = Rgb{255, 255, 0};
  out::LineItem strike = item("b", 200);
  strike.strike = true;
  // Size 2 gives 0.049 × 20 = 0.98, below the 1-twip floor checked further down.
  out::LineItem tiny = item("c", 100);
  tiny.underline = true;
  tiny.size = 2;
  const Emitted e = emit(line_of({hi, strike, tiny}), "left");
  ASSERT_EQ(e.page.rects.size(), 3u);
  // The background rectangle spans the whole line box: top 1000, height 276, kind 1.
  EXPECT_EQ(e.page.rects[0], (RectTw{Rgb{255, 255, 0}, 100, 1000, 300, 276, 1})) << "background first, full line height";
  EXPECT_FLOAT_EQ(e.page.rects[1].y, 1220 - 54) << "strike-through, closed when c arrives";
  EXPECT_FLOAT_EQ(e.page.rects[2].h, 1.0f) << "a 1-point underline is still 1 twip";
  // Zero width emits nothing.
  const Emitted z = emit(line_of({item("x", 0)}), "left");
  // A zero-width band closed directly, with a context holding a null pointer, must add no
  // rectangle.
  Page page;
  band::LineCtx ctx{nullptr, 0, 0};
  band::close_band(band::Band{10, 10, 24, 0, 0, {}, band::BandKind::Underline}, ctx, page);
  EXPECT_TRUE(page.rects.empty());
}

TEST(EmitLine, CheckboxesAndPictures) {
  // Each pair maps a box width to its stroke. The values match one twelfth of the width, raised to
  // at least 15 but capped at half the width: 240 gives 20, 100 gives 15, 20 gives 10 and 0 gives
  // 0.
  const std::pair<float, float> strokes[] = {{240, 20}, {1440, 120}, {100, 15}, {20, 10}, {12, 6}, {0, 0}};
  for (auto [w, want] : strokes) {
    SCOPED_TRACE(w);
    EXPECT_FLOAT_EQ(emit::checkbox_stroke(w), want);
  }
  out::LineItem box = item("", 240);
  box.face_key.clear();
  box.glyphs.clear();
  // A checkbox item with id 3, ticked.
  box.checkbox = std::pair{std::uint64_t{3}, true};
  out::LineItem pic = item("", 500);
  pic.glyphs.clear();
  pic.face_key.clear();
  // object_height puts the picture's top 400 above the baseline, at 1220 − 400.
  pic.object_height = 400;
  pic.image = drawing::PictureRef{std::make_shared<const std::vector<std::uint8_t>>(2, 0), std::nullopt};
  out::LineItem missing = pic;
  missing.image = {};
  const Emitted e = emit(line_of({box, pic, missing}), "left");
  EXPECT_EQ(e.page.rects.size(), 14u) << "four edges and ten tick squares";
  // The first rectangle is the top edge: the 240-wide box stands 240 high on the baseline, and the
  // edge is one 20-twip stroke thick.
  EXPECT_EQ(e.page.rects[0], (RectTw{Rgb{}, 100, 1220 - 240, 240, 20, 0}));
  ASSERT_EQ(e.page.images.size(), 1u) << "a missing picture keeps its gap only";
  EXPECT_FLOAT_EQ(e.page.images[0].y, 1220 - 400);
  EXPECT_EQ(e.carets[0].items[0].checked, 1);
  EXPECT_EQ(e.carets[0].items[0].checkbox, 3u);
}

}  // namespace
}  // namespace viewer::layout::line
