// Table, row and cell properties (w:tblPr, w:trPr, w:tcPr).
//
// Values are the attribute texts as they stood; nothing is converted or
// validated (twips, fiftieths of a percent, words of ECMA-376 are for the
// consumers). On/off-like fields hold the empty text for a bare element and the
// val text as written otherwise. Each record lists in `order` the typed children
// read from the source; a field set later without an entry is written at its
// ECMA-376 schema place. Every child the record cannot hold stays a kept child.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kivo_wml/model/border.h"
#include "kivo_wml/model/box.h"
#include "kivo_wml/model/ctx.h"

namespace kivo_wml::model::tbl_pr {

/// Typed children of tblPr; the numbers index the writer's tables.
enum class TblPrKind : std::uint8_t {
  TblStyle = 0, TblpPr = 1, TblOverlap = 2, TblW = 3, Jc = 4, TblCellSpacing = 5,
  TblInd = 6, TblBorders = 7, Shd = 8, TblLayout = 9, TblCellMar = 10, TblLook = 11
};
inline constexpr std::size_t kTblPrKindCount = 12;

/// The element name of a kind.
std::string_view tbl_pr_kind_name(TblPrKind kind);

/// w:tblpPr, the floating-table position (twips). topFromText is not held: an
/// element carrying it stays kept.
struct TblpPr {
  std::optional<std::string> left_from_text;
  std::optional<std::string> right_from_text;
  std::optional<std::string> bottom_from_text;
  std::optional<std::string> vert_anchor;
  std::optional<std::string> horz_anchor;
  std::optional<std::string> tblp_x_spec;
  std::optional<std::string> tblp_x;
  std::optional<std::string> tblp_y_spec;
  std::optional<std::string> tblp_y;

  friend bool operator==(const TblpPr&, const TblpPr&) = default;
};

/// w:tblLook, the conditional-formatting switches; the field order is the
/// attribute order of the writer.
struct TblLook {
  std::optional<std::string> val;  // four-digit hexadecimal mask
  std::optional<std::string> first_row;
  std::optional<std::string> last_row;
  std::optional<std::string> first_column;
  std::optional<std::string> last_column;
  std::optional<std::string> no_h_band;
  std::optional<std::string> no_v_band;

  friend bool operator==(const TblLook&, const TblLook&) = default;
};

struct TblPr {
  std::vector<std::pair<SourcePos, TblPrKind>> order;  // typed children read from the source
  std::optional<std::string> tbl_style;
  std::optional<TblpPr> tblp_pr;
  std::optional<std::string> tbl_overlap;
  std::optional<Measure> tbl_w;
  std::optional<std::string> jc;
  std::optional<Measure> tbl_cell_spacing;
  std::optional<Measure> tbl_ind;
  Box<Borders> tbl_borders;  // boxed: optional semantics, heap storage
  std::optional<TblShd> shd;
  std::optional<std::string> tbl_layout;  // w:type of tblLayout
  std::optional<CellMar> tbl_cell_mar;
  std::optional<TblLook> tbl_look;

  /// True when the field of `kind` holds a value.
  bool has(TblPrKind kind) const;

  friend bool operator==(const TblPr&, const TblPr&) = default;
};

/// Builds an opened w:tblPr (scope pushed by the caller). Never fails.
Node<TblPr> build_tbl_pr(Ctx& ctx, NodeId id, SortedAttrs attrs);

}  // namespace kivo_wml::model::tbl_pr

namespace kivo_wml::model::tr_pr {

enum class TrPrKind : std::uint8_t {
  TrHeight = 0, CantSplit = 1, TblHeader = 2, Jc = 3, GridBefore = 4, GridAfter = 5,
  WBefore = 6, WAfter = 7, TblCellSpacing = 8
};
inline constexpr std::size_t kTrPrKindCount = 9;

std::string_view tr_pr_kind_name(TrPrKind kind);

/// w:trHeight: val in twips, h_rule auto/exact/atLeast.
struct TrHeight {
  std::optional<std::string> val;
  std::optional<std::string> h_rule;

  friend bool operator==(const TrHeight&, const TrHeight&) = default;
};

struct TrPr {
  std::vector<std::pair<SourcePos, TrPrKind>> order;
  std::optional<TrHeight> tr_height;
  std::optional<std::string> cant_split;  // empty: bare element
  std::optional<std::string> tbl_header;  // empty: bare element
  std::optional<std::string> jc;
  std::optional<std::string> grid_before;  // count of grid columns
  std::optional<std::string> grid_after;
  std::optional<Measure> w_before;
  std::optional<Measure> w_after;
  std::optional<Measure> tbl_cell_spacing;

  bool has(TrPrKind kind) const;

  friend bool operator==(const TrPr&, const TrPr&) = default;
};

Node<TrPr> build_tr_pr(Ctx& ctx, NodeId id, SortedAttrs attrs);

}  // namespace kivo_wml::model::tr_pr

namespace kivo_wml::model::tc_pr {

enum class TcPrKind : std::uint8_t {
  TcW = 0, GridSpan = 1, VMerge = 2, TcBorders = 3, Shd = 4, NoWrap = 5, TcMar = 6,
  TextDirection = 7, VAlign = 8, HideMark = 9
};
inline constexpr std::size_t kTcPrKindCount = 10;

std::string_view tc_pr_kind_name(TcPrKind kind);

/// A cell's part in a vertical merge.
enum class VMergeKind : std::uint8_t { NotMerged = 0, Restart = 1, Continue = 2 };

/// The number of grid columns a gridSpan value spans: 1 to 63. An absent, empty,
/// signed-only, non-decimal, overflowing or zero value gives 1; above 63 gives 63.
std::uint64_t grid_span_effective(const std::optional<std::string>& grid_span);

struct TcPr {
  std::vector<std::pair<SourcePos, TcPrKind>> order;
  std::optional<Measure> tc_w;
  std::optional<std::string> grid_span;
  std::optional<std::string> v_merge;  // empty: bare element (a continuation)
  Box<Borders> tc_borders;              // boxed: optional semantics, heap storage
  std::optional<TblShd> shd;
  std::optional<std::string> no_wrap;    // empty: bare element
  std::optional<CellMar> tc_mar;
  std::optional<std::string> text_direction;
  std::optional<std::string> v_align;
  std::optional<std::string> hide_mark;  // empty: bare element

  bool has(TcPrKind kind) const;
  /// grid_span_effective of this cell's gridSpan.
  std::uint64_t grid_span_effective() const { return tc_pr::grid_span_effective(grid_span); }
  /// Absent: NotMerged; "" or "continue": Continue; "restart": Restart; any other
  /// text (other letter cases included): NotMerged.
  VMergeKind v_merge_kind() const;

  friend bool operator==(const TcPr&, const TcPr&) = default;
};

Node<TcPr> build_tc_pr(Ctx& ctx, NodeId id, SortedAttrs attrs);

}  // namespace kivo_wml::model::tc_pr

namespace kivo_wml::model {
using tbl_pr::TblLook;
using tbl_pr::TblpPr;
using tbl_pr::TblPr;
using tbl_pr::TblPrKind;
using tc_pr::TcPr;
using tc_pr::TcPrKind;
using tc_pr::VMergeKind;
using tr_pr::TrHeight;
using tr_pr::TrPr;
using tr_pr::TrPrKind;
}  // namespace kivo_wml::model
