// The property cascade: patches laid over each other from the document defaults
// up to the direct formatting (ECMA-376 17.7.2 style hierarchy).
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "kivo_base/ascii.h"
#include "kivo_dml/theme/font_scheme.h"
#include "kivo_style/props.h"
#include "kivo_style/sheet.h"
#include "values.h"

namespace kivo_style {

namespace {

// A present layer value replaces the accumulated one; an absent one leaves it.
template <typename T>
void take(std::optional<T>& acc, const std::optional<T>& layer) {
  if (layer) acc = layer;
}

/// Key that orders floats by the IEEE 754 totalOrder predicate (-0 before +0).
std::int32_t total_order_key(float f) {
  // Negative floats have the sign bit set, so bits < 0. Flipping the low 31 bits reverses their
  // order: -0.0f (0x80000000) becomes -1, just below +0.0f's 0, and -1.0f becomes 0xC07FFFFF,
  // lower still.
  auto bits = std::bit_cast<std::int32_t>(f);
  return bits < 0 ? bits ^ 0x7fffffff : bits;
}

// Each layer stop removes accumulated stops within 0.5 twips, 0.5 included. For example, with 720
// and 1440 accumulated, a clear at 720.4 removes 720 and a left stop at 1440.5 replaces 1440.
void merge_tabs(std::vector<TabStopDef>& acc, const std::vector<TabStopDef>& layer) {
  for (const TabStopDef& stop : layer) {
    // ECMA-376 17.3.1.37: a stop replaces (and a clear stop removes) an inherited
    // stop at the same position; half a twip absorbs rounding of the stored values.
    std::erase_if(acc, [&](const TabStopDef& old) { return !(std::fabs(old.pos - stop.pos) > 0.5f); });
    if (stop.val != "clear") acc.push_back(stop);
  }
}

// Absent lengths settle to 0, widow_control to true and the other flags to false. The stable sort
// keeps merge order among stops at equal positions, and Nil border edges are dropped so that
// erased edges never reach ParaProps.
ParaProps settle(ParaPatch&& p) {
  ParaProps out;
  out.num_id = p.num_id;
  out.ilvl = p.ilvl;
  if (p.tabs) out.tabs = std::move(*p.tabs);
  std::erase_if(out.tabs, [](const TabStopDef& t) { return t.val == "clear"; });
  std::stable_sort(out.tabs.begin(), out.tabs.end(), [](const TabStopDef& a, const TabStopDef& b) {
    return total_order_key(a.pos) < total_order_key(b.pos);
  });
  out.jc = std::move(p.jc);
  out.line_rule = std::move(p.line_rule);
  if (p.borders) out.borders = *p.borders;
  out.borders.drop_erased_edges();
  out.line = p.line;
  out.ind_left = p.ind_left.value_or(0.0f);
  out.ind_right = p.ind_right.value_or(0.0f);
  out.first_line = p.first_line.value_or(0.0f);
  out.hanging = p.hanging.value_or(0.0f);
  out.space_before = p.space_before.value_or(0.0f);
  out.space_after = p.space_after.value_or(0.0f);
  out.before_autospacing = p.before_autospacing.value_or(false);
  out.after_autospacing = p.after_autospacing.value_or(false);
  out.page_break_before = p.page_break_before.value_or(false);
  out.widow_control = p.widow_control.value_or(true);
  out.contextual_spacing = p.contextual_spacing.value_or(false);
  return out;
}

// A theme name that the scheme resolves wins over the explicit family in the same layer. Otherwise
// the family applies. If neither is set, the slot keeps the lower layers' value.
void merge_font_slot(std::optional<std::string>& slot, const std::optional<std::string>& family,
                     const std::optional<std::string>& theme, const kivo_dml::theme::font_scheme::FontScheme* fonts,
                     std::optional<std::string_view> script) {
  if (fonts && theme) {
    if (auto face = fonts->resolve_for(*theme, script)) {
      slot = std::move(face);
      return;
    }
  }
  if (family) slot = family;
}

/// The three toggles of ECMA-376 17.7.3: bold, italic, strike.
struct Toggles {
  std::optional<bool> bold, italic, strike;

