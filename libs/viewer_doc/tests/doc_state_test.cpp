// The document state: caret and selection upkeep, selected text, editing through
// the state (paste line endings and the line limit, undo with nothing to undo,
// typing marks, cell blocks), relayout flags and stale header parts, and the ruler.
#include <gtest/gtest.h>

#include "state_fixture.h"
#include "viewer_chrome_model/cell_grid.h"

namespace viewer::doc_state {
namespace {

// Each text becomes one paragraph with one run whose spaces are preserved.
std::string paras(std::initializer_list<std::string_view> texts) {
  std::string out;
  for (auto t : texts) out += "<w:p><w:r><w:t xml:space=\"preserve\">" + std::string(t) + "</w:t></w:r></w:p>";
  return out;
}

DocState plain(std::initializer_list<std::string_view> texts) {
  return DocState::no_geometry(test::edit_doc(paras(texts)), std::nullopt);
}

// Reads every paragraph, so the document must have at least one.
std::vector<std::string> texts_of(const DocState& st) { return st.edit->para_texts(0, st.edit->para_count() - 1); }

TEST(DocState, NoGeometryDefaults) {
  DocState st = plain({"a"});
  EXPECT_EQ(st.display_name, "t.docx");
  EXPECT_EQ(st.laid.page_wh, (std::pair<std::int32_t, std::int32_t>{11906, 16838}));
  EXPECT_TRUE(st.laid.pages.empty());
  EXPECT_EQ(st.caret, (DocPos{0, 0}));
  EXPECT_EQ(st.selection, (ViewSelection{TextSelection{}}));
  EXPECT_EQ(st.revision(), 0u);
  EXPECT_FALSE(st.path());
}

// With no edit document every command returns false, the selected text is empty, and relayout
// returns zero time without counting a pass.
TEST(DocState, ReadOnlyRefusesEverything) {
  DocState st = DocState::no_geometry(std::nullopt, std::nullopt);
  st.selection = TextSelection{DocPos{0, 1}};
  EXPECT_FALSE(st.selected_text());
  EXPECT_EQ(st.revision(), 0u);
  EXPECT_FALSE(st.type_text("x"));
  EXPECT_FALSE(st.paste("x"));
  EXPECT_FALSE(st.delete_selection());
  EXPECT_FALSE(st.split_para_at_caret());
  EXPECT_FALSE(st.undo(false));
  EXPECT_FALSE(st.apply_marks({}));
  EXPECT_FALSE(st.marks_now());
  EXPECT_FALSE(st.set_align(kivo_doc::marks::Jc::Center));
  EXPECT_FALSE(st.set_tabs({}));
  EXPECT_FALSE(st.para_ruler_props(0, 9000));
  const RelayoutResult r = st.relayout();
  EXPECT_FALSE(r.full);
  EXPECT_EQ(r.ms, 0.0);
  EXPECT_EQ(st.relayouts, 0u);
}

TEST(DocState, ClampAndSelectAll) {
  {
    SCOPED_TRACE("empty document");
    DocState st = DocState::no_geometry(test::edit_doc(""), std::nullopt);
    st.caret = DocPos{3, 4};
    st.selection = TextSelection{DocPos{1, 1}};
    st.select_all();
    // `select_all` on a document with no paragraphs leaves the caret where it was.
    EXPECT_EQ(st.caret, (DocPos{3, 4}));
    st.clamp_cursor();
    // Clamping brings the caret to {0,0} and drops an anchor that points past the document.
    EXPECT_EQ(st.caret, (DocPos{0, 0}));
    EXPECT_EQ(st.selection, (ViewSelection{TextSelection{}}));
  }
  {
    SCOPED_TRACE("anchor past its paragraph after an undo");
    DocState st = plain({"abc", "de"});
    st.caret = DocPos{1, 2};
    ASSERT_TRUE(st.type_text("xyz"));
    st.selection = TextSelection{DocPos{1, 5}};
    st.caret = DocPos{1, 5};
    st.pending_marks = kivo_doc::marks::RunMarks{};
    // The undo shortens paragraph 1 back to "de", so the anchor at offset 5 is dropped and the
    // caret is clamped to {1,2}.
    ASSERT_TRUE(st.undo(false));
    EXPECT_EQ(st.selection, (ViewSelection{TextSelection{}}));
    EXPECT_EQ(st.caret, (DocPos{1, 2}));
    EXPECT_FALSE(st.pending_marks);
  }
  {
    SCOPED_TRACE("select all");
    DocState st = plain({"abc", "de"});
    st.goal_x = 5.0f;
    st.pending_marks = kivo_doc::marks::RunMarks{};
    st.select_all();
    // `select_all` anchors at {0,0}, puts the caret at the end of the last paragraph, clears
    // pending marks and keeps `goal_x`.
    EXPECT_EQ(st.selection, (ViewSelection{TextSelection{DocPos{0, 0}}}));
    EXPECT_EQ(st.caret, (DocPos{1, 2}));
    EXPECT_FALSE(st.pending_marks);
    EXPECT_EQ(st.goal_x, 5.0f);
    EXPECT_EQ(st.selected_text(), "abc\nde");
  }
}

TEST(DocState, ExtendToAndCells) {
  DocState st = plain({"abc", "de"});
  st.caret = DocPos{0, 1};
  st.set_cells(CellBlock{0, 0, 1, 0, 1});
  EXPECT_TRUE(std::holds_alternative<CellBlock>(st.selection));
  st.goal_x = 1.0f;
  st.caret_line_hint = 2;
  // Extending from a cell block switches to a text selection anchored at the old caret and drops
  // the goal column and the line hint.
  st.extend_to(1, 1);
  EXPECT_EQ(st.selection, (ViewSelection{TextSelection{DocPos{0, 1}}}));
  EXPECT_EQ(st.caret, (DocPos{1, 1}));
  EXPECT_FALSE(st.goal_x);
  EXPECT_FALSE(st.caret_line_hint);
  // A second extension keeps the existing anchor.
  st.extend_to(1, 2);
  EXPECT_EQ(st.selection, (ViewSelection{TextSelection{DocPos{0, 1}}}));
}

// Anchor/caret order does not matter; offsets past a paragraph are cut at its end; an anchor past
// the text gives ""; equal ends give nullopt; a paragraph past the document runs to its end.
TEST(DocState, SelectedText) {
  struct Case {
    DocPos anchor, caret;
    std::optional<std::string> text;
  } cases[] = {
      {{3, 5}, {1, 2}, "cdef\n22222\n3333 "},
      {{1, 2}, {3, 5}, "cdef\n22222\n3333 "},
      {{0, 2}, {0, 6}, "2345"},
      {{0, 2}, {0, 60}, "23456789"},
      {{0, 10}, {0, 60}, ""},
      {{2, 3}, {2, 3}, std::nullopt},
      {{1, 0}, {9, 9}, "abcdef\n22222\n3333 x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.anchor.para << "," << c.anchor.offset);
    DocState st = plain({"0123456789", "abcdef", "22222", "3333 x"});
    st.selection = TextSelection{c.anchor};
    st.caret = c.caret;
    EXPECT_EQ(st.selected_text(), c.text);
  }
}

// Six paragraphs before each paste. "mixed endings" adds 2 paragraphs, and 20,000 lines at {0,0}
// add 19,999, giving 20,005 with the caret at {19,999,1}. A refused paste keeps the revision at 0.
TEST(DocState, PasteLineEndingsAndLimit) {
  const auto lines = [](std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += i ? "\nx" : "x";
    return s;
  };
  struct Case {
    const char* name;
    std::string text;
    DocPos caret;
    bool ok;
    DocPos after;
    std::size_t paras;
  } cases[] = {
      {"mixed endings", "a\r\nb\rc", {5, 0}, true, {7, 1}, 8},
      {"one line", "abc", {4, 2}, true, {4, 5}, 6},
      {"trailing newline", "abc\n", {4, 2}, true, {5, 0}, 7},
      {"empty text", "", {4, 2}, false, {4, 2}, 6},
      {"20,000 lines", lines(20'000), {0, 0}, true, {19'999, 1}, 20'005},
      {"20,001 lines", lines(20'001), {0, 0}, false, {0, 0}, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DocState st = plain({"p0", "p1", "p2", "p3", "four", ""});
    st.caret = c.caret;
    EXPECT_EQ(st.paste(c.text), c.ok);
    EXPECT_EQ(st.caret, c.after);
    EXPECT_EQ(st.edit->para_count(), c.paras);
    EXPECT_EQ(st.revision(), c.ok ? 1u : 0u);
  }
  DocState st = plain({""});
  ASSERT_TRUE(st.paste("a\r\nb\rc"));
  EXPECT_EQ(texts_of(st), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(st.caret, (DocPos{2, 1}));
}

TEST(DocState, PasteReplacesTheSelectionAndKeepsMarks) {
  DocState st = plain({"abcdef"});
  st.selection = TextSelection{DocPos{0, 1}};
  st.caret = DocPos{0, 4};
  st.pending_marks = kivo_doc::marks::RunMarks{};
  // "abcdef" with {0,1}..{0,4} selected becomes "a" + "XY" + "ef", and the caret lands at 1 + 2 =
  // 3.
  ASSERT_TRUE(st.paste("XY"));
  EXPECT_EQ(texts_of(st), (std::vector<std::string>{"aXYef"}));
  EXPECT_EQ(st.caret, (DocPos{0, 3}));
  EXPECT_EQ(st.selection, (ViewSelection{TextSelection{}}));
  EXPECT_TRUE(st.pending_marks);
  // A refused limit keeps the selection as it was.
  st.selection = TextSelection{DocPos{0, 1}};
  // 20,001 newlines make 20,002 lines, refused before the anchor is touched.
  EXPECT_FALSE(st.paste(std::string(20'001, '\n')));
  EXPECT_EQ(st.selection, (ViewSelection{TextSelection{DocPos{0, 1}}}));
}

TEST(DocState, UndoRedo) {
  DocState st = plain({"abc"});
  st.pending_marks = kivo_doc::marks::RunMarks{};
  // Undo with nothing to undo returns false but still drops pending marks.
  EXPECT_FALSE(st.undo(false));
  EXPECT_FALSE(st.pending_marks);
  EXPECT_FALSE(st.undo(true));
  st.caret = DocPos{0, 3};
  ASSERT_TRUE(st.type_text("d"));
  EXPECT_EQ(st.caret, (DocPos{0, 4}));
  EXPECT_TRUE(st.undo(false));
  EXPECT_EQ(st.caret, (DocPos{0, 3}));
  EXPECT_EQ(texts_of(st), (std::vector<std::string>{"abc"}));
  EXPECT_TRUE(st.undo(true));
  EXPECT_EQ(texts_of(st), (std::vector<std::string>{"abcd"}));
  EXPECT_FALSE(st.undo(true));
}

TEST(DocState, DeleteAndEnter) {
  DocState st = plain({"abcdef", "ghi"});
  st.selection = TextSelection{DocPos{1, 1}};
  st.caret = DocPos{0, 2};
  st.goal_x = 3.0f;
  st.pending_marks = kivo_doc::marks::RunMarks{};
  // Deleting {0,2}..{1,1} joins "ab" with "hi".
  ASSERT_TRUE(st.delete_selection());
  EXPECT_EQ(texts_of(st), (std::vector<std::string>{"abhi"}));
  EXPECT_EQ(st.caret, (DocPos{0, 2}));
  EXPECT_FALSE(st.goal_x);
  EXPECT_FALSE(st.pending_marks);
  EXPECT_FALSE(st.delete_selection());  // nothing selected
  // Enter splits at the caret and leaves a selection's text in place.
  st.selection = TextSelection{DocPos{0, 0}};
  st.caret = DocPos{0, 3};
  // Splitting with a selection keeps the text and drops the selection.
  ASSERT_TRUE(st.split_para_at_caret());
  EXPECT_EQ(texts_of(st), (std::vector<std::string>{"abh", "i"}));
  EXPECT_EQ(st.caret, (DocPos{1, 0}));
  EXPECT_EQ(st.selection, (ViewSelection{TextSelection{}}));
}

TEST(DocState, TypingMarks) {
  DocState st = plain({"abc"});
  st.caret = DocPos{0, 3};
  kivo_doc::marks::RunMarks bold;
  bold.bold = true;
  // A collapsed caret records the marks in `pending_marks` without a document change, so the
  // revision stays 0.
  ASSERT_TRUE(st.apply_marks(bold));  // collapsed: recorded, not applied
  EXPECT_EQ(st.revision(), 0u);
  kivo_doc::marks::RunMarks shade;
  // "AUTO" is stored as "auto" and shown as an engaged, empty fill.
  shade.shd_fill = "AUTO";
  shade.sz_half_pt = 30;
  ASSERT_TRUE(st.apply_marks(shade));
  ASSERT_TRUE(st.pending_marks);
  EXPECT_EQ(st.pending_marks->bold, true);
  EXPECT_EQ(st.pending_marks->sz_half_pt, 30u);
  const auto shown = st.marks_now();
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->bold, kivo_doc::marks::state::MarkTri::On);
  EXPECT_EQ(shown->sz_half_pt, 30u);
  ASSERT_TRUE(shown->shd_fill);
  EXPECT_FALSE(*shown->shd_fill);
  EXPECT_EQ(st.pending_marks->shd_fill, "auto");  // typing is not refused for the spelling
  ASSERT_TRUE(st.type_text("d"));
  ASSERT_TRUE(st.type_text("e"));
  EXPECT_TRUE(st.pending_marks);
  EXPECT_EQ(st.marks_now()->bold, kivo_doc::marks::state::MarkTri::On);
  // Both typed characters went in bold; moving the caret ends the marks.
  st.pending_marks.reset();
  // With pending marks cleared, selecting the two typed characters reads bold back from the
  // document.
  st.selection = TextSelection{DocPos{0, 3}};
  st.caret = DocPos{0, 5};
  EXPECT_EQ(st.marks_now()->bold, kivo_doc::marks::state::MarkTri::On);
  // Moving the selection end drops the pending marks.
  st.extend_to(0, 1);
  EXPECT_FALSE(st.pending_marks);
}

TEST(DocState, CellBlocks) {
  KIVO_NEED_FONTS();
  const std::string cell = "<w:tc><w:p><w:r><w:t>c</w:t></w:r></w:p></w:tc>";
  const std::string nested = "<w:tc><w:tbl><w:tblGrid><w:gridCol w:w=\"900\"/></w:tblGrid><w:tr>" + cell +
                             "</w:tr></w:tbl><w:p/></w:tc>";
  const std::string grid = "<w:tblGrid><w:gridCol w:w=\"2000\"/><w:gridCol w:w=\"2000\"/><w:gridCol w:w=\"2000\"/></w:tblGrid>";
  const std::string merged = "<w:tc><w:tcPr><w:gridSpan w:val=\"2\"/></w:tcPr><w:p><w:r><w:t>AB</w:t></w:r></w:p></w:tc>";
  const std::string vcont = "<w:tc><w:tcPr><w:vMerge/></w:tcPr><w:p/></w:tc>";
  const std::string vstart = "<w:tc><w:tcPr><w:vMerge w:val=\"restart\"/></w:tcPr><w:p><w:r><w:t>v</w:t></w:r></w:p></w:tc>";
  // Layout: a row with a two-column merged cell and "C"; a row of three vMerge restarts; a row of
  // three continuations; and a row whose middle cell holds a nested table.
  DocState st = test::laid_state(
      "<w:p/><w:tbl>" + grid + "<w:tr>" + merged + "<w:tc><w:p><w:r><w:t>C</w:t></w:r></w:p></w:tc></w:tr><w:tr>" +
      vstart + vstart + vstart + "</w:tr><w:tr>" + vcont + vcont + vcont + "</w:tr><w:tr>" + cell + nested + cell +
      "</w:tr></w:tbl><w:p/>");
  ASSERT_FALSE(st.laid.cells.empty());
  const std::uint64_t table = st.laid.cells.front().table;
  struct Case {
    CellBlock block;
    std::optional<std::string> text;
  } cases[] = {
      {{table, 0, 0, 0, 2}, "AB\tC"},
      {{table, 0, 2, 0, 2}, "AB\tC\nv\tv\tv\n"},
      {{table, 1, 0, 0, 2}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.block.last_row);
    st.set_cells(c.block);
    EXPECT_EQ(st.selected_text(), c.text);
  }
  // A block with a nested table is not cleared, even when only one cell holds it.
  st.set_cells(CellBlock{table, 3, 3, 0, 2});
  EXPECT_FALSE(st.delete_selection());
  // Edits that need a text range refuse during a block.
  EXPECT_FALSE(st.type_text("x"));
  EXPECT_FALSE(st.paste("x"));
  EXPECT_FALSE(st.apply_marks({}));
  EXPECT_FALSE(st.set_align(kivo_doc::marks::Jc::Center));
  st.set_cells(CellBlock{table, 0, 0, 0, 2});
  // The row with the merged cell and "C" gives two paragraph blocks.
  EXPECT_EQ(ui::cell_grid::para_blocks(st.laid.cells, CellBlock{table, 0, 0, 0, 2}).size(), 2u);
  ASSERT_TRUE(st.delete_selection());
  EXPECT_EQ(st.caret.offset, 0u);
  EXPECT_TRUE(std::holds_alternative<CellBlock>(st.selection));
  // After clearing, both cells are empty and the block still covers them, so its text is a single
  // tab.
  st.relayout();
  EXPECT_EQ(st.selected_text(), "\t");
}

TEST(DocState, RelayoutFlags) {
  KIVO_NEED_FONTS();
  const std::string styles = std::string("<w:styles") + std::string(test::kNamespaces) +
                             "><w:docDefaults><w:rPrDefault><w:rPr><w:sz w:val=\"22\"/></w:rPr></w:rPrDefault>"
                             "</w:docDefaults></w:styles>";
  DocState st = test::laid_state(paras({"one", "two"}), styles);
  ASSERT_TRUE(st.edit->attach_styles(styles).value_or(false));
  kivo_doc::defaults::DocDefaults d;
  d.size = 40;
  // Changing the document defaults needs a full relayout, which reloads styles and picks up size
  // 40.
  ASSERT_TRUE(st.edit->apply_doc_defaults(d, std::nullopt));
  RelayoutResult r = st.relayout();
  EXPECT_TRUE(r.full);
  EXPECT_EQ(st.engine.styles.run_props(std::nullopt, std::nullopt).size, 40u);
  st.caret = DocPos{0, 1};
  ASSERT_TRUE(st.type_text("x"));
  // Typing only dirties a range and relays out incrementally; the counter has counted both passes.
  r = st.relayout();
  EXPECT_FALSE(r.full);
  EXPECT_EQ(st.relayouts, 2u);
  // Twice in a row: the second finds nothing to do.
  st.caret_line_hint = 0;
  // A pass with nothing dirty still drops the line hint and leaves carets equal to a full layout.
  r = st.relayout();
  EXPECT_FALSE(r.full);
  EXPECT_FALSE(st.caret_line_hint);
  const layout::Laid again = layout::layout_edit_full(st.engine, *st.edit, st.hf, st.footnotes_xml);
  EXPECT_EQ(again.carets, st.laid.carets);
}

TEST(DocState, StaleHeaderParts) {
  DocState st = plain({"a"});
  const auto bytes = [](const char* s) { return std::make_shared<const std::string>(s); };
  st.edit->hf_store().add_loaded("word/header1.xml", "<h1/>");
  st.edit->hf_store().add_loaded("word/header2.xml", "<h2/>");
  // Headers 1 and 2 share their bytes with the store; header 3 is unknown to the store.
  for (const char* name : {"word/header1.xml", "word/header2.xml", "word/header3.xml"})
    st.hf.headers.push_back({name, {"rId1"}, st.edit->hf_store().current.contains(name)
                                                ? st.edit->hf_store().current.at(name)
                                                : bytes("<h3/>")});
  // Shared bytes and parts unknown to the store are not stale.
  EXPECT_TRUE(relayout::stale_parts(st.hf.headers, *st.edit).empty());
  const auto changed = bytes("<h2 changed=\"1\"/>");
  st.edit->hf_store().current["word/header2.xml"] = changed;
  const auto stale = relayout::stale_parts(st.hf.headers, *st.edit);
  ASSERT_EQ(stale.size(), 1u);
  // Only header2 changed, and it is reported at index 1 with the store's new bytes.
  EXPECT_EQ(stale[0].first, 1u);
  EXPECT_EQ(stale[0].second, changed);
  const auto kept = st.hf.headers[0].bytes;
  st.relayout();
  EXPECT_EQ(st.hf.headers[1].bytes, changed);
  // Relayout copies in only the stale bytes; header 1 keeps the bytes it had.
  EXPECT_EQ(st.hf.headers[0].bytes, kept);
}

TEST(DocState, RulerProps) {
  const std::string styles = std::string("<w:styles") + std::string(test::kNamespaces) + "/>";
  struct Case {
    std::string ppr;
    float width;
    float left, right, first_line;
    std::size_t tabs;
  } cases[] = {
      {"<w:ind w:left=\"720\" w:hanging=\"360\"/>", 9000, 720, 0, 360, 0},
      {"<w:ind w:left=\"720\" w:firstLine=\"360\"/>", 9000, 720, 0, 1080, 0},
      {"<w:ind w:left=\"720\" w:right=\"500\"/>", 50, 0, 0, 0, 0},
      {"<w:tabs><w:tab w:val=\"left\" w:pos=\"1000\"/><w:tab w:val=\"clear\" w:pos=\"2000\"/>"
       "<w:tab w:val=\"right\" w:leader=\"dot\" w:pos=\"3000\"/></w:tabs><w:jc w:val=\"center\"/>",
       9000, 0, 0, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ppr);
    DocState st = DocState::no_geometry(test::edit_doc("<w:p><w:pPr>" + c.ppr + "</w:pPr></w:p>"), std::nullopt);
    const auto r = st.para_ruler_props(0, c.width);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->left, c.left);
    EXPECT_EQ(r->right, c.right);
    EXPECT_EQ(r->first_line, c.first_line);
    EXPECT_EQ(r->tabs.size(), c.tabs);
    // Each document has one paragraph, so index 1 has no ruler.
    EXPECT_FALSE(st.para_ruler_props(1, c.width));
  }
  DocState st = DocState::no_geometry(
      test::edit_doc("<w:p><w:pPr><w:tabs><w:tab w:val=\"right\" w:leader=\"dot\" w:pos=\"3000\"/></w:tabs>"
                     "<w:jc w:val=\"center\"/></w:pPr></w:p>"),
      std::nullopt);
  const auto r = st.para_ruler_props(0, 9000);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->alignment, "center");
  ASSERT_EQ(r->tabs.size(), 1u);
  EXPECT_EQ(r->tabs[0], (RulerTab{3000.0f, kivo_inline::TabKind::Right, "dot"}));
}

}  // namespace
}  // namespace viewer::doc_state

namespace viewer::doc_state {
namespace {

TEST(DocState, ShellInterface) {
  DocState st = DocState::no_geometry(test::edit_doc("<w:p/>"), std::nullopt);
  // The state serves as the shell's document: `downcast` returns it for `DocState` and nullptr for
  // any other document type.
  kivo_shell::app::AppDocument& doc = st;
  EXPECT_EQ(kivo_shell::app::downcast<DocState>(doc), &st);
  EXPECT_EQ(doc.revision(), 0u);
  ASSERT_TRUE(st.type_text("a"));
  // One typed character raises the revision seen through the shell interface.
  EXPECT_EQ(doc.revision(), 1u);
  EXPECT_FALSE(doc.path());
  struct Other final : kivo_shell::app::AppDocument {
    const std::type_info& type_id() const override { return typeid(Other); }
    std::optional<std::filesystem::path> path() const override { return std::nullopt; }
    std::uint64_t revision() const override { return 0; }
    const void* as_any() const override { return this; }
    void* as_any_mut() override { return this; }
  } other;
  EXPECT_EQ(kivo_shell::app::downcast<DocState>(other), nullptr);
}

}  // namespace
}  // namespace viewer::doc_state

namespace viewer::doc_state {
namespace {

TEST(DocState, RelayoutDropsABlockOfARemovedTable) {
  KIVO_NEED_FONTS();
  DocState st = test::laid_state(
      "<w:p><w:r><w:t>a</w:t></w:r></w:p><w:tbl><w:tblGrid><w:gridCol w:w=\"2000\"/></w:tblGrid><w:tr><w:tc><w:p><w:r>"
      "<w:t>cell</w:t></w:r></w:p></w:tc></w:tr></w:tbl><w:p><w:r><w:t>b</w:t></w:r></w:p>");
  ASSERT_EQ(st.laid.cells.size(), 1u);
  const CellBlock block{st.laid.cells[0].table, 0, 0, 0, 0};
  st.selection = TextSelection{DocPos{0, 0}};
  st.caret = DocPos{2, 1};
  // Deleting from paragraph 0 through paragraph 2 removes the table in between.
  ASSERT_TRUE(st.delete_selection());
  st.set_cells(block);
  // The block names a table that is gone, so relayout replaces it with an empty text selection.
  st.relayout();
  EXPECT_TRUE(st.laid.cells.empty());
  EXPECT_EQ(st.selection, (ViewSelection{TextSelection{}}));
}

}  // namespace
}  // namespace viewer::doc_state
