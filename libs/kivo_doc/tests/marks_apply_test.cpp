// Applying run marks to selections and to empty paragraph marks: the XML written,
// kept elements replaced, refusals, undo, and deleted tables inside a selection.
#include "marks_fixture.h"

namespace kivo_doc::testing {
namespace {

using marks::RunMarks;

// Returns marks with only `bold` set. `bold(false)` is an explicit off value, which the "off
// values" case shows is written as `w:val="0"`. A default `RunMarks` carries no bold at all.
RunMarks bold(bool on = true) {
  RunMarks m;
  m.bold = on;
  return m;
}

// Each case applies marks between an anchor and a focus. It then checks the written body, that the
// text is unchanged, that there is exactly one undo step, a byte-exact undo and a redo that
// reproduces the edit.
TEST(ApplyRunMarks, WrittenXml) {
  struct Case {
    std::string_view name;
    std::string body;
    // `ap`/`ao` are the anchor's paragraph index and character offset, and `fp`/`fo` are the
    // focus's. The focus may come before the anchor.
    std::uint64_t ap;
    std::uint32_t ao;
    std::uint64_t fp;
    std::uint32_t fo;
    RunMarks marks;
    std::string expected;  // the body after the edit
  };
  // Each field is set to its off value rather than left unset, so the expected XML shows `w:b
  // w:val="0"`, `w:u w:val="none"` and `w:vertAlign w:val="baseline"`.
  RunMarks off;
  off.bold = false;
  off.underline = false;
  off.vert_align = marks::VertAlign::Baseline;
  RunMarks size;
  size.sz_half_pt = 22;
  RunMarks red;
  red.color = "FF0000";
  RunMarks arial;
  arial.font = "Arial";
  RunMarks fill;
  fill.shd_fill = "FFFF00";
  RunMarks underline;
  underline.underline = true;
  RunMarks strike_off;
  strike_off.strike = false;
  // Unlike `strike_off`, these marks delete an existing `w:strike` instead of writing `w:val="0"`.
  // The "strike off removing" case shows the run left with an empty `<w:rPr/>`.
  RunMarks strike_removed = marks::checkbox_strike_marks(false);
  // Cut runs get `xml:space="preserve"` on every piece, while runs covered whole keep their `w:t`
  // as it was. The paragraph mark's `pPr/rPr` gets the marks only when the selection covers the
  // paragraph's whole text: "ab" over 0..2 does, but "abc" over 0..2 or "ab" over 0..1 does not.
  // Kept elements such as a themed colour, theme fonts or a `sz` with an extra attribute are
  // rewritten whole, except the `eastAsia` and `hint` attributes of `rFonts`.
  const Case cases[] = {
      {"bold in the middle of one run", R"(<w:p><w:r><w:rPr><w:i/></w:rPr><w:t>abcdefg</w:t></w:r></w:p>)", 0, 2, 0, 5,
       bold(),
       R"(<w:p><w:r><w:rPr><w:i/></w:rPr><w:t xml:space="preserve">ab</w:t></w:r>)"
       R"(<w:r><w:rPr><w:b/><w:i/></w:rPr><w:t xml:space="preserve">cde</w:t></w:r>)"
       R"(<w:r><w:rPr><w:i/></w:rPr><w:t xml:space="preserve">fg</w:t></w:r></w:p>)"},
      {"focus before anchor", R"(<w:p><w:r><w:t>abcdefg</w:t></w:r></w:p>)", 0, 5, 0, 2, bold(),
       R"(<w:p><w:r><w:t xml:space="preserve">ab</w:t></w:r><w:r><w:rPr><w:b/></w:rPr><w:t xml:space="preserve">cde</w:t></w:r>)"
       R"(<w:r><w:t xml:space="preserve">fg</w:t></w:r></w:p>)"},
      {"off values", R"(<w:p><w:r><w:t>ab</w:t></w:r><w:r><w:t>c</w:t></w:r></w:p>)", 0, 0, 0, 2, off,
       R"(<w:p><w:r><w:rPr><w:b w:val="0"/><w:u w:val="none"/><w:vertAlign w:val="baseline"/></w:rPr><w:t>ab</w:t></w:r>)"
       R"(<w:r><w:t>c</w:t></w:r></w:p>)"},
      {"whole paragraph marks the paragraph mark", R"(<w:p><w:r><w:t>ab</w:t></w:r></w:p>)", 0, 0, 0, 2, size,
       R"(<w:p><w:pPr><w:rPr><w:sz w:val="22"/><w:szCs w:val="22"/></w:rPr></w:pPr>)"
       R"(<w:r><w:rPr><w:sz w:val="22"/><w:szCs w:val="22"/></w:rPr><w:t>ab</w:t></w:r></w:p>)"},
      {"one character short leaves the mark", R"(<w:p><w:r><w:t>ab</w:t></w:r></w:p>)", 0, 0, 0, 1, bold(),
       R"(<w:p><w:r><w:rPr><w:b/></w:rPr><w:t xml:space="preserve">a</w:t></w:r><w:r><w:t xml:space="preserve">b</w:t></w:r></w:p>)"},
      {"themed colour replaced by a typed colour",
       R"(<w:p><w:r><w:rPr><w:b/><w:color w:val="1F3864" w:themeColor="accent1"/></w:rPr><w:t>ab</w:t></w:r></w:p>)", 0, 0,
       0, 2, red,
       R"(<w:p><w:pPr><w:rPr><w:color w:val="FF0000"/></w:rPr></w:pPr>)"
       R"(<w:r><w:rPr><w:b/><w:color w:val="FF0000"/></w:rPr><w:t>ab</w:t></w:r></w:p>)"},
      {"theme fonts replaced, eastAsia and hint kept",
       R"(<w:p><w:r><w:rPr><w:rFonts w:asciiTheme="minorHAnsi" w:eastAsia="SimSun" w:hint="eastAsia"/><w:i/></w:rPr>)"
       R"(<w:t>ab</w:t></w:r><w:r><w:t>c</w:t></w:r></w:p>)",
       0, 0, 0, 2, arial,
       R"(<w:p><w:r><w:rPr><w:rFonts w:ascii="Arial" w:eastAsia="SimSun" w:hAnsi="Arial" w:cs="Arial" w:hint="eastAsia"/>)"
       R"(<w:i/></w:rPr><w:t>ab</w:t></w:r><w:r><w:t>c</w:t></w:r></w:p>)"},
      {"bold leaves a kept colour alone",
       R"(<w:p><w:r><w:rPr><w:color w:val="1F3864" w:themeColor="accent1"/></w:rPr><w:t>ab</w:t></w:r><w:r><w:t>c</w:t></w:r></w:p>)",
       0, 0, 0, 2, bold(),
       R"(<w:p><w:r><w:rPr><w:b/><w:color w:val="1F3864" w:themeColor="accent1"/></w:rPr><w:t>ab</w:t></w:r>)"
       R"(<w:r><w:t>c</w:t></w:r></w:p>)"},
      {"kept sz and szCs replaced alike",
       R"(<w:p><w:r><w:rPr><w:sz w:val="20" w:x="1"/><w:szCs w:val="20" w:x="1"/></w:rPr><w:t>ab</w:t></w:r><w:r><w:t>c</w:t></w:r></w:p>)",
       0, 0, 0, 2, size,
       R"(<w:p><w:r><w:rPr><w:sz w:val="22"/><w:szCs w:val="22"/></w:rPr><w:t>ab</w:t></w:r><w:r><w:t>c</w:t></w:r></w:p>)"},
      {"kept element outside the selection stays",
       R"(<w:p><w:r><w:t>ab</w:t></w:r><w:r><w:rPr><w:color w:val="1F3864" w:themeColor="accent1"/></w:rPr><w:t>c</w:t></w:r></w:p>)",
       0, 0, 0, 2, red,
       R"(<w:p><w:r><w:rPr><w:color w:val="FF0000"/></w:rPr><w:t>ab</w:t></w:r>)"
       R"(<w:r><w:rPr><w:color w:val="1F3864" w:themeColor="accent1"/></w:rPr><w:t>c</w:t></w:r></w:p>)"},
      {"paragraph mark's kept underline replaced",
       R"(<w:p><w:pPr><w:rPr><w:u w:val="single" w:color="FF0000"/></w:rPr></w:pPr><w:r><w:t>ab</w:t></w:r></w:p>)", 0, 0,
       0, 2, underline,
       R"(<w:p><w:pPr><w:rPr><w:u w:val="single"/></w:rPr></w:pPr><w:r><w:rPr><w:u w:val="single"/></w:rPr><w:t>ab</w:t></w:r></w:p>)"},
      {"shading", R"(<w:p><w:r><w:t>ab</w:t></w:r><w:r><w:t>c</w:t></w:r></w:p>)", 0, 0, 0, 2, fill,
       R"(<w:p><w:r><w:rPr><w:shd w:val="clear" w:color="auto" w:fill="FFFF00"/></w:rPr><w:t>ab</w:t></w:r><w:r><w:t>c</w:t></w:r></w:p>)"},
      {"strike off is written", R"(<w:p><w:r><w:rPr><w:strike/></w:rPr><w:t>ab</w:t></w:r><w:r><w:t>c</w:t></w:r></w:p>)", 0, 0,
       0, 2, strike_off,
       R"(<w:p><w:r><w:rPr><w:strike w:val="0"/></w:rPr><w:t>ab</w:t></w:r><w:r><w:t>c</w:t></w:r></w:p>)"},
      {"strike off removing leaves a source rPr empty",
       R"(<w:p><w:r><w:rPr><w:strike/></w:rPr><w:t>ab</w:t></w:r><w:r><w:t>c</w:t></w:r></w:p>)", 0, 0, 0, 2, strike_removed,
       R"(<w:p><w:r><w:rPr/><w:t>ab</w:t></w:r><w:r><w:t>c</w:t></w:r></w:p>)"},
      {"runs in a hyperlink are cut and patched",
       R"(<w:p><w:hyperlink w:anchor="x"><w:r><w:t>abcd</w:t></w:r></w:hyperlink></w:p>)", 0, 1, 0, 3, bold(),
       R"(<w:p><w:hyperlink w:anchor="x"><w:r><w:t xml:space="preserve">a</w:t></w:r>)"
       R"(<w:r><w:rPr><w:b/></w:rPr><w:t xml:space="preserve">bc</w:t></w:r><w:r><w:t xml:space="preserve">d</w:t></w:r></w:hyperlink></w:p>)"},
      {"every empty paragraph of a span gets the mark",
       R"(<w:p><w:r><w:t>ab</w:t></w:r></w:p><w:p/><w:p><w:r><w:t>cd</w:t></w:r></w:p>)", 0, 1, 2, 1, bold(),
       R"(<w:p><w:r><w:t xml:space="preserve">a</w:t></w:r><w:r><w:rPr><w:b/></w:rPr><w:t xml:space="preserve">b</w:t></w:r></w:p>)"
       R"(<w:p><w:pPr><w:rPr><w:b/></w:rPr></w:pPr></w:p>)"
       R"(<w:p><w:r><w:rPr><w:b/></w:rPr><w:t xml:space="preserve">c</w:t></w:r><w:r><w:t xml:space="preserve">d</w:t></w:r></w:p>)"},
      {"caret in an empty paragraph marks only the mark", R"(<w:p><w:pPr><w:jc w:val="center"/></w:pPr></w:p>)", 0, 0, 0,
       0, bold(), R"(<w:p><w:pPr><w:jc w:val="center"/><w:rPr><w:b/></w:rPr></w:pPr></w:p>)"},
  };
  // `SCOPED_TRACE` labels any failure with the case name, since all cases run in one test.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto doc = open_body(c.body);
    // The source is captured before the edit so that undo can be checked byte for byte, not just
    // for equivalent XML.
    const std::string source = doc.serialize();
    const auto texts = all_texts(doc);
    ASSERT_TRUE(doc.apply_run_marks(c.ap, c.ao, c.fp, c.fo, c.marks));
    EXPECT_EQ(body_of(doc.serialize()), c.expected);
    EXPECT_EQ(all_texts(doc), texts);  // no character added or removed
    // One step covers the whole edit, even when several runs are split and the paragraph mark is
    // patched as well.
    EXPECT_EQ(doc.undo_len(), 1u);
    ASSERT_TRUE(doc.undo());
    // Undo must give back the exact serialised bytes.
    EXPECT_EQ(doc.serialize(), source);
    // Redo must rebuild the same body as the first application.
    ASSERT_TRUE(doc.redo());
    EXPECT_EQ(body_of(doc.serialize()), c.expected);
  }
}

// The footnote reference run holds no characters, so the selection 0..2 covers "a", the reference
// and "b".
TEST(ApplyRunMarks, ChecksAndDrawingsInsideTheSelectionAreUntouched) {
  auto doc = open_body(
      R"(<w:p><w:r><w:t>a</w:t></w:r><w:r><w:footnoteReference w:id="1"/></w:r><w:r><w:t>b</w:t></w:r></w:p>)");
  // The offsets 0..2 span both characters, which is the paragraph's whole text length, so the
  // paragraph mark is marked too.
  ASSERT_TRUE(doc.apply_run_marks(0, 0, 0, 2, bold()));
  // The zero-length run between the two characters is patched as part of the middle,
  // the characters' runs get bold.
  const auto body = body_of(doc.serialize());
  // All three runs carry `w:b`, and `pPr` gains an `rPr` because the whole paragraph was selected.
  EXPECT_EQ(body,
            R"(<w:p><w:pPr><w:rPr><w:b/></w:rPr></w:pPr><w:r><w:rPr><w:b/></w:rPr><w:t>a</w:t></w:r>)"
            R"(<w:r><w:rPr><w:b/></w:rPr><w:footnoteReference w:id="1"/></w:r><w:r><w:rPr><w:b/></w:rPr><w:t>b</w:t></w:r></w:p>)");
}

// Each refused call must return false and leave the revision, the undo length and the serialised
// bytes as they were, which `DocSnapshot` compares.
TEST(ApplyRunMarks, Refusals) {
  RunMarks empty_marks;
  empty_marks.strike_off_removes = true;  // does not count
  struct Case {
    std::string_view name;
    std::uint64_t ap;
    std::uint32_t ao;
    std::uint64_t fp;
    std::uint32_t fo;
    RunMarks marks;
  };
  // Builds marks with a single field set by `set`, so each value case below varies exactly one
  // property.
  auto with = [](auto set) {
    RunMarks m;
    set(m);
    return m;
  };
  // Against the document built below (paragraph 0 "abc", paragraph 1 empty, paragraph 2 inside a
  // table cell): a caret is refused except at offset 0 of an empty paragraph. Ends past a
  // paragraph's length or past the last paragraph are refused, and so is a span from the body into
  // a cell. Sizes must lie in 1..3276 half points, colours and fills must be exactly six
  // hexadecimal digits, and fonts must be non-empty UTF-8 without control characters.
  const Case cases[] = {
      {"empty marks", 0, 0, 0, 2, empty_marks},
      {"caret in a paragraph with text", 0, 1, 0, 1, bold()},
      {"caret at the start of a paragraph with text", 0, 0, 0, 0, bold()},
      {"caret in an empty paragraph past its start", 1, 1, 1, 1, bold()},
      {"end past the paragraph", 0, 0, 0, 4, bold()},
      {"end past the last paragraph", 0, 0, 3, 0, bold()},
      {"ends in the body and a cell", 0, 0, 2, 1, bold()},
      {"size 0", 0, 0, 0, 2, with([](RunMarks& m) { m.sz_half_pt = 0; })},
      {"size 3277", 0, 0, 0, 2, with([](RunMarks& m) { m.sz_half_pt = 3277; })},
      {"font with a control character", 0, 0, 0, 2, with([](RunMarks& m) { m.font = "Ari\x01l"; })},
      {"empty font", 0, 0, 0, 2, with([](RunMarks& m) { m.font = ""; })},
      {"font not UTF-8", 0, 0, 0, 2, with([](RunMarks& m) { m.font = "A\xC3"; })},
      {"colour of four digits", 0, 0, 0, 2, with([](RunMarks& m) { m.color = "FF00"; })},
      {"colour not hexadecimal", 0, 0, 0, 2, with([](RunMarks& m) { m.color = "GG0000"; })},
      {"colour with markup", 0, 0, 0, 2, with([](RunMarks& m) { m.color = "\"/><x"; })},
      {"fill of seven digits", 0, 0, 0, 2, with([](RunMarks& m) { m.shd_fill = "FF00001"; })},
  };
  // Paragraph indices run 0 "abc", 1 the empty paragraph, 2 the cell paragraph.
  auto doc = open_body(paras_xml({"abc"}) + "<w:p/>" +
                       R"(<w:tbl><w:tr><w:tc><w:p><w:r><w:t>cell</w:t></w:r></w:p></w:tc></w:tr></w:tbl>)");
  // One snapshot serves every case, because a refusal must change nothing.
  const DocSnapshot before(doc);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(doc.apply_run_marks(c.ap, c.ao, c.fp, c.fo, c.marks));
    // A refusal that still recorded a step or bumped the revision would fail here.
    EXPECT_EQ(DocSnapshot(doc), before);
  }
  // The extremes of the allowed values are written.
  EXPECT_TRUE(doc.apply_run_marks(0, 0, 0, 1, with([](RunMarks& m) {
    // 3276 is the largest size accepted, one below the refused 3277. `"auto"` is accepted as a
    // colour, and lowercase hex is accepted as a fill.
    m.sz_half_pt = 3276;
    m.color = "auto";
    m.shd_fill = "abcdef";
  })));
  // A selection that only crosses a paragraph boundary still records a step.
  EXPECT_TRUE(doc.apply_run_marks(0, 3, 1, 0, bold()));
  // Two steps: the extremes edit above and the boundary-only selection.
  EXPECT_EQ(doc.undo_len(), 2u);
}

