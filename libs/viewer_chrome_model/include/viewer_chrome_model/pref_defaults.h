// What the preference rows read of the user's defaults for new documents, with
// the preset names already turned into preset indexes by the settings' own
// parsers. The shell fills it from the stored preferences.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace viewer::ui::pref_defaults {

/// One heading level's font or colour choice.
struct LevelOverride {
  enum class Kind : std::uint8_t { AsShared, WordTheme, Value };
  Kind kind = Kind::AsShared;
  std::string value;  // a font name or six hex digits, for Value
};

struct DocDefaultsView {
  std::uint8_t paper = 0;    // preset index: A4, A5, A3, A2, Letter
  std::optional<std::array<std::uint32_t, 2>> paper_custom;    // width, height, twips
  std::uint8_t margins = 0;  // preset index: nd30, normal, narrow, moderate, wide
  std::optional<std::array<std::uint32_t, 4>> margins_custom;  // top, right, bottom, left, twips
  bool landscape = false;
  std::string font = "Times New Roman";
  std::uint32_t size_half_pt = 26;
  std::uint8_t line = 0;     // preset index: 1, 1.15, 1.25, 1.5, 2
  bool first_line = false;   // a first-line indent of 1.27 cm
  std::optional<std::string> heading_font;
  std::optional<std::string> heading_color;                   // six hex digits
  std::array<std::optional<std::uint32_t>, 6> heading_sizes;  // levels 1 to 6, half-points
  std::array<LevelOverride, 6> heading_fonts;
  std::array<LevelOverride, 6> heading_colors;
};

/// One shared default view.
std::shared_ptr<const DocDefaultsView> shared_default();

}  // namespace viewer::ui::pref_defaults
