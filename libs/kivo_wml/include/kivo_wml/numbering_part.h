// The numbering part (word/numbering.xml) held as its parsed tree and typed model.
#pragma once

#include <expected>
#include <string>

#include "kivo_wml/model/numbering.h"
#include "kivo_xmltree/error.h"
#include "kivo_xmltree/tree.h"

namespace kivo_wml::numbering_part {

struct NumberingPart {
  kivo_xmltree::XmlTree tree;                                    // the part with its source bytes
  kivo_xmltree::node::Node<model::numbering::Numbering> numbering;  // ids index `tree`

  /// Parses the part's bytes and builds the model; the parse or build error unchanged.
  [[nodiscard]] static std::expected<NumberingPart, kivo_xmltree::XmlError> parse(std::string bytes);
  /// The whole part written again from the model.
  std::string serialize() const;
};

}  // namespace kivo_wml::numbering_part
