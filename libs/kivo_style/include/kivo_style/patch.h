// Property patches: what one pPr or rPr element sets. Every field is optional;
// an unset field leaves the value to the layers below (see props.h for the
// cascade that lays patches over each other).
//
// Lengths are twips held as 32-bit floats, as in the XML. Texts are kept as
// written and are not checked against the schema's value lists.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kivo_style/border.h"

namespace kivo_style {

/// One tab stop of a tabs element.
struct TabStopDef {
  std::string val;                    // kind as written: left, center, right, decimal, bar, clear …
  std::optional<std::string> leader;  // leader as written
  float pos = 0.0f;                   // twips

  friend bool operator==(const TabStopDef&, const TabStopDef&) = default;
};

/// What one paragraph-properties element sets.
struct ParaPatch {
  std::optional<std::int64_t> num_id;             // numPr/numId
  std::optional<std::int64_t> ilvl;               // numPr/ilvl
  std::optional<std::string> jc;                  // as written
  std::optional<std::vector<TabStopDef>> tabs;    // set but empty: a tabs element was present; document order
  std::optional<std::string> line_rule;           // set only together with an accepted line
  std::optional<ParaBorders> borders;
  std::optional<float> ind_left;                  // twips, -31680..31680
  std::optional<float> ind_right;                 // twips, -31680..31680
  std::optional<float> first_line;                // twips, 0..31680
  std::optional<float> hanging;                   // twips, 0..31680
  std::optional<float> space_before;              // twips, 0..31680
  std::optional<float> space_after;               // twips, 0..31680
  std::optional<float> line;                      // 0..31680; unit set by line_rule (ECMA-376 17.3.1.33)
  std::optional<bool> before_autospacing;
  std::optional<bool> after_autospacing;
  std::optional<bool> page_break_before;
  std::optional<bool> widow_control;
  std::optional<bool> contextual_spacing;

  friend bool operator==(const ParaPatch&, const ParaPatch&) = default;
};

/// What one run-properties element sets.
struct RunPatch {
  std::optional<std::string> ascii;            // rFonts ascii
  std::optional<std::string> h_ansi;           // rFonts hAnsi
  std::optional<std::string> east_asia;        // rFonts eastAsia
  std::optional<std::string> cs;               // rFonts cs
  std::optional<std::string> ascii_theme;      // rFonts asciiTheme (minorHAnsi …)
  std::optional<std::string> h_ansi_theme;     // rFonts hAnsiTheme
  std::optional<std::string> east_asia_theme;  // rFonts eastAsiaTheme
  std::optional<std::string> cs_theme;         // rFonts cstheme
  std::optional<std::string> color;            // as written, "auto" included
  std::optional<std::string> underline;        // u val; "single" for a u without val
  std::optional<std::string> vert_align;
  std::optional<std::string> shd_fill;
  std::optional<std::string> highlight;
  std::optional<std::uint32_t> size;           // half-points, 1..3276
  std::optional<float> spacing;                // twips, -31680..31680
  std::optional<float> scale;                  // percent, 1..600
  std::optional<bool> bold;
  std::optional<bool> italic;
  std::optional<bool> strike;

  friend bool operator==(const RunPatch&, const RunPatch&) = default;
};

}  // namespace kivo_style
