// Borders, widths, cell margins and table shading: the small records that
// paragraph and table properties share.
//
// Values are the attribute texts as they stood (references resolved); nothing is
// validated. A border's sz is in eighths of a point and its space in points; a
// Measure of type dxa is in twips, of type pct in fiftieths of a percent.
// The container readers are all or nothing: a container is typed only when every
// element child is a known edge the record holds completely.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kivo_wml/model/ctx.h"

namespace kivo_xmltree {
struct ParsedTag;
}

namespace kivo_wml::model::border {

/// One border edge; the field order is the attribute order of the writer.
struct Border {
  std::optional<std::string> val;          // w:val, line style (single, double, nil, none …)
  std::optional<std::string> sz;           // w:sz, eighths of a point
  std::optional<std::string> space;        // w:space, points
  std::optional<std::string> color;        // w:color, hex colour or auto
  std::optional<std::string> theme_color;  // w:themeColor
  std::optional<std::string> theme_tint;   // w:themeTint, hex
  std::optional<std::string> theme_shade;  // w:themeShade, hex
  std::optional<std::string> shadow;       // w:shadow, on/off text
  std::optional<std::string> frame;        // w:frame, on/off text

  /// Each of the nine attributes by local name (any prefix); other attributes are ignored.
  static Border from_tag(const kivo_xmltree::ParsedTag& tag);
  /// The width in eighths of a point: 0 when absent or not a number, else at most 1584 (198 pt).
  std::uint32_t sz_eighths() const;
  /// The distance in points: 0 when absent or not a number, else at most 31.
  std::uint32_t space_pt() const;

  friend bool operator==(const Border&, const Border&) = default;
};

/// Edge kinds of a paragraph border.
enum class PBdrEdge : std::uint8_t { Top = 0, Left = 1, Bottom = 2, Right = 3, Between = 4, Bar = 5 };

/// The six edges of w:pBdr.
struct PBdr {
  std::vector<std::pair<SourcePos, PBdrEdge>> order;  // edges read from the source, in source order
  std::optional<Border> top;
  std::optional<Border> left;
  std::optional<Border> bottom;
  std::optional<Border> right;
  std::optional<Border> between;
  std::optional<Border> bar;

  std::optional<Border>& edge(PBdrEdge e);
  const std::optional<Border>& edge(PBdrEdge e) const;
  /// True when all six edges are absent (the order list is not looked at).
  bool is_empty() const;

  friend bool operator==(const PBdr&, const PBdr&) = default;
};

/// Edge kinds of table and cell borders.
enum class BordersEdge : std::uint8_t {
  Top = 0, Left = 1, Bottom = 2, Right = 3, InsideH = 4, InsideV = 5, Tl2br = 6, Tr2bl = 7
};

/// The eight edges of w:tblBorders or w:tcBorders.
struct Borders {
  std::vector<std::pair<SourcePos, BordersEdge>> order;
  std::optional<Border> top;
  std::optional<Border> left;
  std::optional<Border> bottom;
  std::optional<Border> right;
  std::optional<Border> inside_h;
  std::optional<Border> inside_v;
  std::optional<Border> tl2br;
  std::optional<Border> tr2bl;

  std::optional<Border>& edge(BordersEdge e);
  const std::optional<Border>& edge(BordersEdge e) const;

  friend bool operator==(const Borders&, const Borders&) = default;
};

/// A width with its type.
struct Measure {
  std::optional<std::string> w;     // w:w
  std::optional<std::string> type;  // w:type: dxa, pct, auto, nil

  friend bool operator==(const Measure&, const Measure&) = default;
};

enum class CellMarEdge : std::uint8_t { Top = 0, Left = 1, Bottom = 2, Right = 3 };

/// The four edges of w:tblCellMar or w:tcMar.
struct CellMar {
  std::vector<std::pair<SourcePos, CellMarEdge>> order;
  std::optional<Measure> top;
  std::optional<Measure> left;
  std::optional<Measure> bottom;
  std::optional<Measure> right;

  std::optional<Measure>& edge(CellMarEdge e);
  const std::optional<Measure>& edge(CellMarEdge e) const;

  friend bool operator==(const CellMar&, const CellMar&) = default;
};

/// Table or cell shading (w:shd in tblPr and tcPr).
struct TblShd {
  std::optional<std::string> val;               // pattern
  std::optional<std::string> color;
  std::optional<std::string> fill;
  std::optional<std::string> theme_fill;
  std::optional<std::string> theme_fill_tint;
  std::optional<std::string> theme_fill_shade;

  friend bool operator==(const TblShd&, const TblShd&) = default;
};

/// Element names of the edges, by kind.
std::string_view pbdr_edge_name(PBdrEdge e);
std::string_view borders_edge_name(BordersEdge e);
std::string_view cell_mar_edge_name(CellMarEdge e);

/// Takes the nine W border attributes; absent when any other attribute or any
/// declaration is left.
std::optional<Border> take_border_attrs(SortedAttrs& attrs);
/// Takes w:w and w:type; absent when anything else is left.
std::optional<Measure> take_measure_attrs(SortedAttrs& attrs);
/// Takes the six shading attributes; absent when anything else is left.
std::optional<TblShd> take_tbl_shd_attrs(SortedAttrs& attrs);

/// The container's edges, or absent when the container itself has attributes or a
/// child is not an edge the record can hold (the caller then keeps the container).
std::optional<Borders> take_borders(Ctx& ctx, NodeId id, SortedAttrs& attrs);
std::optional<CellMar> take_cell_mar(Ctx& ctx, NodeId id, SortedAttrs& attrs);
/// The edges of w:pBdr, stricter than take_borders: every edge needs w:val, and
/// start/end are no edges of it.
std::optional<PBdr> take_pbdr(Ctx& ctx, NodeId id, SortedAttrs& attrs);

}  // namespace kivo_wml::model::border

namespace kivo_wml::model {
using border::Border;
using border::Borders;
using border::CellMar;
using border::Measure;
using border::PBdr;
using border::TblShd;
}  // namespace kivo_wml::model
