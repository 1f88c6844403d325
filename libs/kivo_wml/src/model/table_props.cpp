/*
 * Builds the typed records for the tblPr, trPr and tcPr property elements. A shared walk looks up
 * each W child's local name in the record's name table, where the index is the kind. It rejects
 * kinds already set and lets a per-record read callback fill the field. On success it adds the
 * position and kind to the record's `order`; otherwise the child is kept. Each case of a read
 * callback takes the attributes it knows and hands the value to leaf_set, or uses a border helper
 * for elements that have edge children. The file also names kinds, reports which kinds are set,
 * clamps gridSpan and classifies vMerge.
 */
#include "kivo_wml/model/table_props.h"

#include <array>
#include <charconv>

#include "common/lookup.h"
#include "kivo_base/ascii.h"
#include "kivo_base/panic.h"
#include "kivo_wml/ns.h"
#include "model/leaf.h"

namespace kivo_wml::model {

namespace {

/// The properties walk shared by tblPr, trPr and tcPr: every W child whose name is
/// a kind of the record and that `read` takes becomes a typed field with an order
/// entry; everything else is kept.
template <typename Record, typename Kind, std::size_t N, typename Read>
Node<Record> build_props(Ctx& ctx, NodeId id, SortedAttrs attrs, const std::array<std::string_view, N>& names,
                         Read read) {
  // An id past the tree's element table is a caller error and panics.
  if (id.value >= ctx.tree->elems().size()) kivo::panicf("build_props: {} không có trong cây", id);
  Record rec;
  std::vector<KeptChild> kept;
  walk_children(ctx, id, kept, [&](SourcePos pos, NodeId child, Opened& opened) {
    if (opened.name.uri != ns::W) return false;
    // Gives the kind whose name sits at that index in `names`, or nothing for an unknown name.
    // Names such as jc, shd or tblCellSpacing are looked up separately in each record's table.
    const auto kind = kivo_wml::detail::index_of<Kind>(names, opened.name.local);
    // The first occurrence of a kind wins; a repeat, or a child the read callback refuses, is kept
    // instead.
    if (!kind || rec.has(*kind) || !read(rec, *kind, child, opened.attrs)) return false;
    // `order` records the source position of each kind that was taken, in the order the walk met
    // them.
    rec.order.emplace_back(pos, *kind);
    return true;
  });
  return make_node(std::move(rec), id, std::move(attrs), std::move(kept));
}

}  // namespace

namespace tbl_pr {

namespace {

// Entry i names kind i. Both tbl_pr_kind_name and the lookup in build_props use the array position
// as the kind, so this order must follow TblPrKind.
constexpr std::array<std::string_view, kTblPrKindCount> kNames = {
    "tblStyle", "tblpPr", "tblOverlap", "tblW", "jc", "tblCellSpacing",
    "tblInd", "tblBorders", "shd", "tblLayout", "tblCellMar", "tblLook"};

}  // namespace

// Indexes without a bounds check, so `kind` must be one of the enumerators.
std::string_view tbl_pr_kind_name(TblPrKind kind) { return kNames[static_cast<std::size_t>(kind)]; }

bool TblPr::has(TblPrKind kind) const {
  switch (kind) {
    case TblPrKind::TblStyle: return tbl_style.has_value();
    case TblPrKind::TblpPr: return tblp_pr.has_value();
    case TblPrKind::TblOverlap: return tbl_overlap.has_value();
    case TblPrKind::TblW: return tbl_w.has_value();
    case TblPrKind::Jc: return jc.has_value();
    case TblPrKind::TblCellSpacing: return tbl_cell_spacing.has_value();
    case TblPrKind::TblInd: return tbl_ind.has_value();
    case TblPrKind::TblBorders: return tbl_borders.has_value();
    case TblPrKind::Shd: return shd.has_value();
    case TblPrKind::TblLayout: return tbl_layout.has_value();
    case TblPrKind::TblCellMar: return tbl_cell_mar.has_value();
    case TblPrKind::TblLook: return tbl_look.has_value();
  }
  // Reached only for a value outside the enumerators.
  return false;
}

Node<TblPr> build_tbl_pr(Ctx& ctx, NodeId id, SortedAttrs attrs) {
  using detail::leaf_set;
  using detail::take_w;
  return build_props<TblPr, TblPrKind>(
      ctx, id, std::move(attrs), kNames, [&](TblPr& p, TblPrKind kind, NodeId child, SortedAttrs& a) {
        const XmlTree& tree = *ctx.tree;
        switch (kind) {
          // The result of leaf_set is what build_props uses to decide between taking the child and
          // keeping it.
          case TblPrKind::TblStyle: return leaf_set(tree, child, a, p.tbl_style, detail::take_required(a, "val"));
          case TblPrKind::TblOverlap:
            return leaf_set(tree, child, a, p.tbl_overlap, detail::take_required(a, "val"));
          case TblPrKind::Jc: return leaf_set(tree, child, a, p.jc, detail::take_required(a, "val"));
          case TblPrKind::TblLayout:
            return leaf_set(tree, child, a, p.tbl_layout, detail::take_required(a, "type"));
          case TblPrKind::TblpPr: {
            // All nine position attributes are taken, each possibly absent, so the value passed on
            // is always present.
            TblpPr t{take_w(a, "leftFromText"), take_w(a, "rightFromText"), take_w(a, "bottomFromText"),
                     take_w(a, "vertAnchor"),   take_w(a, "horzAnchor"),    take_w(a, "tblpXSpec"),
                     take_w(a, "tblpX"),        take_w(a, "tblpYSpec"),     take_w(a, "tblpY")};
            return leaf_set(tree, child, a, p.tblp_pr, std::optional<TblpPr>(std::move(t)));
          }
          case TblPrKind::TblLook: {
            TblLook l{take_w(a, "val"),        take_w(a, "firstRow"), take_w(a, "lastRow"),
                      take_w(a, "firstColumn"), take_w(a, "lastColumn"), take_w(a, "noHBand"),
                      take_w(a, "noVBand")};
            return leaf_set(tree, child, a, p.tbl_look, std::optional<TblLook>(std::move(l)));
          }
          case TblPrKind::TblW: return leaf_set(tree, child, a, p.tbl_w, border::take_measure_attrs(a));
          case TblPrKind::TblCellSpacing:
            return leaf_set(tree, child, a, p.tbl_cell_spacing, border::take_measure_attrs(a));
          case TblPrKind::TblInd: return leaf_set(tree, child, a, p.tbl_ind, border::take_measure_attrs(a));
          case TblPrKind::Shd: return leaf_set(tree, child, a, p.shd, border::take_tbl_shd_attrs(a));
          // Borders and cell margins have edge children, so the helper gets the context and the
          // child. Success means its result holds a value.
          case TblPrKind::TblBorders: return (p.tbl_borders = border::take_borders(ctx, child, a)).has_value();
          case TblPrKind::TblCellMar: return (p.tbl_cell_mar = border::take_cell_mar(ctx, child, a)).has_value();
        }
        return false;
      });
}

}  // namespace tbl_pr

namespace tr_pr {

namespace {

// Entry i names TrPrKind i; the same positional rule as for tblPr applies.
constexpr std::array<std::string_view, kTrPrKindCount> kNames = {
    "trHeight", "cantSplit", "tblHeader", "jc", "gridBefore", "gridAfter", "wBefore", "wAfter", "tblCellSpacing"};

}  // namespace

std::string_view tr_pr_kind_name(TrPrKind kind) { return kNames[static_cast<std::size_t>(kind)]; }

bool TrPr::has(TrPrKind kind) const {
  switch (kind) {
    case TrPrKind::TrHeight: return tr_height.has_value();
    case TrPrKind::CantSplit: return cant_split.has_value();
    case TrPrKind::TblHeader: return tbl_header.has_value();
    case TrPrKind::Jc: return jc.has_value();
    case TrPrKind::GridBefore: return grid_before.has_value();
    case TrPrKind::GridAfter: return grid_after.has_value();
    case TrPrKind::WBefore: return w_before.has_value();
    case TrPrKind::WAfter: return w_after.has_value();
    case TrPrKind::TblCellSpacing: return tbl_cell_spacing.has_value();
  }
  return false;
}

Node<TrPr> build_tr_pr(Ctx& ctx, NodeId id, SortedAttrs attrs) {
  using detail::leaf_set;
  using detail::take_w;
  return build_props<TrPr, TrPrKind>(
      ctx, id, std::move(attrs), kNames, [&](TrPr& p, TrPrKind kind, NodeId child, SortedAttrs& a) {
        const XmlTree& tree = *ctx.tree;
        switch (kind) {
          case TrPrKind::TrHeight: {
            TrHeight h{take_w(a, "val"), take_w(a, "hRule")};
            return leaf_set(tree, child, a, p.tr_height, std::optional<TrHeight>(std::move(h)));
          }
          // cantSplit and tblHeader are on/off elements, so they accept either a bare element or
          // one with a val attribute.
          case TrPrKind::CantSplit: return leaf_set(tree, child, a, p.cant_split, detail::take_bare_or_val(a));
          case TrPrKind::TblHeader: return leaf_set(tree, child, a, p.tbl_header, detail::take_bare_or_val(a));
          case TrPrKind::Jc: return leaf_set(tree, child, a, p.jc, detail::take_required(a, "val"));
          // gridBefore and gridAfter must carry val; the text is kept as written and is not parsed
          // here.
          case TrPrKind::GridBefore: return leaf_set(tree, child, a, p.grid_before, detail::take_required(a, "val"));
          case TrPrKind::GridAfter: return leaf_set(tree, child, a, p.grid_after, detail::take_required(a, "val"));
          case TrPrKind::WBefore: return leaf_set(tree, child, a, p.w_before, border::take_measure_attrs(a));
          case TrPrKind::WAfter: return leaf_set(tree, child, a, p.w_after, border::take_measure_attrs(a));
          case TrPrKind::TblCellSpacing:
            return leaf_set(tree, child, a, p.tbl_cell_spacing, border::take_measure_attrs(a));
        }
        return false;
      });
}

}  // namespace tr_pr

namespace tc_pr {

namespace {

// Entry i names TcPrKind i; the same positional rule as for tblPr applies.
constexpr std::array<std::string_view, kTcPrKindCount> kNames = {
    "tcW", "gridSpan", "vMerge", "tcBorders", "shd", "noWrap", "tcMar", "textDirection", "vAlign", "hideMark"};

}  // namespace

std::string_view tc_pr_kind_name(TcPrKind kind) { return kNames[static_cast<std::size_t>(kind)]; }

// Absent, malformed or zero spans count as one column; larger values are clamped. For example,
// "+3" gives 3, "100" gives 63, and "0", "", "x2" and "++2" give 1.
std::uint64_t grid_span_effective(const std::optional<std::string>& grid_span) {
  if (!grid_span) return 1;
  std::string_view s = *grid_span;
  // A single leading plus is allowed and removed here, because from_chars does not accept a sign.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (!kivo::all_ascii_digits(s)) return 1;
  std::uint64_t n = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
  // A number too large for 64 bits makes from_chars fail and gives 1, not 63; zero also gives 1.
  if (ec != std::errc() || end != s.data() + s.size() || n == 0) return 1;
  // Any span from 64 up to the 64-bit limit is clamped to 63.
  return n > 63 ? 63 : n;
}

bool TcPr::has(TcPrKind kind) const {
  switch (kind) {
    case TcPrKind::TcW: return tc_w.has_value();
    case TcPrKind::GridSpan: return grid_span.has_value();
    case TcPrKind::VMerge: return v_merge.has_value();
    case TcPrKind::TcBorders: return tc_borders.has_value();
    case TcPrKind::Shd: return shd.has_value();
    case TcPrKind::NoWrap: return no_wrap.has_value();
    case TcPrKind::TcMar: return tc_mar.has_value();
    case TcPrKind::TextDirection: return text_direction.has_value();
    case TcPrKind::VAlign: return v_align.has_value();
    case TcPrKind::HideMark: return hide_mark.has_value();
  }
  return false;
}

VMergeKind TcPr::v_merge_kind() const {
  if (!v_merge) return VMergeKind::NotMerged;
  // A present but empty value counts as a continuation, the same as "continue".
  if (v_merge->empty() || *v_merge == "continue") return VMergeKind::Continue;
  if (*v_merge == "restart") return VMergeKind::Restart;
  // A value other than "continue" or "restart" is treated as not merged.
  return VMergeKind::NotMerged;
}

Node<TcPr> build_tc_pr(Ctx& ctx, NodeId id, SortedAttrs attrs) {
  using detail::leaf_set;
  return build_props<TcPr, TcPrKind>(
      ctx, id, std::move(attrs), kNames, [&](TcPr& p, TcPrKind kind, NodeId child, SortedAttrs& a) {
        const XmlTree& tree = *ctx.tree;
        switch (kind) {
          case TcPrKind::TcW: return leaf_set(tree, child, a, p.tc_w, border::take_measure_attrs(a));
          case TcPrKind::GridSpan: return leaf_set(tree, child, a, p.grid_span, detail::take_required(a, "val"));
          // vMerge may be bare, which is how a continuation is written without a value.
          case TcPrKind::VMerge: return leaf_set(tree, child, a, p.v_merge, detail::take_bare_or_val(a));
          case TcPrKind::TcBorders: return (p.tc_borders = border::take_borders(ctx, child, a)).has_value();
          case TcPrKind::Shd: return leaf_set(tree, child, a, p.shd, border::take_tbl_shd_attrs(a));
          case TcPrKind::NoWrap: return leaf_set(tree, child, a, p.no_wrap, detail::take_bare_or_val(a));
          case TcPrKind::TcMar: return (p.tc_mar = border::take_cell_mar(ctx, child, a)).has_value();
          case TcPrKind::TextDirection:
            return leaf_set(tree, child, a, p.text_direction, detail::take_required(a, "val"));
          case TcPrKind::VAlign: return leaf_set(tree, child, a, p.v_align, detail::take_required(a, "val"));
          case TcPrKind::HideMark: return leaf_set(tree, child, a, p.hide_mark, detail::take_bare_or_val(a));
        }
        return false;
      });
}

}  // namespace tc_pr
}  // namespace kivo_wml::model
