// Reading formatting (the toolbar state, paragraph facts, runs, anchors), typing
// with pending marks, and the paragraph attributes read for the paragraph dialog.
#include "marks_fixture.h"

namespace kivo_doc::testing {
namespace {

using marks::RunMarks;
using marks::state::MarksState;
using marks::state::MarkTri;
using marks::state::RunFacts;

// Paragraph 0 has "abc" (bold, 24), "de" (28, yellow fill), a zero-length footnote run and "fg"
// (bold, 24). Paragraph 1 is empty and centred. Paragraph 2 has "hi" (italic) and "j" (italic,
// 20).
TEST(MarksIn, Selections) {
  const std::string body =
      R"(<w:p><w:pPr><w:pStyle w:val="Body"/><w:jc w:val="center"/></w:pPr>)"
      R"(<w:r><w:rPr><w:b/><w:sz w:val="24"/></w:rPr><w:t>abc</w:t></w:r>)"
      R"(<w:r><w:rPr><w:sz w:val="28"/><w:shd w:val="clear" w:color="auto" w:fill="FFFF00"/></w:rPr><w:t>de</w:t></w:r>)"
      R"(<w:r><w:footnoteReference w:id="1"/></w:r>)"
      R"(<w:r><w:rPr><w:b/><w:sz w:val="24"/></w:rPr><w:t>fg</w:t></w:r></w:p>)"
      R"(<w:p><w:pPr><w:jc w:val="center"/></w:pPr></w:p>)"
      R"(<w:p><w:r><w:rPr><w:i/></w:rPr><w:t>hi</w:t></w:r><w:r><w:rPr><w:i/><w:sz w:val="20"/></w:rPr><w:t>j</w:t></w:r></w:p>)";
  auto doc = open_body(body);
  struct Case {
    std::string_view name;
    std::uint64_t ap;
    std::uint32_t ao;
    std::uint64_t fp;
    std::uint32_t fo;
    // `sz` holds the size when every run agrees and is empty otherwise, while `min_sz` is the
    // smallest size given.
    std::optional<MarkTri> bold;
    std::optional<std::uint32_t> sz;
    std::optional<std::uint32_t> min_sz;
    // The outer optional is empty when runs differ. An engaged empty inner optional means every
    // run agrees there is no fill.
    std::optional<std::optional<std::string>> fill;
    // `runs` counts runs that contribute characters, plus a paragraph mark read by a caret.
    // `paras` counts the paragraphs touched.
    std::uint32_t runs;
    std::uint32_t paras;
  };
  using F = std::optional<std::optional<std::string>>;
  // Engaged with no value: all runs agree on having no fill.
  const F no_fill = F(std::optional<std::string>());
  // A caret reads the run before it, so offset 3 gives "abc" and not "de". Ranges are half-open,
  // so 0..3 reads only "abc" and 3..5 only "de". The footnote run adds nothing: 4..6 reads "e" and
  // "f" as 2 runs. "hi" has no size and "j" has 20, so `sz` is empty but `min_sz` is 20. The empty
  // paragraph 1 adds no run in the range 1,0 to 2,3. Out-of-range selections count zero
  // paragraphs.
  const Case cases[] = {
      {"caret inside a bold run", 0, 1, 0, 1, MarkTri::On, 24, 24, no_fill, 1, 1},
      {"caret after the bold run takes its properties", 0, 3, 0, 3, MarkTri::On, 24, 24, no_fill, 1, 1},
      {"bold, shaded, bold at 24, 28, 24", 0, 0, 0, 7, MarkTri::Mixed, std::nullopt, 24, std::nullopt, 3, 1},
      {"ends where a run starts", 0, 0, 0, 3, MarkTri::On, 24, 24, no_fill, 1, 1},
      {"starts where a run ends", 0, 3, 0, 5, MarkTri::Off, 28, 28, F(std::optional<std::string>("FFFF00")), 1, 1},
      {"the footnote run between counts nothing", 0, 4, 0, 6, MarkTri::Mixed, std::nullopt, 24, std::nullopt, 2, 1},
      {"focus before anchor", 0, 6, 0, 4, MarkTri::Mixed, std::nullopt, 24, std::nullopt, 2, 1},
      {"only a paragraph boundary", 0, 7, 1, 0, std::nullopt, std::nullopt, std::nullopt, std::nullopt, 0, 2},
      {"an empty paragraph and another", 1, 0, 2, 3, MarkTri::Off, std::nullopt, 20, no_fill, 2, 2},
      {"selection past the end", 0, 0, 3, 0, std::nullopt, std::nullopt, std::nullopt, std::nullopt, 0, 0},
      {"offset past the paragraph", 0, 8, 0, 8, std::nullopt, std::nullopt, std::nullopt, std::nullopt, 0, 0},
  };
  // Every field is compared in every case, so a case fixes all six results at once.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const MarksState s = doc.marks_in(c.ap, c.ao, c.fp, c.fo, direct_facts);
    EXPECT_EQ(s.bold, c.bold);
    EXPECT_EQ(s.sz_half_pt, c.sz);
    EXPECT_EQ(s.min_sz_half_pt, c.min_sz);
    EXPECT_EQ(s.shd_fill, c.fill);
    EXPECT_EQ(s.runs, c.runs);
    EXPECT_EQ(s.paras, c.paras);
  }
  // Paragraph attributes common to the selection.
  const auto both = doc.marks_in(0, 0, 1, 0, direct_facts);
  EXPECT_EQ(both.para.jc, marks::Jc::Center);
  EXPECT_EQ(both.para.style, std::nullopt);
  EXPECT_TRUE(both.any_para_style);
  // Paragraph 2 has no `jc`, so the common `jc` is empty, and only its runs are italic, so
  // `italic` is Mixed.
  const auto all = doc.marks_in(0, 0, 2, 1, direct_facts);
  EXPECT_EQ(all.para.jc, std::nullopt);
  EXPECT_EQ(all.italic, MarkTri::Mixed);
  EXPECT_EQ(doc.marks_in(2, 0, 2, 3, direct_facts).italic, MarkTri::On);
  // A selection past the last paragraph yields a default-constructed state.
  EXPECT_EQ(doc.marks_in(0, 0, 3, 0, direct_facts), MarksState{});
}

// With no runs, a caret in an empty paragraph reads the paragraph mark's `rPr` and counts it as
// one run.
TEST(MarksIn, CaretInAnEmptyParagraphReadsItsMark) {
  auto doc = open_body(R"(<w:p><w:pPr><w:rPr><w:i/><w:color w:val="00FF00"/></w:rPr></w:pPr></w:p>)");
  const auto s = doc.marks_in(0, 0, 0, 0, direct_facts);
  EXPECT_EQ(s.italic, MarkTri::On);
  EXPECT_EQ(s.color, "00FF00");
  EXPECT_EQ(s.runs, 1u);
}

// `fold_run` merges one run's facts into the state. Sizes 24, none and 20 give no common size, and
// a minimum of 20, because the unset size is skipped. Three runs without fill agree on "no fill",
// the fourth's FF0000 makes the fill differ, and that stays so after a fifth run without fill. All
// 5 calls count as runs.
TEST(FoldRun, SizesFontsAndFills) {
  auto facts = [](std::optional<std::uint32_t> sz, std::optional<std::string> font, std::optional<std::string> fill) {
    RunFacts f;
    f.sz_half_pt = sz;
    f.font = std::move(font);
    f.shd_fill = std::move(fill);
    return f;
  };
  MarksState s;
  marks::state::fold_run(s, facts(24, "Arial", std::nullopt));
  marks::state::fold_run(s, facts(std::nullopt, "Arial", std::nullopt));
  marks::state::fold_run(s, facts(20, "Arial", std::nullopt));
  EXPECT_EQ(s.sz_half_pt, std::nullopt);
  EXPECT_EQ(s.min_sz_half_pt, 20u);
  EXPECT_EQ(s.font, "Arial");
  EXPECT_EQ(s.shd_fill, std::optional<std::optional<std::string>>(std::optional<std::string>()));
  marks::state::fold_run(s, facts(20, std::nullopt, "FF0000"));
  EXPECT_EQ(s.font, std::nullopt);
  EXPECT_EQ(s.shd_fill, std::nullopt);
  marks::state::fold_run(s, facts(20, std::nullopt, std::nullopt));
  EXPECT_EQ(s.shd_fill, std::nullopt);  // once differing, always absent
  EXPECT_EQ(s.runs, 5u);
  // Formatting prints every field, with optionals as `Some(...)` or `None`.
  EXPECT_EQ(fmt::format("{}", facts(24, "A", std::nullopt)),
            R"(RunFacts { bold: false, italic: false, underline: false, strike: false, superscript: false, )"
            R"(subscript: false, sz_half_pt: Some(24), font: Some("A"), color: None, shd_fill: None })");
}

// `para_facts_in` returns the value the callback gives when all paragraphs in the span agree. It
// returns nothing when they differ or when the span runs past the last paragraph.
TEST(ParaFactsIn, CommonFactOrNothing) {
  auto doc = open_body(R"(<w:p><w:pPr><w:jc w:val="right"/></w:pPr><w:r><w:t>a</w:t></w:r></w:p>)"
                       R"(<w:p><w:pPr><w:jc w:val="right"/></w:pPr></w:p><w:p/>)");
  auto right = [](const Node<m::Paragraph>& p) -> std::uint32_t {
    return p.value.p_pr && p.value.p_pr->value.jc == "right";
  };
  EXPECT_EQ(doc.para_facts_in(0, 0, 0, 1, right), 1u);
  // Focus before anchor covers paragraphs 0..1, both right-aligned.
  EXPECT_EQ(doc.para_facts_in(1, 0, 0, 0, right), 1u);
  EXPECT_EQ(doc.para_facts_in(0, 0, 2, 0, right), std::nullopt);
  // The bare `<w:p/>` yields 0, a fact that is agreed, not absent.
  EXPECT_EQ(doc.para_facts_in(2, 0, 2, 0, right), 0u);
  EXPECT_EQ(doc.para_facts_in(0, 0, 5, 0, right), std::nullopt);
}

// `visit_runs_in_para` passes the paragraph's style to each run, including a run inside a
// hyperlink, along with the run's character count. The footnote run has length 0. Paragraph 2 does
// not exist, so the callback is never called.
TEST(VisitRunsAndAnchor, RunsWithLengthsAndSourceRanges) {
  auto doc = open_body(R"(<w:p><w:pPr><w:pStyle w:val="Quote"/></w:pPr><w:r><w:t>ab</w:t></w:r>)"
                       R"(<w:hyperlink w:anchor="x"><w:r><w:t>c</w:t></w:r></w:hyperlink><w:r><w:footnoteReference w:id="2"/></w:r></w:p><w:p/>)");
  std::vector<std::pair<std::string, std::uint32_t>> seen;
  doc.visit_runs_in_para(0, [&](std::optional<std::string_view> style, const Node<m::Run>&, std::uint32_t len) {
    seen.emplace_back(style.value_or("-"), len);
  });
  EXPECT_EQ(seen, (std::vector<std::pair<std::string, std::uint32_t>>{{"Quote", 2}, {"Quote", 1}, {"Quote", 0}}));
  int calls = 0;
  doc.visit_runs_in_para(2, [&](auto, const auto&, auto) { ++calls; });
  EXPECT_EQ(calls, 0);

  // `anchor_span` gives the half-open byte range of the paragraph's element in the source, and
  // nothing past the last paragraph.
  const auto span = doc.anchor_span(1);
  ASSERT_TRUE(span);
  EXPECT_EQ(doc.tree().source().substr(span->first, span->second - span->first), "<w:p/>");
  const auto first = doc.anchor_span(0);
  ASSERT_TRUE(first);
  const std::string_view src = doc.tree().source();
  EXPECT_TRUE(src.substr(first->first).starts_with("<w:p><w:pPr>"));
  EXPECT_TRUE(src.substr(0, first->second).ends_with("</w:p>"));
  EXPECT_EQ(doc.anchor_span(2), std::nullopt);
}

// Paragraphs 0 and 1 are in the body, and 2 and 3 are in the table cell.
TEST(PlanMarks, Spans) {
  auto doc = open_body(paras_xml({"ab", "cd"}) +
                       R"(<w:tbl><w:tr><w:tc><w:p><w:r><w:t>x</w:t></w:r></w:p><w:p/></w:tc></w:tr></w:tbl>)");
  // Focus before anchor is reordered into one span.
  EXPECT_EQ(doc.plan_marks(1, 1, 0, 1), (marks::SlotSpan{0, 0, 1, 0}));
  EXPECT_EQ(doc.plan_marks(2, 0, 3, 0), (marks::SlotSpan{2, 0, 3, 0}));
  EXPECT_EQ(doc.plan_marks(1, 0, 2, 0), std::nullopt);  // body to cell
  // Offset 3 lies past the length of "ab" and is refused, while a caret at its end, offset 2, is
  // accepted.
  EXPECT_FALSE(doc.marks_editable(0, 3, 0, 3));
  EXPECT_TRUE(doc.marks_editable(0, 2, 0, 2));
  // `"start"`, `"end"` and `"distribute"` map to Left, Right and Both. Matching is case-sensitive,
  // and `"justify"` is not accepted.
  EXPECT_EQ(marks::jc_from_wml("start"), marks::Jc::Left);
  EXPECT_EQ(marks::jc_from_wml("distribute"), marks::Jc::Both);
  EXPECT_EQ(marks::jc_from_wml("end"), marks::Jc::Right);
  EXPECT_EQ(marks::jc_from_wml("Left"), std::nullopt);
  EXPECT_EQ(marks::jc_from_wml("justify"), std::nullopt);
}

// Typed text goes into a new run whose properties are the surrounding run's, or the empty
// paragraph mark's, merged with the marks. A size replaces the inherited `w:sz` and adds `w:szCs`,
// and a tab becomes `<w:tab/>` inside the same run. Empty marks insert into the existing run
// without splitting it.
TEST(InsertTextWithMarks, PendingMarks) {
  RunMarks bold;
  bold.bold = true;
  RunMarks size28;
  size28.sz_half_pt = 28;
  struct Case {
    std::string_view name;
    std::string body;
    std::uint32_t offset;
    std::string text;
    RunMarks marks;
    std::string expected;  // body after typing
  };
  const Case cases[] = {
      {"bold in the middle of a plain run", paras_xml({"abcd"}), 2, "x", bold,
       R"(<w:p><w:r><w:t xml:space="preserve">ab</w:t></w:r><w:r><w:rPr><w:b/></w:rPr><w:t xml:space="preserve">x</w:t></w:r>)"
       R"(<w:r><w:t xml:space="preserve">cd</w:t></w:r></w:p>)"},
      {"empty paragraph takes the mark's properties", R"(<w:p><w:pPr><w:rPr><w:i/></w:rPr></w:pPr></w:p>)", 0, "x",
       bold,
       R"(<w:p><w:pPr><w:rPr><w:i/></w:rPr></w:pPr><w:r><w:rPr><w:b/><w:i/></w:rPr><w:t xml:space="preserve">x</w:t></w:r></w:p>)"},
      {"a tab inside the typed text", paras_xml({"ab"}), 2, "x\ty", bold,
       R"(<w:p><w:r><w:t>ab</w:t></w:r><w:r><w:rPr><w:b/></w:rPr><w:t xml:space="preserve">x</w:t><w:tab/>)"
       R"(<w:t xml:space="preserve">y</w:t></w:r></w:p>)"},
      {"size over an inherited size", R"(<w:p><w:r><w:rPr><w:sz w:val="22"/></w:rPr><w:t>ab</w:t></w:r></w:p>)", 1, "x",
       size28,
       R"(<w:p><w:r><w:rPr><w:sz w:val="22"/></w:rPr><w:t xml:space="preserve">a</w:t></w:r>)"
       R"(<w:r><w:rPr><w:sz w:val="28"/><w:szCs w:val="28"/></w:rPr><w:t xml:space="preserve">x</w:t></w:r>)"
       R"(<w:r><w:rPr><w:sz w:val="22"/></w:rPr><w:t xml:space="preserve">b</w:t></w:r></w:p>)"},
      {"empty marks type plainly", paras_xml({"ab"}), 1, "x", RunMarks{}, R"(<w:p><w:r><w:t>axb</w:t></w:r></w:p>)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto doc = open_body(c.body);
    const std::string source = doc.serialize();
    ASSERT_TRUE(doc.insert_text_with_marks(0, c.offset, c.text, c.marks));
    EXPECT_EQ(body_of(doc.serialize()), c.expected);
    ASSERT_TRUE(doc.undo());
    EXPECT_EQ(doc.serialize(), source);
  }

  // Refused inputs: empty text, a zero-width space, a byte order mark, a control character, a
  // newline, offset 5 past "abcd", the missing paragraph 1 and a colour that is not hexadecimal.
  auto doc = open_body(paras_xml({"abcd"}));
  const DocSnapshot before(doc);
  for (const std::string text : {"", "a\u200Bb", "\uFEFF", "a\x01", "\n"})
    EXPECT_FALSE(doc.insert_text_with_marks(0, 0, text, bold)) << text;
  EXPECT_FALSE(doc.insert_text_with_marks(0, 5, "x", bold));
  EXPECT_FALSE(doc.insert_text_with_marks(1, 0, "x", bold));
  RunMarks bad;
  bad.color = "red";
  EXPECT_FALSE(doc.insert_text_with_marks(0, 0, "x", bad));
  EXPECT_EQ(DocSnapshot(doc), before);

  // Typing twice: two runs with equal properties, two steps.
  ASSERT_TRUE(doc.insert_text_with_marks(0, 4, "x", bold));
  ASSERT_TRUE(doc.insert_text_with_marks(0, 5, "y", bold));
  EXPECT_EQ(dump(doc.para_node(0)->value.items), "r(abcd)rb(x)rb(y)");
  EXPECT_EQ(doc.undo_len(), 2u);
}

// Direct `pPr` values are read as strings. A hanging indent is reported as a negated first-line
// indent (360 gives "-360", -360 gives "360"), unless `firstLine` is present, which wins. `w:jc
// "justify"` and `w:ind w:start` are not read. Paragraph index 3 is the cell paragraph, and index
// 6 does not exist.
TEST(ParaAttrs, DirectAttributes) {
  auto doc = open_body(
      R"(<w:p><w:pPr><w:pStyle w:val="List"/><w:numPr><w:ilvl w:val="1"/><w:numId w:val="4"/></w:numPr>)"
      R"(<w:spacing w:before="120" w:after="60" w:line="276" w:lineRule="auto"/><w:ind w:left="720" w:right="10" w:hanging="360"/>)"
      R"(<w:jc w:val="both"/></w:pPr></w:p>)"
      R"(<w:p><w:pPr><w:ind w:firstLine="200" w:hanging="360"/><w:jc w:val="justify"/></w:pPr></w:p>)"
      R"(<w:p><w:pPr><w:ind w:start="720"/></w:pPr></w:p>)"
      R"(<w:tbl><w:tr><w:tc><w:p/></w:tc></w:tr></w:tbl>)"
      R"(<w:p><w:pPr><w:ind w:hanging="-360"/></w:pPr></w:p><w:p><w:pPr><w:ind w:hanging="0"/></w:pPr></w:p>)");
  const auto a = doc.para_attrs_direct(0);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->style, "List");
  EXPECT_EQ(a->jc, marks::Jc::Both);
  EXPECT_EQ(a->line, "276");
  EXPECT_EQ(a->line_rule, "auto");
  EXPECT_EQ(a->space_before, "120");
  EXPECT_EQ(a->space_after, "60");
  EXPECT_EQ(a->ind_left, "720");
  EXPECT_EQ(a->ind_right, "10");
  EXPECT_EQ(a->ind_first_line, "-360");  // never "--360"
  EXPECT_EQ(a->ind_hanging, "360");
  EXPECT_EQ(a->num_id, "4");
  EXPECT_EQ(a->ilvl, "1");
  const auto b = doc.para_attrs_direct(1);
  EXPECT_EQ(b->ind_first_line, "200");
  EXPECT_EQ(b->jc, std::nullopt);
  EXPECT_EQ(doc.para_attrs_direct(2)->ind_left, std::nullopt);  // kept verbatim
  EXPECT_EQ(doc.para_attrs_direct(4)->ind_first_line, "360");
  EXPECT_EQ(doc.para_attrs_direct(5)->ind_first_line, "0");
  EXPECT_EQ(doc.para_attrs_direct(6), std::nullopt);
  // A fresh paragraph has no `pPr` values, so all fields are empty.
  EXPECT_EQ(para_attrs::ParaAttrsRead::of(new_para("x")), para_attrs::ParaAttrsRead{});

  // Paragraphs inside a deleted table are not counted.
  const auto& table = std::get<Node<m::Table>>(body_item(doc, 3));
  doc.set_object_deleted(3, table.id, true);
  doc.rebuild_slots();
  EXPECT_EQ(doc.para_attrs_direct(3)->ind_first_line, "360");
  EXPECT_EQ(doc.para_attrs_direct(5), std::nullopt);

  // The printed form lists every field, unset ones as `None`.
  EXPECT_EQ(fmt::format("{}", *doc.para_attrs_direct(1)),
            R"(ParaAttrsRead { style: None, jc: None, line: None, line_rule: None, space_before: None, )"
            R"(space_after: None, ind_left: None, ind_first_line: Some("200"), num_id: None, ilvl: None, )"
            R"(ind_right: None, ind_hanging: Some("360") })");
}

// A heading id is "Heading" followed by a number with an optional "+" and leading zeros, in 1..6.
// Matching is case-sensitive, and spaces, signs with no digits and trailing characters are
// rejected. 256 is refused rather than wrapped to 0.
TEST(HeadingLevel, ParseStyleId) {
  struct Case {
    std::string_view id;
    std::optional<std::uint8_t> level;
  };
  const Case cases[] = {
      {"Heading1", 1}, {"Heading+1", 1}, {"Heading01", 1}, {"Heading6", 6},     {"Heading", std::nullopt},
      {"Heading0", std::nullopt},        {"Heading7", std::nullopt},           {"Heading-1", std::nullopt},
      {"Heading+", std::nullopt},        {"Heading1a", std::nullopt},          {"heading1", std::nullopt},
      {"Heading256", std::nullopt},      {"Heading 1", std::nullopt},          {"Heading-", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const auto level = para_attrs::HeadingLevel::parse_style_id(c.id);
    ASSERT_EQ(level.has_value(), c.level.has_value());
    if (level) {
      EXPECT_EQ(level->get(), *c.level);
    }
  }
  // Checks every `uint8` value: `from` gives a level exactly for 1 through 6.
  for (int n = 0; n < 256; ++n)
    EXPECT_EQ(para_attrs::HeadingLevel::from(static_cast<std::uint8_t>(n)).has_value(), n >= 1 && n <= 6) << n;
}

}  // namespace
}  // namespace kivo_doc::testing
