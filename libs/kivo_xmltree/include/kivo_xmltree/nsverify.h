// Verification of saved XML: namespace well-formedness (Namespaces in XML 1.0)
// and the syntax problems a namespace-aware reader finds.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kivo_xmltree::nsverify {

/// Reads one XML part in a single streaming pass and returns the message for the
/// first problem: an element or attribute prefix that no scope declares, a name
/// with two or more colons, a malformed or duplicate attribute, elements left open
/// at the end, or any error of the reader (syntax, mismatched end tag, rebinding
/// of xml or xmlns). Nothing when the part passes. The messages are Vietnamese,
/// e.g. "attribute w14:paraId (prefix w14 chưa khai)".
[[nodiscard]] std::optional<std::string> find_unbound_prefix(std::string_view part);

}  // namespace kivo_xmltree::nsverify
