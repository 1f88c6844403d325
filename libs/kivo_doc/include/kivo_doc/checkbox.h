// Checkbox keys and the checkbox test of paragraph items.
#pragma once

#include <cstdint>
#include <functional>

#include "kivo_wml/model/paragraph.h"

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

}  // namespace strike_owner

using strike_owner::CheckboxKey;

/// Whether the paragraph item is a checkbox (content control or form field).
bool is_checkbox_item(const kivo_wml::model::ParaItem& item);

/// Whether one of the paragraph's own items (not those inside hyperlinks) is a checkbox.
bool holds_checkbox(const kivo_wml::model::Paragraph& para);

}  // namespace kivo_doc::checkbox

template <>
struct std::hash<kivo_doc::checkbox::CheckboxKey> {
  std::size_t operator()(const kivo_doc::checkbox::CheckboxKey& k) const noexcept {
    return std::hash<std::int64_t>{}(k.value) ^ (static_cast<std::size_t>(k.kind) << 1);
  }
};
