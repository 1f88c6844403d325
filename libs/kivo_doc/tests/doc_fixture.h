// Small documents, readable dumps of paragraph content and access to the overlay
// for the editing-core tests.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

#include <gtest/gtest.h>

#include "kivo_doc/edit_doc.h"
#include "kivo_doc/para_edit.h"
#include "kivo_wml/model/document.h"
#include "kivo_wml/ns.h"

namespace kivo_doc {

/// The overlay and history of an EditDoc, for tests that set up states the public
/// operations of this library cannot reach yet (inserted tables, deleted objects).
struct EditDocInternals {
  // Accessors that hand out the structure drop the EditDoc's lookup indexes, as the
  // structural operations do.
  static std::vector<insert::Insert>& inserts(EditDoc& d) { d.invalidate_indexes();
    return d.m_inserts; }
  static std::unordered_set<NodeId>& deleted(EditDoc& d) { d.invalidate_indexes();
    return d.m_deleted; }
  static std::vector<EditSlot>& slots(EditDoc& d) { d.invalidate_indexes();
    return d.m_slots; }
  static kivo_xmltree::PatchMap& patches(EditDoc& d) { return d.m_patches; }
  static std::unordered_set<std::uint64_t>& touched(EditDoc& d) { return d.m_touched_slots; }
  static parts::PartMap& parts(EditDoc& d) { return d.m_parts; }
  static std::vector<std::pair<std::string, std::string>>& pending_styles(EditDoc& d) { return d.m_pending_styles; }
  static std::optional<numbering_part::NumberingAdded>& pending_numbering(EditDoc& d) { return d.m_pending_numbering; }
  static bool& numbering_created(EditDoc& d) { return d.m_numbering_created; }
  static std::optional<WordCountCache>& word_cache(EditDoc& d) { return d.m_word_cache; }
  static std::vector<Step>& undo_stack(EditDoc& d) { return d.m_undo; }
  static std::unordered_map<NodeId, Node<model::TrPr>>& row_props(EditDoc& d) { d.invalidate_indexes();
    return d.m_row_props; }
  static std::unordered_set<NodeId>& new_row_props(EditDoc& d) { d.invalidate_indexes();
    return d.m_new_row_props; }
  static std::unordered_map<NodeId, std::pair<Node<model::TblGrid>, Node<model::TblPr>>>& table_props(EditDoc& d) {
    return d.m_table_props;
  }
  static std::optional<Node<model::SectPr>>& body_sect_pr(EditDoc& d) { return d.m_body_sect_pr; }
  static void push_step(EditDoc& d, Step s) { d.push_step(std::move(s)); }
  static Uid next_uid(const EditDoc& d) { return d.m_next_uid; }
  static void set_next_uid(EditDoc& d, Uid u) { d.m_next_uid = u; }
};

}  // namespace kivo_doc

namespace kivo_doc::testing {

namespace m = kivo_wml::model;
using kivo_xmltree::XmlTree;
using para_edit::ParaItems;
using kivo_xmltree::node::SourcePos;

inline constexpr std::string_view kW = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

/// A main part with w declared on the root and `body` inside w:body.
inline std::string doc_xml(std::string_view body) {
  return std::string(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)") + "\n" +
         R"(<w:document xmlns:w=")" + std::string(kW) + R"(" xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006" )" +
         R"(mc:Ignorable="w15"><w:body>)" + std::string(body) + "</w:body></w:document>";
}

/// A paragraph holding one run per text, "\t" becoming a tab item.
inline std::string paras_xml(std::initializer_list<std::string_view> texts) {
  std::string out;
  for (auto t : texts) out += "<w:p><w:r><w:t>" + std::string(t) + "</w:t></w:r></w:p>";
  return out;
}

inline EditDoc open_doc(std::string xml) {
  auto doc = EditDoc::create(std::move(xml));
  if (!doc) throw std::runtime_error("create: " + doc.error().display_text());
  return std::move(*doc);
}

inline EditDoc open_body(std::string_view body) { return open_doc(doc_xml(body)); }

