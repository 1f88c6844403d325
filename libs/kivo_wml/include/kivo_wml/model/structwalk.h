// Depth-first searches through the table structure of the model.
//
// walk_items goes through a list of block items (a body's or a cell's) into every
// table, row and cell at any nesting depth; walk_table through one table. The
// visitor is offered each table, row and cell in pre-order (table before its rows,
// row before its cells, cell before anything nested in it) with the path of the
// NodeIds of its enclosing tables, rows and cells (its own id not yet on it) and
// the current depth, which grows by 3 per level of table nesting. Paragraphs, the
// body's section properties and AlternateContent blocks are passed over; a table
// inside AlternateContent, a text box or a kept element is not visited.
//
// A visitor is a callable, overloaded for the three node types (a generic lambda
// serves), taking (node, path, depth) and returning a std::optional: a value stops
// the walk and becomes the result. The node is const exactly when the items are.
// Whatever the outcome, the path is handed back as the caller passed it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

#include "kivo_wml/model/document.h"
#include "kivo_wml/model/table.h"

namespace kivo_wml::model::structwalk {

using Path = std::vector<NodeId>;

namespace detail {

template <typename Items>
using TableOf = std::conditional_t<std::is_const_v<Items>, const Node<Table>, Node<Table>>;

/// Pops the ids pushed by one frame of the walk, on every way out.
class PathGuard {
public:
  PathGuard(Path& path, NodeId id) : m_path(path) { m_path.push_back(id); }
  ~PathGuard() { m_path.pop_back(); }
  PathGuard(const PathGuard&) = delete;
  PathGuard& operator=(const PathGuard&) = delete;

private:
  Path& m_path;
};

/// The table, its rows and its cells; `inner(cell)` searches a cell's content.
template <typename TableNode, typename Visitor, typename Inner>
auto walk_one_table(TableNode& table, Path& path, std::uint32_t depth, Visitor& visitor, Inner&& inner)
    -> std::invoke_result_t<Visitor&, TableNode&, const Path&, std::uint32_t> {
  if (auto r = visitor(table, std::as_const(path), depth)) return r;
  PathGuard in_table(path, table.id);
  for (auto& [rpos, row] : table.value.rows) {
    if (auto r = visitor(row, std::as_const(path), depth)) return r;
    PathGuard in_row(path, row.id);
    for (auto& [cpos, cell] : row.value.cells) {
      if (auto r = visitor(cell, std::as_const(path), depth)) return r;
      PathGuard in_cell(path, cell.id);
      if (auto r = inner(cell)) return r;
    }
  }
  return std::nullopt;
}

}  // namespace detail

/// The visitor's result at the first node where it stops, or nothing.
template <typename Items, typename Visitor>
auto walk_items(Items& items, Path& path, std::uint32_t depth, Visitor&& visitor)
    -> std::invoke_result_t<Visitor&, detail::TableOf<Items>&, const Path&, std::uint32_t> {
  for (auto& entry : items) {
    auto* table = std::get_if<Node<Table>>(&entry.second);
    if (!table) continue;
    auto r = detail::walk_one_table(*table, path, depth, visitor, [&](auto& cell) {
      return walk_items(cell.value.items, path, depth + 3, visitor);
    });
    if (r) return r;
  }
  return std::nullopt;
}

/// The same for one table and everything nested in it.
template <typename TableNode, typename Visitor>
auto walk_table(TableNode& table, Path& path, std::uint32_t depth, Visitor&& visitor)
    -> std::invoke_result_t<Visitor&, TableNode&, const Path&, std::uint32_t> {
  return detail::walk_one_table(table, path, depth, visitor,
                                [&](auto& cell) -> std::invoke_result_t<Visitor&, TableNode&, const Path&,
                                                                        std::uint32_t> {
                                  for (auto& entry : cell.value.items) {
                                    auto* nested = std::get_if<Node<Table>>(&entry.second);
                                    if (!nested) continue;
                                    if (auto r = walk_table(*nested, path, depth + 3, visitor)) return r;
                                  }
                                  return std::nullopt;
                                });
}

// --- The searches the editing core makes ----------------------------------------

/// The table with this id, at any depth.
const Node<Table>* find_table(const std::vector<BodyEntry>& items, NodeId id);
Node<Table>* find_table(std::vector<BodyEntry>& items, NodeId id);
/// The row with this id.
const Node<Row>* find_row(const std::vector<BodyEntry>& items, NodeId id);
Node<Row>* find_row(std::vector<BodyEntry>& items, NodeId id);
/// The cell with this id.
const Node<Cell>* find_cell(const std::vector<BodyEntry>& items, NodeId id);
Node<Cell>* find_cell(std::vector<BodyEntry>& items, NodeId id);

/// The row that directly holds the cell with this id; nothing when there is no such cell.
std::optional<NodeId> owner_row_of_cell(const std::vector<BodyEntry>& items, NodeId cell);
/// The table that directly holds the row with this id.
std::optional<NodeId> owner_table_of_row(const std::vector<BodyEntry>& items, NodeId row);

/// Whether the table, row or cell with this id lies inside a table, row or cell
/// whose id is in `set`; false when it is not found.
bool has_ancestor_in(const std::vector<BodyEntry>& items, NodeId id, std::span<const NodeId> set);

/// The nesting depth of the table, row or cell with this id: 1, 2, 3 for a
/// top-level table, its rows and its cells, 3 more per level of nesting; nothing
/// when it is not found.
std::optional<std::uint32_t> nesting_depth(const std::vector<BodyEntry>& items, NodeId id);

/// Whether the table itself, or a row, cell or table inside it, has this id.
bool table_contains(const Node<Table>& table, NodeId id);

}  // namespace kivo_wml::model::structwalk
