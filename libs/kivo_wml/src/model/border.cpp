/*
 * Reads WordprocessingML border and margin containers (paragraph borders, table borders, cell
 * margins) into records, and maps each edge kind to its field and element name. take_container
 * walks a container's children once. Each known w: child becomes an edge through a per-container
 * callback, and its source position and kind are appended to order. A leftover container
 * attribute, or an unknown, duplicate or unreadable child, makes the whole container yield
 * nothing. The name tables are indexed by the edge enums and their indices are cast back to those
 * enums, so table order and enum order must agree.
 */
#include "kivo_wml/model/border.h"

#include <algorithm>
#include <array>

#include "kivo_base/number.h"
#include "kivo_wml/ns.h"
#include "kivo_xmltree/tag.h"

namespace kivo_wml::model::border {

namespace {

// Position in each table is the edge enum value: kPBdrNames[2] is "bottom", matching
// PBdrEdge::Bottom.
constexpr std::array<std::string_view, 6> kPBdrNames = {"top", "left", "bottom", "right", "between", "bar"};
constexpr std::array<std::string_view, 8> kBordersNames = {"top",     "left",    "bottom", "right",
                                                           "insideH", "insideV", "tl2br",  "tr2bl"};
constexpr std::array<std::string_view, 4> kCellMarNames = {"top", "left", "bottom", "right"};

template <std::size_t N>
std::optional<std::uint8_t> index_of(const std::array<std::string_view, N>& names, std::string_view local) {
  for (std::size_t i = 0; i < N; ++i)
    if (names[i] == local) return static_cast<std::uint8_t>(i);
  return std::nullopt;
}

std::optional<std::string> take_w(SortedAttrs& attrs, std::string_view local) { return attrs.take(ns::W, local); }

/// The all-or-nothing walk over a container's edges, shared by borders and cell margins.
template <typename Record, typename Kind, std::size_t N, typename TakeEdge>
std::optional<Record> take_container(Ctx& ctx, NodeId id, SortedAttrs& attrs,
                                     const std::array<std::string_view, N>& names, TakeEdge take_edge) {
  // Any container attribute left untaken refuses the container before its children are looked at.
  if (!nothing_left(attrs)) return std::nullopt;
  Record rec;
  const bool ok = take_all_children(ctx, id, [&](SourcePos pos, NodeId, Opened& opened) {
    if (opened.name.uri != ns::W) return false;
    const auto kind = index_of(names, opened.name.local);
    // A second child of the same edge kind is refused because its slot is already filled; for
    // example, two w:top children fail the container.
    if (!kind || rec.edge(static_cast<Kind>(*kind))) return false;
    auto edge = take_edge(opened.attrs);
    if (!edge) return false;
    rec.edge(static_cast<Kind>(*kind)) = std::move(*edge);
    rec.order.emplace_back(pos, static_cast<Kind>(*kind));
    return true;
  });
  // A failed walk yields no record, never a partly filled one.
  if (!ok) return std::nullopt;
  return rec;
}

}  // namespace

// Copies the nine border attributes by local name from a tag; unlike take_border_attrs, it does
// not check for leftover attributes.
Border Border::from_tag(const kivo_xmltree::ParsedTag& tag) {
  Border b;
  b.val = tag.attr("val");
  b.sz = tag.attr("sz");
  b.space = tag.attr("space");
  b.color = tag.attr("color");
  b.theme_color = tag.attr("themeColor");
  b.theme_tint = tag.attr("themeTint");
  b.theme_shade = tag.attr("themeShade");
  b.shadow = tag.attr("shadow");
  b.frame = tag.attr("frame");
  return b;
}

// sz as parsed, capped at 1584; an absent or unparsable value reads 0. For example, sz="2000"
// gives 1584 and sz="x" gives 0.
std::uint32_t Border::sz_eighths() const {
  if (!sz) return 0;
  return std::min<std::uint32_t>(kivo::parse_u32(*sz).value_or(0), 1584);
}

// space as parsed, capped at 31; an absent or unparsable value reads 0. For example, space="40"
// gives 31.
std::uint32_t Border::space_pt() const {
  if (!space) return 0;
  return std::min<std::uint32_t>(kivo::parse_u32(*space).value_or(0), 31);
}

std::optional<Border>& PBdr::edge(PBdrEdge e) {
  switch (e) {
    case PBdrEdge::Top: return top;
    case PBdrEdge::Left: return left;
    case PBdrEdge::Bottom: return bottom;
    case PBdrEdge::Right: return right;
    case PBdrEdge::Between: return between;
    case PBdrEdge::Bar: return bar;
  }
  // Reached only for a value outside the enum, which falls back to the last edge.
  return bar;
}

// Reuses the non-const switch; the result is returned as a const reference, so nothing is written.
const std::optional<Border>& PBdr::edge(PBdrEdge e) const { return const_cast<PBdr*>(this)->edge(e); }

bool PBdr::is_empty() const { return !top && !left && !bottom && !right && !between && !bar; }

std::optional<Border>& Borders::edge(BordersEdge e) {
  switch (e) {
    case BordersEdge::Top: return top;
    case BordersEdge::Left: return left;
    case BordersEdge::Bottom: return bottom;
    case BordersEdge::Right: return right;
    case BordersEdge::InsideH: return inside_h;
    case BordersEdge::InsideV: return inside_v;
    case BordersEdge::Tl2br: return tl2br;
    case BordersEdge::Tr2bl: return tr2bl;
  }
  return tr2bl;
}

const std::optional<Border>& Borders::edge(BordersEdge e) const { return const_cast<Borders*>(this)->edge(e); }

std::optional<Measure>& CellMar::edge(CellMarEdge e) {
  switch (e) {
    case CellMarEdge::Top: return top;
    case CellMarEdge::Left: return left;
    case CellMarEdge::Bottom: return bottom;
    case CellMarEdge::Right: return right;
  }
  return right;
}

const std::optional<Measure>& CellMar::edge(CellMarEdge e) const { return const_cast<CellMar*>(this)->edge(e); }

std::string_view pbdr_edge_name(PBdrEdge e) { return kPBdrNames[static_cast<std::size_t>(e)]; }
std::string_view borders_edge_name(BordersEdge e) { return kBordersNames[static_cast<std::size_t>(e)]; }
std::string_view cell_mar_edge_name(CellMarEdge e) { return kCellMarNames[static_cast<std::size_t>(e)]; }

// Absent attributes stay empty. Any attribute still left after the nine are taken makes this edge
// unreadable, and that fails its container.
std::optional<Border> take_border_attrs(SortedAttrs& attrs) {
  Border b;
  b.val = take_w(attrs, "val");
  b.sz = take_w(attrs, "sz");
  b.space = take_w(attrs, "space");
  b.color = take_w(attrs, "color");
  b.theme_color = take_w(attrs, "themeColor");
  b.theme_tint = take_w(attrs, "themeTint");
  b.theme_shade = take_w(attrs, "themeShade");
  b.shadow = take_w(attrs, "shadow");
  b.frame = take_w(attrs, "frame");
  if (!nothing_left(attrs)) return std::nullopt;
  return b;
}

// A margin edge holds only w:w and w:type; any other attribute refuses it.
std::optional<Measure> take_measure_attrs(SortedAttrs& attrs) {
  Measure m;
  m.w = take_w(attrs, "w");
  m.type = take_w(attrs, "type");
  if (!nothing_left(attrs)) return std::nullopt;
  return m;
}

std::optional<TblShd> take_tbl_shd_attrs(SortedAttrs& attrs) {
  TblShd s;
  s.val = take_w(attrs, "val");
  s.color = take_w(attrs, "color");
  s.fill = take_w(attrs, "fill");
  s.theme_fill = take_w(attrs, "themeFill");
  s.theme_fill_tint = take_w(attrs, "themeFillTint");
  s.theme_fill_shade = take_w(attrs, "themeFillShade");
  if (!nothing_left(attrs)) return std::nullopt;
  return s;
}

std::optional<Borders> take_borders(Ctx& ctx, NodeId id, SortedAttrs& attrs) {
  return take_container<Borders, BordersEdge>(ctx, id, attrs, kBordersNames, take_border_attrs);
}

std::optional<PBdr> take_pbdr(Ctx& ctx, NodeId id, SortedAttrs& attrs) {
  // A paragraph border edge must name its line style.
  auto take_edge = [](SortedAttrs& a) -> std::optional<Border> {
    auto b = take_border_attrs(a);
    // An edge that could not be read at all passes through as nothing; a readable edge without
    // w:val is also turned into nothing.
    if (b && !b->val) return std::nullopt;
    return b;
  };
  return take_container<PBdr, PBdrEdge>(ctx, id, attrs, kPBdrNames, take_edge);
}

std::optional<CellMar> take_cell_mar(Ctx& ctx, NodeId id, SortedAttrs& attrs) {
  return take_container<CellMar, CellMarEdge>(ctx, id, attrs, kCellMarNames, take_measure_attrs);
}

}  // namespace kivo_wml::model::border
