// The font-scheme walk shared by parse_theme and FontScheme::parse.
#pragma once

#include "kivo_dml/theme/font_scheme.h"
#include "kivo_xmltree/tree.h"

namespace kivo_dml::theme {

/// Reads every majorFont and minorFont at or below `id` into `fs` (not descending into them).
void find_walk(const kivo_xmltree::XmlTree& tree, kivo_xmltree::NodeId id, font_scheme::FontScheme& fs);

}  // namespace kivo_dml::theme
