/*
 * Finds caret targets inside tables with no merged cells, meaning no cell carries gridSpan or
 * vMerge. Top-level tables are walked in view order together with the flat paragraph index of
 * their first paragraph. The two entry points return that index either for the first clean table
 * anywhere or only if the first table is clean. For nested tables, a depth-bounded search returns
 * the node id of the first paragraph in the first cell of the first clean nested table.
 */
#include "viewer_doc/table_target.h"

#include <type_traits>
#include <variant>

#include "kivo_doc/edit_doc.h"

namespace viewer::table_target {

namespace {

namespace model = kivo_wml::model;
using kivo_xmltree::node::Node;

// Depth limit for the nested-table search, so deeply nested tables end the recursion with nullopt.
constexpr std::uint32_t kMaxDepth = 32;

// A cell is clean when it has no properties, or its properties carry neither gridSpan nor vMerge.
bool clean_cell(const model::Cell& cell) {
  return !cell.tc_pr || (!cell.tc_pr->value.grid_span && !cell.tc_pr->value.v_merge);
}

// The flat index and table of every top-level table item of the view, in order,
// until `visit` answers true.
template <typename Visit>
void for_each_table(const kivo_doc::EditView& view, Visit&& visit) {
  // A source table without a table node is skipped without calling `visit`.
  for (const kivo_doc::DocItem& item : view.items) {
    const model::Table* table = nullptr;
    std::uint64_t first = 0;
    if (const auto* s = std::get_if<kivo_doc::doc_item::SrcTable>(&item)) {
      if (s->table) table = &s->table->value;
      first = s->first_para;
    } else if (const auto* o = std::get_if<kivo_doc::doc_item::OwnedTable>(&item)) {
      table = &o->table.value;
      first = o->first_para;
    }
    if (table && visit(*table, first)) return;
  }
}

// AnyTable keeps looking for a clean table; FirstTable stops after the first table whatever it
// holds.
enum class Scope : std::uint8_t { AnyTable, FirstTable };

}  // namespace

// True for a table with no rows; a single unclean cell makes the whole table unclean.
bool is_clean(const model::Table& table) {
  for (const auto& [rpos, row] : table.rows)
    for (const auto& [cpos, cell] : row.value.cells)
      if (!clean_cell(cell.value)) return false;
  return true;
}

namespace {

// The flat index of the first clean top-level table, looking at every table or
// only at the first one.
std::optional<std::uint64_t> first_table_where(const kivo_doc::EditDoc& doc, Scope scope) {
  std::optional<std::uint64_t> found;
  // The view is kept as a local so the tables it points into live until the search ends.
  const kivo_doc::EditView view = doc.view();
  for_each_table(view, [&](const model::Table& t, std::uint64_t first) {
    if (is_clean(t)) found = first;
    // Under FirstTable the walk stops after the first table visited, whether or not it was clean.
    return found.has_value() || scope == Scope::FirstTable;
  });
  return found;
}

}  // namespace

std::optional<std::uint64_t> first_clean_table_caret(const kivo_doc::EditDoc& doc) {
  return first_table_where(doc, Scope::AnyTable);
}

std::optional<std::uint64_t> first_table_caret_if_clean(const kivo_doc::EditDoc& doc) {
  return first_table_where(doc, Scope::FirstTable);
}

// Depth-first over the cells' items in order. A clean nested table with a first row and first cell
// yields the first paragraph of that cell; otherwise the search goes one level deeper before
// moving on.
std::optional<kivo_xmltree::NodeId> first_clean_nested_id_at(const model::Table& table, std::uint32_t depth) {
  if (depth >= kMaxDepth) return std::nullopt;
  for (const auto& [rpos, row] : table.rows)
    for (const auto& [cpos, cell] : row.value.cells)
      for (const auto& [ipos, item] : cell.value.items) {
        const auto* nested = std::get_if<Node<model::Table>>(&item);
        if (!nested) continue;
        const model::Table& t = nested->value;
        // A clean table whose first cell has no paragraph item falls through to the deeper search.
        if (is_clean(t) && !t.rows.empty() && !t.rows.front().second.value.cells.empty()) {
          for (const auto& [ppos, inner] : t.rows.front().second.value.cells.front().second.value.items)
            if (const auto* p = std::get_if<Node<model::Paragraph>>(&inner)) return p->id;
        }
        if (auto deeper = first_clean_nested_id_at(t, depth + 1)) return deeper;
      }
  return std::nullopt;
}

}  // namespace viewer::table_target
