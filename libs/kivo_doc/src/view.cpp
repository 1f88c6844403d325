// The layout's view of the document.
#include "kivo_base/panic.h"
#include "kivo_doc/edit_doc.h"

namespace kivo_doc {

namespace {

/// Moves the cursor past slots inside deleted source tables.
void skip_dead(const EditDoc& doc, MatCursor& c) {
  while (c.slot < doc.slots().size() && !doc.slot_live(c.slot)) ++c.slot;
}

}  // namespace

// Walks the effective body in order while a MatCursor moves through m_slots. Each body paragraph
// entry takes one slot, which may hold several paragraphs, and each table takes the slots of its
// cell paragraphs, so the body and the slots must agree in order. flat numbers the paragraphs
// across the whole document.
EditView EditDoc::view() const {
  EditView out;
  std::optional<SrcTouchSet> touch;
  // The touch set is built only when some table-level edit exists. It gathers deleted ids, the
  // source parents of inserts, and tables and rows with changed properties. Without it, every
  // source table is shown as it was read.
  if (!m_deleted.empty() || !m_inserts.empty() || !m_table_props.empty() || !m_row_props.empty()) {
    auto& set = touch.emplace();
    set.ids.insert(m_deleted.begin(), m_deleted.end());
    for (const auto& ins : m_inserts)
      if (ins.parent.is_src()) set.ids.insert(ins.parent.node_id());
    for (const auto& [id, props] : m_table_props) set.ids.insert(id);
    for (const auto& [id, props] : m_row_props) set.ids.insert(id);
  }

  const std::vector<effective::BodyEntry> body = effective_body();
  out.items.reserve(body.size());
  MatCursor c;
  for (const auto& e : body) {
    switch (e.kind) {
      case effective::BodyKind::SrcParagraph:
      case effective::BodyKind::NewParagraph: {
        skip_dead(*this, c);
        // More paragraph entries than live slots breaks the slot invariant, so this panics instead
        // of reading past the end.
        if (c.slot >= m_slots.size()) kivo::panicf("view: đoạn {} của thân không có slot", e.node_ref.value);
        for (const auto& p : m_slots[c.slot].paras) out.items.push_back(doc_item::Para{&p, c.flat++});
        ++c.slot;
        break;
      }
      case effective::BodyKind::SrcTable: {
        const auto* table = std::get_if<Node<model::Table>>(e.src);
        // Taken before the walk, because the walk moves c past the table's paragraphs.
        const std::uint64_t flat = c.flat;
        // A touched source table is copied into an owned table with the edits applied. An
        // untouched one is shown by pointer and only walked, to advance the cursor and fill
        // para_map.
        if (touch && touch->touches_table(*table)) {
          auto [owned, next] = materialize_src_table(*table, c, out.para_map);
          out.items.push_back(doc_item::OwnedTable{std::move(owned), flat});
          c = next;
        } else {
          out.items.push_back(doc_item::SrcTable{table, flat});
          c = walk_table_for_view(e.node_ref, c, out.para_map);
        }
        break;
      }
      case effective::BodyKind::NewTable: {
        const std::uint64_t flat = c.flat;
        auto [owned, next] = materialize_new_table(e.uid, c, out.para_map);
        out.items.push_back(doc_item::OwnedTable{std::move(owned), flat});
        c = next;
        break;
      }
      case effective::BodyKind::SectPr: {
        const auto* src = std::get_if<Node<model::SectPr>>(e.src);
        // The body's section properties are shown from m_body_sect_pr when it holds the edited
        // copy of this node.
        const auto* sect = (m_body_sect_pr && m_body_sect_pr->id == src->id) ? &*m_body_sect_pr : src;
        // Section properties and alternate content take no slot, so the cursor does not move.
        out.items.push_back(doc_item::SectPr{sect, c.flat});
        break;
      }
      case effective::BodyKind::AltContent:
        out.items.push_back(doc_item::AltContent{std::get_if<model::AltContent>(e.src), c.flat});
        break;
    }
  }
  return out;
}

// Walks rows, cells and their items depth first, recursing into nested tables, and consumes one
// live slot per cell paragraph. Missing rows, cells or cell bodies are skipped and consume
// nothing. Only source paragraphs are recorded in para_map, each with its first flat index and its
// slot.
MatCursor EditDoc::walk_table_for_view(NodeRef table, MatCursor c,
                                       std::unordered_map<std::uint32_t, ParaMapEntry>& para_map) const {
  const auto rows = effective_rows(table);
  if (!rows) return c;
  for (const auto& row : *rows) {
    const auto cells = effective_cells(row.ref);
    if (!cells) continue;
    for (const auto& cell : *cells) {
      const auto items = effective_cell_body(cell.ref);
      if (!items) continue;
      for (const auto& item : *items) {
        switch (item.kind) {
          case effective::CellItemKind::SrcTable:
          case effective::CellItemKind::NewTable: c = walk_table_for_view(item.ref, c, para_map); break;
          case effective::CellItemKind::Paragraph: {
            skip_dead(*this, c);
            if (c.slot >= m_slots.size()) kivo::panicf("view: đoạn {} trong bảng không có slot", item.ref.value);
            const auto& paras = m_slots[c.slot].paras;
            if (item.ref.is_src()) para_map[item.ref.value] = ParaMapEntry{c.flat, &paras};
            // Advances by every paragraph in the slot, as view does when it lists them one by one.
            c.flat += paras.size();
            ++c.slot;
            break;
          }
        }
      }
    }
  }
  return c;
}

}  // namespace kivo_doc
