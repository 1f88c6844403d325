// A WordprocessingML part held as its parsed tree.
#pragma once

#include <expected>
#include <string>

#include "kivo_wml/model/document.h"
#include "kivo_xmltree/error.h"
#include "kivo_xmltree/tree.h"

namespace kivo_wml {

struct WmlPart {
  kivo_xmltree::XmlTree tree;

  /// Parses the part's bytes; the XmlTree::parse error unchanged.
  [[nodiscard]] static std::expected<WmlPart, kivo_xmltree::XmlError> parse(std::string bytes);
  /// A new model of the part (Document::build on its tree).
  [[nodiscard]] std::expected<model::Node<model::Document>, kivo_xmltree::XmlError> document() const;
  /// The part's bytes written from its tree.
  std::string serialize() const;
};

}  // namespace kivo_wml
