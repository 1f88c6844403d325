// Every paragraph of the corpus documents, broken into lines in the width of an
// A4 page's text column and emitted, keeps the line invariants.
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "kivo_opc/raw.h"
#include "kivo_test_corpus.h"
#include "kivo_wml/model/document.h"
#include "layout_fixture.h"
#include "viewer_layout/line/break.h"
#include "viewer_layout/line/emit.h"
#include "viewer_layout/para_flow.h"
#include "viewer_layout/run_props.h"
#include "viewer_layout/table_flow.h"

namespace viewer::layout {
namespace {

using kivo_wml::model::BodyEntry;
using kivo_wml::model::Paragraph;
using kivo_wml::model::Table;
using kivo_xmltree::node::Node;

// The raw XML text of the five package parts the engine and the document model are built from;
// each stays empty when its entry is missing or its bytes cannot be read.
struct Parts {
  std::optional<std::string> document, styles, theme, numbering, settings;
};

// Reads the whole file as bytes and picks out the known entries of the zip; a file that cannot be
// opened gives an empty byte string, and a zip that fails to parse gives an all-empty Parts, which
// the caller then skips.
Parts read_parts(const std::filesystem::path& path) {
  Parts out;
  std::ifstream in(path, std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(in), {}};
  auto zip = kivo_opc::raw::RawZip::parse(std::move(bytes));
  if (!zip) return out;
  for (const auto& e : zip->entries()) {
    // Only exact entry names match; every other entry maps to nullptr and is ignored, and if a
    // name occurs twice the later entry's bytes replace the earlier ones.
    std::optional<std::string>* slot = e.name == "word/document.xml"       ? &out.document
                                       : e.name == "word/styles.xml"       ? &out.styles
                                       : e.name == "word/theme/theme1.xml" ? &out.theme
                                       : e.name == "word/numbering.xml"    ? &out.numbering
                                       : e.name == "word/settings.xml"     ? &out.settings
                                                                           : nullptr;
    if (slot)
      if (auto b = zip->entry_bytes(e.index)) *slot = std::move(*b);
  }
  return out;
}

// Calls f(engine, tree, document) for every corpus .docx whose main part parses
// and has a body, with the engine built from its other parts.
template <typename F>
void for_each_corpus_document(const std::vector<std::filesystem::path>& files, F&& f) {
  for (const auto& file : files) {
    SCOPED_TRACE(file.filename().string());
    Parts parts = read_parts(file);
    // Files with no main part, XML that fails to parse, or a model without a body are skipped
    // silently rather than failed.
    if (!parts.document) continue;
    auto tree = kivo_xmltree::XmlTree::parse(std::move(*parts.document));
    if (!tree) continue;
    auto doc = kivo_wml::model::Document::build(*tree);
    if (!doc || !doc->value.body) continue;
    // Missing styles, theme, numbering or settings reach the engine as empty optionals.
    Engine engine(parts.styles, parts.theme, parts.numbering, parts.settings);
    f(engine, *tree, *doc);
  }
}

// Gathers paragraphs depth-first in document order, recursing into each cell's items, so
// paragraphs of nested tables are collected as well.
void collect_paras(const std::vector<BodyEntry>& items, std::vector<const Paragraph*>& out) {
  for (const auto& [pos, item] : items) {
    if (const auto* p = std::get_if<Node<Paragraph>>(&item)) out.push_back(&p->value);
    if (const auto* t = std::get_if<Node<Table>>(&item))
      for (const auto& [rp, row] : t->value.rows)
        for (const auto& [cp, cell] : row.value.cells) collect_paras(cell.value.items, out);
  }
}

// The character ranges the tokens hold (text, spaces, tabs) and the total count.
std::pair<std::vector<bool>, std::uint32_t> token_chars(const std::vector<Tok>& tokens) {
  std::uint32_t total = 0;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges;
  for (const Tok& t : tokens) {
    std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          // Counts UTF-8 code points: every byte except a continuation byte (top bits 10) starts a
          // character, so "é" (two bytes) gives n = 1 and "ab" gives 2.
          if constexpr (std::is_same_v<T, props::tok::Text> || std::is_same_v<T, props::tok::Space>) {
            std::uint32_t n = 0;
            for (unsigned char c : v.text) n += (c & 0xC0) != 0x80 ? 1 : 0;
            ranges.emplace_back(v.offset, v.offset + n);
          } else if constexpr (std::is_same_v<T, props::tok::Tab>) {
            // A tab fills exactly one offset.
            ranges.emplace_back(v.offset, v.offset + 1);
          } else if constexpr (std::is_same_v<T, props::tok::LineBreak> || std::is_same_v<T, props::tok::PageBreak>) {
            // A break uses one offset and extends total, but it stays false in want, so no placed
            // non-empty item may cover it.
            total = std::max(total, v.offset + 1);
          }
        },
        t);
  }
  // total is the largest end seen; for Text "ab" at 0 and a Tab at 2 the ranges are [0,2) and
  // [2,3), so total is 3.
  for (auto [s, e] : ranges) total = std::max(total, e);
  std::vector<bool> want(total, false);
  for (auto [s, e] : ranges)
    for (std::uint32_t i = s; i < e; ++i) want[i] = true;
  return {want, total};
}

