// Reading the style part (ECMA-376 17.7.4 styles) into a StyleSheet.
#include "kivo_style/sheet.h"

#include <algorithm>
#include <unordered_set>

#include "kivo_dml/theme.h"
#include "kivo_style/parse.h"
#include "kivo_xmltree/tree.h"
#include "values.h"

namespace kivo_style {

namespace {

using kivo_xmltree::NodeId;
using kivo_xmltree::XmlTree;

// A pPrDefault or rPrDefault that appears later replaces the earlier patch whole; the two are not
// merged.
void parse_doc_defaults(StyleSheet& sheet, const XmlTree& tree, NodeId doc_defaults) {
  for (NodeId child : parse::elem_children(tree, doc_defaults)) {
    auto tag = tree.read_tag(child);
    if (!tag) continue;
    const bool is_rpr_default = tag->is("rPrDefault");
    const bool is_ppr_default = tag->is("pPrDefault");
    if (!is_rpr_default && !is_ppr_default) continue;
    for (NodeId inner : parse::elem_children(tree, child)) {
      auto inner_tag = tree.read_tag(inner);
      if (!inner_tag) continue;
      if (is_rpr_default && inner_tag->is("rPr")) sheet.doc_defaults_rpr = parse::parse_rpr(tree, inner);
      if (is_ppr_default && inner_tag->is("pPr")) sheet.doc_defaults_ppr = parse::parse_ppr(tree, inner);
    }
  }
}

/// tblPr/tblCellMar of a table style: left (start) and right (end) margins in dxa.
void read_cell_margins(const XmlTree& tree, NodeId tbl_pr, StyleDef& def) {
  // The reset means a later tblPr in the same style discards margins read from an earlier one,
  // even when it sets no margins of its own.
  def.cell_mar_left.reset();
  def.cell_mar_right.reset();
  for (NodeId mar : parse::elem_children(tree, tbl_pr)) {
    auto mar_tag = tree.read_tag(mar);
    if (!mar_tag || !mar_tag->is("tblCellMar")) continue;
    for (NodeId side : parse::elem_children(tree, mar)) {
      auto tag = tree.read_tag(side);
      if (!tag) continue;
      // A side without a type is accepted. Any other type, such as "pct", skips that side.
      if (auto type = tag->attr("type"); type && *type != "dxa") continue;
      std::string_view name = tag->local_name();
      std::optional<float>* field = nullptr;
      // left and start share a field, as do right and end, so the later of the two in document
      // order wins.
      if (name == "left" || name == "start") field = &def.cell_mar_left;
      if (name == "right" || name == "end") field = &def.cell_mar_right;
      if (!field) continue;
      if (auto w = parse::parse_len(tag->attr("w"))) *field = w;
    }
  }
}

/// tblPr/tblBorders of a table style.
void read_table_borders(const XmlTree& tree, NodeId tbl_pr, StyleDef& def) {
  // Every edge child is appended, duplicates included, and nothing is cleared first. table_borders
  // keeps only the last value of each edge name.
  for (NodeId borders : parse::elem_children(tree, tbl_pr)) {
    auto tag = tree.read_tag(borders);
    if (!tag || !tag->is("tblBorders")) continue;
    for (NodeId edge : parse::elem_children(tree, borders))
      if (auto et = tree.read_tag(edge))
        def.tbl_borders.push_back({std::string(et->local_name()), et->attr("sz"), et->attr("val")});
  }
}

// A style without a styleId is dropped. A later style with the same id replaces the earlier one
// whole through insert_or_assign.
void parse_style(StyleSheet& sheet, const XmlTree& tree, NodeId id, const kivo_xmltree::ParsedTag& tag) {
  auto style_id = tag.attr("styleId");
  if (!style_id) return;
  StyleDef def;
  // A missing type becomes the empty string, so such a style can never become a default.
  def.style_type = tag.attr("type").value_or("");
  for (NodeId child : parse::elem_children(tree, id)) {
    auto child_tag = tree.read_tag(child);
    if (!child_tag) continue;
    std::string_view name = child_tag->local_name();
    if (name == "pPr") {
      def.ppr = parse::parse_ppr(tree, child);
    } else if (name == "rPr") {
      def.rpr = parse::parse_rpr(tree, child);
    } else if (name == "basedOn") {
      def.based_on = child_tag->attr("val");
    } else if (name == "tblPr") {
      read_cell_margins(tree, child, def);
      read_table_borders(tree, child, def);
    }
  }
  auto is_default = tag.attr("default");
  // default uses the flag rule, so only "1", "on" or "true" count. When several styles qualify,
  // the last one wins.
  if (is_default && values::flag(*is_default)) {
    if (def.style_type == "paragraph") sheet.default_para_style = *style_id;
    if (def.style_type == "table") sheet.default_table_style = *style_id;
  }
  sheet.styles.insert_or_assign(std::move(*style_id), std::move(def));
}

// Mixes v into seed in an order-dependent way.
void hash_combine(std::size_t& seed, std::size_t v) { seed ^= v + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); }

// An absent string hashes to a fixed constant, so an absent value and a present one are hashed by
// different paths.
std::size_t hash_opt(const std::optional<std::string>& s) {
  return s ? std::hash<std::string>{}(*s) : 0x51ed270b27a3c9d1ULL;
}

}  // namespace

