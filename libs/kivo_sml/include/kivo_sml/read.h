// XML reading helpers shared by the workbook, styles, theme and worksheet readers.
#pragma once

#include <array>
#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kivo_sml/error.h"
#include "kivo_xmltree/tree.h"

namespace kivo_sml::read {

inline constexpr std::size_t max_part_bytes = 67'108'864;
inline constexpr std::size_t max_collected_text = 1'048'576;

/// The tree of a part. More than 64 MiB gives TooLarge "xml part bytes" without
/// parsing; an XML error gives Xml with the part name.
[[nodiscard]] std::expected<kivo_xmltree::XmlTree, SmlError> parse_part(std::string bytes, std::string_view part);

/// The first element child whose local name equals `name` (case-sensitive);
/// children whose start tag does not read are passed over.
std::optional<kivo_xmltree::NodeId> first_child_named(const kivo_xmltree::XmlTree& tree, kivo_xmltree::NodeId elem,
                                                      std::string_view name);

/// Every such child, in document order.
std::vector<kivo_xmltree::NodeId> children_named(const kivo_xmltree::XmlTree& tree, kivo_xmltree::NodeId elem,
                                                 std::string_view name);

/// Appends the unescaped text below `elem` in document order, skipping `rPh`
/// subtrees, until `out` holds 1 MiB (cut at a UTF-8 character boundary).
void collect_text(const kivo_xmltree::XmlTree& tree, kivo_xmltree::NodeId elem, std::string& out);

/// The element's qualified name and the raw values of up to three attributes
/// (by local name, the first of each), read from the start tag without copying.
/// `ok` is false when a wanted value holds a reference, a CR or a non-ASCII byte,
/// or the tag does not lex: read the tag with XmlTree::read_tag then.
struct QuickTag {
  bool ok = false;
  std::string_view name;
  std::array<std::optional<std::string_view>, 3> values;
};
QuickTag quick_tag(const kivo_xmltree::XmlTree& tree, kivo_xmltree::NodeId elem,
                   const std::array<std::string_view, 3>& wanted);

/// Local-name test of an element's start tag; false when the tag does not read.
bool is_named(const kivo_xmltree::XmlTree& tree, kivo_xmltree::NodeId elem, std::string_view name);

}  // namespace kivo_sml::read
