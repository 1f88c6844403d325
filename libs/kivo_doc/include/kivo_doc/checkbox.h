// Checkboxes at the start of paragraphs: their keys, the paragraph-level edits
// under the checkbox operations of EditDoc, and fresh checkbox ids.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_set>
#include <vector>

#include "kivo_wml/model/paragraph.h"
#include "kivo_xmltree/tree.h"

namespace kivo_doc::checkbox {

namespace strike_owner {

/// Names one checkbox across edits: by the source element (the w:sdt of a
/// content-control checkbox, the checkBox element of a form field), or by the new
/// id of a checkbox the editor made.
struct CheckboxKey {
  enum class Kind : std::uint8_t { Node, New };
  Kind kind = Kind::Node;
  std::int64_t value = 0;  // NodeId value, or the new id

  static CheckboxKey node(kivo_xmltree::NodeId id) { return CheckboxKey{Kind::Node, id.value}; }
  static CheckboxKey fresh(std::int32_t new_id) { return CheckboxKey{Kind::New, new_id}; }

  friend bool operator==(const CheckboxKey&, const CheckboxKey&) = default;
};

/// Whether the item is, or holds, a run whose own run properties set strike on
/// (alternate content and checkboxes never do).
bool any_run_strikes(const kivo_wml::model::ParaItem& item);

}  // namespace strike_owner

using strike_owner::CheckboxKey;

/// Whether the paragraph item is a checkbox (content control or form field).
bool is_checkbox_item(const kivo_wml::model::ParaItem& item);

/// Whether one of the paragraph's own items (not those inside hyperlinks) is a checkbox.
bool holds_checkbox(const kivo_wml::model::Paragraph& para);

/// Whether the item is a ticked checkbox.
bool is_ticked(const kivo_wml::model::ParaItem& item);

/// Ticks or unticks a checkbox item; other items are left alone.
void set_ticked(kivo_wml::model::ParaItem& item, bool ticked);

/// The key of a checkbox item; nothing for another item.
std::optional<CheckboxKey> key_of(const kivo_wml::model::ParaItem& item);

/// Puts a new unticked checkbox with id `id` and a run holding one space at the
/// start of the paragraph; the other items and kept children move up by two.
void prepend_checkbox(kivo_xmltree::node::Node<kivo_wml::model::Paragraph>& para, std::int32_t id);

/// Removes direct strike-through from every run (hyperlinks entered); run
/// properties made by editing that hold nothing else go.
void strip_strike_from_every_run(std::vector<kivo_wml::model::ParaEntry>& items);

namespace id_pool {

/// A random checkbox id: the clock hashed with fresh random keys.
std::int32_t random_id();

/// A random id not in `used`. Draws until one is free; should the draws keep
/// colliding, the first free id after the last draw is taken, so the answer is
/// never in `used`.
std::int32_t fresh_id(const std::unordered_set<std::int32_t>& used);

/// Appends the value of every element named "id" (any prefix) whose "val" reads
/// as a signed 32-bit decimal number.
void collect_ids(const kivo_xmltree::XmlTree& tree, std::unordered_set<std::int32_t>& out);

}  // namespace id_pool

}  // namespace kivo_doc::checkbox

template <>
struct std::hash<kivo_doc::checkbox::CheckboxKey> {
  std::size_t operator()(const kivo_doc::checkbox::CheckboxKey& k) const noexcept {
    return std::hash<std::int64_t>{}(k.value) ^ (static_cast<std::size_t>(k.kind) << 1);
  }
};
