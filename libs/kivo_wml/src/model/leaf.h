// The typed-or-kept rule of leaf property elements, shared by the table and
// numbering readers.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "kivo_wml/model/ctx.h"
#include "kivo_wml/ns.h"

namespace kivo_wml::model::detail {

inline std::optional<std::string> take_w(SortedAttrs& a, std::string_view local) { return a.take(ns::W, local); }

/// A W attribute whose absence leaves the element kept.
inline std::optional<std::string> take_required(SortedAttrs& a, std::string_view local) { return take_w(a, local); }

/// On/off-like elements: the val text, or the empty text for a bare element.
inline std::optional<std::string> take_bare_or_val(SortedAttrs& a) {
  auto v = take_w(a, "val");
  return v ? std::move(v) : std::optional<std::string>(std::string());
}

/// Sets `field` from `value` when the element can be typed whole: a value was
/// read, no attribute or declaration is left and it has no content of its own
/// (which a leaf field could not carry back). False leaves the element kept.
template <typename T>
bool leaf_set(const XmlTree& tree, NodeId id, const SortedAttrs& a, std::optional<T>& field, std::optional<T> value) {
  if (!value || !nothing_left(a) || !tree.children(id).empty()) return false;
  field = std::move(value);
  return true;
}

}  // namespace kivo_wml::model::detail
