// Merging the typed and kept children of a property element in source order,
// with new fields placed by schema position.
//
// Shared by the pPr, rPr and sectPr writers (ECMA-376 Part 1, §17.3.1.26 CT_PPr,
// §17.3.2.28 CT_RPr, §17.6.17 CT_SectPr fix the child sequences).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kivo_wml/serialize/slots.h"
#include "serialize/scope.h"

namespace kivo_wml::serialize::detail {

using kivo_xmltree::node::KeptChild;

/// Where a new child with schema position `key` goes among existing children with
/// the given keys: before the first one whose key is greater (children without a
/// key are passed over), else after all of them.
inline std::size_t insertion_index(std::span<const std::optional<std::uint32_t>> keys, std::uint32_t key) {
  for (std::size_t i = 0; i < keys.size(); ++i)
    if (keys[i] && *keys[i] > key) return i;
  return keys.size();
}

struct MergeTable {
  std::optional<std::uint32_t> (*schema_pos)(std::string_view local);
  std::span<const std::string_view> kind_names;  // element local name by kind number
  std::span<const std::uint8_t> new_kinds;       // kinds that may be new, in the order they are considered
};

/// One step of the merged output.
struct MergeStep {
  enum class What : std::uint8_t { Typed, Kept };
  What what = What::Typed;
  std::uint8_t kind = 0;  // Typed
  NodeId node{};          // Kept
};

/// The merged order: typed entries and kept children sorted stably by position;
/// each present kind without an order entry either replaces the kept children of
/// the same W name (the first one takes its place, the others are dropped) or is
/// inserted before the first child with a greater schema position.
/// `present` and `has_entry` are bit masks by kind number.
std::vector<MergeStep> plan_merge(const Scope& scope, std::vector<std::pair<SourcePos, MergeStep>> slots,
                                  const MergeTable& table,
                                  std::uint32_t present, std::uint32_t has_entry);

/// Writes the children of a property element: typed kinds through `write_kind`,
/// kept children copied from the tree.
template <typename Kind, typename WriteKind>
void merge_children(const Scope& scope, const std::vector<std::pair<SourcePos, Kind>>& order,
                    const std::vector<KeptChild>& kept, const MergeTable& table, std::uint32_t present,
                    WriteKind write_kind, std::string& out) {
  std::vector<std::pair<SourcePos, MergeStep>> slots;
  slots.reserve(order.size() + kept.size());
  std::uint32_t has_entry = 0;
  for (const auto& [pos, kind] : order) {
    const auto k = static_cast<std::uint8_t>(kind);
    has_entry |= 1u << k;
    slots.emplace_back(pos, MergeStep{MergeStep::What::Typed, k, {}});
  }
  for (const auto& [pos, id] : kept) slots.emplace_back(pos, MergeStep{MergeStep::What::Kept, 0, id});
  for (const auto& step : plan_merge(scope, std::move(slots), table, present, has_entry)) {
    if (step.what == MergeStep::What::Typed)
      write_kind(static_cast<Kind>(step.kind));
    else
      push_node(scope.tree(), step.node, out);
  }
}

}  // namespace kivo_wml::serialize::detail
