// Names of the children a writer generates under a regenerated element.
//
// Element names take the prefix of the written parent; under an unprefixed parent
// (the default namespace bound to W) they are written unprefixed. Attributes of W
// always need a prefix bound to W: the parent's, else one bound in scope, else a
// declaration written on each generated element that carries attributes.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kivo_wml/serialize/tags.h"

namespace kivo_wml::serialize {

struct ChildNames {
  std::string elem_prefix;           // prefix of generated elements; empty for unprefixed
  std::string attr_prefix = "w";     // prefix of generated W attributes; never empty
  bool declare_attr_prefix = false;  // write xmlns:attr_prefix on each generated element with attributes

  /// Names of a written parent whose prefix is bound to W (the usual case).
  static ChildNames under(std::string_view prefix);

  /// "p:local", or "local" without element prefix.
  std::string elem(std::string_view local) const;
  /// "a:local".
  std::string attr(std::string_view local) const;
};

/// Appends one empty element: "<", the prefix and a colon (none when the prefix is
/// empty), the local name, each attribute (qualified name as given, value escaped),
/// "/>".
void leaf(std::string_view prefix, std::string_view local, std::span<const TypedAttr> attrs, std::string& out);

/// A W attribute by local name and value, for leaf_w.
using LocalAttr = std::pair<std::string_view, std::string_view>;

/// Appends one empty generated element named by `names`, its attributes given by
/// local name and qualified with the W attribute prefix (declared when needed).
void leaf_w(const ChildNames& names, std::string_view local, std::span<const LocalAttr> attrs, std::string& out);

/// Appends the start tag of a generated container element (no attributes).
void open_w(const ChildNames& names, std::string_view local, std::string& out);
/// Appends the end tag of a generated container element.
void close_w(const ChildNames& names, std::string_view local, std::string& out);

}  // namespace kivo_wml::serialize
