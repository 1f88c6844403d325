/*
 * Wraps a parsed XML tree: parse passes on the parser's error, document() builds a new model on
 * each call, and serialize writes the tree.
 */
#include "kivo_wml/wml_part.h"

namespace kivo_wml {

std::expected<WmlPart, kivo_xmltree::XmlError> WmlPart::parse(std::string bytes) {
  auto tree = kivo_xmltree::XmlTree::parse(std::move(bytes));
  if (!tree) return std::unexpected(tree.error());
  return WmlPart{std::move(*tree)};
}

std::expected<model::Node<model::Document>, kivo_xmltree::XmlError> WmlPart::document() const {
  return model::Document::build(tree);
}

std::string WmlPart::serialize() const { return tree.serialize(); }

}  // namespace kivo_wml
