// A document's theme part (ECMA-376 Part 1, theme): its colour scheme and
// its font scheme.
//
//   auto tree = kivo_xmltree::XmlTree::parse(std::move(theme_bytes));
//   if (tree) if (auto theme = kivo_dml::theme::parse_theme(*tree)) {
//     std::uint32_t accent1 = theme->colors.get(SchemeSlot::Accent1, kStandardColorMap);
//   }
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kivo_dml/theme/color.h"
#include "kivo_dml/theme/font_scheme.h"
#include "kivo_xmltree/tree.h"

namespace kivo_dml::theme {

using color::ClrScheme;
using color::ColorMap;
using color::ColorSpec;
using color::kStandardColorMap;
using color::SchemeSlot;
using font_scheme::FontScheme;

struct ThemeData {
  FontScheme fonts;
  ClrScheme colors;
  friend bool operator==(const ThemeData&, const ThemeData&) = default;
};

/// The theme's twelve colours and its fonts. None when the tree has no root, holds
/// no clrScheme, or its (last) clrScheme lacks one of the twelve colours.
std::optional<ThemeData> parse_theme(const kivo_xmltree::XmlTree& tree);

/// "Viet" for the language tags vi and vi-*, in any letter case; none otherwise.
std::optional<std::string> theme_lang_script(std::string_view lang);

/// The element children of an element, in order.
std::vector<kivo_xmltree::NodeId> elem_children(const kivo_xmltree::XmlTree& tree, kivo_xmltree::NodeId id);

}  // namespace kivo_dml::theme