TEST(CorpusLines, InvariantsHoldForEveryParagraph) {
  KIVO_NEED_FONTS();
  const auto files = kivo_test::corpus_files({".docx"});
  if (files.empty()) GTEST_SKIP() << "no corpus";
  // A4 width in twips minus two 1440 margins gives a 9026-twip column.
  constexpr float kColumn = 11906.0f - 2 * 1440.0f;
  std::size_t paragraphs = 0;
  for_each_corpus_document(files, [&](Engine& engine, const kivo_xmltree::XmlTree& tree_ref,
                                      const Node<kivo_wml::model::Document>& doc_ref) {
    const auto* tree = &tree_ref;
    const auto* doc = &doc_ref;
    std::vector<const Paragraph*> paras;
    collect_paras(doc->value.body->value.items, paras);
    for (std::size_t pi = 0; pi < paras.size(); ++pi) {
      SCOPED_TRACE(pi);
      const Paragraph& para = *paras[pi];
      const auto lp = para_flow::para_layout_props(engine, *tree, para);
      std::optional<std::string_view> own;
      // The paragraph's own style id is passed along so the run tokens and the paragraph mark
      // resolve against it.
      if (lp.style_id) own = *lp.style_id;
      const auto tokens = run_props::tokens_of_para(engine, *tree, own, para);
      const auto hg = para_flow::horizontal(lp.props, 1440, kColumn, para_flow::FirstLine::Plain);
      const auto stops = para_flow::tab_stops_of(lp.props.tabs);
      const para_flow::LinePitch pitch(lp.props);
      line::LineGeom geom;
      // The top of the first line is the same 1440 used as the starting y when the lines are
      // emitted below.
      geom.pitch = [&](float h, float o) { return pitch(h, o); };
      geom.rest_width = hg.width;
      geom.first_width = hg.first_width;
      geom.first_x = hg.first_offset;
      geom.origin_x = hg.text_left;
      geom.top = 1440;
      const bool justify = para_flow::justify_flag(engine, lp.props);
      line::BreakParams params{stops, hg.left, kColumn, justify};
      std::vector<line::AnchorSpot> anchors;
      const auto mark = run_props::para_mark_props(engine, *tree, para, own);
      const auto lines = line::break_lines(engine, tokens, geom, mark, params, anchors);
      ASSERT_FALSE(lines.empty());
      EXPECT_TRUE(lines.back().last);

      // No line is wider than its room, except a line of one piece (a cut
      // fragment, a single character or object) or one a tab pushed out.
      for (const auto& l : lines) {
        std::size_t pieces = 0;
        bool tab = false;
        float spaces = 0.0f;
        for (const auto& it : l.items) {
          // Blank items (spaces) do not count as pieces, but their widths are summed to allow
          // slack when the paragraph is justified.
          pieces += it.blank ? 0 : 1;
          tab = tab || it.text == "\t";
          if (it.blank) spaces += it.width;
        }
        if (pieces <= 1 || tab) continue;
        // Justified lines may overshoot by a quarter of their blank width, e.g. spaces totalling
        // 400 allow 100 plus 0.01 for rounding.
        const float tolerance = justify ? 0.25f * spaces : 0.0f;
        EXPECT_LE(l.width, l.seg_width + tolerance + 0.01f) << "line " << l.start << ".." << l.end;
      }

      // Every character is placed exactly once, in order.
      auto [want, total] = token_chars(tokens);
      std::vector<bool> got(total, false);
      std::uint32_t prev_end = 0;
      for (const auto& l : lines)
        for (const auto& it : l.items) {
          // Zero-length items place no characters and are left out of the order check.
          if (it.start == it.end) continue;
          // prev_end carries across lines, so an item that starts before the previous one ends
          // fails here, whether it overlaps or goes backwards.
          EXPECT_GE(it.start, prev_end) << "out of order or placed twice";
          prev_end = it.end;
          // The i < total bound keeps an item that runs past the token text from writing outside
          // got.
          for (std::uint32_t i = it.start; i < it.end && i < total; ++i) got[i] = true;
        }
      EXPECT_EQ(got, want);

      // Caret lines cover every offset.
      Page page;
      std::vector<CaretLine> carets;
      float y = 1440;
      for (const auto& l : lines) {
        // Each line starts at the text's left edge plus its segment offset, and the caret records
        // are tagged with the paragraph index.
        line::emit::emit_line(l, hg.text_left + l.seg_x, l.seg_width, para_flow::justification(lp.props), y, page, 1440,
                              1440 + kColumn, {pi, 0, &carets});
        // y advances by the same pitch the line breaker was given, so the emitted lines stack
        // exactly as they were measured.
        y += pitch(l.height, l.object_height);
      }
      // The loop runs to total inclusive, so the offset after the last character must also have a
      // caret line; it stops at the first gap so that one missing range does not produce a failure
      // for every later offset.
      for (std::uint32_t o = 0; o <= total; ++o) {
        const bool covered = std::any_of(carets.begin(), carets.end(), [o](const CaretLine& c) { return c.first <= o && o <= c.last; });
        EXPECT_TRUE(covered) << "offset " << o;
        if (!covered) break;
      }
      ++paragraphs;
    }
  });
  // Guards against a corpus in which every document was skipped and nothing was checked.
  EXPECT_GT(paragraphs, 0u);
}

