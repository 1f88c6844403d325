/*
 * Regenerates a paragraph properties element. regen_p_pr sets one bit per kind the model holds and
 * self-closes when nothing is set and nothing kept. Otherwise it enters the element's declarations
 * and has merge_children interleave typed kinds with kept children, calling write_field for each
 * kind. write_field writes nothing for an unset kind. props::regen_p_pr builds a Scope rooted at
 * the element for callers that hold only the tree.
 */
#include <array>

#include "common/lookup.h"
#include "kivo_wml/serialize/props.h"
#include "kivo_wml/serialize/table_props.h"
#include "serialize/attr_list.h"
#include "serialize/merge.h"
#include "serialize/writers.h"

namespace kivo_wml::serialize {

namespace {

using model::PPrKind;

// ECMA-376 Part 1, §17.3.1.26 (CT_PPr): the sequence of paragraph property elements.
constexpr std::array<std::string_view, 36> kPPrSequence = {
    "pStyle",          "keepNext",     "keepLines",       "pageBreakBefore", "framePr",      "widowControl",
    "numPr",           "suppressLineNumbers", "pBdr",     "shd",             "tabs",         "suppressAutoHyphens",
    "kinsoku",         "wordWrap",     "overflowPunct",   "topLinePunct",    "autoSpaceDE",  "autoSpaceDN",
    "bidi",            "adjustRightInd", "snapToGrid",    "spacing",         "ind",          "contextualSpacing",
    "mirrorIndents",   "suppressOverlap", "jc",           "textDirection",   "textAlignment", "textboxTightWrap",
    "outlineLvl",      "divId",        "cnfStyle",        "rPr",             "sectPr",       "pPrChange"};

// Indexed by PPrKind value: bit k of present and kind_names[k] in plan_merge both mean kind k, so
// the order must match the enum.
constexpr std::array<std::string_view, model::ppr::kPPrKindCount> kKindNames = {
    "pStyle", "jc", "spacing", "ind", "sectPr", "numPr", "tabs", "pBdr", "rPr"};

// Every kind may be new: a field set by editing is never dropped (a section break
// carried by a paragraph included).
constexpr std::array<std::uint8_t, 9> kNewKinds = {
    static_cast<std::uint8_t>(PPrKind::PStyle), static_cast<std::uint8_t>(PPrKind::NumPr),
    static_cast<std::uint8_t>(PPrKind::PBdr),   static_cast<std::uint8_t>(PPrKind::Tabs),
    static_cast<std::uint8_t>(PPrKind::Spacing), static_cast<std::uint8_t>(PPrKind::Ind),
    static_cast<std::uint8_t>(PPrKind::Jc),     static_cast<std::uint8_t>(PPrKind::SectPr),
    static_cast<std::uint8_t>(PPrKind::RPr)};

// Writes ilvl, then numId, then copies any numberingChange and ins nodes from the tree.
void write_num_pr(detail::Scope& scope, const ChildNames& names, const model::numbering::NumPr& num,
                  std::string& out) {
  open_w(names, "numPr", out);
  if (num.ilvl) leaf_w(names, "ilvl", detail::AttrList{}.add("val", *num.ilvl).items, out);
  if (num.num_id) leaf_w(names, "numId", detail::AttrList{}.add("val", *num.num_id).items, out);
  if (num.numbering_change) push_node(scope.tree(), *num.numbering_change, out);
  if (num.ins) push_node(scope.tree(), *num.ins, out);
  close_w(names, "numPr", out);
}

void write_tabs(const ChildNames& names, const model::Tabs& tabs, std::string& out) {
  open_w(names, "tabs", out);
  for (const auto& [pos, stop] : tabs) {
    detail::AttrList a;
    // Attributes come out in the order they are added.
    a.add("val", std::string_view(stop.val)).add("leader", stop.leader).add("pos", std::string_view(stop.pos));
    leaf_w(names, "tab", a.items, out);
  }
  close_w(names, "tabs", out);
}

// Writes one kind from the model; an unset kind writes nothing.
void write_field(detail::Scope& scope, const ChildNames& names, const model::PPr& p, PPrKind kind,
                 std::string& out) {
  switch (kind) {
    case PPrKind::PStyle:
      if (p.p_style) leaf_w(names, "pStyle", detail::AttrList{}.add("val", *p.p_style).items, out);
      break;
    case PPrKind::Jc:
      if (p.jc) leaf_w(names, "jc", detail::AttrList{}.add("val", *p.jc).items, out);
      break;
    case PPrKind::Spacing:
      if (const auto& s = p.spacing) {
        detail::AttrList a;
        a.add("beforeLines", s->before_lines).add("before", s->before).add("beforeAutospacing", s->before_autospacing);
        a.add("afterLines", s->after_lines).add("after", s->after).add("afterAutospacing", s->after_autospacing);
        a.add("line", s->line).add("lineRule", s->line_rule);
        leaf_w(names, "spacing", a.items, out);
      }
      break;
    case PPrKind::Ind:
      if (const auto& i = p.ind) {
        detail::AttrList a;
        a.add("leftChars", i->left_chars).add("left", i->left).add("rightChars", i->right_chars).add("right", i->right);
        a.add("firstLineChars", i->first_line_chars).add("hangingChars", i->hanging_chars);
        a.add("firstLine", i->first_line).add("hanging", i->hanging);
        leaf_w(names, "ind", a.items, out);
      }
      break;
    case PPrKind::SectPr:
      // sectPr and rPr recurse with this scope, so their names resolve against the declarations
      // entered for this pPr.
      if (p.sect_pr) detail::regen_sect_pr(scope, *p.sect_pr, out);
      break;
    case PPrKind::NumPr:
      if (p.num_pr) write_num_pr(scope, names, *p.num_pr, out);
      break;
    case PPrKind::Tabs:
      if (p.tabs) write_tabs(names, *p.tabs, out);
      break;
    case PPrKind::PBdr:
      if (p.p_bdr) table_props::emit_p_bdr(names, *p.p_bdr, out);
      break;
    case PPrKind::RPr:
      if (p.r_pr) detail::regen_r_pr(scope, *p.r_pr, out);
      break;
  }
}

}  // namespace

namespace props {

// Yields the index in kPPrSequence, or nullopt for an unlisted name.
std::optional<std::uint32_t> ppr_schema_pos(std::string_view local) { return kivo_wml::detail::index_of(kPPrSequence, local); }

void regen_p_pr(const XmlTree& tree, const Node<model::PPr>& ppr, std::string& out) {
  // The scope is rooted at this element's id.
  detail::Scope scope(tree, ppr.id);
  detail::regen_p_pr(scope, ppr, out);
}

}  // namespace props

namespace detail {

void regen_p_pr(Scope& scope, const Node<model::PPr>& ppr, std::string& out) {
  const auto& p = ppr.value;
  const std::string name = scope.element_name(ppr.id, "pPr");
  // With only jc and ind set, bits 1 and 3 give present 0b1010, that is 10.
  std::uint32_t present = 0;
  for (std::size_t k = 0; k < kKindNames.size(); ++k)
    if (p.has(static_cast<PPrKind>(k))) present |= 1u << k;
  // No set kind and no kept child makes a self-closing tag that keeps its attributes and
  // declarations.
  if (present == 0 && ppr.kept.empty()) {
    write_start_tag(name, ppr.xmlns_decls, {}, ppr.attrs, /*self_close=*/true, out);
    return;
  }
  write_start_tag(name, ppr.xmlns_decls, {}, ppr.attrs, /*self_close=*/false, out);
  {
    // Child names are taken inside this block, where this element's declarations have been
    // entered.
    Entered entered(scope, ppr.xmlns_decls, name);
    const ChildNames names = scope.child_names();
    static constexpr MergeTable table{props::ppr_schema_pos, kKindNames, kNewKinds};
    merge_children(scope, p.order, ppr.kept, table, present,
                   [&](PPrKind kind) { write_field(scope, names, p, kind, out); }, out);
  }
  close_tag(name, out);
}

}  // namespace detail
}  // namespace kivo_wml::serialize
