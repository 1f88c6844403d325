/*
 * Formats font sizes for display and resolves the run and paragraph properties the viewer needs.
 * run_facts lays a run's direct formatting over the style sheet's paragraph and character styles,
 * then folds the result into flags and values. marks_at_caret wraps run_facts in a callback that
 * captures the sheet and tree by reference, so both must outlive the returned function.
 * effective_para_tw resolves a paragraph's style and direct properties the same way. It then picks
 * one spacing or indent value and rounds it with saturation to int32.
 */
#include "viewer_paint/format.h"

#include <cctype>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "kivo_base/ascii.h"
#include "kivo_base/panic.h"
#include "kivo_style/adapt.h"
#include "kivo_style/props.h"

namespace viewer::format {

namespace {

// Inserts sep before each digit whose count of following digits is a multiple of three, e.g.
// 1234567 with ',' gives "1,234,567"; values under 1000 get no separator.
std::string grouped(std::uint64_t v, char sep) {
  std::string digits = std::to_string(v), out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += sep;
    out += digits[i];
  }
  return out;
}

// Rounds to nearest and maps NaN to 0. Anything beyond the int32 range, infinities included, is
// clamped to the nearer end.
std::int32_t round_sat(double v) {
  if (std::isnan(v)) return 0;
  const double r = std::round(v);
  if (r >= double(std::numeric_limits<std::int32_t>::max())) return std::numeric_limits<std::int32_t>::max();
  if (r <= double(std::numeric_limits<std::int32_t>::min())) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(r);
}

}  // namespace

// Whole points are half_points/2 with grouping, and an odd count adds a half: 25 gives "12.5" in
// English and "12,5" in Vietnamese, where '.' groups thousands instead.
std::string size_label(std::uint32_t half_points, kivo_ui::lang::Lang lang) {
  const bool vi = lang == kivo_ui::lang::Lang::Vi;
  std::string out = grouped(half_points / 2, vi ? '.' : ',');
  if (half_points % 2 == 1) out += vi ? ",5" : ".5";
  return out;
}

RunFacts run_facts(const kivo_style::StyleSheet& sheet, const kivo_xmltree::XmlTree& tree,
                   std::optional<std::string_view> para_style,
                   const kivo_xmltree::node::Node<kivo_wml::model::Run>& run) {
  // patch is the run's direct formatting; the run's own character style, if it names one, feeds
  // the sheet lookup below.
  const auto [patch, char_style] = kivo_style::adapt::run_patch(tree, run.value);
  kivo_style::RunProps props =
      sheet.run_props(para_style, char_style ? std::optional<std::string_view>(*char_style) : std::nullopt);
  // Direct formatting is merged over the styled properties; theme fonts and script are passed only
  // when the sheet has them.
  kivo_style::merge_run(props, patch, sheet.theme_fonts ? &*sheet.theme_fonts : nullptr,
                        sheet.theme_script ? std::optional<std::string_view>(*sheet.theme_script) : std::nullopt);
  RunFacts f;
  // bold, italic and strike prefer the patch's own value and fall back to the merged props only
  // when the run leaves them unset.
  f.bold = patch.bold.value_or(props.bold);
  f.italic = patch.italic.value_or(props.italic);
  f.strike = patch.strike.value_or(props.strike);
  // An underline value of "none" counts as no underline; any other value turns it on.
  f.underline = props.underline && *props.underline != "none";
  f.superscript = props.vert_align && *props.vert_align == "superscript";
  f.subscript = props.vert_align && *props.vert_align == "subscript";
  f.sz_half_pt = props.size;
  f.font = props.ascii;
  f.color = props.color;
  // A shading fill of "auto", in any letter case, is treated as no fill.
  if (props.shd_fill && !kivo::ascii_iequals(*props.shd_fill, "auto")) f.shd_fill = props.shd_fill;
  return f;
}

kivo_doc::marks::state::FactsFn marks_at_caret(const kivo_style::StyleSheet& sheet, const kivo_xmltree::XmlTree& tree) {
  return [&sheet, &tree](std::optional<std::string_view> para_style,
                         const kivo_xmltree::node::Node<kivo_wml::model::Run>& run) {
    return run_facts(sheet, tree, para_style, run);
  };
}

std::int32_t effective_para_tw(const kivo_style::StyleSheet& sheet, const kivo_xmltree::XmlTree& tree,
                               const kivo_wml::model::Paragraph& para, ParaSelector selector) {
  const auto [patch, style] = kivo_style::adapt::para_patch(tree, para);
  // Resolved from the paragraph's named style with its direct patch applied on top.
  const kivo_style::ParaProps p = sheet.resolve_para_num(
      style ? std::optional<std::string_view>(*style) : std::nullopt, nullptr, &patch);
  switch (selector.value) {
    case ParaValue::SpaceBefore: return round_sat(p.space_before);
    case ParaValue::SpaceAfter: return round_sat(p.space_after);
    // flag 0 selects space before; any other flag selects space after.
    case ParaValue::SpaceByFlag: return round_sat(selector.flag == 0 ? p.space_before : p.space_after);
    // The result is signed, so a hanging indent gives a negative value: first_line 0 and hanging
    // 360 give -360.
    case ParaValue::FirstLine: return round_sat(double(p.first_line) - double(p.hanging));
    case ParaValue::LeftIndent: return round_sat(p.ind_left);
    // Unset line spacing gives 240.
    case ParaValue::Line: return p.line ? round_sat(*p.line) : 240;
  }
  // Reached only with a selector value outside the cases listed above.
  kivo::panic("bộ chọn giá trị đoạn ngoài bảng");
}

}  // namespace viewer::format
