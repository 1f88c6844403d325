/*
 * Turns paragraph and style facts into labels and dialog field texts, taking every word from one
 * language's Strings record. style_rows lists body, then heading levels 1 to 6, and
 * style_marked_row returns an index into that list, so the two must keep the same order. Spacing
 * and indent arrive in twips and are shown as line multiples, points or centimetres.
 */
#include "viewer_i18n/para.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "viewer_i18n/format.h"

namespace viewer::i18n::sidebar {

std::array<std::string_view, 3> left_tabs(const Strings& s) {
  return {s.sidebar.tab_outline, s.sidebar.tab_pages, s.find.tab};
}

}  // namespace viewer::i18n::sidebar

namespace viewer::i18n::para {

namespace {
constexpr double kTwipsPerCm = 566.9291338582677;
}  // namespace

std::string heading_name(const Para& texts, std::uint8_t level) {
  return format::fill(texts.heading_name, {{"n", fmt::format("{}", level)}});
}

std::string heading_name(std::uint8_t level, Lang lang) { return heading_name(strings::get(lang).para, level); }

std::string style_label(const Strings& s, const StyleFacts& facts) {
  if (facts.has_facts && facts.style) {
    if (facts.heading_level >= 1 && facts.heading_level <= 6) return heading_name(s.para, facts.heading_level);
    return std::string(*facts.style);
  }
  if (facts.has_facts && !facts.styles_differ) return s.para.body;
  return s.ui.no_value;
}

std::vector<std::string> style_rows(const Para& texts) {
  std::vector<std::string> rows{texts.body};
  for (std::uint8_t level = 1; level <= 6; ++level) rows.push_back(heading_name(texts, level));
  return rows;
}

// Returns 0 for body and the level itself for headings. With no facts the body row is marked,
// while style_label shows no value for that case; a named non-heading style or mixed styles mark
// no row.
std::optional<std::size_t> style_marked_row(const StyleFacts& facts) {
  if (!facts.has_facts) return 0;
  if (facts.style) {
    if (facts.heading_level >= 1 && facts.heading_level <= 6) return facts.heading_level;
    return std::nullopt;
  }
  if (!facts.styles_differ) return 0;
  return std::nullopt;
}

// Auto stores the line in 240ths of a line, so 336 gives 1.4. Other rules store twips at 20 per
// point, so 280 reads as 14 points. Zero, negative or non-finite input gives no label.
std::optional<std::string> line_spacing_label(const Para& texts, double line, LineRule rule, Lang lang) {
  if (!std::isfinite(line) || line <= 0) return std::nullopt;
  if (rule == LineRule::Auto) {
    // The five usual multiples by their stored values, so 276 reads 1.15 and not
    // the float nearest to 276 / 240.
    constexpr struct {
      double line;
      float multiple;
    } kUsual[] = {{240, 1.0f}, {276, 1.15f}, {300, 1.25f}, {360, 1.5f}, {480, 2.0f}};
    for (const auto& u : kUsual)
      if (line == u.line) return format::decimal2(u.multiple, lang);
    return format::decimal2(static_cast<float>(line / 240.0), lang);
  }
  return format::fill(texts.line_points, {{"n", format::decimal2(static_cast<float>(line / 20.0), lang)}});
}

std::array<std::string, 4> dialog_fields(const ParaFacts& facts, Lang lang) {
  const double line = std::clamp(facts.line.value_or(240.0) / 240.0, 0.06, 132.0);
  const double before = std::clamp(facts.before_twips.value_or(0.0) / 20.0, 0.0, 1584.0);
  const double after = std::clamp(facts.after_twips.value_or(0.0) / 20.0, 0.0, 1584.0);
  const double indent = std::clamp(facts.indent_twips.value_or(0.0) / kTwipsPerCm, -55.88, 55.88);
  return {format::fixed2(line, lang), format::fixed2(before, lang), format::fixed2(after, lang),
          format::fixed2(indent, lang)};
}

}  // namespace viewer::i18n::para
