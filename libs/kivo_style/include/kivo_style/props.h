// Resolved paragraph and run properties, and the two layering steps of the cascade.
//
// A paragraph is resolved from the document defaults, the paragraph style's
// basedOn chain (root first), the numbering level's indentation and the direct
// formatting; a run from the document defaults, the paragraph style chain, the
// character style chain and the direct formatting (StyleSheet, sheet.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kivo_style/border.h"
#include "kivo_style/patch.h"

namespace kivo_dml::theme::font_scheme {
struct FontScheme;
}

namespace kivo_style {

/// A paragraph with every property settled. Field names and units as in ParaPatch.
struct ParaProps {
  std::optional<std::int64_t> num_id;
  std::optional<std::int64_t> ilvl;
  std::vector<TabStopDef> tabs;         // ascending by pos, no "clear" stops
  std::optional<std::string> jc;
  std::optional<std::string> line_rule;
  ParaBorders borders;                  // no erasing (Nil) edge is left
  std::optional<float> line;
  float ind_left = 0.0f;
  float ind_right = 0.0f;
  float first_line = 0.0f;
  float hanging = 0.0f;
  float space_before = 0.0f;
  float space_after = 0.0f;
  bool before_autospacing = false;
  bool after_autospacing = false;
  bool page_break_before = false;
  bool widow_control = true;
  bool contextual_spacing = false;

  friend bool operator==(const ParaProps&, const ParaProps&) = default;
};

/// A run with every property settled. Theme fonts are resolved into the font names.
struct RunProps {
  std::optional<std::string> ascii;
  std::optional<std::string> h_ansi;
  std::optional<std::string> east_asia;
  std::optional<std::string> cs;
  std::optional<std::string> color;       // as written, "auto" kept
  std::optional<std::string> vert_align;
  std::optional<std::string> shd_fill;
  std::optional<std::string> highlight;
  std::optional<std::string> underline;
  std::optional<std::uint32_t> size;      // half-points
  float spacing = 0.0f;                   // twips
  float scale = 0.0f;                     // percent; 0 when no layer set it
  bool bold = false;
  bool italic = false;
  bool strike = false;

  /// The shading fill, except when absent, empty or "auto" (any ASCII case).
  std::optional<std::string_view> background() const;
  /// The highlight, except when absent, empty or "none" (any ASCII case).
  std::optional<std::string_view> highlight_name() const;

  friend bool operator==(const RunProps&, const RunProps&) = default;
};

/// Lays one paragraph layer over the accumulated patch. first_line and hanging
/// travel as a pair, line and line_rule are keyed by line, borders merge edge by
/// edge, and each tab stop of the layer removes accumulated stops within 0.5 twips
/// of it (a "clear" stop is not added itself).
void merge_para(ParaPatch& acc, const ParaPatch& layer);

/// Lays one run layer over the run properties. A theme font that the scheme
/// resolves for `script` wins over the same slot's explicit name in that layer.
/// Bold, italic and strike are left to the caller.
void merge_run(RunProps& props, const RunPatch& layer, const kivo_dml::theme::font_scheme::FontScheme* fonts,
               std::optional<std::string_view> script);

}  // namespace kivo_style
