// Table documents and readable dumps of tables as serialisation writes them.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "doc_fixture.h"
#include "kivo_xmltree/nsverify.h"

namespace kivo_doc::testing {

inline std::string tc(std::string_view inner) { return "<w:tc>" + std::string(inner) + "</w:tc>"; }
inline std::string tr(std::string_view inner) { return "<w:tr>" + std::string(inner) + "</w:tr>"; }

/// A cell with tcW `w` (dxa), optional extra cell properties, and one paragraph per text.
inline std::string cell_w(std::uint32_t w, std::initializer_list<std::string_view> texts, std::string_view extra = "") {
  return "<w:tc><w:tcPr><w:tcW w:w=\"" + std::to_string(w) + "\" w:type=\"dxa\"/>" + std::string(extra) + "</w:tcPr>" +
         paras_xml(texts) + "</w:tc>";
}

/// A table with tblPr (tblW `tbl_w`), a grid of `widths` and the given rows.
inline std::string table_xml(const std::vector<std::uint32_t>& widths, std::string_view rows,
                             std::string_view tbl_w = R"(<w:tblW w:w="0" w:type="auto"/>)") {
  std::string out = "<w:tbl><w:tblPr>" + std::string(tbl_w) + "</w:tblPr><w:tblGrid>";
  for (auto w : widths) out += "<w:gridCol w:w=\"" + std::to_string(w) + "\"/>";
  return out + "</w:tblGrid>" + std::string(rows) + "</w:tbl>";
}

/// A plain table: rows x widths.size() cells, cell (r, c) holding "rc" with tcW of its column.
inline std::string plain_table(std::size_t rows, const std::vector<std::uint32_t>& widths,
                               std::string_view tbl_w = R"(<w:tblW w:w="0" w:type="auto"/>)") {
  std::string body;
  for (std::size_t r = 0; r < rows; ++r) {
    std::string cells;
    for (std::size_t c = 0; c < widths.size(); ++c) cells += cell_w(widths[c], {std::to_string(r) + std::to_string(c)});
    body += tr(cells);
  }
  return table_xml(widths, body, tbl_w);
}

/// The document's state as a refusal must leave it.
struct DocState {
  std::string bytes;
  std::uint64_t revision = 0;
  std::size_t undo = 0;
  std::size_t redo = 0;
  std::uint64_t paras = 0;

