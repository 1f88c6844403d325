/*
 * Answers structural questions about the body's tables, rows and cells. Every lookup is built on
 * walk_items or walk_table, which hand each visited node to a callback together with the path of
 * enclosing ids and a depth, and return the callback's answer as an optional. The find functions
 * return a pointer to the matching node of one type, const or mutable to match the items. The
 * owner functions take the innermost id on that path. has_ancestor_in and nesting_depth read the
 * path and the depth. An id that is not found yields null, nullopt or false.
 */
#include "kivo_wml/model/structwalk.h"

#include <algorithm>

#include "kivo_base/panic.h"

namespace kivo_wml::model::structwalk {

namespace {

/// The node of type T with this id, const or not as the items are.
template <typename T, typename Items>
auto find_node(Items& items, NodeId id) {
  using Ptr = std::conditional_t<std::is_const_v<Items>, const Node<T>*, Node<T>*>;
  Path path;
  auto found = walk_items(items, path, 0, [&](auto& node, const Path&, std::uint32_t) -> std::optional<Ptr> {
    using N = std::remove_cvref_t<decltype(node)>;
    // The type test is made at compile time, so a node of another type that carries the same id is
    // never matched.
    if constexpr (std::is_same_v<N, Node<T>>)
      if (node.id == id) return &node;
    return std::nullopt;
  });
  // Null when no node of type T has this id.
  return found.value_or(nullptr);
}

/// The id of the innermost enclosing element of the node of type T with this id.
template <typename T>
std::optional<NodeId> owner_of(const std::vector<BodyEntry>& items, NodeId id, const char* message) {
  Path path;
  return walk_items(items, path, 0, [&](const auto& node, const Path& up, std::uint32_t) -> std::optional<NodeId> {
    using N = std::remove_cvref_t<decltype(node)>;
    if constexpr (std::is_same_v<N, Node<T>>) {
      if (node.id != id) return std::nullopt;
      // A table node found with no enclosing element breaks the tree's structure, so the code
      // panics with the caller's message instead of returning nothing.
      if (up.empty()) kivo::panic(message);
      // The path runs outward to inward, so its last id is the nearest enclosing element.
      return up.back();
    }
    return std::nullopt;
  });
}

}  // namespace

const Node<Table>* find_table(const std::vector<BodyEntry>& items, NodeId id) { return find_node<Table>(items, id); }
Node<Table>* find_table(std::vector<BodyEntry>& items, NodeId id) { return find_node<Table>(items, id); }
const Node<Row>* find_row(const std::vector<BodyEntry>& items, NodeId id) { return find_node<Row>(items, id); }
Node<Row>* find_row(std::vector<BodyEntry>& items, NodeId id) { return find_node<Row>(items, id); }
const Node<Cell>* find_cell(const std::vector<BodyEntry>& items, NodeId id) { return find_node<Cell>(items, id); }
Node<Cell>* find_cell(std::vector<BodyEntry>& items, NodeId id) { return find_node<Cell>(items, id); }

std::optional<NodeId> owner_row_of_cell(const std::vector<BodyEntry>& items, NodeId cell) {
  // For a cell, the nearest enclosing element is taken to be its w:tr row.
  return owner_of<Cell>(items, cell, "một w:tc luôn có w:tr cha trong chuỗi tổ tiên");
}

std::optional<NodeId> owner_table_of_row(const std::vector<BodyEntry>& items, NodeId row) {
  return owner_of<Row>(items, row, "một w:tr luôn có w:tbl cha trong chuỗi tổ tiên");
}

bool has_ancestor_in(const std::vector<BodyEntry>& items, NodeId id, std::span<const NodeId> set) {
  Path path;
  auto found = walk_items(items, path, 0, [&](const auto& node, const Path& up, std::uint32_t) -> std::optional<bool> {
    // The id is matched against every visited node, whatever its type, unlike the typed lookups
    // above.
    if (node.id != id) return std::nullopt;
    // True as soon as any id on the enclosing path appears in `set`; both sides are searched
    // linearly.
    return std::any_of(up.begin(), up.end(),
                       [&](NodeId a) { return std::find(set.begin(), set.end(), a) != set.end(); });
  });
  // An id that is not in the items gives false.
  return found.value_or(false);
}

// Returns nullopt when the id is not found.
std::optional<std::uint32_t> nesting_depth(const std::vector<BodyEntry>& items, NodeId id) {
  Path path;
  return walk_items(items, path, 0,
                    [&](const auto& node, const Path&, std::uint32_t depth) -> std::optional<std::uint32_t> {
                      if (node.id != id) return std::nullopt;
                      using N = std::remove_cvref_t<decltype(node)>;
                      // The level is offset by node type. If the walk reports depth 0 for a
                      // top-level table, the table gets 1, its rows 2 and its cells 3.
                      if constexpr (std::is_same_v<N, Node<Table>>) return depth + 1;
                      else if constexpr (std::is_same_v<N, Node<Row>>) return depth + 2;
                      else return depth + 3;
                    });
}

// Searches only this table's subtree, not the surrounding body.
bool table_contains(const Node<Table>& table, NodeId id) {
  Path path;
  return walk_table(table, path, 0,
                    [&](const auto& node, const Path&, std::uint32_t) -> std::optional<bool> {
                      if (node.id == id) return true;
                      return std::nullopt;
                    })
      .value_or(false);
}

}  // namespace kivo_wml::model::structwalk
