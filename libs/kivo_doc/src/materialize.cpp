// Building whole tables from source plus overlay for the layout view.
#include "kivo_base/panic.h"
#include "kivo_doc/edit_doc.h"

namespace kivo_doc {

using kivo_xmltree::node::SourcePos;
using ParaMap = std::unordered_map<std::uint32_t, ParaMapEntry>;

// Searches the table's own id, every row and cell id, and tables nested directly among cell items;
// an empty set answers false at once.
bool insert::materialize_src::SrcTouchSet::touches_table(const Node<model::Table>& table) const {
  if (ids.empty()) return false;
  if (ids.contains(table.id)) return true;
  for (const auto& [rpos, row] : table.value.rows) {
    if (ids.contains(row.id)) return true;
    for (const auto& [cpos, cell] : row.value.cells) {
      if (ids.contains(cell.id)) return true;
      for (const auto& [ipos, item] : cell.value.items)
        if (const auto* nested = std::get_if<Node<model::Table>>(&item); nested && touches_table(*nested))
          return true;
    }
  }
  return false;
}

namespace {

/// A copy of a node's element data (attributes, declarations, kept children, id)
/// around a new value.
template <typename T, typename U>
Node<T> with_value(const Node<U>& from, T value) {
  // Only the value changes; id, attributes, declarations and kept children are copied from `from`.
  return Node<T>{std::move(value), from.id, from.attrs, from.xmlns_decls, from.kept};
}

// A node with no source element and nothing kept.
template <typename T>
Node<T> empty_template() {
  return Node<T>{T{}, kNoNode, {}, {}, {}};
}

}  // namespace

// Copies the source table with the overlay applied: properties and grid from m_table_props when
// present, rows and cells in effective order with positions renumbered from 0, new rows and cells
// built from their Uid. The cursor is threaded through every paragraph and comes back past all
// slots used.
std::pair<Node<model::Table>, MatCursor> EditDoc::materialize_src_table(const Node<model::Table>& table,
                                                                        MatCursor c, ParaMap& para_map) const {
  auto out = with_value(table, model::Table{table.value.tbl_pr, table.value.tbl_grid, {}});
  if (auto it = m_table_props.find(table.id); it != m_table_props.end()) {
    out.value.tbl_grid = it->second.first;
    out.value.tbl_pr = it->second.second;
  }
  const auto rows = effective_rows(NodeRef::src(table.id));
  // Without effective rows the table comes back with no rows.
  if (!rows) return {std::move(out), c};
  for (std::size_t r = 0; r < rows->size(); ++r) {
    const auto& entry = (*rows)[r];
    if (entry.ref.is_new()) {
      auto [row, next] = materialize_row(entry.ref.uid(), c, para_map);
      out.value.rows.emplace_back(static_cast<SourcePos>(r), std::move(row));
      c = next;
      continue;
    }
    const auto& src_row = *entry.row;
    auto row = with_value(src_row, model::Row{src_row.value.tr_pr, src_row.value.tbl_pr_ex, {}});
    // An overlay trPr replaces the source one.
    if (auto it = m_row_props.find(src_row.id); it != m_row_props.end()) row.value.tr_pr = it->second;
    // A row without effective cells keeps no cells.
    if (const auto cells = effective_cells(entry.ref)) {
      for (std::size_t k = 0; k < cells->size(); ++k) {
        const auto& ce = (*cells)[k];
        if (ce.ref.is_new()) {
          auto [cell, next] = materialize_cell(ce.ref.uid(), c, para_map);
          row.value.cells.emplace_back(static_cast<SourcePos>(k), std::move(cell));
          c = next;
          continue;
        }
        // A source cell keeps its tcPr; its body comes from the effective cell items.
        auto cell = with_value(*ce.cell, model::Cell{ce.cell->value.tc_pr, {}});
        if (const auto items = effective_cell_body(ce.ref))
          for (const auto& item : *items) materialize_cell_item(item, c, para_map, cell.value.items);
        row.value.cells.emplace_back(static_cast<SourcePos>(k), std::move(cell));
      }
    }
    out.value.rows.emplace_back(static_cast<SourcePos>(r), std::move(row));
  }
  return {std::move(out), c};
}

namespace {

/// Materialises the children of a new table or row into `out`. Decomposition gives
/// every child of a new node a Uid, so a source child here is a broken contract.
template <typename Entry, typename Child, typename Make>
void new_children(const std::optional<std::vector<Entry>>& entries, const char* message, MatCursor& c,
                  std::vector<std::pair<SourcePos, Node<Child>>>& out, Make make) {
  // Positions are the entry indices; the cursor moves past each child's paragraphs in order, and a
  // source entry panics.
  if (!entries) return;
  for (std::size_t i = 0; i < entries->size(); ++i) {
    if (!(*entries)[i].ref.is_new()) kivo::panic(message);
    auto [child, next] = make((*entries)[i].ref.uid(), c);
    out.emplace_back(static_cast<SourcePos>(i), std::move(child));
    c = next;
  }
}

}  // namespace

std::pair<Node<model::Table>, MatCursor> EditDoc::materialize_new_table(Uid uid, MatCursor c,
                                                                        ParaMap& para_map) const {
  const auto* tmpl = container<model::Table>(NodeRef::fresh(uid));
  // Without a stored template the table starts with no properties, grid or source id.
  auto out = tmpl ? with_value(*tmpl, model::Table{tmpl->value.tbl_pr, tmpl->value.tbl_grid, {}})
                  : empty_template<model::Table>();
  new_children(effective_rows(NodeRef::fresh(uid)),
               "hàng của một bảng New luôn là NodeRef::New (decompose_table cấp Uid cho MỌI con — xem module doc); "
               "M5 (26/08) xoá nhánh Src chết ở đây",
               c, out.value.rows, [&](Uid row, MatCursor at) { return materialize_row(row, at, para_map); });
  return {std::move(out), c};
}

std::pair<Node<model::Row>, MatCursor> EditDoc::materialize_row(Uid uid, MatCursor c, ParaMap& para_map) const {
  const auto* tmpl = container<model::Row>(NodeRef::fresh(uid));
  auto out = tmpl ? with_value(*tmpl, model::Row{tmpl->value.tr_pr, tmpl->value.tbl_pr_ex, {}})
                  : empty_template<model::Row>();
  new_children(effective_cells(NodeRef::fresh(uid)), "ô của một hàng New luôn là NodeRef::New (xem materialize_new_table)",
               c, out.value.cells, [&](Uid cell, MatCursor at) { return materialize_cell(cell, at, para_map); });
  return {std::move(out), c};
}

std::pair<Node<model::Cell>, MatCursor> EditDoc::materialize_cell(Uid uid, MatCursor c, ParaMap& para_map) const {
  const auto* tmpl = container<model::Cell>(NodeRef::fresh(uid));
  auto out = tmpl ? with_value(*tmpl, model::Cell{tmpl->value.tc_pr, {}}) : empty_template<model::Cell>();
  if (const auto items = effective_cell_body(NodeRef::fresh(uid)))
    for (const auto& item : *items) materialize_cell_item(item, c, para_map, out.value.items);
  return {std::move(out), c};
}

void EditDoc::materialize_cell_item(const effective::CellItem& item, MatCursor& c, ParaMap& para_map,
                                    std::vector<model::BodyEntry>& out) const {
  // Each item is placed after those already in out.
  const auto pos = static_cast<SourcePos>(out.size());
  switch (item.kind) {
    case effective::CellItemKind::SrcTable: {
      auto [table, next] = materialize_src_table(*item.table, c, para_map);
      out.emplace_back(pos, model::BodyItem{std::move(table)});
      c = next;
      return;
    }
    case effective::CellItemKind::NewTable: {
      auto [table, next] = materialize_new_table(item.uid, c, para_map);
      out.emplace_back(pos, model::BodyItem{std::move(table)});
      c = next;
      return;
    }
    case effective::CellItemKind::Paragraph: {
      while (c.slot < m_slots.size() && !slot_live(c.slot)) ++c.slot;
      if (c.slot >= m_slots.size()) kivo::panicf("materialize: đoạn {} trong ô không có slot", item.ref.value);
      const auto& paras = m_slots[c.slot].paras;
      // The key is the source id for source paragraphs and para_map_key of the Uid for new ones;
      // the entry keeps the flat index and a pointer into m_slots.
      const std::uint32_t key = item.ref.is_src() ? item.ref.value : para_map_key(item.ref.uid());
      para_map[key] = ParaMapEntry{c.flat, &paras};
      out.emplace_back(pos, model::BodyItem{*item.para});
      // e.g. c.flat 10 with a slot of 3 paragraphs records 10 and leaves the cursor at flat 13 on
      // the next slot.
      c.flat += paras.size();
      ++c.slot;
      return;
    }
  }
}

}  // namespace kivo_doc
