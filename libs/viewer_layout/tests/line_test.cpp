/*
 * Tests the line breaker. toks turns a compact string into tokens, and run passes them to
 * break_lines with a fixed geometry. run then joins each line's item texts so a test can compare
 * whole lines at once. Every case uses one monospaced face at 20 half-points, so each expected
 * width is a multiple of kCw, which is 1229 × 200 / 2048, about 120.02 twips per glyph. The
 * fixture skips every test when the test fonts are absent and gives each test its own Engine. The
 * float tests build a LineGeom by hand so they can attach a FloatCtx.
 */
#include "viewer_layout/line/break.h"

#include <gtest/gtest.h>

#include "layout_fixture.h"
#include "viewer_layout/floats.h"
#include "viewer_layout/para_flow.h"

namespace viewer::layout::line {
namespace {

namespace tok = props::tok;

// Liberation Mono at 20 half-points: every glyph advances 1229 units of 2048.
constexpr float kCw = 1229.0f * 200.0f / 2048.0f;

// Props for the monospaced test face. spacing is added to every glyph's advance, so mono(-20)
// narrows each glyph to kCw − 20.
Props mono(std::int32_t spacing = 0) {
  Props p;
  p.family = "Liberation Mono";
  p.size = p.nominal_size = 20;
  p.spacing = spacing;
  return p;
}

// Tokens from a compact description: words and spaces split as the tokenizer would,
// "\t" a tab, "\n" a line break.
std::vector<Tok> toks(std::string_view text, const Props& p = mono()) {
  // off counts bytes of text. A tab or a break takes one offset, and a word or run of spaces takes
  // its length, so each token's offset is its position in text.
  std::vector<Tok> out;
  std::uint32_t off = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '\t') {
      out.push_back(tok::Tab{off++});
      ++i;
      continue;
    }
    if (text[i] == '\n') {
      out.push_back(tok::LineBreak{off++});
      ++i;
      continue;
    }
    // A piece runs until a tab, a break, or a change between space and non-space. For example, "ab
    // cd" gives Text "ab", Space "  " and Text "cd" at offsets 0, 2 and 4.
    const bool space = text[i] == ' ';
    std::size_t j = i;
    while (j < text.size() && text[j] != '\t' && text[j] != '\n' && (text[j] == ' ') == space) ++j;
    std::string piece(text.substr(i, j - i));
    const auto n = static_cast<std::uint32_t>(piece.size());
    if (space) out.push_back(tok::Space{off, piece, p});
    else out.push_back(tok::Text{off, piece, p});
    off += n;
    i = j;
  }
  return out;
}

struct Broken {
  std::vector<out::LineOut> lines;
  std::vector<std::string> texts;  // per line, the items' texts joined with '|'
};

// The pitch callback returns each line's own height, so lines stack with no extra leading.
// texts[i] joins line i's items with '|', so "ab  cd" at 3.5 glyphs gives "ab|  " and "cd".
Broken run(Engine& engine, const std::vector<Tok>& tokens, float first_width, float rest_width, bool justify = false,
           std::vector<kivo_inline::TabStop> stops = {}) {
  LineGeom g;
  g.pitch = [](float h, float) { return h; };
  g.first_width = first_width;
  g.rest_width = rest_width;
  BreakParams params{stops, 0.0f, rest_width, justify};
  std::vector<AnchorSpot> anchors;
  Broken b;
  b.lines = break_lines(engine, tokens, g, mono(), params, anchors);
  for (const auto& l : b.lines) {
    std::string s;
    for (const auto& it : l.items) s += (s.empty() ? "" : "|") + it.text;
    b.texts.push_back(s);
  }
  return b;
}

class LineBreaking : public ::testing::Test {
protected:
  void SetUp() override {
    // The skip comes before the engine is made, so no test in this fixture runs without the test
    // fonts.
    if (!test::use_test_fonts()) GTEST_SKIP() << "fonts missing";
    m_engine = std::make_unique<Engine>();
  }
  Engine& engine() { return *m_engine; }
  std::unique_ptr<Engine> m_engine;
};

