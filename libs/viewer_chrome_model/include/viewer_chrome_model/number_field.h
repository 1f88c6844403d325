// Numeric fields: the toolbar's font-size field (one field), the paragraph dialog
// (four fields) and the custom page dialog (six fields) are one structure, a
// TextNumberGroup of N single-line fields that each hold a number with limits.
//
// A group is a value: every operation takes a group and returns the new one, so
// no operation leaves a half-changed group behind. Typed text becomes a number
// only on commit: comma or point as the decimal mark, clamped to the field's
// range and written back in canonical form as an undoable edit of the field.
// A field never holds or shows a value that is not finite: initial values are
// made finite and clamped before they are shown, text that reads as infinity or
// NaN commits nothing, and a committed value always lies within its bounds.
//
//   ParaDialogState d = para_dialog_open({.line = 276}, Lang::En);
//   d = set_focused_line(d, edited_copy_of_field_0);
//   CommitOne r = commit_one(d.lines[0], d.values[0], d.limits[0].min, d.limits[0].max, d.separator);
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "kivo_ui/lang.h"
#include "kivo_ui/textline/text_line.h"
#include "viewer_docio/doc_defaults.h"

namespace viewer::ui::number_field {

using kivo_textline::TextLine;
using kivo_ui::lang::Lang;

/// The range a committed value is clamped to and the stepping-key step.
struct Limits {
  double min = 0;
  double max = 0;
  double step = 1;
  friend bool operator==(const Limits&, const Limits&) = default;
};

/// "." in English, "," otherwise.
constexpr char separator_for(Lang lang) { return lang == Lang::En ? '.' : ','; }

template <std::size_t N>
struct TextNumberGroup {
  std::array<TextLine, N> lines;     // each carries a number policy (two decimals, the separator)
  std::array<double, N> values{};    // last committed value of each field, always finite
  std::array<Limits, N> limits{};
  std::size_t focused = 0;           // always below N
  char separator = ',';              // fixed when the group is made
};

using SizeFieldState = TextNumberGroup<1>;
using ParaDialogState = TextNumberGroup<4>;
using PageCustomState = TextNumberGroup<6>;

/// The value rounded to two decimals (halves away from zero) written without
/// trailing zeros, with `separator` as decimal mark: 3 → "3", 2.5 → "2,5",
/// 0.004 → "0", -1.5 → "-1,5". Whole values beyond the 64-bit range saturate;
/// a value that is not finite is written "0".
std::string format_number(double value, char separator);

/// What committing one field gives.
struct CommitOne {
  TextLine line;                    // the field's line, rewritten when a valid text was committed
  double value = 0;                 // the value to keep
  std::optional<double> committed;  // absent when the text does not read as a number
};

/// Reads the line's text as a number and clamps it into [min, max]. A text equal
/// to the formatted old value (old being finite and in range) keeps the line
/// untouched. White space is trimmed; one comma or one point is the decimal
/// mark; empty text, two marks, text that does not parse and values that are not
/// finite commit nothing and leave the text as typed. A committed text is
/// rewritten into its canonical form as two undo steps of the field.
CommitOne commit_one(TextLine line, double old, double min, double max, char separator);

/// commit_one on the single field of the size group.
std::pair<SizeFieldState, std::optional<double>> commit_all(SizeFieldState group);

/// The group with the focused field's line replaced.
template <std::size_t N>
TextNumberGroup<N> set_focused_line(TextNumberGroup<N> group, TextLine line) {
  group.lines[group.focused] = std::move(line);
  return group;
}

/// Moves the focus to field `index` (ignored when it is not a field of the
/// group). The field losing the focus keeps its text: its input-method
/// composition is finished, its selection collapses onto the caret and its
/// selection unit returns to characters.
template <std::size_t N>
TextNumberGroup<N> set_focus(TextNumberGroup<N> group, std::size_t index) {
  if (index >= N) return group;
  if (index != group.focused) group.lines[group.focused].on_blur();
  group.focused = index;
  return group;
}

/// One field as opened: its line shows the clamped value (0 for a value that is
/// not finite) and filters typing by the field's number policy.
TextLine number_line(double value, const Limits& limits, char separator);

// Dialog fields, in index order.
inline constexpr std::array<Limits, 4> kParaLimits = {{
    {0.06, 132, 0.05},     // line spacing, in lines
    {0, 1584, 0.5},        // space before, points
    {0, 1584, 0.5},        // space after, points
    {-55.88, 55.88, 0.1},  // first-line indent, cm (negative: hanging)
}};
inline constexpr Limits kMarginLimits{0, 55.88, 0.1};   // cm
inline constexpr Limits kPaperLimits{0.254, 55.88, 0.1};  // cm
inline constexpr Limits kSizeLimits{1, 1638, 0.5};      // points

/// Twips in one centimetre.
inline constexpr double kTwipsPerCm = 566.9291338582677;

/// What the paragraph dialog opens with, in document units.
struct ParaValues {
  std::optional<double> line;  // w:line of the paragraph (240ths of a line); none: single
  double before_tw = 0;        // space before, twips
  double after_tw = 0;         // space after, twips
  double first_line_tw = 0;    // first-line indent, twips (negative: hanging)
};

/// The paragraph dialog's four fields, field 0 focused.
ParaDialogState para_dialog_open(const ParaValues& v, Lang lang);

/// What the custom page dialog opens with, all in twips.
struct PageValues {
  double top = 0, bottom = 0, left = 0, right = 0;
  double width = 0, height = 0;
};

/// Page values from stored custom margins, which are kept in the order top,
/// right, bottom, left, and a paper size.
PageValues page_values_from_stored(const std::array<double, 4>& trbl, double width, double height);

/// What the custom page dialog opens with for the user's new-document defaults:
/// the custom paper and margins when set, else the chosen presets' sizes.
PageValues page_values_from(const doc_defaults::DocDefaultsPrefs& prefs);

/// The custom page dialog's six fields (top, bottom, left, right margin, paper
/// width and height, in cm), field 0 focused.
PageCustomState page_custom_open(const PageValues& v, Lang lang);

/// The size field for a selection of `half_points` (12 points when absent).
SizeFieldState size_field_open(std::optional<std::uint32_t> half_points, Lang lang);

/// The half-points a committed size sets: round(v × 2), clamped to 2..3276 (24,
/// twelve points, for a value that is not finite).
std::uint32_t size_half_points(double points);

}  // namespace viewer::ui::number_field
