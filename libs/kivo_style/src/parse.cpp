/*
 * Reads the children of pPr and rPr elements from an XmlTree into ParaPatch and RunPatch records,
 * which hold only the properties the markup actually sets. parse_ppr and parse_rpr walk the
 * element children and pass each one to detail::apply_ppr_child or detail::apply_rpr_child, which
 * dispatch on the local name. A later child overwrites fields set by an earlier one, except that
 * tab stops append and paragraph borders merge edge by edge. Numbers go through values::f32_in, so
 * text that is out of range or not finite leaves a field unset rather than clamped.
 */
#include "kivo_style/parse.h"

#include <cmath>
#include <utility>

#include "apply.h"
#include "kivo_base/number.h"
#include "kivo_style/border.h"
#include "kivo_xmltree/tag.h"
#include "values.h"

namespace kivo_style {

namespace {

using kivo_xmltree::NodeId;
using kivo_xmltree::ParsedTag;
using kivo_xmltree::XmlTree;

/// Every length the readers take lies within 22 inches.
constexpr float kMaxTwips = 31680.0f;

// Leaves the field as it was when value is empty, so an unreadable attribute never erases what an
// earlier element set.
void set_if(std::optional<float>& field, std::optional<float> value) {
  if (value) field = value;
}

// Accepts any finite value in [-31680, 31680]; for example "-720" gives -720, and "31681" gives
// nothing.
std::optional<float> signed_twips(const ParsedTag& tag, std::string_view name) {
  return values::f32_in(tag.attr(name), -kMaxTwips, kMaxTwips);
}

std::optional<float> unsigned_twips(const ParsedTag& tag, std::string_view name) {
  return values::f32_in(tag.attr(name), 0.0f, kMaxTwips);
}

// A readable "left" always wins, and "start" is consulted only when "left" is missing or out of
// range; "right" and "end" work the same way.
void apply_ind(const ParsedTag& tag, ParaPatch& p) {
  // ECMA-376 17.3.1.12: start and end are the bidi-aware names of left and right.
  if (auto v = signed_twips(tag, "left")) {
    p.ind_left = v;
  } else {
    set_if(p.ind_left, signed_twips(tag, "start"));
  }
  if (auto v = signed_twips(tag, "right")) {
    p.ind_right = v;
  } else {
    set_if(p.ind_right, signed_twips(tag, "end"));
  }
  // firstLine and hanging are unsigned here, so "-1" is dropped and any earlier value stays.
  set_if(p.first_line, unsigned_twips(tag, "firstLine"));
  set_if(p.hanging, unsigned_twips(tag, "hanging"));
}

void apply_spacing(const ParsedTag& tag, ParaPatch& p) {
  set_if(p.space_before, unsigned_twips(tag, "before"));
  set_if(p.space_after, unsigned_twips(tag, "after"));
  // The flag rule applies, so only "1", "on" or "true" set true; "yes" sets false.
  if (auto a = tag.attr("beforeAutospacing")) p.before_autospacing = values::flag(*a);
  if (auto a = tag.attr("afterAutospacing")) p.after_autospacing = values::flag(*a);
  // lineRule is taken only together with an accepted line. A lineRule on its own, or beside
  // line="-240" (which twips_measure rejects), changes neither field.
  if (auto v = parse::twips_measure(tag.attr("line"))) {
    p.line = v;
    if (auto rule = tag.attr("lineRule")) p.line_rule = std::move(rule);
  }
}

void apply_tabs(const XmlTree& tree, NodeId id, ParaPatch& p) {
  // The vector is created even when no child is usable, so a tabs element always leaves tabs
  // present. Stops from a second tabs element append to the first element's stops.
  if (!p.tabs) p.tabs.emplace();
  for (NodeId child : parse::elem_children(tree, id)) {
    auto tag = tree.read_tag(child);
    if (!tag || tag->local_name() != "tab") continue;
    auto val = tag->attr("val");
    auto pos = signed_twips(*tag, "pos");
    // A tab without val, or with a pos outside ±31680 such as 99999, is skipped entirely.
    if (!val || !pos) continue;
    p.tabs->push_back(TabStopDef{std::move(*val), tag->attr("leader"), *pos});
  }
}

void apply_num_pr(const XmlTree& tree, NodeId id, ParaPatch& p) {
  for (NodeId child : parse::elem_children(tree, id)) {
    auto tag = tree.read_tag(child);
    if (!tag) continue;
    std::string_view name = tag->local_name();
    if (name != "ilvl" && name != "numId") continue;
    auto val = tag->attr("val");
    if (!val) continue;
    // Any text kivo::parse_i64 reads is taken unchanged, including "-1" or "+7"; the ternary below
    // picks ilvl or num_id by name, and a repeated child overwrites the earlier one.
    auto n = kivo::parse_i64(*val);
    if (!n) continue;
    (name == "ilvl" ? p.ilvl : p.num_id) = n;
  }
}

void apply_p_bdr(const XmlTree& tree, NodeId id, ParaPatch& p) {
  ParaBorders read = border::para_borders_from_element(tree, id);
  // A second pBdr merges its edges over those already read instead of replacing the whole set.
  if (p.borders) {
    p.borders->merge_over(read);
  } else {
    p.borders = std::move(read);
  }
}

}  // namespace

namespace detail {

// Child names that are not listed here are ignored. read_jc lets a caller skip jc; parse_ppr
// always passes Yes.
void apply_ppr_child(const XmlTree& tree, NodeId id, const ParsedTag& tag, ParaPatch& patch, ReadJc read_jc) {
  std::string_view name = tag.local_name();
  if (name == "jc") {
    if (read_jc == ReadJc::Yes)
      if (auto v = tag.attr("val")) patch.jc = std::move(v);
  } else if (name == "ind") {
    apply_ind(tag, patch);
  } else if (name == "spacing") {
    apply_spacing(tag, patch);
  } else if (name == "tabs") {
    apply_tabs(tree, id, patch);
  } else if (name == "pBdr") {
    apply_p_bdr(tree, id, patch);
  } else if (name == "numPr") {
    apply_num_pr(tree, id, patch);
  } else if (name == "widowControl") {
    // Under the toggle rule a bare element with no val turns the property on.
    patch.widow_control = values::toggle(tag.attr("val"));
  } else if (name == "pageBreakBefore") {
    patch.page_break_before = values::toggle(tag.attr("val"));
  } else if (name == "contextualSpacing") {
    patch.contextual_spacing = values::toggle(tag.attr("val"));
  }
}

void apply_rpr_child(const ParsedTag& tag, RunPatch& p) {
  std::string_view name = tag.local_name();
  // Writes the field only when the attribute is present, so a missing attribute keeps an earlier
  // value.
  auto take = [&](std::optional<std::string>& field, std::string_view attr_name) {
    if (auto v = tag.attr(attr_name)) field = std::move(v);
  };
  if (name == "b") {
    p.bold = values::toggle(tag.attr("val"));
  } else if (name == "i") {
    p.italic = values::toggle(tag.attr("val"));
  } else if (name == "strike") {
    p.strike = values::toggle(tag.attr("val"));
  } else if (name == "u") {
    // An underline element without val means "single".
    p.underline = tag.attr("val").value_or("single");
  } else if (name == "w") {
    // Scale is accepted only within [1, 600]; for example "0" or "601" leaves any earlier value in
    // place.
    set_if(p.scale, values::f32_in(tag.attr("val"), 1.0f, 600.0f));
  } else if (name == "sz") {
    // ECMA-376 17.3.2.38: half-points; Word's range is 1 to 1638 points.
    if (auto v = tag.attr("val")) p.size = kivo_xmltree::tree::u32_or(*v, 1, 1, 3276);
  } else if (name == "spacing") {
    // Character spacing is signed, within ±31680.
    set_if(p.spacing, signed_twips(tag, "val"));
  } else if (name == "color") {
    take(p.color, "val");
  } else if (name == "shd") {
    take(p.shd_fill, "fill");
  } else if (name == "highlight") {
    take(p.highlight, "val");
  } else if (name == "vertAlign") {
    take(p.vert_align, "val");
  } else if (name == "rFonts") {
    take(p.ascii, "ascii");
    take(p.h_ansi, "hAnsi");
    take(p.east_asia, "eastAsia");
    take(p.cs, "cs");
    take(p.ascii_theme, "asciiTheme");
    take(p.h_ansi_theme, "hAnsiTheme");
    take(p.east_asia_theme, "eastAsiaTheme");
    take(p.cs_theme, "cstheme");
  }
}

}  // namespace detail

namespace parse {

// Every element child is applied in document order, so the last of any repeated non-appending
// property wins.
ParaPatch parse_ppr(const XmlTree& tree, NodeId ppr) {
  ParaPatch patch;
  for (NodeId child : elem_children(tree, ppr)) {
    auto tag = tree.read_tag(child);
    if (!tag) continue;
    detail::apply_ppr_child(tree, child, *tag, patch, detail::ReadJc::Yes);
  }
  return patch;
}

RunPatch parse_rpr(const XmlTree& tree, NodeId rpr) {
  RunPatch patch;
  for (NodeId child : elem_children(tree, rpr)) {
    auto tag = tree.read_tag(child);
    if (!tag) continue;
    detail::apply_rpr_child(*tag, patch);
  }
  return patch;
}

// Returns only element children; text and other node kinds are skipped.
std::vector<NodeId> elem_children(const XmlTree& tree, NodeId id) {
  std::vector<NodeId> out;
  for (const auto& c : tree.children(id))
    if (c.is_elem()) out.push_back(c.node());
  return out;
}

std::string_view local(std::string_view qname) { return kivo_xmltree::tree::local_name(qname); }

std::optional<std::string> attr(const ParsedTag& tag, std::string_view name) { return tag.attr(name); }

// Unlike signed_twips, this accepts only non-negative lengths, from 0 to 31680.
std::optional<float> twips_measure(std::optional<std::string_view> text) {
  if (!text) return std::nullopt;
  return values::f32_in(text, 0.0f, kMaxTwips);
}

// Only finiteness is checked; negative and very large finite values pass.
std::optional<float> parse_len(std::optional<std::string> text) {
  if (!text) return std::nullopt;
  auto v = kivo::parse_f32(*text);
  if (!v || !std::isfinite(*v)) return std::nullopt;
  return v;
}

}  // namespace parse
}  // namespace kivo_style
