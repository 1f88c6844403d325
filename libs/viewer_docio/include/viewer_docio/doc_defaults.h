// The user's choices for new documents: paper, orientation, margins, body font,
// size, line spacing, first-line indent and the heading formats of levels 1 to 6,
// kept as the object "doc_defaults" of the settings file.
//
// The record keeps names ("a4", "nd30", "single"), not sizes; the sizes come from
// fixed tables when it is converted, and a name outside its table converts as the
// table's first row.
#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "kivo_doc/defaults.h"

namespace viewer::doc_defaults {

/// A per-level heading value: the shared value, none, or its own.
struct LevelOverride {
  enum class Kind : std::uint8_t {
    AsShared,   // the shared value (heading_font or heading_color); JSON "as_shared"
    WordTheme,  // no value for this level; JSON "word_theme"
    Value,      // `value`; JSON {"value": text}
  };
  Kind kind = Kind::AsShared;
  std::string value;  // Value only

  static LevelOverride as_shared() { return {}; }
  static LevelOverride word_theme() { return {Kind::WordTheme, {}}; }
  static LevelOverride of(std::string v) { return {Kind::Value, std::move(v)}; }
  friend bool operator==(const LevelOverride&, const LevelOverride&) = default;
};

/// Sizes in twips unless said otherwise. The field order is the order of the JSON
/// keys when written and of the values in the array form.
struct DocDefaultsPrefs {
  std::string paper = "a4";
  bool landscape = false;
  std::string margins = "nd30";
  std::string font = "Times New Roman";
  std::uint32_t size_half_pt = 26;
  std::string line = "single";
  bool first_line = false;  // indent the first line of body paragraphs by 720
  std::optional<std::string> heading_font;
  std::array<std::optional<std::uint32_t>, 6> heading_sizes{};  // half-points, levels 1..6
  std::optional<std::string> heading_color;
  std::array<LevelOverride, 6> heading_fonts{};
  std::array<LevelOverride, 6> heading_colors{};
  std::optional<std::array<std::uint32_t, 2>> paper_custom;    // width, height; replaces `paper`
  std::optional<std::array<std::uint32_t, 4>> margins_custom;  // top, right, bottom, left; replaces `margins`

  /// The paper kind 0..4 (a4, a5, a3, a2, letter): trimmed, ASCII case ignored; 0 otherwise.
  static std::uint8_t paper_kind(std::string_view name);
  /// The margin preset 0..4 (nd30, normal, narrow, moderate, wide): trimmed, ASCII case ignored; 0 otherwise.
  static std::uint8_t margins_preset(std::string_view name);
  /// The line-spacing choice 0..4 (single, 1.15, 1.25, 1.5, double): trimmed, case significant; 0 otherwise.
  static std::uint8_t line_choice(std::string_view name);

  /// The editing core's document defaults for this record.
  kivo_doc::defaults::DocDefaults to_doc_defaults() const;

  friend bool operator==(const DocDefaultsPrefs&, const DocDefaultsPrefs&) = default;
};

/// One row of the paper table (portrait).
struct Paper {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t code = 0;  // the page size's paper code
};
Paper paper_row(std::uint8_t kind);
/// Top, right, bottom, left of a margin preset.
std::array<std::uint32_t, 4> margins_row(std::uint8_t preset);
/// The multiple of single spacing of a line-spacing choice.
float line_multiple(std::uint8_t choice);

/// Reads the JSON value of "doc_defaults": an object with any of the fourteen keys
/// (others skipped, missing ones defaulted) or an array of at most fourteen values in
/// field order. A key given twice fails with "duplicate field `{key}`"; a value of
/// another form fails with the JSON reader's message. No partial record.
[[nodiscard]] std::expected<DocDefaultsPrefs, std::string> read_json(std::string_view text);

/// The record of a whole settings file (ui.json): the value of its key
/// "doc_defaults" read with read_json, the default record when the key is missing.
[[nodiscard]] std::expected<DocDefaultsPrefs, std::string> read_settings_json(std::string_view settings_text);

/// The record as a JSON object, keys in field order, in forms that read_json reads.
std::string write_json(const DocDefaultsPrefs& prefs);

}  // namespace viewer::doc_defaults
