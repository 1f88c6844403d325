// The numbering reference of a paragraph (w:numPr).
#pragma once

#include <optional>
#include <string>

#include "kivo_xmltree/tree.h"

namespace kivo_wml::model::numbering {

struct NumPr {
  std::optional<std::string> ilvl;                              // w:val of w:ilvl, a decimal level
  std::optional<std::string> num_id;                            // w:val of w:numId, a decimal id
  std::optional<kivo_xmltree::NodeId> numbering_change;  // w:numberingChange, kept whole
  std::optional<kivo_xmltree::NodeId> ins;               // w:ins, kept whole

  friend bool operator==(const NumPr&, const NumPr&) = default;
};

}  // namespace kivo_wml::model::numbering
