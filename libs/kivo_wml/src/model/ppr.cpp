/*
 * Builds the typed paragraph-properties model. build_p_pr walks the element's children, kind_of
 * maps a W local name to a PPrKind, and read_field either fills the matching PPr member or reports
 * that the child must be kept. numPr and tabs are read all-or-nothing through take_all_children.
 * p.order records the position and kind of each typed child. effective_mark_rpr returns the
 * paragraph-mark run properties, taken from the typed rPr or, failing that, from a kept rPr
 * element.
 */
#include "kivo_wml/model/ppr.h"

#include <array>

#include "common/lookup.h"
#include "kivo_base/panic.h"
#include "kivo_wml/ns.h"

namespace kivo_wml::model::ppr {

namespace {

// Position in this array is the PPrKind value, shared by kind_of and ppr_kind_name.
constexpr std::array<std::string_view, kPPrKindCount> kKindNames = {
    "pStyle", "jc", "spacing", "ind", "sectPr", "numPr", "tabs", "pBdr", "rPr"};

std::optional<PPrKind> kind_of(std::string_view local) { return kivo_wml::detail::index_of<PPrKind>(kKindNames, local); }

std::optional<std::string> take_w(SortedAttrs& a, std::string_view local) { return a.take(ns::W, local); }

/// w:val required, nothing else.
std::optional<std::string> take_val_only(SortedAttrs& a) {
  auto v = take_w(a, "val");
  if (!v || !nothing_left(a)) return std::nullopt;
  return v;
}

// Any attribute on numPr, or any child outside the fixed order, refuses the whole element.
std::optional<numbering::NumPr> read_num_pr(Ctx& ctx, NodeId id, SortedAttrs& attrs) {
  if (!nothing_left(attrs)) return std::nullopt;
  numbering::NumPr num;
  // ilvl, numId, numberingChange, ins: each at most once, in this order.
  int last_rank = -1;
  const bool ok = take_all_children(ctx, id, [&](SourcePos, NodeId child, Opened& opened) {
    int rank = -1;
    if (opened.name.uri == ns::W) {
      const auto& l = opened.name.local;
      rank = l == "ilvl" ? 0 : l == "numId" ? 1 : l == "numberingChange" ? 2 : l == "ins" ? 3 : -1;
    }
    // Unknown children have rank -1, which never exceeds last_rank, so they fail. A repeat or a
    // step backwards fails too: numId followed by ilvl gives 0 <= 1.
    if (rank <= last_rank) return false;
    last_rank = rank;
    switch (rank) {
      case 0: return (num.ilvl = take_val_only(opened.attrs)).has_value();
      case 1: return (num.num_id = take_val_only(opened.attrs)).has_value();
      // numberingChange and ins are stored as node ids and not read further.
      case 2: num.numbering_change = child; return true;
      case 3: num.ins = child; return true;
      default: return false;
    }
  });
  if (!ok) return std::nullopt;
  return num;
}

// Each tab needs val and pos, while leader is optional. One bad tab, or any non-tab child, refuses
// the whole tabs element.
std::optional<Tabs> read_tabs(Ctx& ctx, NodeId id, SortedAttrs& attrs) {
  if (!nothing_left(attrs)) return std::nullopt;
  Tabs tabs;
  const bool ok = take_all_children(ctx, id, [&](SourcePos pos, NodeId, Opened& opened) {
    if (!is_w(opened.name, "tab")) return false;
    auto& a = opened.attrs;
    auto val = take_w(a, "val");
    auto p = take_w(a, "pos");
    auto leader = take_w(a, "leader");
    if (!val || !p || !nothing_left(a)) return false;
    tabs.emplace_back(pos, TabStop{std::move(*val), std::move(*p), std::move(leader)});
    return true;
  });
  if (!ok) return std::nullopt;
  return tabs;
}

/// Reads one typed child into `p`; false when the child must be kept.
bool read_field(Ctx& ctx, PPr& p, PPrKind kind, NodeId id, Opened& opened) {
  // A second child of a kind already typed is kept.
  if (p.has(kind)) return false;
  auto& a = opened.attrs;
  switch (kind) {
    // sectPr and rPr are always typed, leaving their own builders to keep what they cannot read.
    case PPrKind::SectPr: p.sect_pr = build_sect_pr(ctx, id, std::move(a)); return true;
    case PPrKind::RPr: p.r_pr = build_r_pr(ctx, id, std::move(a)); return true;
    case PPrKind::PStyle: return (p.p_style = take_val_only(a)).has_value();
    case PPrKind::Jc: return (p.jc = take_val_only(a)).has_value();
    case PPrKind::Spacing: {
      // Every spacing attribute is optional, and only an unknown attribute makes the element kept.
      // Ind below follows the same rule.
      Spacing s{take_w(a, "before"), take_w(a, "beforeLines"), take_w(a, "beforeAutospacing"),
                take_w(a, "after"),  take_w(a, "afterLines"),  take_w(a, "afterAutospacing"),
                take_w(a, "line"),   take_w(a, "lineRule")};
      if (!nothing_left(a)) return false;
      p.spacing = std::move(s);
      return true;
    }
    case PPrKind::Ind: {
      Ind ind{take_w(a, "left"),    take_w(a, "leftChars"),    take_w(a, "right"),     take_w(a, "rightChars"),
              take_w(a, "hanging"), take_w(a, "hangingChars"), take_w(a, "firstLine"), take_w(a, "firstLineChars")};
      if (!nothing_left(a)) return false;
      p.ind = std::move(ind);
      return true;
    }
    case PPrKind::NumPr: return (p.num_pr = read_num_pr(ctx, id, a)).has_value();
    case PPrKind::Tabs: return (p.tabs = read_tabs(ctx, id, a)).has_value();
    case PPrKind::PBdr: return (p.p_bdr = border::take_pbdr(ctx, id, a)).has_value();
  }
  return false;
}

}  // namespace

std::string_view ppr_kind_name(PPrKind kind) { return kKindNames[static_cast<std::size_t>(kind)]; }

bool PPr::has(PPrKind kind) const {
  switch (kind) {
    case PPrKind::PStyle: return p_style.has_value();
    case PPrKind::Jc: return jc.has_value();
    case PPrKind::Spacing: return spacing.has_value();
    case PPrKind::Ind: return ind.has_value();
    case PPrKind::SectPr: return sect_pr.has_value();
    case PPrKind::NumPr: return num_pr.has_value();
    case PPrKind::Tabs: return tabs.has_value();
    case PPrKind::PBdr: return p_bdr.has_value();
    case PPrKind::RPr: return r_pr.has_value();
  }
  return false;
}

Node<PPr> build_p_pr(Ctx& ctx, NodeId id, SortedAttrs attrs) {
  // An id outside the tree's element list panics instead of being read.
  if (id.value >= ctx.tree->elems().size()) kivo::panicf("build_p_pr: {} không có trong cây", id);
  PPr p;
  std::vector<KeptChild> kept;
  walk_children(ctx, id, kept, [&](SourcePos pos, NodeId child, Opened& opened) {
    if (opened.name.uri != ns::W) return false;
    const auto kind = kind_of(opened.name.local);
    if (!kind || !read_field(ctx, p, *kind, child, opened)) return false;
    p.order.emplace_back(pos, *kind);
    return true;
  });
  return make_node(std::move(p), id, std::move(attrs), std::move(kept));
}

// A typed rPr is returned as a copy. Otherwise the result is built from the first kept child whose
// local name is rPr, in any namespace, such as an rPr outside W that build_p_pr left kept. It is
// an RPr node with an empty value, and every element child is kept with positions counted over
// element children only, starting at 0.
std::optional<Node<RPr>> effective_mark_rpr(const Node<PPr>& ppr, const XmlTree& tree) {
  if (ppr.value.r_pr) return *ppr.value.r_pr;
  for (const auto& [pos, id] : ppr.kept) {
    auto tag = tree.read_tag(id);
    if (!tag || tag->local_name() != "rPr") continue;
    Node<RPr> out;
    out.id = id;
    SourcePos n = 0;
    for (const auto& child : tree.children(id))
      if (child.is_elem()) out.kept.emplace_back(n++, child.node());
    return out;
  }
  return std::nullopt;
}

}  // namespace kivo_wml::model::ppr
