// Building the attribute list of a generated element from optional fields.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kivo_wml/serialize/names.h"

namespace kivo_wml::serialize::detail {

// Collects attributes in call order. Each add returns the list, so calls chain, as in `a.add("w",
// m.w).add("type", m.type)`.
struct AttrList {
  std::vector<LocalAttr> items;

  // An empty optional adds nothing, so an unset field produces no attribute.
  AttrList& add(std::string_view local, const std::optional<std::string>& value) {
    if (value) items.emplace_back(local, *value);
    return *this;
  }
  // Routes a std::string to the string_view overload. Without it, a std::string argument would be
  // ambiguous between the optional and string_view overloads.
  AttrList& add(std::string_view local, const std::string& value) { return add(local, std::string_view(value)); }
  // Always adds the attribute, even when the value is empty.
  AttrList& add(std::string_view local, std::string_view value) {
    items.emplace_back(local, value);
    return *this;
  }
};

}  // namespace kivo_wml::serialize::detail
