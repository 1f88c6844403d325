// The style sheet: the style part read into document defaults and style
// definitions, with the property cascade over them.
//
//   auto sheet = kivo_style::StyleSheet::parse_with_theme_lang(styles_bytes, FontScheme::parse(theme), "vi-VN");
//   ParaProps p = sheet.resolve_para(style_id, &direct);
//
// A sheet never changes after construction except for its memo of resolved run
// properties; a changed style part is read into a new sheet. One thread only.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "kivo_dml/theme/font_scheme.h"
#include "kivo_style/patch.h"
#include "kivo_style/props.h"

namespace kivo_style {

/// One style definition. The style id is the key in StyleSheet::styles.
/// One edge of a table style's tblBorders: the edge's local name (top, left,
/// start, insideH …) with its sz and val as written.
struct TableBorderEdge {
  std::string edge;
  std::optional<std::string> sz;
  std::optional<std::string> val;
  friend bool operator==(const TableBorderEdge&, const TableBorderEdge&) = default;
};

struct StyleDef {
  ParaPatch ppr;                         // the style's pPr
  std::string style_type;                // type as written ("paragraph", "character", "table" …); empty when absent
  std::optional<std::string> based_on;   // basedOn val
  RunPatch rpr;                          // the style's rPr
  std::optional<float> cell_mar_left;    // twips; tblPr/tblCellMar left or start of a table style
  std::optional<float> cell_mar_right;   // twips; right or end
  std::vector<TableBorderEdge> tbl_borders;  // tblPr/tblBorders of a table style, in document order

  friend bool operator==(const StyleDef&, const StyleDef&) = default;
};

/// Key of the run memo: (paragraph style id, character style id) as the caller gave them.
using StylePairKey = std::pair<std::optional<std::string>, std::optional<std::string>>;

/// Hashes std::string and std::string_view alike, so that look-ups by view need no copy.
struct StyleIdHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

struct StylePairKeyHash {
  std::size_t operator()(const StylePairKey& k) const noexcept;
};

struct StyleSheet {
  using FontScheme = kivo_dml::theme::font_scheme::FontScheme;

  ParaPatch doc_defaults_ppr;                                  // docDefaults/pPrDefault/pPr
  std::optional<std::string> default_para_style;               // id of the default paragraph style
  std::optional<std::string> default_table_style;              // id of the default table style
  RunPatch doc_defaults_rpr;                                   // docDefaults/rPrDefault/rPr
  std::optional<FontScheme> theme_fonts;                       // as given at construction
  std::unordered_map<std::string, StyleDef, StyleIdHash, std::equal_to<>> styles;  // by styleId
  std::optional<std::string> theme_script;                     // script of the theme font language ("Viet")
  mutable std::unordered_map<StylePairKey, RunProps, StylePairKeyHash> run_props_memo;  // style layers of runs

  /// Reads the style part. Bytes that are empty or not XML give a sheet without
  /// styles and defaults (still holding the font scheme and script). Never fails.
  static StyleSheet parse_with_theme_lang(std::string_view styles, std::optional<FontScheme> theme_fonts,
                                          std::optional<std::string_view> theme_font_lang);

  /// The basedOn chain of a style, root first and the style itself last; a missing
  /// basedOn target ends the chain, a cycle ends it before the first repeated style.
  /// Empty when the id is unknown. The pointers live as long as the sheet.
  std::vector<const StyleDef*> chain(std::string_view style_id) const;

  /// Default left and right cell margins (twips) of a table style: the default
  /// table style's chain first, then the given style's chain; each side independent.
  std::pair<std::optional<float>, std::optional<float>> table_cell_mar(std::optional<std::string_view> table_style) const;
  /// The tblBorders edges of a table style: the default table style's chain first,
  /// then the given style's chain; a later edge of the same name replaces an earlier one.
  std::vector<TableBorderEdge> table_borders(std::optional<std::string_view> table_style) const;

  /// A paragraph's properties with a numbering-level layer between the style chain
  /// and the direct formatting. Without a style id the default paragraph style applies.
  ParaProps resolve_para_num(std::optional<std::string_view> style_id, const ParaPatch* num_layer,
                             const ParaPatch* direct) const;
  /// resolve_para_num without a numbering layer.
  ParaProps resolve_para(std::optional<std::string_view> style_id, const ParaPatch* direct) const;

  /// The run properties of the document defaults and the two style chains, with
  /// bold, italic and strike toggled as ECMA-376 17.7.3 describes; memoised per pair.
  RunProps run_props(std::optional<std::string_view> para_style, std::optional<std::string_view> char_style) const;
  /// run_props with the direct formatting over it; a toggle the direct layer sets wins outright.
  RunProps resolve_run(std::optional<std::string_view> para_style, std::optional<std::string_view> char_style,
                       const RunPatch* direct) const;

  /// The direct layer of a run laid over style layers, as resolve_run does it.
  void apply_direct_run(RunProps& props, const RunPatch& direct) const;
};

}  // namespace kivo_style
