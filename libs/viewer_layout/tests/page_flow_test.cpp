// Section geometry, header and footer claims, lines across pages and the page
// flow driver.
#include <gtest/gtest.h>

#include "kivo_doc/edit_doc.h"
#include "layout_fixture.h"
#include "viewer_layout/hf_claim.h"
#include "viewer_layout/page_flow.h"

namespace viewer::layout {
namespace {

using line::out::LineOut;
using test::Doc;

// Lays out the whole body with no header or footer parts.
Laid lay(const Doc& d, Engine& engine) {
  return cursor_page::layout_inner(d.doc.value, *d.tree, engine, hf_parts::HfParts{}, std::nullopt);
}

TEST(SectGeo, ReadsSizesMarginsReferencesAndType) {
  struct Case {
    const char* name;
    const char* xml;
    sect::SectGeo want;
  };
  // Each expected geometry is the default with one field changed.
  sect::SectGeo dflt;
  sect::SectGeo narrow = dflt;
  narrow.page_w = 144.0f;
  sect::SectGeo spaced = dflt;
  spaced.margin_top = 1134.0f;
  sect::SectGeo refs = dflt;
  refs.header_rid = "rH";
  refs.footer_rid = "rF2";
  sect::SectGeo cont = dflt;
  cont.continuous = true;
  // A width of 100 is raised to 144. A width of 40000 and a negative margin leave the default.
  // Spaces around a number are trimmed. evenPage leaves continuous false. The first-page reference
  // is not taken, and of several default references the later wins, giving rH and rF2.
  const Case cases[] = {
      {"empty", "<w:sectPr/>", dflt},
      {"width below the floor", R"(<w:sectPr><w:pgSz w:w="100"/></w:sectPr>)", narrow},
      {"width above 22 inches", R"(<w:sectPr><w:pgSz w:w="40000"/></w:sectPr>)", dflt},
      {"negative top margin", R"(<w:sectPr><w:pgMar w:top="-720"/></w:sectPr>)", dflt},
      {"spaces around a margin", R"(<w:sectPr><w:pgMar w:top=" 1134 "/></w:sectPr>)", spaced},
      {"evenPage", R"(<w:sectPr><w:type w:val="evenPage"/></w:sectPr>)", dflt},
      {"continuous", R"(<w:sectPr><w:type w:val="continuous"/></w:sectPr>)", cont},
      {"references",
       R"(<w:sectPr><w:headerReference w:type="first" r:id="rX"/><w:headerReference r:id="rY"/>)"
       R"(<w:headerReference w:type="default" r:id="rH"/><w:footerReference w:type="default" r:id="rF1"/>)"
       R"(<w:footerReference w:type="default" r:id="rF2"/></w:sectPr>)",
       refs},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Doc d(c.xml);
    // The only body item must be the section properties node.
    const auto& item = d.doc.value.body->value.items.at(0).second;
    const auto* sp = std::get_if<kivo_xmltree::node::Node<kivo_wml::model::SectPr>>(&item);
    ASSERT_NE(sp, nullptr);
    EXPECT_EQ(sect::sect_geo_typed(*d.tree, *sp), c.want);
  }
}

TEST(HfClaim, ContentControlsAreUnwrappedWhateverThePrefix) {
  struct Case {
    const char* in;
    const char* want;
  };
  // sdt, sdtPr and sdtContent tags are removed by local name, with any prefix or none. An sdtPr
  // that is never closed stops the removal after the opening sdt tag. An sdt tag with attributes
  // stays, though its closing tag is still removed.
  const Case cases[] = {
      {"<w:sdt><w:sdtPr><w:id/></w:sdtPr><w:sdtContent><w:p/></w:sdtContent></w:sdt>", "<w:p/>"},
      {"<x:sdt><x:sdtPr><x:id/></x:sdtPr><x:sdtContent><x:p/></x:sdtContent></x:sdt>", "<x:p/>"},
      {"<sdt><sdtPr/><sdtContent><p/></sdtContent></sdt>", "<p/>"},
      // A property element never closed: the removal ends, nothing else is lost.
      {"<w:sdt><w:sdtPr><w:id/><w:p/>", "<w:sdtPr><w:id/><w:p/>"},
      // Tags with attributes stay as written.
      {"<w:sdt w:x=\"1\"><w:p/></w:sdt>", "<w:sdt w:x=\"1\"><w:p/>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(hf_claim::unwrap_content_controls(c.in), c.want);
  }
}

// Wraps body in a root element of the given name that carries the test namespaces, as a header or
// footer part would.
std::string hf_part(std::string_view root, std::string_view body) {
  return "<w:" + std::string(root) + std::string(test::kNamespaces) + ">" + std::string(body) + "</w:" +
         std::string(root) + ">";
}

// One line of "H", exactly height tall, with no space before or after, so a part holding only it
// measures height.
std::string exact_para(int height) {
  return R"(<w:p><w:pPr><w:spacing w:before="0" w:after="0" w:line=")" + std::to_string(height) +
         R"(" w:lineRule="exact"/></w:pPr><w:r><w:t>H</w:t></w:r></w:p>)";
}

TEST(HfClaim, HeaderAndFooterHeightsMoveTheTextArea) {
  KIVO_NEED_FONTS();
  Engine engine;
  struct Case {
    const char* name;
    std::optional<int> header, footer;
    float top, bottom;
  };
  // With the default section the text area runs from 1440 to 15398. A header of 900 moves the top
  // to 720 + 900 = 1620 only because that passes 1440, and 500 does not. A footer of 1000 lifts
  // the bottom to 16838 − 720 − 1000 = 15118, and 600 does not.
  const Case cases[] = {
      {"header 900", 900, std::nullopt, 1620.0f, 15398.0f},
      {"header 500", 500, std::nullopt, 1440.0f, 15398.0f},
      {"footer 600", std::nullopt, 600, 1440.0f, 15398.0f},
      {"footer 1000", std::nullopt, 1000, 1440.0f, 15118.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hf_parts::PartBytes h, f;
    if (c.header) h = std::make_shared<const std::string>(hf_part("hdr", exact_para(*c.header)));
    if (c.footer) f = std::make_shared<const std::string>(hf_part("ftr", exact_para(*c.footer)));
    const auto [top, bottom] = cursor_page::text_area(engine, sect::SectGeo{}, h, f);
    EXPECT_FLOAT_EQ(top, c.top);
    EXPECT_FLOAT_EQ(bottom, c.bottom);
  }
  // Broken parts and framed paragraphs claim nothing; a content control does not hide its paragraph.
  EXPECT_EQ(hf_claim::hf_content_height(engine, hf_part("hdr", "<w:p>"), 9000.0f).first, 0.0f);
  EXPECT_EQ(hf_claim::hf_content_height(engine, "\xff<w:hdr></w:hdr>", 9000.0f).first, 0.0f);
  EXPECT_EQ(hf_claim::hf_content_height(
                engine, hf_part("hdr", R"(<w:p><w:pPr><w:framePr w:w="100"/></w:pPr><w:r><w:t>F</w:t></w:r></w:p>)"),
                9000.0f)
                .first,
            0.0f);
  EXPECT_FLOAT_EQ(hf_claim::hf_content_height(
                      engine, hf_part("hdr", "<w:sdt><w:sdtPr><w:id w:val=\"1\"/></w:sdtPr><w:sdtContent>" +
                                                 exact_para(700) + "</w:sdtContent></w:sdt>"),
                      9000.0f)
                      .first,
                  700.0f);
}

// Lines of a given height, the last one marked.
std::vector<LineOut> lines_of(std::size_t n, float h) {
  // Line i has one item "w" over offsets i..i+1 and a baseline at 0.8 of its height.
  std::vector<LineOut> v(n);
  for (std::size_t i = 0; i < n; ++i) {
    v[i].height = h;
    v[i].baseline = h * 0.8f;
    v[i].start = v[i].end = static_cast<std::uint32_t>(i);
    line::out::LineItem it;
    it.text = "w";
    it.start = static_cast<std::uint32_t>(i);
    it.end = static_cast<std::uint32_t>(i + 1);
    v[i].items.push_back(it);
  }
  if (n > 0) v.back().last = true;
  return v;
}

// Page 0 runs from 1000 to 3000. pages, cursor, carets and markers persist across place calls.
struct Placing {
  std::vector<Page> pages{1};
  cursor_page::Cursor cursor = cursor_page::Cursor::start(1000.0f, 3000.0f);
  std::vector<CaretLine> carets;
  std::vector<std::tuple<std::uint64_t, std::uint64_t, MarkerRun>> markers;

  // Lines per page after placing.
  std::vector<std::size_t> place(const std::vector<LineOut>& lines, bool widow, std::vector<float> reserve = {},
                                 float separator = 0.0f) {
    // With no reserve given, no line reserves footnote space.
    if (reserve.empty()) reserve.assign(lines.size(), 0.0f);
    para_flow::LinePlace lp{para_flow::LinePitch(std::nullopt, std::nullopt), widow, false, 7, "left", 0, 9000, 0,
                            nullptr};
    para_flow::place_lines(lines, reserve, separator, lp, pages, cursor, carets, markers);
    std::vector<std::size_t> per(pages.size(), 0);
    // Counts caret lines per page. at throws if a caret names a page that was never added.
    for (const CaretLine& c : carets) per.at(c.page) += 1;
    return per;
  }
};

TEST(LinesAcrossPages, WidowControlKeepsTwoLinesTogether) {
  struct Case {
    const char* name;
    float y;  // start on page 0 (top 1000, bottom 3000, lines 200)
    bool widow;
    std::vector<std::size_t> want;
  };
  // From 2200, four lines of 200 fit before 3000. Widow control won't leave one line alone on the
  // next page, so it sends two. From 2800 only one line fits, and that lone first line is moved as
  // well.
  const Case cases[] = {
      {"room for four, widow control: 3 + 2", 2200.0f, true, {3, 2}},
      {"room for four, no widow control: 4 + 1", 2200.0f, false, {4, 1}},
      {"room for one, widow control: all move", 2800.0f, true, {0, 5}},
      {"all fit", 1000.0f, true, {5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Placing p;
    p.cursor.y = c.y;
    p.cursor.at_top = false;
    EXPECT_EQ(p.place(lines_of(5, 200.0f), c.widow), c.want);
  }
}

TEST(LinesAcrossPages, ALongParagraphLosesNoLine) {
  // Pages hold one line each: every line still gets placed, in order.
  Placing p;
  // Each page holds one line of 200 (1000..1250). Starting at 1100 leaves only 150, so page 0 gets
  // no line and each line lands on its own page.
  p.cursor = cursor_page::Cursor::start(1000.0f, 1250.0f);
  p.cursor.y = 1100.0f;
  p.cursor.at_top = false;
  const auto per = p.place(lines_of(40, 200.0f), true);
  EXPECT_EQ(p.carets.size(), 40u);
  for (std::size_t i = 1; i < p.carets.size(); ++i) EXPECT_GT(p.carets[i].page, p.carets[i - 1].page);
  EXPECT_EQ(per.front(), 0u);
}

TEST(LinesAcrossPages, FootnoteSpaceWithTheSeparator) {
  std::vector<LineOut> lines = lines_of(5, 200.0f);
  const std::vector<run_props::FootnoteMark> refs{{4, 3}, {4, 4}};
  FnState fn;
  fn.heights[4] = 500.0f;
  cursor_page::IdSet reserved;
  const std::vector<float> r = para_flow::footnote_reservations(lines, refs, reserved, fn);
  EXPECT_EQ(r, (std::vector<float>{0, 0, 500, 0, 0}));  // the second reference reserves nothing
  Placing p;
  p.place(lines, true, r, 100.0f);
  // reserved is the footnote's 500 plus the separator's 100, so the bottom drops from 3000 to
  // 2400.
  EXPECT_FLOAT_EQ(p.cursor.reserved, 600.0f);
  EXPECT_FLOAT_EQ(p.cursor.bottom, 2400.0f);
  // A footnote taller than the room left carries the rest to the next page.
  Placing q;
  q.place(lines_of(2, 200.0f), true, {0.0f, 2000.0f}, 100.0f);
  EXPECT_FLOAT_EQ(q.cursor.reserved, 1600.0f);
  EXPECT_FLOAT_EQ(q.cursor.carried, 500.0f);
}

// The float context is filled to kMaxBoxes with large polygons and footnote 3 is reserved. All
// fifty checkpoints must share that storage with the flow.
TEST(Checkpoint, FloatsAndFootnotesAreSharedUntilChanged) {
  cursor_page::FlowState flow;
  for (std::uint32_t i = 0; i < floats::FloatCtx::kMaxBoxes; ++i) {
    floats::FloatBox b;
    b.id = i + 1;
    b.polygon = std::vector<floats::Point>(4096, {1.0f, 2.0f});
    flow.floats.push(std::move(b));
  }
  flow.reserved_footnotes.insert(3);
  Laid out;
  out.pages.resize(1);
  std::vector<cursor_page::FlowCk> cks;
  for (int i = 0; i < 50; ++i) cks.push_back(cursor_page::checkpoint(flow, out));
  for (const auto& ck : cks) {
    EXPECT_TRUE(ck.state.floats.shares_with(flow.floats));
    EXPECT_TRUE(ck.state.reserved_footnotes.shares_with(flow.reserved_footnotes));
  }
  // Changing the flow leaves every checkpoint with the old values, still shared.
  floats::FloatBox extra;
  extra.id = 999;
  flow.floats.push(extra);
  // insert reports whether the id was new: true for 4, then false for the repeat.
  EXPECT_TRUE(flow.reserved_footnotes.insert(4));
  EXPECT_FALSE(flow.reserved_footnotes.insert(4));
  EXPECT_FALSE(cks[0].state.floats.shares_with(flow.floats));
  EXPECT_TRUE(cks[0].state.floats.shares_with(cks[49].state.floats));
  EXPECT_EQ(cks[0].state.floats.boxes().front().id, 1u);
  EXPECT_EQ(flow.floats.boxes().front().id, 2u);  // the first float made room
  EXPECT_FALSE(cks[0].state.reserved_footnotes.contains(4));
  // restore brings back the checkpoint's shared float list and the reserved set holding only 3.
  cursor_page::restore(cks[0], flow, out);
  EXPECT_TRUE(flow.floats.shares_with(cks[0].state.floats));
  EXPECT_EQ(flow.reserved_footnotes.size(), 1u);
}

constexpr std::string_view kText = "<w:r><w:t>Some text</w:t></w:r>";

// A paragraph with ppr inside pPr, followed by its runs.
std::string para(std::string_view runs, std::string_view ppr = "") {
  return "<w:p><w:pPr>" + std::string(ppr) + "</w:pPr>" + std::string(runs) + "</w:p>";
}

std::string sect_type(std::string_view type) {
  return R"(<w:sectPr><w:type w:val=")" + std::string(type) + R"("/></w:sectPr>)";
}

TEST(PageFlow, SectionsAndPages) {
  KIVO_NEED_FONTS();
  const std::string page_break = R"(<w:r><w:t>A</w:t><w:br w:type="page"/></w:r>)";
  struct Case {
    const char* name;
    std::string body;
    std::size_t pages;
    std::vector<std::uint64_t> first_pages;
  };
  // evenPage acts as a plain next page here, giving 2 pages, not 3. A page break followed by a
  // nextPage section gives 3 pages, with the second section on page 2. pageBreakBefore on the
  // first paragraph adds no page.
  const Case cases[] = {
      {"empty body", "", 1, {0}},
      {"one section", para(kText) + para(kText), 1, {0}},
      {"next page", para(kText, sect_type("nextPage")) + para(kText) + "<w:sectPr/>", 2, {0, 1}},
      {"even page as next page", para(kText, sect_type("continuous")) + para(kText) + sect_type("evenPage"), 2, {0, 1}},
      {"continuous", para(kText, sect_type("nextPage")) + para(kText) + sect_type("continuous"), 1, {0, 0}},
      {"page break, then a section", para(page_break, sect_type("nextPage")) + para(kText) + "<w:sectPr/>", 3, {0, 2}},
      {"body section properties", para(kText) + "<w:sectPr/>", 1, {0}},
      {"page break before the first paragraph", para(kText, "<w:pageBreakBefore/>") + para(kText), 1, {0}},
      {"page break before the second paragraph", para(kText) + para(kText, "<w:pageBreakBefore/>"), 2, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Doc d(c.body);
    Engine engine;
    const Laid laid = lay(d, engine);
    EXPECT_EQ(laid.pages.size(), c.pages);
    EXPECT_EQ(laid.sect_first_page, c.first_pages);
    EXPECT_EQ(laid.sections.size(), c.first_pages.size());
    // Layout keeps one checkpoint per body item.
    EXPECT_EQ(laid.checkpoints.size(), d.doc.value.body->value.items.size());
  }
}

TEST(PageFlow, ASectionStartingOnAnEmptyPageAddsNoPage) {
  KIVO_NEED_FONTS();
  // Runs the flow by hand. step places one body item at a time. A page break forced between the
  // sections leaves page 1 empty, and the nextPage section starts there instead of adding a page
  // 2.
  Doc d(para(kText, sect_type("nextPage")) + para(kText) + "<w:sectPr/>");
  Engine engine;
  const auto items = cursor_page::items_of(d.doc.value);
  const cursor_page::FlowEnv env =
      cursor_page::env_build(engine, *d.tree, items, nullptr, hf_parts::HfParts{}, std::nullopt, true);
  cursor_page::Flow flow(env);
  flow.step(engine, *d.tree, env, 0, items[0]);
  flow.state.cursor.page_break(flow.out.pages);  // as a page break at the end of the section would
  flow.step(engine, *d.tree, env, 1, items[1]);
  EXPECT_EQ(flow.out.pages.size(), 2u);
  EXPECT_EQ(flow.out.sect_first_page, (std::vector<std::uint64_t>{0, 1}));
}

TEST(PageFlow, AnEditedDocumentLaysOutLikeTheParsedOne) {
  KIVO_NEED_FONTS();
  std::string body;
  // Sixty paragraphs with a nextPage section on the 21st, then a one-cell table of two paragraphs,
  // one more paragraph and the body's section properties.
  for (int i = 0; i < 60; ++i) body += para(kText, i == 20 ? sect_type("nextPage") : "");
  body += "<w:tbl><w:tr><w:tc>" + para(kText) + para(kText) + "</w:tc></w:tr></w:tbl>" + para(kText) + "<w:sectPr/>";
  const std::string xml = "<w:document" + std::string(test::kNamespaces) + "><w:body>" + body + "</w:body></w:document>";
  auto edit = kivo_doc::EditDoc::create(xml);
  ASSERT_TRUE(edit.has_value());
  Engine e1, e2;
  // The same body is laid out from an EditDoc and from the parsed Doc, each with its own engine.
  const Laid from_edit = layout_edit_full(e1, *edit, hf_parts::HfParts{}, std::nullopt);
  Doc d(body);
  const Laid parsed = lay(d, e2);
  EXPECT_EQ(from_edit.pages.size(), 2u);
  EXPECT_EQ(from_edit.pages.size(), parsed.pages.size());
  EXPECT_EQ(from_edit.sect_first_page, parsed.sect_first_page);
  // Only the editing view maps the cell paragraphs to caret positions: their two
  // caret lines are its own.
  ASSERT_EQ(from_edit.carets.size(), parsed.carets.size() + 2);
  // Flat indexes: the edit view counts the cell paragraphs, the parsed body does not.
  EXPECT_EQ(from_edit.carets.back().para, 62u);
  EXPECT_EQ(parsed.carets.back().para, 60u);
}

TEST(PageFlow, DebugTraces) {
  KIVO_NEED_FONTS();
  Doc d(para(kText, R"(<w:spacing w:before="120" w:after="200" w:line="360" w:lineRule="auto"/>)" +
                        sect_type("nextPage")) +
        para(kText) + "<w:sectPr/>");
  Engine engine;
  ::setenv("O5_DBG_FLOW", "1", 1);
  ::setenv("O5_DBG_SECT", "1", 1);
  // Both trace variables are set only around the first layout. After they are unset, the second
  // layout must print nothing.
  testing::internal::CaptureStderr();
  lay(d, engine);
  const std::string err = testing::internal::GetCapturedStderr();
  ::unsetenv("O5_DBG_FLOW");
  ::unsetenv("O5_DBG_SECT");
  EXPECT_NE(err.find("FLOW p=Some(0) y=1440 gap=120 lines=1 befe=120 aft=200 line=Some(360)/Some(\"auto\")\n"),
            std::string::npos)
      << err;
  EXPECT_NE(err.find("SECT idx=1 t\u1ea1i item 1 page=1 y="), std::string::npos) << err;
  EXPECT_NE(err.find("\u2192 cont=false\n"), std::string::npos) << err;
  testing::internal::CaptureStderr();
  lay(d, engine);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(FlowEnv, SectionsCarriersAndInheritedHeaders) {
  KIVO_NEED_FONTS();
  const std::string with_header = R"(<w:sectPr><w:headerReference w:type="default" r:id="rH1"/></w:sectPr>)";
  const std::string unknown_header = R"(<w:sectPr><w:headerReference w:type="default" r:id="rNone"/></w:sectPr>)";
  // Three sections: items 0 and 2 carry section properties, and the body's own, with an unknown
  // header id, closes the third.
  Doc d(para(kText, with_header) + para(kText) + para(kText, "<w:sectPr/>") + para(kText) + unknown_header);
  Engine engine;
  hf_parts::HfParts hf;
  const auto bytes = std::make_shared<const std::string>(hf_part("hdr", exact_para(900)));
  hf_parts::HfParts::add_reference(hf.headers, "word/header1.xml", "rH1", bytes);
  const auto items = cursor_page::items_of(d.doc.value);
  const cursor_page::FlowEnv env = cursor_page::env_build(engine, *d.tree, items, nullptr, hf, std::nullopt, true);
  ASSERT_EQ(env.sections.size(), 3u);
  // Each section's first member is the index of the item holding its properties: 0, 2 and 4.
  EXPECT_EQ(env.sections[0].first, 0u);
  EXPECT_EQ(env.sections[1].first, 2u);
  EXPECT_EQ(env.sections[2].first, 4u);
  // The second section has no reference, and the third names an id that hf lacks. Both show rH1's
  // bytes, and no section gets a footer.
  for (const auto& [h, f] : env.hf) {
    EXPECT_EQ(h, bytes);  // sections without their own header show the previous one
    EXPECT_EQ(f, nullptr);
  }
  // The header of 900 moves the text top down to 1620, as in the header claim test.
  EXPECT_FLOAT_EQ(env.text_top, 1620.0f);
}

TEST(FlowEnv, FootnoteHeights) {
  KIVO_NEED_FONTS();
  Engine engine;
  // Three footnotes: a separator, id "+7" and id "x1". The separator goes to fn.separator rather
  // than heights. "+7" reads as 7 and "x1" as 0.
  const std::string part = "<w:footnotes" + std::string(test::kNamespaces) + ">" +
                           R"(<w:footnote w:type="separator" w:id="-1">)" + exact_para(300) + "</w:footnote>" +
                           R"(<w:footnote w:id="+7">)" + exact_para(400) + "</w:footnote>" +
                           R"(<w:footnote w:id="x1">)" + exact_para(500) + "</w:footnote>" + "</w:footnotes>";
  const FnState fn = cursor_page::measure_footnotes(engine, part, 9026.0f);
  EXPECT_EQ(fn.heights.size(), 2u);
  EXPECT_FLOAT_EQ(fn.heights.at(7), 400.0f);
  EXPECT_FLOAT_EQ(fn.heights.at(0), 500.0f);
  EXPECT_GT(fn.separator, 0.0f);
  // No part at all and an unparseable part both measure no footnotes.
  EXPECT_TRUE(cursor_page::measure_footnotes(engine, std::nullopt, 9026.0f).heights.empty());
  EXPECT_TRUE(cursor_page::measure_footnotes(engine, "<w:footnotes", 9026.0f).heights.empty());
  // A part that breaks off keeps what was measured before the fault.
  const std::string broken = part.substr(0, part.find(R"(<w:footnote w:id="x1">)")) + "<w:footnote w:id=\"9\"><w:p></w:r>";
  const FnState partial = cursor_page::measure_footnotes(engine, broken, 9026.0f);
  EXPECT_EQ(partial.heights.size(), 1u);
  EXPECT_FLOAT_EQ(partial.heights.at(7), 400.0f);
}

TEST(PageFlow, ManyParagraphsFillPagesInOrder) {
  KIVO_NEED_FONTS();
  std::string body;
  for (int i = 0; i < 200; ++i) body += para(kText);
  Doc d(body);
  Engine engine;
  const Laid laid = lay(d, engine);
  ASSERT_EQ(laid.carets.size(), 200u);
  EXPECT_GT(laid.pages.size(), 2u);
  for (std::size_t i = 1; i < laid.carets.size(); ++i) {
    const CaretLine& a = laid.carets[i - 1];
    const CaretLine& b = laid.carets[i];
    // Each caret line comes after the one before, on a later page or lower on the same page. Each
    // ends above the bottom margin at 16838 − 1440, with 1 of slack.
    EXPECT_TRUE(b.page > a.page || (b.page == a.page && b.top > a.top)) << i;
    EXPECT_LE(b.top + b.height, 16838.0f - 1440.0f + 1.0f);
  }
}

TEST(PageFlow, SectionCarrierStaysOnAFullPage) {
  KIVO_NEED_FONTS();
  // Fill page 0 to the last line, then an empty paragraph carrying the section.
  std::string body;
  // A probe layout of 400 paragraphs finds how many fill page 0. The test then fills page 0
  // exactly that far and adds an empty paragraph carrying a nextPage section.
  Engine probe;
  for (int i = 0; i < 400; ++i) body += para(kText);
  Doc full(body);
  const Laid laid_full = lay(full, probe);
  std::size_t on_first = 0;
  for (const CaretLine& c : laid_full.carets) on_first += c.page == 0 ? 1 : 0;
  std::string exact;
  for (std::size_t i = 0; i < on_first; ++i) exact += para(kText);
  Doc d(exact + para("", sect_type("nextPage")) + para(kText) + "<w:sectPr/>");
  Engine engine;
  const Laid laid = lay(d, engine);
  EXPECT_EQ(laid.carets.at(on_first).page, 0u);  // the carrier
  EXPECT_EQ(laid.carets.back().page, 1u);
  EXPECT_EQ(laid.pages.size(), 2u);
}

}  // namespace
}  // namespace viewer::layout