  static Toggles of(const RunPatch& p) { return Toggles{p.bold, p.italic, p.strike}; }
  void take_from(const RunPatch& p) {
    take(bold, p.bold);
    take(italic, p.italic);
    take(strike, p.strike);
  }
};

/// One toggle after the style layers: paragraph style value p over document default
/// d, then a character style value c toggles against both.
bool settle_toggle(std::optional<bool> d, std::optional<bool> p, std::optional<bool> c) {
  // With both c and p set, the result is (c != p) != d. For example, d false, p true, c true gives
  // false != false = false, so a bold character style over a bold paragraph style turns bold off.
  // With p absent, c is returned as is and d is ignored.
  if (c) return p ? (*c != *p) != d.value_or(false) : *c;
  if (p) return *p;
  return d.value_or(false);
}

}  // namespace

std::optional<std::string_view> RunProps::background() const {
  if (!shd_fill || shd_fill->empty() || kivo::ascii_iequals(*shd_fill, "auto")) return std::nullopt;
  return std::string_view(*shd_fill);
}

std::optional<std::string_view> RunProps::highlight_name() const {
  if (!highlight || highlight->empty() || kivo::ascii_iequals(*highlight, "none")) return std::nullopt;
  return std::string_view(*highlight);
}

void merge_para(ParaPatch& acc, const ParaPatch& layer) {
  take(acc.ind_left, layer.ind_left);
  take(acc.ind_right, layer.ind_right);
  take(acc.space_before, layer.space_before);
  take(acc.space_after, layer.space_after);
  take(acc.num_id, layer.num_id);
  take(acc.ilvl, layer.ilvl);
  take(acc.jc, layer.jc);
  take(acc.before_autospacing, layer.before_autospacing);
  take(acc.after_autospacing, layer.after_autospacing);
  take(acc.page_break_before, layer.page_break_before);
  take(acc.widow_control, layer.widow_control);
  take(acc.contextual_spacing, layer.contextual_spacing);
  // ECMA-376 17.3.1.12: firstLine and hanging are mutually exclusive, so a layer
  // that sets one of them replaces both.
  if (layer.first_line || layer.hanging) {
    acc.first_line = layer.first_line;
    acc.hanging = layer.hanging;
  }
  if (layer.line) {
    acc.line = layer.line;
    // line_rule is replaced even when the layer's rule is absent, so a lower layer's rule never
    // pairs with a newer line.
    acc.line_rule = layer.line_rule;
  }
  if (layer.borders) {
    // The first layer with borders starts from an empty set, and later layers merge edge by edge.
    if (!acc.borders) acc.borders.emplace();
    acc.borders->merge_over(*layer.borders);
  }
  if (layer.tabs) {
    if (!acc.tabs) acc.tabs.emplace();
    merge_tabs(*acc.tabs, *layer.tabs);
  }
}

void merge_run(RunProps& props, const RunPatch& layer, const kivo_dml::theme::font_scheme::FontScheme* fonts,
               std::optional<std::string_view> script) {
  merge_font_slot(props.ascii, layer.ascii, layer.ascii_theme, fonts, script);
  merge_font_slot(props.h_ansi, layer.h_ansi, layer.h_ansi_theme, fonts, script);
  merge_font_slot(props.east_asia, layer.east_asia, layer.east_asia_theme, fonts, script);
  merge_font_slot(props.cs, layer.cs, layer.cs_theme, fonts, script);
  take(props.color, layer.color);
  take(props.underline, layer.underline);
  take(props.vert_align, layer.vert_align);
  take(props.shd_fill, layer.shd_fill);
  take(props.highlight, layer.highlight);
  take(props.size, layer.size);
  if (layer.spacing) props.spacing = *layer.spacing;
  // spacing and scale are plain floats, so scale stays 0 when no layer sets it.
  if (layer.scale) props.scale = *layer.scale;
}

ParaProps StyleSheet::resolve_para_num(std::optional<std::string_view> style_id, const ParaPatch* num_layer,
                                       const ParaPatch* direct) const {
  ParaPatch acc;
  merge_para(acc, doc_defaults_ppr);
  // An absent id falls back to the default paragraph style. An unknown id gives an empty chain,
  // leaving only the defaults and the later layers.
  if (!style_id && default_para_style) style_id = *default_para_style;
  if (style_id)
    for (const StyleDef* def : chain(*style_id)) merge_para(acc, def->ppr);
  if (num_layer) merge_para(acc, *num_layer);
  if (direct) merge_para(acc, *direct);
  return settle(std::move(acc));
}

ParaProps StyleSheet::resolve_para(std::optional<std::string_view> style_id, const ParaPatch* direct) const {
  return resolve_para_num(style_id, nullptr, direct);
}

RunProps StyleSheet::run_props(std::optional<std::string_view> para_style,
                               std::optional<std::string_view> char_style) const {
  // The key is built before the default style is substituted, so an absent style and the default
  // style's explicit id are memoised as separate entries.
  StylePairKey key{para_style ? std::optional<std::string>(*para_style) : std::nullopt,
                   char_style ? std::optional<std::string>(*char_style) : std::nullopt};
  if (auto it = run_props_memo.find(key); it != run_props_memo.end()) return it->second;

  const FontScheme* fonts = theme_fonts ? &*theme_fonts : nullptr;
  std::optional<std::string_view> script;
  if (theme_script) script = *theme_script;

  RunProps props;
  merge_run(props, doc_defaults_rpr, fonts, script);
  // The toggles of each tier are collected apart from merge_run, because settle_toggle needs the
  // defaults, the paragraph chain and the character chain separately.
  const Toggles d = Toggles::of(doc_defaults_rpr);

  Toggles p;
  if (!para_style && default_para_style) para_style = *default_para_style;
  if (para_style)
    for (const StyleDef* def : chain(*para_style)) {
      merge_run(props, def->rpr, fonts, script);
      // Within a chain the later, more derived style overwrites, so p holds the last value set
      // along the chain.
      p.take_from(def->rpr);
    }
  Toggles c;
  if (char_style)
    for (const StyleDef* def : chain(*char_style)) {
      merge_run(props, def->rpr, fonts, script);
      c.take_from(def->rpr);
    }
  props.bold = settle_toggle(d.bold, p.bold, c.bold);
  props.italic = settle_toggle(d.italic, p.italic, c.italic);
  props.strike = settle_toggle(d.strike, p.strike, c.strike);

  run_props_memo.insert_or_assign(std::move(key), props);
  return props;
}

void StyleSheet::apply_direct_run(RunProps& props, const RunPatch& direct) const {
  std::optional<std::string_view> script;
  if (theme_script) script = *theme_script;
  merge_run(props, direct, theme_fonts ? &*theme_fonts : nullptr, script);
  // Direct toggles replace the style result outright instead of toggling against it.
  if (direct.bold) props.bold = *direct.bold;
  if (direct.italic) props.italic = *direct.italic;
  if (direct.strike) props.strike = *direct.strike;
}

RunProps StyleSheet::resolve_run(std::optional<std::string_view> para_style,
                                 std::optional<std::string_view> char_style, const RunPatch* direct) const {
  // The memo entry is copied before the direct layer is applied, so the memo keeps style layers
  // only.
  RunProps props = run_props(para_style, char_style);
  if (direct) apply_direct_run(props, *direct);
  return props;
}

}  // namespace kivo_style
