// Document defaults: the body font and size, line spacing, first-line indent,
// heading formats and page setup applied to an open document as one Step.
//
// Style changes rebuild whole elements of the styles part from their loaded form
// (defaults_rebuild.h), so applying again replaces the earlier result instead of
// stacking on it; page changes go through the section setters.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kivo_doc/defaults_rebuild.h"
#include "kivo_doc/para_attrs_apply.h"
#include "kivo_doc/sect_margins.h"
#include "kivo_wml/model/sectpr.h"
#include "kivo_xmltree/tree.h"

namespace kivo_doc::defaults {

/// The formatting of one heading level.
struct HeadingFmt {
  std::optional<std::string> font;
  std::optional<std::string> color;  // six hexadecimal digits
  std::optional<std::uint32_t> size; // half-points
};

/// A page: size, orientation and margins.
struct PageSetup {
  std::optional<std::uint32_t> paper_code;
  std::uint32_t width = 11906;   // twips
  std::uint32_t height = 16838;  // twips
  sect_margins::Margins margins;
  bool landscape = false;
};

/// The defaults to apply; an absent field leaves that setting alone.
struct DocDefaults {
  std::vector<std::pair<para_attrs::HeadingLevel, HeadingFmt>> headings;
  std::optional<std::string> font;
  std::optional<std::uint32_t> size;        // half-points
  std::optional<std::uint32_t> first_line;  // twips
  std::optional<para_attrs::ParaLine> line;
  std::optional<PageSetup> page;
};

/// The rFonts leaf setting all four font slots (theme attributes and hint removed).
rebuild::Leaf font_leaf(std::string_view font);
/// The sz and szCs leaves, the size limited to 1..3276.
std::array<rebuild::Leaf, 2> sz_leaves(std::uint32_t half_points);
/// (run leaves, paragraph leaves) of a request; nothing for a line spacing that is
/// not a finite number of lines.
std::optional<std::pair<std::vector<rebuild::Leaf>, std::vector<rebuild::Leaf>>> default_leaves(const DocDefaults& d);

/// The CT_Style child order.
std::optional<std::uint32_t> style_schema_pos(std::string_view local);
/// The docDefaults child order: rPrDefault, pPrDefault.
std::optional<std::uint32_t> doc_defaults_schema(std::string_view local);

/// A copy of the section properties with page size, orientation and all four
/// margins replaced (width and height limited to 144..31680); kept pgSz and pgMar
/// children are dropped in favour of the typed ones.
Node<model::SectPr> set_page(const kivo_xmltree::XmlTree& tree, const Node<model::SectPr>& sect_pr,
                             const PageSetup& page);

}  // namespace kivo_doc::defaults
