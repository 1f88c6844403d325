// Helpers shared by the table commands.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

#include "kivo_doc/table_cmd.h"
#include "kivo_xmltree/tree.h"

namespace kivo_doc::table_cmd::detail {

inline std::unexpected<TableCmdRefused> refuse(Refusal code) { return std::unexpected(TableCmdRefused(code)); }

/// Whether a kept child of the node has this local name.
template <typename T>
bool has_kept_named(const kivo_xmltree::XmlTree& tree, const Node<T>& node, std::string_view local) {
  return std::any_of(node.kept.begin(), node.kept.end(), [&](const auto& k) {
    const auto tag = tree.read_tag(k.second);
    return tag && tag->local_name() == local;
  });
}

/// Removes the kept children with this local name: a property set in the model is
/// then written once, not beside an uninterpreted copy of itself.
template <typename T>
void drop_kept_named(const kivo_xmltree::XmlTree& tree, Node<T>& node, std::string_view local) {
  std::erase_if(node.kept, [&](const auto& k) {
    const auto tag = tree.read_tag(k.second);
    return tag && tag->local_name() == local;
  });
}

/// a + b, held at 2^32 - 1.
inline std::uint32_t add_sat(std::uint32_t a, std::uint32_t b) {
  const std::uint64_t sum = std::uint64_t{a} + b;
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(sum, std::numeric_limits<std::uint32_t>::max()));
}

inline std::uint32_t sum_sat(const std::vector<std::uint32_t>& widths, std::size_t from, std::size_t to) {
  std::uint32_t sum = 0;
  for (std::size_t i = from; i < to && i < widths.size(); ++i) sum = add_sat(sum, widths[i]);
  return sum;
}

/// The index of `ref` in a list of entries with a `ref` field.
template <typename Entry>
std::optional<std::size_t> index_of(const std::vector<Entry>& list, NodeRef ref) {
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].ref == ref) return i;
  return std::nullopt;
}

}  // namespace kivo_doc::table_cmd::detail
