/*
 * Builds style patches from the typed paragraph and run models, each returned with the style id
 * the element names. Typed fields are read first, within the ranges patch.h gives. Then each kept
 * child is read again from the tree, in document order, and applied through the pPr and rPr child
 * rules shared with the tree reader. A kept child therefore lands after the typed values and can
 * override them.
 */
#include "kivo_style/adapt.h"

#include <utility>

#include "apply.h"
#include "kivo_style/border.h"
#include "kivo_wml/model/paragraph.h"
#include "kivo_wml/model/ppr.h"
#include "kivo_wml/model/rpr.h"
#include "kivo_wml/model/run.h"
#include "values.h"

namespace kivo_style::adapt {

namespace {

using kivo_xmltree::XmlTree;

constexpr float kMaxTwips = 31680.0f;
/// numId values are held below 2^31 so that they fit a signed 32-bit id anywhere.
constexpr std::uint32_t kMaxNumId = 2147483647;
constexpr std::uint32_t kMaxIlvl = 8;

// Only a present value overwrites, so an attribute that yields no value keeps whatever the patch
// already held.
void set_if(std::optional<float>& field, std::optional<float> value) {
  if (value) field = value;
}

void read_typed_spacing(const kivo_wml::model::Spacing& s, ParaPatch& p) {
  set_if(p.space_before, values::f32_in(s.before, 0.0f, kMaxTwips));
  set_if(p.space_after, values::f32_in(s.after, 0.0f, kMaxTwips));
  if (s.before_autospacing) p.before_autospacing = values::flag(*s.before_autospacing);
  if (s.after_autospacing) p.after_autospacing = values::flag(*s.after_autospacing);
  // line_rule is copied only inside this branch, so a lineRule whose line yields no value is
  // dropped, as patch.h requires.
  if (auto line = values::f32_in(s.line, 0.0f, kMaxTwips)) {
    p.line = line;
    if (s.line_rule) p.line_rule = s.line_rule;
  }
}

void read_typed_ind(const kivo_wml::model::Ind& ind, ParaPatch& p) {
  set_if(p.ind_left, values::f32_in(ind.left, -kMaxTwips, kMaxTwips));
  set_if(p.ind_right, values::f32_in(ind.right, -kMaxTwips, kMaxTwips));
  // Unlike left and right, firstLine and hanging are bounded below by zero.
  set_if(p.first_line, values::f32_in(ind.first_line, 0.0f, kMaxTwips));
  set_if(p.hanging, values::f32_in(ind.hanging, 0.0f, kMaxTwips));
}

void read_typed_tabs(const kivo_wml::model::Tabs& tabs, ParaPatch& p) {
  // The list is emplaced before the loop, so a tabs element with no usable stop still marks tabs
  // as present (set but empty), and that empty list still takes part in the cascade.
  p.tabs.emplace();
  for (const auto& [pos_in_parent, stop] : tabs) {
    // A stop whose position yields no value is skipped; the others keep their document order.
    auto pos = values::f32_in(stop.pos, -kMaxTwips, kMaxTwips);
    if (!pos) continue;
    p.tabs->push_back(TabStopDef{stop.val, stop.leader, *pos});
  }
}

}  // namespace

std::pair<ParaPatch, std::optional<std::string>> para_patch(const XmlTree& tree,
                                                            const kivo_wml::model::Paragraph& para) {
  ParaPatch p;
  // Without a pPr the patch is empty and no paragraph style is named.
  if (!para.p_pr) return {std::move(p), std::nullopt};
  const kivo_wml::model::PPr& ppr = para.p_pr->value;
  std::optional<std::string> style = ppr.p_style;
  p.jc = ppr.jc;
  if (ppr.spacing) read_typed_spacing(*ppr.spacing, p);
  if (ppr.ind) read_typed_ind(*ppr.ind, p);
  if (ppr.tabs) read_typed_tabs(*ppr.tabs, p);
  if (ppr.p_bdr) p.borders = border::para_borders_from_p_bdr(*ppr.p_bdr);
  if (ppr.num_pr) {
    if (ppr.num_pr->num_id) p.num_id = kivo_xmltree::tree::u32_or(*ppr.num_pr->num_id, 0, 0, kMaxNumId);
    if (ppr.num_pr->ilvl) p.ilvl = kivo_xmltree::tree::u32_or(*ppr.num_pr->ilvl, 0, 0, kMaxIlvl);
  }
  // The model types only the first of each property; repeated ones and the forms it
  // does not type (ind with start/end, for one) come back from the tree, in order.
  for (const auto& [pos, id] : para.p_pr->kept) {
    auto tag = tree.read_tag(id);
    if (!tag) continue;
    // jc was already taken from the typed model, so ReadJc::No keeps a repeated kept jc from
    // replacing it.
    detail::apply_ppr_child(tree, id, *tag, p, detail::ReadJc::No);
  }
  return {std::move(p), std::move(style)};
}

// The run style comes only from kept rStyle children, because apply_rpr_child ignores rStyle; a
// later rStyle replaces an earlier one.
std::pair<RunPatch, std::optional<std::string>> run_patch(const XmlTree& tree, const kivo_wml::model::Run& run) {
  RunPatch p;
  std::optional<std::string> style;
  if (!run.r_pr) return {std::move(p), std::move(style)};
  const kivo_wml::model::RPr& rpr = run.r_pr->value;
  if (rpr.fonts) {
    p.ascii = rpr.fonts->ascii;
    p.h_ansi = rpr.fonts->h_ansi;
    p.east_asia = rpr.fonts->east_asia;
    p.cs = rpr.fonts->cs;
  }
  p.bold = rpr.b;
  p.italic = rpr.i;
  p.strike = rpr.strike;
  p.underline = rpr.u;
  p.color = rpr.color;
  p.vert_align = rpr.vert_align;
  p.highlight = rpr.highlight;
  if (rpr.shd) p.shd_fill = rpr.shd->fill;
  // The size bounds are the 1..3276 half-point range of RunPatch::size.
  if (rpr.sz) p.size = kivo_xmltree::tree::u32_or(*rpr.sz, 1, 1, 3276);
  for (const auto& [pos, id] : run.r_pr->kept) {
    auto tag = tree.read_tag(id);
    if (!tag) continue;
    if (tag->local_name() == "rStyle") {
      style = tag->attr("val");
    } else {
      detail::apply_rpr_child(*tag, p);
    }
  }
  return {std::move(p), std::move(style)};
}

bool on_off(const kivo_xmltree::ParsedTag& tag) { return values::toggle(tag.attr("val")); }

}  // namespace kivo_style::adapt
