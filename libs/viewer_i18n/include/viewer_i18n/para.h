// The side panes' tabs and the paragraph texts of the document window: the style
// and line-spacing combos of the toolbar and the paragraph dialog's starting values.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "viewer_i18n/records.h"
#include "viewer_i18n/strings.h"

namespace viewer::i18n::sidebar {

/// The three tabs of the left side pane: Outline, Pages and Find.
std::array<std::string_view, 3> left_tabs(const Strings& s);

}  // namespace viewer::i18n::sidebar

namespace viewer::i18n::para {

/// para.heading_name with {n} = `level` in plain digits.
std::string heading_name(const Para& texts, std::uint8_t level);

/// The same from the set of `lang`.
std::string heading_name(std::uint8_t level, Lang lang);

/// What the toolbar knows of the paragraph style at the caret.
struct StyleFacts {
  bool has_facts = false;                 // false: nothing known
  std::optional<std::string_view> style;  // the style identifier as the document writes it
  std::uint8_t heading_level = 0;         // 1 to 6 when the style is a heading, else 0
  bool styles_differ = false;             // the selection's paragraphs differ in style
};

/// The style combo's label: a heading's name, another style's identifier,
/// para.body without a style, ui.no_value when styles differ or nothing is known.
std::string style_label(const Strings& s, const StyleFacts& facts);

/// The seven rows of the style combo's list: para.body, then Heading 1 to 6.
std::vector<std::string> style_rows(const Para& texts);

/// The row of the style list that carries the check mark, if any.
std::optional<std::size_t> style_marked_row(const StyleFacts& facts);

/// A paragraph's line rule; "no rule" reads as Auto.
enum class LineRule : std::uint8_t { Auto, Exact, AtLeast };

/// The line-spacing combo's label for a line value (240ths of a line for Auto,
/// twentieths of a point otherwise): the multiple by format::decimal2 for Auto
/// (240, 276, 300, 360, 480 read as 1, 1.15, 1.25, 1.5, 2), else para.line_points
/// with the points. None unless the value is finite and positive.
std::optional<std::string> line_spacing_label(const Para& texts, double line, LineRule rule, Lang lang);

/// The effective values common to the selection's paragraphs; absent when they
/// differ.
struct ParaFacts {
  std::optional<double> line;  // as stored: 240ths of a line, or twips
  std::optional<double> before_twips;
  std::optional<double> after_twips;
  std::optional<double> indent_twips;  // first-line indent
};

/// The paragraph dialog's four fields when it opens, in row order (line multiple,
/// space before and after in points, first-line indent in cm), clamped to their
/// ranges and written by format::fixed2.
std::array<std::string, 4> dialog_fields(const ParaFacts& facts, Lang lang);

}  // namespace viewer::i18n::para
