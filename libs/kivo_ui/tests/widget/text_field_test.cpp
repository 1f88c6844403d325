#include "kivo_ui/text_field.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/frame_cmds.h"

namespace kivo_ui::text_field {
namespace {

using frame::draw::Rect;
using frame::draw::Text;
using kivo_textline::TextLine;
using theme::ColorTok;

const measure::FixedMeasure kM(8, 1);  // 8 px a character
const float kRowH = kM.line_height_px(TextSize::BodyMedium);

struct RowSpan {
  std::uint32_t start, end;
  friend bool operator==(const RowSpan&, const RowSpan&) = default;
};

std::vector<RowSpan> spans(const FieldLayout& l) {
  std::vector<RowSpan> out;
  for (const Row& r : l.rows) out.push_back({r.start, r.end});
  return out;
}

std::vector<Text> texts(const Frame& f) { return test_support::cmds_of<Text>(f); }

TEST(FieldLayout, Wrapping) {
  struct Case {
    const char* text;
    float width;
    std::vector<RowSpan> rows;
  } cases[] = {
      {"aaa bbb", 40, {{0, 4}, {4, 7}}},             // the space stays at the end of the first row
      {"aaa  bbb", 24, {{0, 4}, {4, 5}, {5, 8}}},    // one space hangs, the second starts a row
      {"abcdefgh", 24, {{0, 3}, {3, 6}, {6, 8}}},    // no space: breaks between clusters
      {"ab", 4, {{0, 1}, {1, 2}}},                   // a cluster wider than the width gets its own row
      {"aaa bbb", 0, {{0, 7}}},                      // no wrapping
      {"", 40, {{0, 0}}},
      {"e\xCC\x81\xCC\x81x", 8, {{0, 3}, {3, 4}}},   // a base with two marks is one cluster
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const FieldLayout l = FieldLayout::build(c.text, c.width, TextSize::BodyMedium, kM);
    EXPECT_EQ(spans(l), c.rows);
    EXPECT_EQ(l.row_height, kRowH);
  }
  const FieldLayout l = FieldLayout::build("aaa bbb", 40, TextSize::BodyMedium, kM);
  EXPECT_EQ(l.rows[0].bounds, (std::vector<std::uint32_t>{0, 1, 2, 3, 4}));
  EXPECT_EQ(l.rows[0].xs, (std::vector<float>{0, 8, 16, 24, 32}));
  EXPECT_EQ(l.row_text("aaa bbb", 1), "bbb");
}

// Each cluster is measured once, so a long text costs a linear amount of
// measuring, not the square of its length.
TEST(FieldLayout, LongTextMeasuresEachClusterOnce) {
  struct Counting final : measure::TextMeasure {
    mutable std::size_t bytes = 0;
    float measure_px(std::string_view t, TextSize s) const override { return bytes += t.size(), kM.measure_px(t, s); }
    float line_height_px(TextSize s) const override { return kM.line_height_px(s); }
    float baseline_px(TextSize s) const override { return kM.baseline_px(s); }
    float px(float d) const override { return d; }
    float doc_measure_px(std::string_view, const measure::DocFont&) const override { return 0; }
    float doc_line_height_px(const measure::DocFont&) const override { return 0; }
    float doc_baseline_px(const measure::DocFont&) const override { return 0; }
  } counting;
  std::string text;
  for (int i = 0; i < 20000; ++i) text += "word ";
  const FieldLayout l = FieldLayout::build(text, 300, TextSize::BodyMedium, counting);
  EXPECT_EQ(l.rows.back().end, 100000u);
  EXPECT_LE(counting.bytes, text.size());
  counting.bytes = 0;
  TextLine line(text);
  Frame f(RectPx{0, 0, 400, 30});
  TextField(line).draw(f, RectPx{0, 0, 400, 30}, {}, counting);
  EXPECT_LE(counting.bytes, 2 * text.size());
}

TEST(TextField, CaretWindow) {
  // Six rows of four characters.
  TextLine line("aaa bbb ccc ddd eee fff");
  const TextField field(line, 3);
  const FieldLayout l = field.layout(32, kM);
  ASSERT_EQ(l.rows.size(), 6u);
  const float h = field.height_for(l, kM);
  EXPECT_FLOAT_EQ(h, 3 * kRowH + 8);
  struct Case {
    std::uint32_t caret;
    float height;
    std::uint32_t first;
    std::vector<std::string> shown;
  } cases[] = {
      {21, h, 3, {"ddd ", "eee ", "fff"}},
      {17, h, 2, {"ccc ", "ddd ", "eee "}},
      {0, 2 * h, 0, {"aaa ", "bbb ", "ccc ", "ddd ", "eee ", "fff"}},
      {4, h, 0, {"aaa ", "bbb ", "ccc "}},  // at a row's end the caret belongs to the next row
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caret);
    line.with_caret(c.caret);
    Frame f(RectPx{0, 0, 32, 200});
    const FieldGeom g = field.draw(f, RectPx{0, 0, 32, c.height}, {"", true, true}, kM);
    EXPECT_EQ(g.first_row, c.first);
    EXPECT_EQ(g.row_count, 6u);
    std::vector<std::string> shown;
    for (const Text& t : texts(f)) shown.push_back(t.text);
    EXPECT_EQ(shown, c.shown);
    ASSERT_TRUE(g.caret);
  }
  // The caret at a wrapped row's end shows at the start of the next row.
  line.with_caret(4);
  const auto caret = field.caret_rect(RectPx{0, 0, 32, h}, kM);
  ASSERT_TRUE(caret);
  EXPECT_FLOAT_EQ(caret->x0, 0);
  EXPECT_FLOAT_EQ(caret->y0, 4 + kRowH);
}

TEST(TextField, VerticalMoveAndRowEdges) {
  TextLine line("aaa bbb cc");  // rows "aaa ", "bbb ", "cc"
  const TextField field(line, 3);
  line.with_caret(1);
  EXPECT_FALSE(field.vertical_move(32, /*up=*/true, std::nullopt, kM));
  // Down from past the row's end lands before its last cluster, not at its end.
  auto down = field.vertical_move(32, false, 100.0f, kM);
  ASSERT_TRUE(down);
  EXPECT_EQ(down->first, 7u);
  EXPECT_EQ(down->second, 100.0f);
  line.with_caret(5);
  down = field.vertical_move(32, false, std::nullopt, kM);
  ASSERT_TRUE(down);
  EXPECT_EQ(down->first, 9u);  // keeps the column
  EXPECT_EQ(down->second, 8.0f);
  line.with_caret(10);
  EXPECT_FALSE(field.vertical_move(32, false, std::nullopt, kM));
  // The last row may be reached at its end.
  line.with_caret(4);
  EXPECT_EQ(field.vertical_move(32, false, 100.0f, kM)->first, 10u);
  line.with_caret(5);
  EXPECT_EQ(field.row_edges(32, kM), (std::pair<std::uint32_t, std::uint32_t>{4, 8}));
}

TEST(TextField, Hit) {
  TextLine line("aaa bbb cc");
  line.with_caret(0);
  const TextField field(line, 3);
  const RectPx rect{10, 20, 42, 20 + field.height_for(field.layout(32, kM), kM)};
  struct Case {
    float x, y;
    std::uint32_t want;
  } cases[] = {
      {11, 0, 0},                     // above the content: first visible row
      {0, 25, 0},                     // left of the text: the row's start
      {100, 25, 4},                   // right of it: the row's end
      {22, 25, 1},                    // x 12 from the left: 8 and 16 are equally near, the left one wins
      {19, 25 + kRowH, 5},
      {100, 25 + 2 * kRowH, 10},
      {0, 1000, 8},                   // below every row: the last row
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    EXPECT_EQ(field.hit(rect, c.x, c.y, kM), c.want);
  }
}

TEST(TextField, DrawOrderSelectionPreeditAndPlaceholder) {
  TextLine line("abcdef");
  line.with_caret(1);
  line.set_caret(4, /*extend=*/true);
  const TextField field(line);
  const RectPx rect{0, 0, 100, 30};
  Frame f(rect);
  const FieldGeom g = field.draw(f, rect, {"", true, true}, kM);
  ASSERT_EQ(f.cmds.size(), 5u);
  EXPECT_EQ(std::get<Rect>(f.cmds[0]), (Rect{RectPx{8, 4, 32, 4 + kRowH}, 0, ColorTok::ElementSelected}));
  EXPECT_EQ(std::get<Text>(f.cmds[1]).text, "a");
  EXPECT_EQ(std::get<Text>(f.cmds[2]).text, "bcd");
  EXPECT_EQ(std::get<Text>(f.cmds[2]).tok, ColorTok::ElementSelectedForeground);
  EXPECT_EQ(std::get<Text>(f.cmds[2]).x, 8);
  EXPECT_EQ(std::get<Text>(f.cmds[3]).text, "ef");
  EXPECT_EQ(std::get<Rect>(f.cmds[4]).tok, ColorTok::ControlForeground);  // the caret
  EXPECT_EQ(g.selection.size(), 1u);

  // Unfocused: no selection, no caret, but the preedit underline.
  line.ime_preedit("xy", 2);
  Frame u(rect);
  const FieldGeom ug = field.draw(u, rect, {"", false, true}, kM);
  EXPECT_TRUE(ug.selection.empty());
  ASSERT_EQ(u.cmds.size(), 2u);
  EXPECT_EQ(std::get<Text>(u.cmds[0]).tok, ColorTok::ControlForeground);
  EXPECT_EQ(std::get<Rect>(u.cmds[1]).tok, ColorTok::Accent);
  EXPECT_FLOAT_EQ(std::get<Rect>(u.cmds[1]).rect.height(), 1.5f);

  // Empty text: the placeholder in TextMuted at the first baseline, then the caret.
  TextLine empty;
  Frame p(rect);
  TextField(empty).draw(p, rect, {"Search", true, true}, kM);
  ASSERT_EQ(p.cmds.size(), 2u);
  EXPECT_EQ(std::get<Text>(p.cmds[0]), (Text{"Search", 0, 4 + kM.baseline_px(TextSize::BodyMedium),
                                              TextSize::BodyMedium, ColorTok::TextMuted}));
  EXPECT_EQ(std::get<Rect>(p.cmds[1]).rect.x0, 0);
}

TEST(TextField, DegenerateRectanglesDrawNothing) {
  TextLine line("abc");
  for (RectPx r : {RectPx{0, 0, 100, 0}, RectPx{0, 0, NAN, 30}, RectPx{0, 0, 0, 30}}) {
    SCOPED_TRACE(frame::geom::debug_text(r));
    Frame f(RectPx{0, 0, 100, 100});
    const FieldGeom g = TextField(line).draw(f, r, {"", true, true}, kM);
    EXPECT_TRUE(f.cmds.empty());
    EXPECT_FALSE(g.caret);
  }
}

// A single-row field keeps its text inside the rectangle and scrolls so the
// caret stays in view, instead of painting over its neighbours.
TEST(TextField, LongSingleRowTextIsClippedAndFollowsTheCaret) {
  TextLine line("0123456789abcdefghijklmnopqrst");  // 30 characters, 240 px
  const TextField field(line);
  const RectPx rect{100, 0, 180, 30};  // 10 characters wide
  for (std::uint32_t caret : {0u, 15u, 30u}) {
    SCOPED_TRACE(caret);
    line.with_caret(caret);
    Frame f(RectPx{0, 0, 400, 100});
    const FieldGeom g = field.draw(f, rect, {"", true, true}, kM);
    for (const Text& t : texts(f)) {
      EXPECT_GE(t.x, rect.x0);
      EXPECT_LE(t.x + kM.measure_px(t.text, TextSize::BodyMedium), rect.x1 + 0.5f);
    }
    ASSERT_TRUE(g.caret);
    EXPECT_GE(g.caret->x0, rect.x0);
    EXPECT_LE(g.caret->x1, rect.x1);
    // A press on the caret's place finds the caret's index again.
    EXPECT_EQ(field.hit(rect, g.caret->x0, 10, kM), caret);
  }
  line.with_caret(0);
  Frame f(RectPx{0, 0, 400, 100});
  field.draw(f, rect, {}, kM);
  EXPECT_EQ(texts(f).at(0).text, "0123456789");
  EXPECT_EQ(texts(f).at(0).x, 100);
}

TEST(TextField, Helpers) {
  TextLine line;
  EXPECT_EQ(TextField(line, 0).max_rows(), 1u);
  EXPECT_EQ(TextField(line, 3).max_rows(0).max_rows(), 1u);
  const FieldLayout one = FieldLayout::build("abc", 0, TextSize::BodyMedium, kM);
  EXPECT_FLOAT_EQ(TextField(line, 3).height_for(one, kM), kRowH + 8);
  const Row& row = one.rows[0];
  EXPECT_FALSE(draw::span_rect(row, 0, 2, 2, 10, 0, 100));
  EXPECT_EQ(draw::span_rect(row, 5, 1, 2, 10, 50, 100), (RectPx{58, 5, 66, 15}));
  EXPECT_EQ(draw::span_rect(row, 5, 1, 3, 10, 50, 60), (RectPx{58, 5, 60, 15}));
}

}  // namespace
}  // namespace kivo_ui::text_field