// Body item 1 is the table, so the slots are body paragraph, table and body paragraph.
TEST(ApplyRunMarks, DeletedTableInsideTheSelection) {
  // A deleted table between the ends must not shift which characters get the
  // mark, and must not be edited.
  auto doc = open_body(paras_xml({"abcd"}) +
                       R"(<w:tbl><w:tr><w:tc><w:p><w:r><w:t>cell</w:t></w:r></w:p></w:tc></w:tr></w:tbl>)" +
                       paras_xml({"efgh"}));
  // Slot 1 is the table, which is marked deleted below.
  const auto& table = std::get<Node<m::Table>>(body_item(doc, 1));
  doc.set_object_deleted(1, table.id, true);  // its slot stays, no longer live
  // The deleted cell's text no longer shows, so paragraph index 1 now names "efgh".
  ASSERT_EQ(all_texts(doc), "abcd|efgh");
  ASSERT_EQ(doc.slots().size(), 3u);
  ASSERT_FALSE(doc.slot_live(1));
  // Copied so that the cell's paragraphs can be compared untouched after the edits.
  const auto cell_before = doc.slots()[1].paras;
  // Selects "bcd" in paragraph 0 through "ef" in paragraph 1, skipping the deleted slot between
  // them.
  ASSERT_TRUE(doc.apply_run_marks(0, 1, 1, 2, bold()));
  // `dump` writes `r(...)` for a plain run and `rb(...)` for a bold one.
  auto dump_para = [&](std::uint64_t p) { return dump(doc.para_node(p)->value.items); };
  EXPECT_EQ(dump_para(0), "r(a)rb(bcd)");
  EXPECT_EQ(dump_para(1), "rb(ef)r(gh)");
  EXPECT_EQ(doc.slots()[1].paras, cell_before);
  // Exactly 2 runs over 2 paragraphs are read back as bold, so the cell's "cell" run is not
  // counted.
  const auto state = doc.marks_in(0, 1, 1, 2, direct_facts);
  EXPECT_EQ(state.bold, marks::state::MarkTri::On);
  EXPECT_EQ(state.runs, 2u);
  EXPECT_EQ(state.paras, 2u);
  // The checklist over the same selection gives the two live paragraphs a checkbox each.
  ASSERT_TRUE(doc.toggle_checkbox_range(0, 1, 1, 2));
  // One flag per live paragraph. Had the deleted cell been counted, the second flag would belong
  // to it.
  EXPECT_EQ(doc.checkbox_flags(0, 1), (std::vector<bool>{true, true}));
  EXPECT_EQ(doc.slots()[1].paras, cell_before);
}

}  // namespace
}  // namespace kivo_doc::testing
