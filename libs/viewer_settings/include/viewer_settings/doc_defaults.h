// The user's defaults for new documents, as kept in ui.json under doc_defaults.
//
// Values are held as written (paper, margins and line-spacing names); the code
// that makes a new document interprets them, taking any unknown name as the
// first of its list ("a4", "nd30", "single").
//
// The record itself belongs to the document loading and saving library
// (viewer_docio); where that library is part of the build its definition is
// used, and the one below stands in for it otherwise. Both have the same
// fields, in the same order, under the same names.
#pragma once

#if defined(VIEWER_SETTINGS_WITH_DOCIO)
#include "viewer_docio/doc_defaults.h"
#else

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace viewer::doc_defaults {

/// One heading level's font or colour choice.
struct LevelOverride {
  enum class Kind : std::uint8_t {
    AsShared,   // the shared heading font (or colour) when set, else nothing
    WordTheme,  // nothing: the document theme's choice stands
    Value,      // `value`
  };
  Kind kind = Kind::AsShared;
  std::string value;  // only for Kind::Value

  friend bool operator==(const LevelOverride&, const LevelOverride&) = default;
};

/// The defaults applied to new documents; the member initialisers are the
/// defaults of a missing ui.json.
struct DocDefaultsPrefs {
  std::string paper = "a4";        // "a4", "a5", "a3", "a2", "letter"
  bool landscape = false;
  std::string margins = "nd30";    // "nd30", "normal", "narrow", "moderate", "wide"
  std::string font = "Times New Roman";
  std::uint32_t size_half_pt = 26;
  std::string line = "single";     // "single", "1.15", "1.25", "1.5", "double"
  bool first_line = false;         // first-line indent on
  std::optional<std::string> heading_font;                  // one font for every level
  std::array<std::optional<std::uint32_t>, 6> heading_sizes;  // levels 1 to 6, half-points
  std::optional<std::string> heading_color;                 // one colour for every level
  std::array<LevelOverride, 6> heading_fonts;
  std::array<LevelOverride, 6> heading_colors;
  std::optional<std::array<std::uint32_t, 2>> paper_custom;    // width, height in twips (portrait)
  std::optional<std::array<std::uint32_t, 4>> margins_custom;  // top, right, bottom, left in twips

  friend bool operator==(const DocDefaultsPrefs&, const DocDefaultsPrefs&) = default;
};

}  // namespace viewer::doc_defaults

#endif  // VIEWER_SETTINGS_WITH_DOCIO