// Every top-level table of the corpus is placed on A4 pages: one record per cell
// per row, boxes and pages within the output.
TEST(CorpusTables, PlacedTablesKeepTheirRecords) {
  KIVO_NEED_FONTS();
  const auto files = kivo_test::corpus_files({".docx"});
  if (files.empty()) GTEST_SKIP() << "no corpus";
  std::size_t tables = 0;
  for_each_corpus_document(files, [&](Engine& engine, const kivo_xmltree::XmlTree& tree_ref,
                                      const Node<kivo_wml::model::Document>& doc_ref) {
    const auto* tree = &tree_ref;
    const auto* doc = &doc_ref;
    cursor_page::FlowState flow;
    // The cursor runs from the top margin to the A4 height of 16838 twips minus the bottom margin.
    flow.cursor = cursor_page::Cursor::start(1440, 16838 - 1440);
    flow.text_left = 1440;
    flow.text_width = 11906 - 2 * 1440;
    Laid out;
    // One page exists before any placement, so page index 0 is valid for the first cells.
    out.pages.resize(1);
    // item counts every body entry, tables or not, starting at 1, and each cell's table field must
    // match the count of the table it came from.
    std::uint64_t item = 0;
    for (const auto& [pos, entry] : doc->value.body->value.items) {
      ++item;
      const auto* t = std::get_if<Node<Table>>(&entry);
      if (!t) continue;
      // Only the cells added by this table are checked, and previous tables' cells stay in out.
      const std::size_t before = out.cells.size();
      table_flow::place_table(engine, *tree, t->value, item, nullptr, flow, out);
      ++tables;
      for (std::size_t i = before; i < out.cells.size(); ++i) {
        const LaidCell& c = out.cells[i];
        ASSERT_LT(c.page, out.pages.size());
        EXPECT_LE(c.y0, c.y1);
        EXPECT_GE(c.row_span, 1u);
        EXPECT_GE(c.col_span, 1u);
        EXPECT_EQ(c.table, item);
        EXPECT_FALSE(c.paras.has_value());
      }
    }
  });
  // At least one top-level table must have been placed somewhere in the corpus.
  EXPECT_GT(tables, 0u);
}

}  // namespace
}  // namespace viewer::layout
