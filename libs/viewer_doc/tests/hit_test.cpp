// Hit-testing and caret geometry: ties between boundaries and between lines, a
// click on a page without lines, list bullets, the caret at line ends and in empty
// paragraphs, and caret offsets that follow the scale and spacing the layout used.
#include <cmath>

#include <gtest/gtest.h>

#include "state_fixture.h"
#include "viewer_doc/selection.h"

namespace viewer::doc_state {
namespace {

using layout::CaretItem;
using layout::CaretLine;

// A caret item without a face: every boundary lies at its x.
CaretItem tab_item(std::uint32_t start, float x, float width) {
  CaretItem it;
  it.text = "\t";
  it.start = start;
  it.end = start + 1;
  it.x = x;
  it.width = width;
  return it;
}

CaretLine line(std::uint64_t para, std::uint64_t page, float top, float height, std::vector<CaretItem> items,
               std::uint32_t first, std::uint32_t last) {
  CaretLine l;
  l.para = para;
  l.page = page;
  l.top = top;
  l.height = height;
  l.col_left = 0.0f;
  l.col_right = 1000.0f;
  l.start_x = items.empty() ? 0.0f : items.front().x;
  l.items = std::move(items);
  l.first = first;
  l.last = last;
  return l;
}

TEST(HitTest, BoundaryTiesKeepTheEarlierOffset) {
  const layout::Engine engine;
  const CaretLine l = line(0, 0, 0, 100, {tab_item(0, 100, 50)}, 0, 1);
  struct Case {
    float x;
    std::uint32_t offset;
  } cases[] = {{90, 0}, {125, 0}, {126, 1}, {400, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(selection::cp_at_x(engine, l, c.x), c.offset);
  }
  EXPECT_EQ(selection::cp_at_x(engine, line(0, 0, 0, 100, {}, 7, 7), 500), 7u);
}

TEST(HitTest, NearestLine) {
  const layout::Engine engine;
  const std::vector<CaretLine> lines = {
      line(0, 0, 0, 100, {tab_item(0, 0, 1000)}, 0, 1),      // 0: items cover the column
      line(1, 0, 300, 100, {tab_item(0, 0, 200)}, 0, 1),     // 1: items stop at 200
      line(2, 0, 600, 200, {tab_item(0, 0, 1000)}, 0, 1),    // 2: taller, centre 700
      line(3, 0, 900, 200, {tab_item(0, 0, 1000)}, 0, 1),    // 3: centre 1000
      line(4, 0, 1200, 200, {tab_item(0, 0, 1000)}, 0, 1),   // 4: same as 3 shifted
      line(5, 2, 0, 100, {tab_item(0, 0, 1000)}, 0, 1),      // 5: page 2
      line(6, 5, 0, 100, {tab_item(0, 0, 1000)}, 0, 1),      // 6: page 5
  };
  struct Case {
    const char* name;
    std::uint64_t page;
    float x, y;
    std::size_t want;
  } cases[] = {
      {"inside a line", 0, 50, 350, 1},
      {"between lines, the one whose items cover x", 0, 500, 200, 0},
      {"between lines, the nearer centre", 0, 500, 500, 2},
      {"full tie keeps the earlier", 0, 500, 1150, 3},
      {"page without lines: nearest page", 3, 10, 10, 5},
      {"page past the last", 9, 10, 10, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(selection::nearest_line(lines, engine, c.page, c.x, c.y), c.want);
  }
  EXPECT_FALSE(selection::nearest_line({}, engine, 0, 0, 0));
}

TEST(HitTest, BulletClickGoesToTheParagraphStart) {
  DocState st = DocState::no_geometry(test::edit_doc("<w:p/>"), std::nullopt);
  st.laid.carets.push_back(line(4, 0, 0, 100, {tab_item(0, 200, 300), tab_item(1, 500, 300)}, 0, 2));
  layout::MarkerRun bullet;
  bullet.x = 0;
  bullet.text_end = 400;
  st.laid.markers.emplace_back(4, 0, bullet);
  EXPECT_EQ(st.click_target(0, 390, 50), (ClickTarget{4, 0, 0}));
  EXPECT_EQ(st.click_target(0, 790, 50), (ClickTarget{4, 2, 0}));
  // The marker of another page does not count.
  EXPECT_EQ(st.click_target(1, 390, 50), (ClickTarget{4, 1, 0}));
}

TEST(HitTest, CaretPoint) {
  DocState st = DocState::no_geometry(test::edit_doc("<w:p/>"), std::nullopt);
  st.laid.carets = {line(0, 0, 0, 100, {tab_item(0, 100, 50), tab_item(1, 150, 50)}, 0, 2),
                    line(0, 1, 0, 100, {tab_item(2, 100, 50)}, 2, 3), line(1, 1, 200, 100, {}, 0, 0)};
  st.laid.carets[2].start_x = 700;
  struct Case {
    DocPos caret;
    std::optional<std::size_t> hint;
    std::optional<CaretPoint> want;
  } cases[] = {
      {{0, 1}, {}, CaretPoint{0, 150, 0, 100}},
      {{0, 2}, {}, CaretPoint{0, 200, 0, 100}},   // the end of the first line
      {{0, 2}, 1, CaretPoint{1, 100, 0, 100}},    // the hint names the later line
      {{0, 2}, 2, CaretPoint{0, 200, 0, 100}},    // a hint to another paragraph is ignored
      {{0, 9}, {}, CaretPoint{1, 150, 0, 100}},   // past every line: the paragraph's last
      {{1, 0}, {}, CaretPoint{1, 700, 200, 100}}, // an empty paragraph: start x
      {{5, 0}, {}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.caret.para << "," << c.caret.offset);
    st.caret = c.caret;
    st.caret_line_hint = c.hint;
    EXPECT_EQ(st.caret_xy(), c.want);
  }
}

TEST(HitTest, OffsetsFollowTheLaidGlyphs) {
  KIVO_NEED_FONTS();
  struct Case {
    const char* rpr;
  } cases[] = {{""}, {"<w:w w:val=\"200\"/>"}, {"<w:spacing w:val=\"60\"/>"}, {"<w:w w:val=\"50\"/><w:spacing w:val=\"-10\"/>"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rpr);
    DocState st = test::laid_state("<w:p><w:r><w:rPr><w:rFonts w:ascii=\"Liberation Serif\" w:hAnsi=\"Liberation Serif\"/>" +
                                   std::string(c.rpr) + "</w:rPr><w:t>Hello world</w:t></w:r></w:p>");
    ASSERT_FALSE(st.laid.carets.empty());
    const CaretLine& l = st.laid.carets.front();
    ASSERT_FALSE(l.items.empty());
    // Every item's last boundary lands on its laid right edge, and clicking on
    // each boundary gives that offset back.
    for (const CaretItem& it : l.items) {
      const std::vector<float> xs = selection::item_offsets(st.engine, it);
      ASSERT_EQ(xs.size(), it.end - it.start + 1);
      if (it.text != " ") EXPECT_NEAR(xs.back(), it.x + it.width, 0.5f) << it.text;
      for (std::size_t k = 1; k < xs.size(); ++k) {
        EXPECT_GT(xs[k], xs[k - 1]);
        EXPECT_EQ(selection::cp_at_x(st.engine, l, xs[k]), it.start + k);
      }
    }
    st.caret = DocPos{0, 11};
    const auto at_end = st.caret_xy();
    ASSERT_TRUE(at_end);
    EXPECT_NEAR(at_end->x, l.items.back().x + l.items.back().width, 0.5f);
  }
}

TEST(HitTest, SoftHyphenKeepsOneBoundaryPerCharacter) {
  KIVO_NEED_FONTS();
  DocState st = test::laid_state("<w:p><w:r><w:t>ab\xC2\xAD" "cd</w:t></w:r></w:p>");
  const layout::CaretItem& it = st.laid.carets.front().items.front();
  const std::vector<float> xs = selection::item_offsets(st.engine, it);
  EXPECT_EQ(xs.size(), 6u);
  EXPECT_GT(xs[3], xs[2]);  // the soft hyphen is measured as "-"
}

}  // namespace
}  // namespace viewer::doc_state