TEST_F(LineBreaking, EmptyParagraphIsOneLastLine) {
  // Even with no tokens the breaker returns one line, marked last, which takes the face's height
  // and its second metric as height and baseline.
  const Broken b = run(engine(), {}, 5000, 5000);
  ASSERT_EQ(b.lines.size(), 1u);
  const out::LineOut& l = b.lines[0];
  EXPECT_TRUE(l.items.empty());
  EXPECT_EQ(l.start, 0u);
  EXPECT_EQ(l.end, 0u);
  EXPECT_TRUE(l.last);
  auto [h, a] = face_metrics(engine(), engine().ps_of(mono()), 20);
  EXPECT_GT(h, 0.0f);
  EXPECT_EQ(l.height, h);
  EXPECT_EQ(l.baseline, a);
}

TEST_F(LineBreaking, GreedyLines) {
  struct Case {
    const char* name;
    std::string text;
    float width;
    std::vector<std::string> want;
  };
  // In the first case "ab" fits in 3.5 glyphs and both spaces stay with it although they reach 4.
  // In "fits exactly", 0.01 of slack keeps five glyphs from being pushed over by float rounding.
  const Case cases[] = {
      {"trailing spaces stay on the line", "ab  cd", 3.5f * kCw, {"ab|  ", "cd"}},
      {"spaces never break", "abc     d", 4.0f * kCw, {"abc|     ", "d"}},
      {"fits exactly", "ab cd", 5.0f * kCw + 0.01f, {"ab| |cd"}},
      {"line break", "ab\ncd", 10 * kCw, {"ab", "cd"}},
      {"empty line between breaks", "ab\n\ncd", 10 * kCw, {"ab", "", "cd"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Broken b = run(engine(), toks(c.text), c.width, c.width);
    EXPECT_EQ(b.texts, c.want);
    EXPECT_TRUE(b.lines.back().last);
  }
  // Trailing spaces do not count toward the width.
  const Broken b = run(engine(), toks("ab  cd"), 3.5f * kCw, 3.5f * kCw);
  EXPECT_NEAR(b.lines[0].width, 2 * kCw, 0.01f);
  // Break offsets: the line ends at the break, the next starts after it.
  const Broken br = run(engine(), toks("ab\n\ncd"), 10 * kCw, 10 * kCw);
  // In "ab\n\ncd" the breaks sit at offsets 2 and 3. The middle line is therefore empty at 3..3,
  // and "cd" starts at 4.
  EXPECT_EQ(br.lines[0].start, 0u);
  EXPECT_EQ(br.lines[0].end, 2u);
  EXPECT_EQ(br.lines[1].start, 3u);
  EXPECT_EQ(br.lines[1].end, 3u);
  EXPECT_EQ(br.lines[2].start, 4u);
}

TEST_F(LineBreaking, JustifyTolerance) {
  // "aaa   bbb cccc": 480 of spaces on the line, 120 of them trailing before cccc.
  // Tolerance = min(0.25 × 480, 0.3455 × (120 + 480)) = 120.
  const float before_c = 10.0f * kCw;
  const float w = 4.0f * kCw;
  struct Case {
    const char* name;
    float overflow;
    bool justify;
    std::size_t lines;
  };
  const Case cases[] = {
      {"justified, within tolerance", 60, true, 1},
      {"not justified", 60, false, 2},
      {"justified, beyond tolerance", 130, true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // seg is the width of all fourteen glyphs minus overflow, so the line overflows by exactly
    // that many twips. 60 is within the tolerance of 120 and 130 is not, and without justification
    // any overflow breaks the line.
    const float seg = before_c + w - c.overflow;
    EXPECT_EQ(run(engine(), toks("aaa   bbb cccc"), seg, seg, c.justify).lines.size(), c.lines);
  }
}

TEST_F(LineBreaking, LongWordsAreCut) {
  // 100.0195 twips per character with spacing −20.
  const Props p = mono(-20);
  const float cw = kCw - 20.0f;
  struct Case {
    const char* name;
    std::string word;
    float first, rest;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> want;
  };
  // The first line holds ten narrowed glyphs and later lines twenty, each with 0.5 of slack.
  // "abc-defghij" is cut after its hyphen at 4 although six glyphs fit. A leading hyphen goes
  // alone on the first line, and the combining mark stays on the first line with its base letter.
  const Case cases[] = {
      {"thirty characters", std::string(30, 'x'), 10 * cw + 0.5f, 20 * cw + 0.5f, {{0, 10}, {10, 30}}},
      {"hyphen preferred", "abc-defghij", 6 * cw + 0.5f, 20 * cw, {{0, 4}, {4, 11}}},
      {"hyphen first: alone", "-bcdefghij", 6 * cw + 0.5f, 20 * cw, {{0, 1}, {1, 10}}},
      {"combining mark kept", "abcde\u0301fgh", 5 * cw + 0.5f, 20 * cw, {{0, 6}, {6, 9}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Broken b = run(engine(), toks(c.word, p), c.first, c.rest);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> got;
    // Every item's offsets across all lines. Because each of these lines holds one item, the pair
    // count must also equal the line count.
    for (const auto& l : b.lines)
      for (const auto& it : l.items) got.emplace_back(it.start, it.end);
    EXPECT_EQ(got, c.want);
    EXPECT_EQ(b.lines.size(), c.want.size());
  }
  const Broken b = run(engine(), toks(std::string(30, 'x'), p), 10 * cw + 0.5f, 20 * cw + 0.5f);
  // The cut pieces measure exactly their glyph counts: 10 and 20 narrowed glyphs.
  EXPECT_NEAR(b.lines[0].items[0].width, 10 * cw, 0.01f);
  EXPECT_NEAR(b.lines[1].items[0].width, 20 * cw, 0.01f);
  EXPECT_NEAR(b.lines[1].items[0].glyphs.front().second, 0.0f, 0.01f) << "fragment glyphs start at its left edge";
}

TEST_F(LineBreaking, TabPositions) {
  using kivo_inline::TabKind;
  struct Case {
    const char* name;
    std::string text;
    std::vector<kivo_inline::TabStop> stops;
    float want_end;  // where the text after the first tab starts
  };
  // The loop adds up item widths through the first tab, which gives where the next text starts. A
  // right stop ends ten glyphs at 5000. A decimal stop starts the comma at 4000, or ends the whole
  // number there when there is no comma. A centre stop puts the middle of two glyphs at 3000. A
  // bar stop is skipped for the 720 default. Stops are taken in list order, so 4000, listed first,
  // wins over the nearer 2000.
  const Case cases[] = {
      {"default stop", "a\tb", {}, 720},
      {"left stop", "a\tb", {{3000, TabKind::Left}}, 3000},
      {"right stop", "\taaaaaaaaaa", {{5000, TabKind::Right}}, 5000 - 10 * kCw},
      {"decimal stop", "\t12,50", {{4000, TabKind::Decimal}}, 4000 - 2 * kCw},
      {"decimal without comma", "\t1250", {{4000, TabKind::Decimal}}, 4000 - 4 * kCw},
      {"centre stop", "\tab", {{3000, TabKind::Center}}, 3000 - kCw},
      {"bar never chosen", "a\tb", {{500, TabKind::Bar}}, 720},
      {"list order", "a\tb", {{4000, TabKind::Left}, {2000, TabKind::Left}}, 4000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // 9000 twips is wide enough for every case to stay on one line.
    const Broken b = run(engine(), toks(c.text), 9000, 9000, false, c.stops);
    ASSERT_EQ(b.lines.size(), 1u);
    float x = 0.0f;
    for (const auto& it : b.lines[0].items) {
      x += it.width;
      if (it.text == "\t") break;
    }
    EXPECT_NEAR(x, c.want_end, 0.01f);
  }
  // A tab past the right edge does not break; the next word does.
  const Broken past = run(engine(), toks("a\tb"), 600, 600);
  EXPECT_EQ(past.texts, (std::vector<std::string>{"a|\t", "b"}));
}

TEST_F(LineBreaking, PageBreakAndPictures) {
  // A page break after "ab" marks the first line. The picture after it forms its own line, whose
  // object height and baseline are both the picture's 2000.
  std::vector<Tok> t = toks("ab");
  t.push_back(tok::PageBreak{2});
  t.push_back(tok::Image{500, 2000, 3, {}});
  const Broken b = run(engine(), t, 9000, 9000);
  ASSERT_EQ(b.lines.size(), 2u);
  EXPECT_TRUE(b.lines[0].page_break_after);
  EXPECT_EQ(b.lines[1].object_height, 2000);
  EXPECT_EQ(b.lines[1].baseline, 2000);
}

TEST_F(LineBreaking, UnpaginatedPlacement) {
  Engine& e = engine();
  struct Case {
    const char* name;
    std::string body;
    std::size_t para;
    float before_pitch;  // the gap expected in front of the paragraph's lines
  };
  const Case cases[] = {
      {"before 240", R"(<w:p><w:pPr><w:spacing w:before="240"/></w:pPr><w:r><w:t>x</w:t></w:r></w:p>)", 0, 240},
      {"autospacing first", R"(<w:p><w:pPr><w:spacing w:beforeAutospacing="1"/></w:pPr><w:r><w:t>x</w:t></w:r></w:p>)", 0, 0},
      {"autospacing second",
       R"(<w:p><w:pPr><w:spacing w:after="100"/></w:pPr></w:p><w:p><w:pPr><w:spacing w:beforeAutospacing="1"/></w:pPr><w:r><w:t>x</w:t></w:r></w:p>)",
       1, 280},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::Doc doc(c.body);
    Page page;
    PendGap gap;
    kivo_numbering::Counters counters;
    std::vector<CaretLine> carets;
    float y = 1000.0f;
    float top_of_para = y;
    // Paragraphs before c.para are placed first, so gap carries the earlier paragraph's spacing
    // into the one under test. top_of_para keeps the y at which the tested paragraph began.
    for (std::size_t i = 0; i <= c.para; ++i) {
      top_of_para = y;
      y = para_flow::place_para_virtual(e, *doc.tree, doc.para(i), 0, 9000, page, y, gap,
                                        para_flow::CaretSink{i, &carets}, counters);
    }
    ASSERT_FALSE(carets.empty());
    // The first caret sits c.before_pitch below where the paragraph began. That is 240 for plain
    // before spacing and 0 for auto spacing on the first paragraph. It is 280 for auto spacing
    // after a paragraph with 100 after.
    EXPECT_FLOAT_EQ(carets.back().top, top_of_para + c.before_pitch);
    EXPECT_FLOAT_EQ(y, carets.back().top + carets.back().height);
    EXPECT_TRUE(gap.has_prev);
  }
}

TEST_F(LineBreaking, WordsMoveDownPastFloats) {
  // A float on the right of the first rows leaves 2.5 characters of room; a
  // five-letter word moves down row by row until the float ends.
  floats::FloatCtx ctx;
  floats::FloatBox f;
  // The float is 700 tall and, as the test's comment says, leaves 2.5 glyphs of room beside it.
  // jump->second must reach at least 700 for the word to clear it.
  f.exclusion = f.drawing = {2.5f * kCw, 0, 10 * kCw, 700};
  f.wrap_side = 1;
  ctx.push(f);
  LineGeom g;
  g.pitch = [](float h, float) { return h; };
  g.first_width = g.rest_width = 10 * kCw;
  g.floats = &ctx;
  BreakParams params{{}, 0.0f, 10 * kCw, false};
  std::vector<AnchorSpot> anchors;
  const auto lines = break_lines(engine(), toks("ab abcde"), g, mono(), params, anchors);
  // The first line holds "ab" and its space in the narrow room. "abcde" needs five glyphs, so the
  // second line jumps below the float and gets the full ten-glyph segment.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].items.size(), 2u);
  EXPECT_FALSE(lines[0].jump);
  ASSERT_TRUE(lines[1].jump);
  EXPECT_GE(lines[1].jump->second, 700.0f);
  EXPECT_FLOAT_EQ(lines[1].seg_width, 10 * kCw);

  // After a page break floats are ignored for the rest of the paragraph.
  std::vector<Tok> t = toks("ab");
  t.push_back(tok::PageBreak{2});
  // The second half's offsets are shifted by 3, for two letters plus the break, so they follow the
  // page break. Only token kinds that have an offset member are changed.
  for (Tok& x : toks(" abcde")) {
    std::visit([](auto& v) {
      if constexpr (requires { v.offset; }) v.offset += 3;
    }, x);
    t.push_back(std::move(x));
  }
  const auto after = break_lines(engine(), t, g, mono(), params, anchors);
  // The row right after the break keeps its narrow segment: the space stays
  // there alone and the word takes the next, plain row.
  ASSERT_EQ(after.size(), 3u);
  EXPECT_FALSE(after[2].jump);
  EXPECT_FLOAT_EQ(after[2].seg_width, 10 * kCw);
}

}  // namespace
}  // namespace viewer::layout::line
