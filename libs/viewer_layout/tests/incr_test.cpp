// Incremental relayout against a full layout of the same edited document: the
// resume and splice with page and paragraph shifts in both directions, and the
// cases that must fall back to a full layout.
#include <functional>

#include <gtest/gtest.h>

#include "kivo_doc/edit_doc.h"
#include "laid_compare.h"
#include "layout_fixture.h"
#include "viewer_layout/incr.h"
#include "viewer_layout/page_flow.h"

namespace viewer::layout {
namespace {

// Thirty words numbered from i × 30, so each paragraph's text is distinct.
std::string long_para(int i) {
  std::string words;
  for (int k = 0; k < 30; ++k) words += "word" + std::to_string(i * 30 + k) + " ";
  return "<w:p><w:r><w:t xml:space=\"preserve\">" + words + "</w:t></w:r></w:p>";
}

// Forty paragraphs over several pages, a list, a table and a bordered pair.
std::string body() {
  // The table goes before paragraph 12 and the bordered paragraph before paragraph 20, so edits
  // can land before, inside and after them.
  std::string b;
  for (int i = 0; i < 40; ++i) {
    if (i == 12)
      b += "<w:tbl><w:tblGrid><w:gridCol w:w=\"4000\"/><w:gridCol w:w=\"4000\"/></w:tblGrid><w:tr><w:tc><w:p><w:r>"
           "<w:t>a</w:t></w:r></w:p></w:tc><w:tc><w:p><w:r><w:t>b</w:t></w:r></w:p></w:tc></w:tr></w:tbl>";
    if (i == 20)
      b += "<w:p><w:pPr><w:pBdr><w:top w:val=\"single\" w:sz=\"4\"/></w:pBdr></w:pPr><w:r><w:t>boxed</w:t></w:r></w:p>";
    b += long_para(i);
  }
  // One section closes the body: an 11906 × 16838 twip page with 1440 margins.
  return b + "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1440\" w:right=\"1440\" "
             "w:bottom=\"1440\" w:left=\"1440\" w:header=\"720\" w:footer=\"720\"/></w:sectPr>";
}

// Wraps the body XML in a w:document with the shared namespaces and opens it for editing.
kivo_doc::EditDoc open(const std::string& b) {
  auto doc = kivo_doc::EditDoc::create("<w:document" + std::string(test::kNamespaces) + "><w:body>" + b +
                                       "</w:body></w:document>");
  EXPECT_TRUE(doc.has_value());
  return std::move(*doc);
}

struct Relaid {
  Laid laid;
  bool incremental = false;
  IncrStats stats;
};

// Takes the edit's dirty range and expects it not to demand a full relayout. It then lays out
// incrementally from the old layout, collecting stats.
Relaid relay(Engine& engine, kivo_doc::EditDoc& doc, Laid old) {
  auto dirty = doc.take_dirty();
  EXPECT_FALSE(doc.full_relayout());
  Relaid r;
  std::tie(r.laid, r.incremental) =
      layout_edit_incremental(engine, doc, dirty, std::move(old), {}, std::nullopt, &r.stats);
  return r;
}

// Paragraphs that each end with a page break: every one starts a page.
std::string paged_body() {
  // The last paragraph has no break, so no empty page follows it.
  std::string b;
  for (int i = 0; i < 6; ++i)
    b += "<w:p><w:r><w:t>page " + std::to_string(i) + " text</w:t><w:br w:type=\"page\"/></w:r></w:p>";
  return b + "<w:p><w:r><w:t>last</w:t></w:r></w:p>";
}

TEST(Incremental, EditsSpliceAndEqualAFullLayout) {
  KIVO_NEED_FONTS();
  struct Case {
    const char* name;
    std::string body;
    std::function<bool(kivo_doc::EditDoc&)> edit;
    std::int64_t page_shift;  // of the last caret line
    std::int64_t para_shift;
    bool spliced;
  } cases[] = {
      {"type a character", body(), [](kivo_doc::EditDoc& d) { return d.insert_text(3, 5, "x"); }, 0, 0, true},
      {"page break in prose", body(), [](kivo_doc::EditDoc& d) { return d.insert_page_break_and_split(2, 10); }, 1, 1,
       false},
      {"page break before a page", paged_body(),
       [](kivo_doc::EditDoc& d) { return d.insert_page_break_and_split(1, 2); }, 1, 1, true},
      {"enter", body(), [](kivo_doc::EditDoc& d) { return d.split_para(5, 4); }, 0, 1, true},
      {"merge two paragraphs", body(), [](kivo_doc::EditDoc& d) { return d.merge_with_prev(30); }, 0, -1, true},
      {"delete twelve paragraphs", body(),
       [](kivo_doc::EditDoc& d) {
         return d.edit_selection(24, 0, 36, 0, kivo_doc::selection::SelectionInsert::nothing());
       },
       -1, -12, false},
      {"delete a page of its own", paged_body(),
       [](kivo_doc::EditDoc& d) { return d.edit_selection(1, 0, 2, 0, kivo_doc::selection::SelectionInsert::nothing()); },
       -1, -1, true},
      {"edit inside the table", body(), [](kivo_doc::EditDoc& d) { return d.insert_text(13, 0, "cell "); }, 0, 0,
       true},
      {"edit at the end", body(), [](kivo_doc::EditDoc& d) { return d.insert_text(41, 2, "tail"); }, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine engine;
    auto doc = open(c.body);
    // The old layout comes from a full pass over the unedited document, and its last caret line is
    // kept for the shift check.
    Laid old = layout_edit_full(engine, doc, {}, std::nullopt);
    const CaretLine old_last = old.carets.back();
    ASSERT_TRUE(c.edit(doc));
    Relaid r = relay(engine, doc, std::move(old));
    // Every edit must still be handled incrementally, and the result must match a fresh full
    // layout exactly.
    EXPECT_TRUE(r.incremental);
    EXPECT_EQ(r.stats.spliced, c.spliced);
    const Laid full = layout_edit_full(engine, doc, {}, std::nullopt);
    EXPECT_EQ(kivo_test::laid_difference(r.laid, full), "");
    // The difference is cast to a signed value so that a backward shift such as −1 or −12 compares
    // as negative.
    EXPECT_EQ(static_cast<std::int64_t>(r.laid.carets.back().page - old_last.page), c.page_shift);
    EXPECT_EQ(static_cast<std::int64_t>(r.laid.carets.back().para - old_last.para), c.para_shift);
  }
}

TEST(Incremental, UndoOfAPageBreakShiftsBack) {
  KIVO_NEED_FONTS();
  Engine engine;
  auto doc = open(body());
  Laid laid = layout_edit_full(engine, doc, {}, std::nullopt);
  const std::size_t pages = laid.pages.size();
  ASSERT_TRUE(doc.insert_page_break_and_split(4, 3));
  // The page break adds exactly one page, and undoing it must relay out incrementally back to the
  // original count.
  laid = relay(engine, doc, std::move(laid)).laid;
  ASSERT_EQ(laid.pages.size(), pages + 1);
  ASSERT_TRUE(doc.undo());
  Relaid r = relay(engine, doc, std::move(laid));
  EXPECT_TRUE(r.incremental);
  EXPECT_EQ(r.laid.pages.size(), pages);
  EXPECT_EQ(kivo_test::laid_difference(r.laid, layout_edit_full(engine, doc, {}, std::nullopt)), "");
}

TEST(Incremental, NoDirtyRangeKeepsTheOldLayout) {
  KIVO_NEED_FONTS();
  Engine engine;
  auto doc = open(body());
  Laid old = layout_edit_full(engine, doc, {}, std::nullopt);
  // Without a dirty range the old layout is handed back as it is, so the caret buffer keeps its
  // address.
  const CaretLine* carets = old.carets.data();
  auto [laid, incremental] = layout_edit_incremental(engine, doc, std::nullopt, std::move(old), {}, std::nullopt);
  EXPECT_TRUE(incremental);
  EXPECT_EQ(laid.carets.data(), carets);
}

TEST(Incremental, FallsBackToAFullLayout) {
  KIVO_NEED_FONTS();
  // Item 2 carries a section break.
  const std::string b = long_para(0) + long_para(1) +
                        "<w:p><w:pPr><w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr></w:pPr></w:p>" +
                        long_para(2) + "<w:sectPr><w:pgSz w:w=\"16838\" w:h=\"11906\"/></w:sectPr>";
  struct Case {
    const char* name;
    kivo_doc::DirtyRange dirty;
  } cases[] = {
      {"a section carrier inside the range", {2, 1, 1}},
      {"counts that disagree with the items", {0, 1, 2}},
      {"a range past the items", {9, 0, 0}},
      {"a range reaching past the old items", {3, 3, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine engine;
    auto doc = open(b);
    Laid old = layout_edit_full(engine, doc, {}, std::nullopt);
    // No dirty range here can be handled incrementally, so the call must report false and still
    // return a layout equal to a full one.
    auto [laid, incremental] = layout_edit_incremental(engine, doc, c.dirty, std::move(old), {}, std::nullopt);
    EXPECT_FALSE(incremental);
    EXPECT_EQ(kivo_test::laid_difference(laid, layout_edit_full(engine, doc, {}, std::nullopt)), "");
  }
}

TEST(Incremental, AnUnchangedRangeSplicesAtOnce) {
  KIVO_NEED_FONTS();
  Engine engine;
  auto doc = open(body());
  Laid old = layout_edit_full(engine, doc, {}, std::nullopt);
  IncrStats stats;
  auto [laid, incremental] =
      layout_edit_incremental(engine, doc, kivo_doc::DirtyRange{5, 1, 1}, std::move(old), {}, std::nullopt, &stats);
  EXPECT_TRUE(incremental);
  EXPECT_TRUE(stats.spliced);
  EXPECT_EQ(stats.stepped, 1u);
  EXPECT_EQ(kivo_test::laid_difference(laid, layout_edit_full(engine, doc, {}, std::nullopt)), "");
}

}  // namespace
}  // namespace viewer::layout
