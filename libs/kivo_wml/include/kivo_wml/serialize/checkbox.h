// Writing checkboxes whose state changed.
#pragma once

#include <optional>
#include <string>

#include "kivo_xmltree/tree.h"

namespace kivo_wml::serialize::checkbox {

/// A new self-closed start tag for the on/off element `node` holding `state`: its
/// name and attributes as in the source, the first val attribute (any prefix) set
/// to "1" or "0", or such an attribute added when it has none; its content is
/// dropped. The other values are copied as written, with a double quote escaped
/// where the source quoted with apostrophes. Nothing when the tag cannot be read.
std::optional<std::string> bool_attr_bytes(const kivo_xmltree::XmlTree& tree, kivo_xmltree::NodeId node, bool state);

}  // namespace kivo_wml::serialize::checkbox