// Because the mixing is order-dependent, the pairs (A, B) and (B, A) normally hash differently.
std::size_t StylePairKeyHash::operator()(const StylePairKey& k) const noexcept {
  std::size_t seed = hash_opt(k.first);
  hash_combine(seed, hash_opt(k.second));
  return seed;
}

// Theme fonts and script are stored before the styles are parsed, so a styles part that fails to
// parse still gives a sheet that carries them but has no styles.
StyleSheet StyleSheet::parse_with_theme_lang(std::string_view styles, std::optional<FontScheme> theme_fonts,
                                             std::optional<std::string_view> theme_font_lang) {
  StyleSheet sheet;
  sheet.theme_fonts = std::move(theme_fonts);
  if (theme_font_lang) sheet.theme_script = kivo_dml::theme::theme_lang_script(*theme_font_lang);

  auto tree = XmlTree::parse(std::string(styles));
  if (!tree) return sheet;
  auto root = tree->root();
  if (!root) return sheet;
  for (NodeId child : parse::elem_children(*tree, *root)) {
    auto tag = tree->read_tag(child);
    if (!tag) continue;
    if (tag->is("docDefaults")) {
      parse_doc_defaults(sheet, *tree, child);
    } else if (tag->is("style")) {
      parse_style(sheet, *tree, child, *tag);
    }
  }
  return sheet;
}

std::vector<const StyleDef*> StyleSheet::chain(std::string_view style_id) const {
  std::vector<const StyleDef*> out;
  std::unordered_set<std::string_view> visited;
  std::string_view id = style_id;
  // The loop stops at a repeated id, which guards against basedOn cycles. For A based on B based
  // on A, it collects A and then B, and stops when A comes up again.
  while (visited.insert(id).second) {
    auto it = styles.find(id);
    if (it == styles.end()) break;
    out.push_back(&it->second);
    if (!it->second.based_on) break;
    id = *it->second.based_on;
  }
  // Reversing puts the furthest ancestor first and the named style last, so callers can apply the
  // definitions in order and let later ones override. An unknown id gives an empty vector.
  std::reverse(out.begin(), out.end());
  return out;
}

std::pair<std::optional<float>, std::optional<float>> StyleSheet::table_cell_mar(
    std::optional<std::string_view> table_style) const {
  std::pair<std::optional<float>, std::optional<float>> out;
  auto walk = [&](std::string_view id) {
    for (const StyleDef* def : chain(id)) {
      if (def->cell_mar_left) out.first = def->cell_mar_left;
      if (def->cell_mar_right) out.second = def->cell_mar_right;
    }
  };
  // The default table style is walked first and the given style second, so the given chain
  // overrides each side on its own; a side that no definition sets stays empty.
  if (default_table_style) walk(*default_table_style);
  if (table_style) walk(*table_style);
  return out;
}

std::vector<TableBorderEdge> StyleSheet::table_borders(std::optional<std::string_view> table_style) const {
  std::vector<TableBorderEdge> out;
  auto walk = [&](std::string_view id) {
    for (const StyleDef* def : chain(id))
      for (const TableBorderEdge& e : def->tbl_borders) {
        // Erasing before appending keeps one entry per edge name and moves an overridden edge to
        // the end. The final order therefore follows the last setting of each edge.
        std::erase_if(out, [&](const TableBorderEdge& o) { return o.edge == e.edge; });
        out.push_back(e);
      }
  };
  if (default_table_style) walk(*default_table_style);
  if (table_style) walk(*table_style);
  return out;
}

}  // namespace kivo_style
