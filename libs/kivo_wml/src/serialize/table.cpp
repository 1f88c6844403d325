// Tables, rows and cells: always written with start and end tags, their
// properties first, then their typed children and kept children in source order.
#include "serialize/writers.h"

namespace kivo_wml::serialize::detail {

// Each kept child becomes a KeptEntry slot carrying its node id and source position.
void add_kept(const std::vector<kivo_xmltree::node::KeptChild>& kept, std::vector<EmitSlot>& slots) {
  for (const auto& [pos, id] : kept) slots.push_back(EmitSlot{pos, EmitSlotKind::KeptEntry, {}, id, {}});
}

namespace {

/// Writes `node` as a container: start tag, `head`, then the slots, then the end tag.
template <typename T, typename Head, typename AddSlots>
void write_container(Scope& scope, const Node<T>& node, std::string_view local, Head head, AddSlots add_slots,
                     std::string& out) {
  // Unlike paragraphs and runs, containers are never self-closing, even when empty.
  const std::string name = scope.element_name(node.id, local);
  write_start_tag(name, node.xmlns_decls, {}, node.attrs, /*self_close=*/false, out);
  {
    Entered entered(scope, node.xmlns_decls, name);
    // head writes the property elements inside the entered scope, before any sorted slot.
    head();
    std::vector<EmitSlot> slots;
    add_slots(slots);
    // Kept children are appended after the typed slots, so equal positions keep typed entries
    // first.
    add_kept(node.kept, slots);
    emit_slots(scope, std::move(slots), out);
  }
  close_tag(name, out);
}

}  // namespace

void regen_table(Scope& scope, const Node<model::Table>& table, std::string& out) {
  const auto& t = table.value;
  write_container(
      scope, table, "tbl",
      [&] {
        // tblPr, then tblGrid, both ahead of the rows.
        if (t.tbl_pr) regen_tbl_pr(scope, *t.tbl_pr, out);
        if (t.tbl_grid) regen_tbl_grid(scope, *t.tbl_grid, out);
      },
      [&](std::vector<EmitSlot>& slots) {
        // The reserve counts kept children too, since add_kept appends them to the same vector.
        slots.reserve(t.rows.size() + table.kept.size());
        for (const auto& [pos, row] : t.rows) slots.push_back(EmitSlot{pos, EmitSlotKind::RowEntry, &row, {}, {}});
      },
      out);
}

void regen_row(Scope& scope, const Node<model::Row>& row, std::string& out) {
  const auto& r = row.value;
  write_container(
      scope, row, "tr",
      [&] {
        // tblPrEx is not modeled; its source node is copied whole, before the regenerated trPr.
        if (r.tbl_pr_ex) push_node(scope.tree(), *r.tbl_pr_ex, out);
        if (r.tr_pr) regen_tr_pr(scope, *r.tr_pr, out);
      },
      [&](std::vector<EmitSlot>& slots) {
        slots.reserve(r.cells.size() + row.kept.size());
        for (const auto& [pos, cell] : r.cells) slots.push_back(EmitSlot{pos, EmitSlotKind::CellEntry, &cell, {}, {}});
      },
      out);
}

void regen_cell(Scope& scope, const Node<model::Cell>& cell, std::string& out) {
  const auto& c = cell.value;
  write_container(
      scope, cell, "tc",
      [&] {
        if (c.tc_pr) regen_tc_pr(scope, *c.tc_pr, out);
      },
      [&](std::vector<EmitSlot>& slots) {
        slots.reserve(c.items.size() + cell.kept.size());
        // Cell content is body items, so paragraphs, nested tables and section properties dispatch
        // through BodyEntry.
        for (const auto& [pos, item] : c.items) slots.push_back(EmitSlot{pos, EmitSlotKind::BodyEntry, &item, {}, {}});
      },
      out);
}

}  // namespace kivo_wml::serialize::detail
