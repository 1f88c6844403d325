// Every corpus document opened into a document state and edited by a seeded script
// (typing, Enter, a page break, paste, formatting, undo, redo): after each edit the
// incremental layout equals a full layout of the same document, checkpoints included.
#include <cstdio>
#include <functional>
#include <random>

#include <gtest/gtest.h>

#include "kivo_test_corpus.h"
#include "laid_compare.h"
#include "state_fixture.h"
#include "viewer_doc/doc_state.h"
#include "viewer_layout/incr.h"
#include "viewer_layout/page_flow.h"

namespace viewer::doc_state {
namespace {

// Counters printed at the end: documents used, edits run, passes that went incremental, and passes
// that spliced.
struct Totals {
  std::size_t docs = 0, edits = 0, incremental = 0, spliced = 0;
};

// The relayout of the state, with what the incremental pass did.
void relay(DocState& st, Totals& totals) {
  const auto dirty = st.edit->take_dirty();
  const bool full = st.edit->full_relayout();
  st.edit->clear_full_relayout();
  if (full) {
    st.laid = layout::layout_edit_full(st.engine, *st.edit, st.hf, st.footnotes_xml);
    return;
  }
  layout::IncrStats stats;
  // The old layout is moved in, and `stats` reports whether the pass spliced.
  auto [laid, incremental] = layout::layout_edit_incremental(st.engine, *st.edit, dirty, std::move(st.laid), st.hf,
                                                             st.footnotes_xml, &stats);
  st.laid = std::move(laid);
  totals.incremental += incremental ? 1 : 0;
  totals.spliced += stats.spliced ? 1 : 0;
}

TEST(CorpusIncremental, ScriptedEditsEqualAFullLayout) {
  KIVO_NEED_FONTS();
  const auto files = kivo_test::corpus_files({".docx"});
  if (files.empty()) GTEST_SKIP() << "no corpus";
  Totals totals;
  for (const auto& path : files) {
    SCOPED_TRACE(path.string());
    auto parts = doc_load::load_docx(path, test::quiet_load());
    // Files that fail to load, or that open with no editable paragraphs, are skipped and not
    // counted.
    if (!parts) continue;
    DocState st = DocState::open(std::move(*parts), path, DocState::Backing::None, 0);
    if (!st.edit || st.edit->para_count() == 0) continue;
    ++totals.docs;
    // The seed comes from the file name, so each document gets its own repeatable series of
    // positions.
    std::mt19937 rng(static_cast<std::uint32_t>(std::hash<std::string>{}(path.filename().string())));
    // Places a collapsed caret at a random paragraph and a random offset in [0, len], clearing any
    // selection.
    const auto place = [&] {
      const std::uint64_t p = rng() % st.edit->para_count();
      const std::uint32_t len = st.edit->para_len(p).value_or(0);
      st.selection = TextSelection{};
      st.caret = DocPos{p, len == 0 ? 0 : static_cast<std::uint32_t>(rng() % (len + 1))};
    };
    // The edits run in this order on one state, so "enter" splits at the caret the typing left,
    // and "undo"/"redo" act on the bold change.
    const std::pair<const char*, std::function<void()>> script[] = {
        {"type", [&] { place(), st.type_text("xy z"); }},
        {"enter", [&] { st.split_para_at_caret(); }},
        {"page break", [&] { place(), st.edit->insert_page_break_and_split(st.caret.para, st.caret.offset); }},
        {"paste", [&] { place(), st.paste("pasted one\r\npasted two"); }},
        {"bold",
         [&] {
           place();
           const std::uint32_t len = st.edit->para_len(st.caret.para).value_or(0);
           // Selects from the caret to the end of its paragraph, so bold goes to the document and
           // not into pending marks.
           st.extend_to(st.caret.para, len);
           kivo_doc::marks::RunMarks bold;
           bold.bold = true;
           st.apply_marks(bold);
         }},
        {"undo", [&] { st.undo(false); }},
        {"redo", [&] { st.undo(true); }},
    };
    for (const auto& [name, edit] : script) {
      SCOPED_TRACE(name);
      edit();
      relay(st, totals);
      ++totals.edits;
      // Every incremental result is compared with a fresh full layout; any difference fails the
      // document at that edit.
      const layout::Laid full = layout::layout_edit_full(st.engine, *st.edit, st.hf, st.footnotes_xml);
      const std::string diff = kivo_test::laid_difference(st.laid, full);
      ASSERT_EQ(diff, "");
    }
  }
  std::printf("documents %zu, edits %zu, incremental %zu, spliced %zu\n", totals.docs, totals.edits,
              totals.incremental, totals.spliced);
  // Across the corpus, at least one edit is expected to splice when any document was used.
  if (totals.docs > 0) {
    EXPECT_GT(totals.spliced, 0u);
  }
}

}  // namespace
}  // namespace viewer::doc_state