  friend bool operator==(const DocState&, const DocState&) = default;
};

inline DocState state_of(const EditDoc& doc) {
  return DocState{doc.serialize(), doc.revision(), doc.undo_len(), doc.redo_len(), doc.para_count()};
}

/// The output parses, binds every prefix and builds to a model again.
inline void expect_sound(const std::string& bytes) {
  EXPECT_EQ(kivo_xmltree::nsverify::find_unbound_prefix(bytes), std::nullopt) << bytes;
  auto again = EditDoc::create(bytes);
  EXPECT_TRUE(again) << bytes;
}

namespace detail {

inline void dump_cell_items(const std::vector<m::BodyEntry>& items, std::string& out);

inline void dump_table(const Node<m::Table>& t, std::string& out) {
  out += "grid";
  if (t.value.tbl_grid)
    for (const auto& [pos, col] : t.value.tbl_grid->value.cols) out += " " + col.w.value_or("-");
  if (t.value.tbl_pr && t.value.tbl_pr->value.tbl_w) {
    const auto& w = *t.value.tbl_pr->value.tbl_w;
    out += " tblW=" + w.w.value_or("-") + ":" + w.type.value_or("-");
  }
  for (const auto& [rpos, row] : t.value.rows) {
    out += "\n";
    if (row.value.tr_pr && row.value.tr_pr->value.tr_height) {
      const auto& h = *row.value.tr_pr->value.tr_height;
      out += "h=" + h.val.value_or("-") + (h.h_rule ? ":" + *h.h_rule : "") + " ";
    }
    for (const auto& [cpos, cell] : row.value.cells) {
      out += "|";
      if (const auto& p = cell.value.tc_pr) {
        if (p->value.tc_w) out += p->value.tc_w->w.value_or("-");
        if (p->value.grid_span) out += " s" + *p->value.grid_span;
        if (p->value.v_merge) out += p->value.v_merge->empty() ? " v" : " v:" + *p->value.v_merge;
      }
      out += " ";
      dump_cell_items(cell.value.items, out);
    }
    out += "|";
  }
}

inline void dump_cell_items(const std::vector<m::BodyEntry>& items, std::string& out) {
  out += "[";
  bool first = true;
  for (const auto& [pos, item] : items) {
    if (!first) out += "/";
    first = false;
    if (const auto* p = std::get_if<Node<m::Paragraph>>(&item)) {
      out += p->value.text();
    } else if (const auto* t = std::get_if<Node<m::Table>>(&item)) {
      out += "{";
      dump_table(*t, out);
      out += "}";
    }
  }
  out += "]";
}

}  // namespace detail

/// The `index`th top-level table of a serialised part, read back by the model:
/// "grid w1 w2 … [tblW=w:type]" then one line per row, "[h=val[:rule]] " and per cell
/// "|tcW[ sN][ v| v:restart] [text/text]".
inline std::string table_dump(const std::string& bytes, std::size_t index = 0) {
  auto doc = EditDoc::create(bytes);
  if (!doc) return "unreadable: " + doc.error().display_text();
  std::size_t seen = 0;
  for (const auto& [pos, item] : doc->document().value.body->value.items) {
    const auto* t = std::get_if<Node<m::Table>>(&item);
    if (!t || seen++ != index) continue;
    std::string out;
    detail::dump_table(*t, out);
    return out;
  }
  return "no table";
}

/// Gives the document a style sheet with only a paragraph style "Normal" (no
/// default table style).
inline void attach_plain_styles(EditDoc& doc) {
  auto styles = styles::StylesPart::parse(std::string(R"(<w:styles xmlns:w=")") + std::string(kW) +
                                          R"("><w:style w:type="paragraph" w:styleId="Normal"/></w:styles>)");
  ASSERT_TRUE(styles && *styles);
  EditDocInternals::parts(doc).styles = std::move(**styles);
}

/// The flat index of the first paragraph whose text is `text`.
inline std::uint64_t para_of(const EditDoc& doc, std::string_view text) {
  for (std::uint64_t i = 0; i < doc.para_count(); ++i)
    if (*doc.para_text(i) == text) return i;
  ADD_FAILURE() << "no paragraph " << text;
  return 0;
}

}  // namespace kivo_doc::testing

namespace kivo_doc::testing {

using table_cmd::Refusal;
using table_cmd::TableCmd;
namespace cmd = table_cmd::kinds::cmd;

/// Runs `command` at the paragraph with text `caret` of `xml`; on success checks that
/// the output is sound, that undo gives `xml` back and redo the same output again.
/// The table at `table_index` as written after the command, or the refusal's name
/// (after checking that the document is unchanged).
inline std::string run_cmd(const std::string& xml, std::string_view caret, const TableCmd& command,
                           std::size_t table_index = 0, std::string* caret_text = nullptr) {
  auto doc = open_doc(xml);
  const auto before = state_of(doc);
  const auto r = doc.table_cmd(para_of(doc, caret), command);
  if (!r) {
    EXPECT_EQ(state_of(doc), before);
    return std::string(table_cmd::kinds::refusal_name(r.error().code));
  }
  EXPECT_LT(*r, doc.para_count());
  if (caret_text) *caret_text = doc.para_text(*r).value_or("?");
  EXPECT_EQ(doc.undo_len(), 1u);
  EXPECT_EQ(doc.revision(), 1u);
  const std::string after = doc.serialize();
  expect_sound(after);
  EXPECT_TRUE(doc.undo());
  EXPECT_EQ(doc.serialize(), xml);
  EXPECT_TRUE(doc.redo());
  EXPECT_EQ(doc.serialize(), after);
  return table_dump(after, table_index);
}

/// One command on one table, and what run_cmd answers.
struct CmdCase {
  const char* name;
  std::string table;  // put between two body paragraphs "y" and "z"
  std::string caret;
  TableCmd command;
  std::string want;
};

inline void run_cases(std::span<const CmdCase> cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(run_cmd(doc_xml(paras_xml({"y"}) + c.table + paras_xml({"z"})), c.caret, c.command), c.want);
  }
}

}  // namespace kivo_doc::testing
