/*
 * Turns numbers into the text of editable number fields and back again, and opens the groups of
 * fields used by the paragraph, custom page and font size dialogs. Each opener converts stored
 * values into display units. make_group then sanitizes every value against its Limits and builds a
 * matching TextLine through number_line, which prints the value with format_number. When a field
 * is committed, commit_one parses its text, clamps the number and rewrites the line in canonical
 * form. format_number and the parsing in commit_one agree on at most two decimals and a single
 * separator character.
 */
#include "viewer_chrome_model/number_field.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "kivo_base/number.h"
#include "kivo_base/utf8.h"

namespace viewer::ui::number_field {

namespace {

// Applies max and then min, so a NaN v passes straight through; the callers here replace NaN
// before calling.
double clamp_to(double v, double min, double max) { return std::min(std::max(v, min), max); }

/// Finite and clamped; 0 (then clamped) for a value that is not finite.
double sane(double v, const Limits& l) { return clamp_to(std::isfinite(v) ? v : 0.0, l.min, l.max); }

// Gives 0 for NaN and the nearest int64 limit for values at or beyond 2^63 in size; -2^63 itself
// is representable and goes through the cast.
std::int64_t saturating_i64(double v) {
  constexpr double kTop = 9223372036854775808.0;  // 2^63
  if (std::isnan(v)) return 0;
  if (v >= kTop) return std::numeric_limits<std::int64_t>::max();
  if (v < -kTop) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(v);
}

// Every slot is sanitized against its own Limits and formatted with the language's separator, so
// values and lines agree from the start; focus starts at field 0.
template <std::size_t N>
TextNumberGroup<N> make_group(const std::array<double, N>& values, const std::array<Limits, N>& limits, Lang lang) {
  TextNumberGroup<N> g;
  g.separator = separator_for(lang);
  g.limits = limits;
  for (std::size_t i = 0; i < N; ++i) {
    g.values[i] = sane(values[i], limits[i]);
    g.lines[i] = number_line(g.values[i], limits[i], g.separator);
  }
  g.focused = 0;
  return g;
}

}  // namespace

// Rounds to two decimals, prints whole results without a fraction and otherwise trims trailing
// zeros, then swaps the point for the separator. For example, 2.5 prints "2.50", is trimmed to
// "2.5" and becomes "2,5" with ','. 3.004 rounds to 3 and prints "3". A finite value so large that
// value*100 overflows prints its own integer, saturated to the int64 range.
std::string format_number(double value, char separator) {
  if (!std::isfinite(value)) return "0";
  const double r = std::round(value * 100) / 100;
  std::string text;
  if (!std::isfinite(r) || std::fabs(r - std::trunc(r)) < 1e-9) {
    text = fmt::format("{}", saturating_i64(std::isfinite(r) ? std::trunc(r) : value));
  } else {
    text = fmt::format("{:.2f}", r);
    while (!text.empty() && text.back() == '0') text.pop_back();
    while (!text.empty() && text.back() == '.') text.pop_back();
  }
  if (separator != '.') std::replace(text.begin(), text.end(), '.', separator);
  return text;
}

// Returns the line, the value the field now holds, and the committed value, or none when the text
// is rejected. Text that already shows a valid old value commits old without editing the line, so
// no edit is recorded.
CommitOne commit_one(TextLine line, double old, double min, double max, char separator) {
  const bool old_sound = std::isfinite(old) && old >= min && old <= max;
  if (old_sound && line.text == format_number(old, separator)) return {std::move(line), old, old};
  // A kept value is always finite and within bounds, even when the caller's old one was not.
  const double keep = clamp_to(std::isnan(old) ? 0.0 : old, min, max);

  // Rejected input leaves the text as typed and commits nothing. This covers empty text, more than
  // one comma or point, a mix of both, and text that is unparsable or not finite.
  std::string_view t = kivo::utf8::trim_white_space(line.text);
  if (t.empty()) return {std::move(line), keep, std::nullopt};
  const auto commas = std::count(t.begin(), t.end(), ',');
  const auto points = std::count(t.begin(), t.end(), '.');
  if (commas > 1 || points > 1 || (commas > 0 && points > 0)) return {std::move(line), keep, std::nullopt};
  std::string number(t);
  // Either ',' or '.' is accepted as the decimal mark whatever the field's separator is, so "1,5"
  // and "1.5" both parse as 1.5.
  std::replace(number.begin(), number.end(), ',', '.');
  std::optional<double> parsed = kivo::parse_f64(number);
  if (!parsed || !std::isfinite(*parsed)) return {std::move(line), keep, std::nullopt};

  // Out-of-range input is clamped and the line rewritten; with max 10, typing "12" commits 10 and
  // the field shows "10".
  const double v = clamp_to(*parsed, min, max);
  const std::string canonical = format_number(v, separator);
  // Two untimed edits, so the rewrite is undoable and never merges with typing.
  line.select_all();
  // After select_all, the first edit clears from position 0 to the caret and the second writes the
  // canonical text over the anchor-to-caret range.
  line.replace_range(0, line.caret, "", kivo_textline::NO_TIME);
  line.replace_range(line.anchor, line.caret, canonical, kivo_textline::NO_TIME);
  return {std::move(line), v, v};
}

// Commits field 0, the only field size_field_open creates, and writes its line and value back; the
// rest of the group passes through unchanged.
std::pair<SizeFieldState, std::optional<double>> commit_all(SizeFieldState group) {
  CommitOne r = commit_one(std::move(group.lines[0]), group.values[0], group.limits[0].min, group.limits[0].max,
                           group.separator);
  group.lines[0] = std::move(r.line);
  group.values[0] = r.value;
  return {std::move(group), r.committed};
}

// The line's number policy carries the same limits, step, two decimals and separator that format
// its initial text.
TextLine number_line(double value, const Limits& limits, char separator) {
  TextLine line(format_number(sane(value, limits), separator));
  kivo_textline::NumberPolicy p;
  p.min = limits.min;
  p.max = limits.max;
  p.step = limits.step;
  p.decimals = 2;
  p.separator = separator;
  line.policy = kivo_textline::FieldPolicy::of_number(p);
  return line;
}

// Line spacing is divided by 240, with 1.0 when none is set. Spacing before and after is divided
// by 20, and the first-line indent by kTwipsPerCm, slot by slot against kParaLimits.
ParaDialogState para_dialog_open(const ParaValues& v, Lang lang) {
  const std::array<double, 4> values = {v.line ? *v.line / 240.0 : 1.0, v.before_tw / 20.0, v.after_tw / 20.0,
                                        v.first_line_tw / kTwipsPerCm};
  return make_group<4>(values, kParaLimits, lang);
}

// Reads the stored array at indexes 0, 2, 3 and 1, so the first four PageValues fields come out as
// top, bottom, left and right, the order page_custom_open reads them.
PageValues page_values_from_stored(const std::array<double, 4>& trbl, double width, double height) {
  return {trbl[0], trbl[2], trbl[3], trbl[1], width, height};
}

// Custom paper and custom margins take precedence over their presets; all values are widened from
// uint32 to double.
PageValues page_values_from(const doc_defaults::DocDefaultsPrefs& prefs) {
  using doc_defaults::DocDefaultsPrefs;
  std::array<double, 2> paper;
  if (prefs.paper_custom) {
    paper = {static_cast<double>((*prefs.paper_custom)[0]), static_cast<double>((*prefs.paper_custom)[1])};
  } else {
    const doc_defaults::Paper row = doc_defaults::paper_row(DocDefaultsPrefs::paper_kind(prefs.paper));
    paper = {static_cast<double>(row.width), static_cast<double>(row.height)};
  }
  const std::array<std::uint32_t, 4> m =
      prefs.margins_custom ? *prefs.margins_custom : doc_defaults::margins_row(DocDefaultsPrefs::margins_preset(prefs.margins));
  return page_values_from_stored({static_cast<double>(m[0]), static_cast<double>(m[1]), static_cast<double>(m[2]),
                                  static_cast<double>(m[3])},
                                 paper[0], paper[1]);
}

// Each of the six page values is divided by kTwipsPerCm; the four margins use kMarginLimits and
// the paper sides kPaperLimits.
PageCustomState page_custom_open(const PageValues& v, Lang lang) {
  const std::array<double, 6> values = {v.top / kTwipsPerCm,   v.bottom / kTwipsPerCm, v.left / kTwipsPerCm,
                                        v.right / kTwipsPerCm, v.width / kTwipsPerCm,  v.height / kTwipsPerCm};
  const std::array<Limits, 6> limits = {kMarginLimits, kMarginLimits, kMarginLimits,
                                        kMarginLimits, kPaperLimits,  kPaperLimits};
  return make_group<6>(values, limits, lang);
}

// Half points are halved, so 24 shows as 12; no stored size also shows 12.
SizeFieldState size_field_open(std::optional<std::uint32_t> half_points, Lang lang) {
  const std::array<double, 1> values = {half_points ? *half_points / 2.0 : 12.0};
  return make_group<1>(values, {kSizeLimits}, lang);
}

// Doubles and rounds to half points and keeps the result in 2..3276, so 10.3 gives 21, 0 gives 2
// and non-finite input gives 24.
std::uint32_t size_half_points(double points) {
  if (!std::isfinite(points)) return 24;
  const double hp = std::round(points * 2);
  return static_cast<std::uint32_t>(clamp_to(hp, 2, 3276));
}

}  // namespace viewer::ui::number_field
