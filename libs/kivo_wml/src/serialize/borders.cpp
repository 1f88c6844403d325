/*
 * Writes the border, cell-margin, measure and shading elements of table and paragraph properties.
 * emit_container is the shared writer for Borders, CellMar and PBdr. It writes an attribute-less
 * leaf when no edge is present. Otherwise it opens the container, writes the edges in the order
 * they were read, then any remaining present edges in a fixed order, and closes it. Leaf writers
 * build an AttrList from optional fields, so unset fields are left out. The overloads taking a
 * prefix wrap the others by building ChildNames::under(prefix).
 */
#include <array>

#include "kivo_wml/serialize/table_props.h"
#include "serialize/attr_list.h"

namespace kivo_wml::serialize::table_props {

using detail::AttrList;
using model::border::BordersEdge;
using model::border::CellMarEdge;
using model::border::PBdrEdge;

namespace {

/// Source edges in source order, then the other present edges in the fixed order.
template <typename Record, typename Kind, std::size_t N, typename WriteEdge>
void emit_container(const ChildNames& names, std::string_view name, const Record& rec, const std::array<Kind, N>& fixed,
                    WriteEdge write_edge, std::string& out) {
  bool any = false;
  // Only the edges listed in `fixed` count when deciding whether anything is present.
  for (Kind k : fixed) any = any || rec.edge(k).has_value();
  if (!any) {
    // A container with no edges is still written, as an empty leaf with no attributes.
    leaf_w(names, name, {}, out);
    return;
  }
  open_w(names, name, out);
  // `done` marks the edges already written, so no edge is written twice across the two passes.
  std::array<bool, N> done{};
  for (const auto& [pos, k] : rec.order) {
    const auto i = static_cast<std::size_t>(k);
    // An order entry whose index falls outside `fixed`, or one that repeats an earlier entry, is
    // skipped.
    if (i >= N || done[i]) continue;
    done[i] = true;
    // An order entry for an edge that is no longer present writes nothing but is still marked
    // done.
    if (const auto& e = rec.edge(k)) write_edge(k, *e);
  }
  // Present edges that were never read come after the source-ordered ones. For example, if the
  // order holds Bottom then Top and Left is also present, the output is Bottom, Top, Left.
  for (Kind k : fixed)
    if (!done[static_cast<std::size_t>(k)])
      if (const auto& e = rec.edge(k)) write_edge(k, *e);
  close_w(names, name, out);
}

// The fixed order, used only for edges that have no entry in the record's order.
constexpr std::array<BordersEdge, 8> kBordersFixed = {BordersEdge::Top,   BordersEdge::Left,    BordersEdge::Bottom,
                                                      BordersEdge::Right, BordersEdge::InsideH, BordersEdge::InsideV,
                                                      BordersEdge::Tl2br, BordersEdge::Tr2bl};
constexpr std::array<CellMarEdge, 4> kCellMarFixed = {CellMarEdge::Top, CellMarEdge::Left, CellMarEdge::Bottom,
                                                      CellMarEdge::Right};
constexpr std::array<PBdrEdge, 6> kPBdrFixed = {PBdrEdge::Top,   PBdrEdge::Left,    PBdrEdge::Bottom,
                                                PBdrEdge::Right, PBdrEdge::Between, PBdrEdge::Bar};

}  // namespace

void emit_border_leaf(const ChildNames& names, std::string_view name, const model::Border& b, std::string& out) {
  AttrList a;
  // Attributes are written in this fixed order, and unset ones are skipped.
  a.add("val", b.val).add("sz", b.sz).add("space", b.space).add("color", b.color);
  a.add("themeColor", b.theme_color).add("themeTint", b.theme_tint).add("themeShade", b.theme_shade);
  a.add("shadow", b.shadow).add("frame", b.frame);
  leaf_w(names, name, a.items, out);
}

void emit_borders(const ChildNames& names, std::string_view name, const model::Borders& borders, std::string& out) {
  emit_container(
      names, name, borders, kBordersFixed,
      [&](BordersEdge k, const model::Border& b) {
        emit_border_leaf(names, model::border::borders_edge_name(k), b, out);
      },
      out);
}

void emit_measure(const ChildNames& names, std::string_view name, const model::Measure& m, std::string& out) {
  AttrList a;
  // Both attributes are optional, so a measure with neither set is written as a bare leaf.
  a.add("w", m.w).add("type", m.type);
  leaf_w(names, name, a.items, out);
}

void emit_cell_mar(const ChildNames& names, std::string_view name, const model::CellMar& mar, std::string& out) {
  emit_container(
      names, name, mar, kCellMarFixed,
      [&](CellMarEdge k, const model::Measure& m) {
        emit_measure(names, model::border::cell_mar_edge_name(k), m, out);
      },
      out);
}

void emit_tbl_shd(const ChildNames& names, const model::TblShd& s, std::string& out) {
  AttrList a;
  // The element name is always "shd"; only the namespace prefix comes from `names`.
  a.add("val", s.val).add("color", s.color).add("fill", s.fill);
  a.add("themeFill", s.theme_fill).add("themeFillTint", s.theme_fill_tint).add("themeFillShade", s.theme_fill_shade);
  leaf_w(names, "shd", a.items, out);
}

void emit_p_bdr(const ChildNames& names, const model::PBdr& bdr, std::string& out) {
  emit_container(
      names, "pBdr", bdr, kPBdrFixed,
      [&](PBdrEdge k, const model::Border& b) { emit_border_leaf(names, model::border::pbdr_edge_name(k), b, out); },
      out);
}

void emit_border_leaf(std::string_view prefix, std::string_view name, const model::Border& border, std::string& out) {
  // The prefix overloads differ only in how the child names are built; they then call the
  // overloads above.
  emit_border_leaf(ChildNames::under(prefix), name, border, out);
}

void emit_one_border_edge(std::string_view prefix, BordersEdge edge, const model::Borders& borders, std::string& out) {
  // Writes one border edge. When the edge is absent nothing is written at all, unlike a container,
  // which is always written.
  if (const auto& e = borders.edge(edge))
    emit_border_leaf(ChildNames::under(prefix), model::border::borders_edge_name(edge), *e, out);
}

void emit_borders(std::string_view prefix, std::string_view name, const model::Borders& borders, std::string& out) {
  emit_borders(ChildNames::under(prefix), name, borders, out);
}

void emit_measure(std::string_view prefix, std::string_view name, const model::Measure& m, std::string& out) {
  emit_measure(ChildNames::under(prefix), name, m, out);
}

void emit_one_mar_edge(std::string_view prefix, CellMarEdge edge, const model::CellMar& mar, std::string& out) {
  // Writes one margin edge. When the edge is absent nothing is written.
  if (const auto& e = mar.edge(edge))
    emit_measure(ChildNames::under(prefix), model::border::cell_mar_edge_name(edge), *e, out);
}

void emit_cell_mar(std::string_view prefix, std::string_view name, const model::CellMar& mar, std::string& out) {
  emit_cell_mar(ChildNames::under(prefix), name, mar, out);
}

void emit_tbl_shd(std::string_view prefix, const model::TblShd& shd, std::string& out) {
  emit_tbl_shd(ChildNames::under(prefix), shd, out);
}

}  // namespace kivo_wml::serialize::table_props
