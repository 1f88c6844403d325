/*
 * Plans the order in which a property element's children are written, merging typed entries with
 * kept children by source position. Typed kinds that are set but have no order entry are handled
 * next: kind_names gives each kind's element name, and kept_info reads each kept child's tag to
 * get its local name, schema key and namespace. A matching kept twin in W is replaced by the typed
 * value. Otherwise the kind is inserted by schema position through insertion_index.
 */
#include "serialize/merge.h"

#include <algorithm>

#include "kivo_wml/ns.h"

namespace kivo_wml::serialize::detail {

namespace {

/// What a kept child is, for placing new fields among the children.
struct KeptInfo {
  std::optional<std::uint32_t> key;  // schema position of its local name
  std::string local;                 // local name; empty when the tag cannot be read
  bool in_w = false;                 // its name resolves to W
};

// An unreadable tag yields no key, an empty name and in_w false, so that child never matches a
// pending kind and insertion_index passes over it.
KeptInfo kept_info(const Scope& scope, NodeId id, const MergeTable& table) {
  KeptInfo info;
  auto tag = scope.tree().read_tag(id);
  if (!tag) return info;
  info.local = std::string(tag->local_name());
  info.key = table.schema_pos(info.local);
  const auto prefix = kivo_xmltree::tree::split_name(tag->name).first;
  std::optional<std::string_view> uri;
  const auto own = kivo_xmltree::node::tag_ns_decls(*tag);
  // Walks the tag's own declarations from the back, so the last one for the prefix wins, and stops
  // once one is found.
  for (auto it = own.rbegin(); it != own.rend() && !uri; ++it)
    if (it->prefix == prefix) uri = std::string_view(it->uri);
  // Only prefixes not declared on the tag itself are resolved through the enclosing scope.
  if (!uri) uri = scope.resolve(prefix);
  info.in_w = uri == ns::W;
  return info;
}

}  // namespace

std::vector<MergeStep> plan_merge(const Scope& scope, std::vector<std::pair<SourcePos, MergeStep>> slots,
                                  const MergeTable& table,
                                  std::uint32_t present, std::uint32_t has_entry) {
  // Stable, so on equal positions the typed entries stay ahead of the kept children, in the order
  // merge_children appended them.
  std::stable_sort(slots.begin(), slots.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

  std::vector<std::uint8_t> pending;
  // A kind is pending when set but unordered; e.g. present 0b101 with has_entry 0b001 makes kind 2
  // pending if new_kinds lists it.
  for (std::uint8_t k : table.new_kinds)
    if ((present >> k & 1u) && !(has_entry >> k & 1u)) pending.push_back(k);

  std::vector<MergeStep> steps;
  steps.reserve(slots.size() + pending.size());
  // With nothing pending, the sorted order is the result and no tag is read.
  if (pending.empty()) {
    for (auto& [pos, step] : slots) steps.push_back(step);
    return steps;
  }

  const std::size_t n = slots.size();
  std::vector<std::optional<std::uint32_t>> keys(n);
  std::vector<KeptInfo> infos(n);
  for (std::size_t i = 0; i < n; ++i) {
    const auto& step = slots[i].second;
    if (step.what == MergeStep::What::Typed) {
      keys[i] = table.schema_pos(table.kind_names[step.kind]);
    } else {
      infos[i] = kept_info(scope, step.node, table);
      keys[i] = infos[i].key;
    }
  }

  struct NewField {
    std::size_t index;
    std::uint32_t key;
    std::uint8_t kind;
  };
  std::vector<NewField> added;
  std::vector<bool> dropped(n, false);
  for (std::uint8_t k : pending) {
    const std::string_view name = table.kind_names[k];
    bool replaced = false;
    for (std::size_t i = 0; i < n; ++i) {
      auto& step = slots[i].second;
      // Only kept, not yet dropped children whose name resolves to W with the same local name
      // count as twins.
      if (step.what != MergeStep::What::Kept || dropped[i] || !infos[i].in_w || infos[i].local != name) continue;
      if (!replaced) {
        // The new value takes the place of the kept twin the reader could not type.
        step = MergeStep{MergeStep::What::Typed, k, {}};
        replaced = true;
      } else {
        // Later twins are dropped so the element is written once.
        dropped[i] = true;
      }
    }
    if (replaced) continue;
    // A name outside the schema sequence gets UINT32_MAX, which no key exceeds, so it goes after
    // every child.
    const std::uint32_t key = table.schema_pos(name).value_or(UINT32_MAX);
    // The index is taken against the original children, so fields added earlier do not shift it.
    added.push_back(NewField{insertion_index(keys, key), key, k});
  }
  std::stable_sort(added.begin(), added.end(), [](const NewField& a, const NewField& b) {
    return a.index != b.index ? a.index < b.index : a.key < b.key;
  });

  std::size_t next = 0;
  // Runs to n inclusive so fields placed after the last child are written too.
  for (std::size_t i = 0; i <= n; ++i) {
    while (next < added.size() && added[next].index == i)
      steps.push_back(MergeStep{MergeStep::What::Typed, added[next++].kind, {}});
    if (i < n && !dropped[i]) steps.push_back(slots[i].second);
  }
  return steps;
}

}  // namespace kivo_wml::serialize::detail
