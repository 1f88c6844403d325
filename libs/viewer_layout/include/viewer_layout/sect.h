// What the layout uses of a section's properties.
#pragma once

#include <optional>
#include <string>

#include "kivo_wml/model/sectpr.h"
#include "kivo_xmltree/tree.h"

namespace viewer::layout::sect {

/// Lengths in twips.
struct SectGeo {
  std::optional<std::string> header_rid;  // the section's default header
  std::optional<std::string> footer_rid;  // the section's default footer
  float page_w = 11906.0f;
  float page_h = 16838.0f;
  float margin_top = 1440.0f;
  float margin_right = 1440.0f;
  float margin_bottom = 1440.0f;
  float margin_left = 1440.0f;
  float header_dist = 720.0f;             // header from the top edge
  float footer_dist = 720.0f;             // footer from the bottom edge
  bool continuous = false;                // starts on the same page
  friend bool operator==(const SectGeo&, const SectGeo&) = default;
};

/// A length text accepted as section geometry: trimmed, a finite decimal from 0
/// to 31680 twips; nothing otherwise.
std::optional<float> accept_length(std::string_view text);

/// Reads a w:sectPr element of the tree (the id must name an element).
SectGeo sect_geo_tree(const kivo_xmltree::XmlTree& tree, kivo_xmltree::NodeId id);

/// sect_geo_tree of the element, then its typed page size and margins on top.
SectGeo sect_geo_typed(const kivo_xmltree::XmlTree& tree,
                       const kivo_xmltree::node::Node<kivo_wml::model::SectPr>& sect_pr);

}  // namespace viewer::layout::sect