/// Every flat paragraph's editing text, joined with "|".
inline std::string all_texts(const EditDoc& doc) {
  std::string out;
  for (std::uint64_t i = 0; i < doc.para_count(); ++i) {
    if (i) out += '|';
    out += *doc.para_text(i);
  }
  return out;
}

/// Paragraph content in one line: runs as r(...) (r*(...) with run properties,
/// rb(...) when bold), hyperlinks as h(...), text as written, <tab>, <br>, <drawing>,
/// <fn>, <alt>, <cb> for checkboxes.
inline std::string dump(const ParaItems& items) {
  std::string out;
  for (const auto& [pos, item] : items) {
    if (const auto* r = std::get_if<m::Node<m::Run>>(&item)) {
      out += "r";
      if (r->value.r_pr) out += r->value.r_pr->value.b.value_or(false) ? "b" : "*";
      out += "(";
      for (const auto& [rpos, ri] : r->value.items) {
        if (const auto* t = std::get_if<m::run_item::Text>(&ri))
          out += t->text;
        else if (std::holds_alternative<m::run_item::Tab>(ri))
          out += "<tab>";
        else if (std::holds_alternative<m::run_item::Br>(ri) || std::holds_alternative<m::run_item::Cr>(ri))
          out += "<br>";
        else if (std::holds_alternative<m::run_item::FootnoteReference>(ri))
          out += "<fn>";
        else if (std::holds_alternative<m::AltContent>(ri))
          out += "<alt>";
        else
          out += "<drawing>";
      }
      out += ")";
    } else if (const auto* h = std::get_if<m::Node<m::Hyperlink>>(&item)) {
      out += "h(" + dump(h->value.items) + ")";
    } else if (std::holds_alternative<m::AltContent>(item)) {
      out += "<alt>";
    } else {
      out += "<cb>";
    }
  }
  return out;
}

/// A paragraph made by editing, holding one fresh run with `text`.
inline Node<m::Paragraph> new_para(std::string_view text) {
  Node<m::Paragraph> p{m::Paragraph{}, kNoNode, {}, {}, {}};
  p.value.items.emplace_back(0, m::ParaItem{para_edit::fresh_run(para_edit::text_items(text), std::nullopt)});
  return p;
}

/// A table made by editing: rows x cols cells, each holding one paragraph "rXcY".
inline Node<m::Table> new_table(std::size_t rows, std::size_t cols, std::string_view tag = "") {
  Node<m::Table> t{m::Table{}, kNoNode, {}, {}, {}};
  for (std::size_t r = 0; r < rows; ++r) {
    Node<m::Row> row{m::Row{}, kNoNode, {}, {}, {}};
    for (std::size_t c = 0; c < cols; ++c) {
      Node<m::Cell> cell{m::Cell{}, kNoNode, {}, {}, {}};
      cell.value.items.emplace_back(0, m::BodyItem{new_para(std::string(tag) + "r" + std::to_string(r) + "c" +
                                                            std::to_string(c))});
      row.value.cells.emplace_back(static_cast<SourcePos>(c), std::move(cell));
    }
    t.value.rows.emplace_back(static_cast<SourcePos>(r), std::move(row));
  }
  return t;
}

/// Puts a table made by editing into the overlay under `parent`, before `before`,
/// and rebuilds the slots, as the table insertion does; the table's Uid.
inline Uid put_table(EditDoc& doc, Node<m::Table> table, NodeRef parent, std::optional<NodeRef> before) {
  std::vector<insert::Insert> records;
  const Uid uid = doc.decompose_table(std::move(table), parent, before, records);
  auto& inserts = EditDocInternals::inserts(doc);
  std::move(records.begin(), records.end(), std::back_inserter(inserts));
  doc.rebuild_slots();
  return uid;
}

/// The source body item at index i.
inline const m::BodyItem& body_item(const EditDoc& doc, std::size_t i) {
  return doc.document().value.body->value.items.at(i).second;
}

inline NodeRef body_ref(const EditDoc& doc) { return NodeRef::src(doc.document().value.body->id); }

}  // namespace kivo_doc::testing
