/*
 * Regenerates the table, row and cell property elements and the table grid. Typed fields are
 * merged with kept source children. The three schema sequences give each known child's position so
 * merge_children can place written fields among kept ones. The name tables give one local name per
 * model kind, and every kind is allowed to be new. A shared template builds the present mask,
 * handles the empty case, enters the scope and hands each kind to a per-element field writer. The
 * grid merges its columns with kept children by hand. The public table_props entries build a Scope
 * on the element itself and call the detail writers.
 */
#include "kivo_wml/serialize/table_props.h"

#include <algorithm>
#include <array>

#include "common/lookup.h"
#include "kivo_xmltree/writer.h"
#include "serialize/attr_list.h"
#include "serialize/merge.h"
#include "serialize/writers.h"

namespace kivo_wml::serialize {

namespace {

using detail::AttrList;
using model::TblPrKind;
using model::TcPrKind;
using model::TrPrKind;

// ECMA-376 Part 1, §17.4.60 (CT_TblPr).
constexpr std::array<std::string_view, 18> kTblPrSequence = {
    "tblStyle", "tblpPr",         "tblOverlap", "bidiVisual", "tblStyleRowBandSize", "tblStyleColBandSize",
    "tblW",     "jc",             "tblCellSpacing", "tblInd", "tblBorders",          "shd",
    "tblLayout", "tblCellMar",    "tblLook",    "tblCaption", "tblDescription",      "tblPrChange"};
// ECMA-376 Part 1, §17.4.82 (CT_TrPr, whose children the schema lists as a choice).
constexpr std::array<std::string_view, 15> kTrPrSequence = {
    "cnfStyle", "divId",     "gridBefore", "gridAfter", "wBefore", "wAfter", "cantSplit", "trHeight",
    "tblHeader", "tblCellSpacing", "jc",   "hidden",    "ins",     "del",    "trPrChange"};
// ECMA-376 Part 1, §17.4.70 (CT_TcPr).
constexpr std::array<std::string_view, 18> kTcPrSequence = {
    "cnfStyle", "tcW",          "gridSpan", "hMerge", "vMerge",  "tcBorders", "shd",      "noWrap",  "tcMar",
    "textDirection", "tcFitText", "vAlign", "hideMark", "headers", "cellIns", "cellDel", "cellMerge", "tcPrChange"};

// Builds the identity list 0, 1, …, N-1 at compile time. For N = 3 it gives {0, 1, 2}.
template <std::size_t N>
constexpr std::array<std::uint8_t, N> all_kinds() {
  std::array<std::uint8_t, N> k{};
  for (std::size_t i = 0; i < N; ++i) k[i] = static_cast<std::uint8_t>(i);
  return k;
}

// These hold one local name per kind. regen_props takes the kind count from this array's size.
constexpr std::array<std::string_view, model::tbl_pr::kTblPrKindCount> kTblPrNames = {
    "tblStyle", "tblpPr", "tblOverlap", "tblW", "jc", "tblCellSpacing",
    "tblInd", "tblBorders", "shd", "tblLayout", "tblCellMar", "tblLook"};
constexpr std::array<std::string_view, model::tr_pr::kTrPrKindCount> kTrPrNames = {
    "trHeight", "cantSplit", "tblHeader", "jc", "gridBefore", "gridAfter", "wBefore", "wAfter", "tblCellSpacing"};
constexpr std::array<std::string_view, model::tc_pr::kTcPrKindCount> kTcPrNames = {
    "tcW", "gridSpan", "vMerge", "tcBorders", "shd", "noWrap", "tcMar", "textDirection", "vAlign", "hideMark"};

// Every kind may be new: a field the editing core sets is never dropped.
constexpr auto kTblPrKinds = all_kinds<model::tbl_pr::kTblPrKindCount>();
constexpr auto kTrPrKinds = all_kinds<model::tr_pr::kTrPrKindCount>();
constexpr auto kTcPrKinds = all_kinds<model::tc_pr::kTcPrKindCount>();

// Writes the leaf with a single val attribute, and nothing when the value is unset.
void val_leaf(const ChildNames& names, std::string_view name, const std::optional<std::string>& v, std::string& out) {
  if (v) leaf_w(names, name, AttrList{}.add("val", *v).items, out);
}

// An unset value writes nothing. A set value may be empty, which writes the bare element.
void bare_or_val(const ChildNames& names, std::string_view name, const std::optional<std::string>& v,
                 std::string& out) {
  if (v) table_props::emit_bare_or_val(names, name, *v, out);
}

void measure(const ChildNames& names, std::string_view name, const std::optional<model::Measure>& m,
             std::string& out) {
  if (m) table_props::emit_measure(names, name, *m, out);
}

// Each case writes nothing when its field is unset. tblpPr and tblLook collect their optional
// attributes into one AttrList.
void write_tbl_pr_field(const ChildNames& names, const model::TblPr& p, TblPrKind kind, std::string& out) {
  switch (kind) {
    case TblPrKind::TblStyle: val_leaf(names, "tblStyle", p.tbl_style, out); break;
    case TblPrKind::TblpPr:
      if (const auto& t = p.tblp_pr) {
        AttrList a;
        a.add("leftFromText", t->left_from_text).add("rightFromText", t->right_from_text);
        a.add("bottomFromText", t->bottom_from_text).add("vertAnchor", t->vert_anchor);
        a.add("horzAnchor", t->horz_anchor).add("tblpXSpec", t->tblp_x_spec).add("tblpX", t->tblp_x);
        a.add("tblpYSpec", t->tblp_y_spec).add("tblpY", t->tblp_y);
        leaf_w(names, "tblpPr", a.items, out);
      }
      break;
    case TblPrKind::TblOverlap: val_leaf(names, "tblOverlap", p.tbl_overlap, out); break;
    case TblPrKind::TblW: measure(names, "tblW", p.tbl_w, out); break;
    case TblPrKind::Jc: val_leaf(names, "jc", p.jc, out); break;
    case TblPrKind::TblCellSpacing: measure(names, "tblCellSpacing", p.tbl_cell_spacing, out); break;
    case TblPrKind::TblInd: measure(names, "tblInd", p.tbl_ind, out); break;
    case TblPrKind::TblBorders:
      if (p.tbl_borders) table_props::emit_borders(names, "tblBorders", *p.tbl_borders, out);
      break;
    case TblPrKind::Shd:
      if (p.shd) table_props::emit_tbl_shd(names, *p.shd, out);
      break;
    case TblPrKind::TblLayout:
      if (p.tbl_layout) leaf_w(names, "tblLayout", AttrList{}.add("type", *p.tbl_layout).items, out);
      break;
    case TblPrKind::TblCellMar:
      if (p.tbl_cell_mar) table_props::emit_cell_mar(names, "tblCellMar", *p.tbl_cell_mar, out);
      break;
    case TblPrKind::TblLook:
      if (const auto& l = p.tbl_look) {
        AttrList a;
        a.add("val", l->val).add("firstRow", l->first_row).add("lastRow", l->last_row);
        a.add("firstColumn", l->first_column).add("lastColumn", l->last_column);
        a.add("noHBand", l->no_h_band).add("noVBand", l->no_v_band);
        leaf_w(names, "tblLook", a.items, out);
      }
      break;
  }
}

// Row kinds either carry a val, a measure or a bare-or-val flag. trHeight is the one with two
// attributes, hRule and val.
void write_tr_pr_field(const ChildNames& names, const model::TrPr& p, TrPrKind kind, std::string& out) {
  switch (kind) {
    case TrPrKind::TrHeight:
      if (const auto& h = p.tr_height) leaf_w(names, "trHeight", AttrList{}.add("hRule", h->h_rule).add("val", h->val).items, out);
      break;
    case TrPrKind::CantSplit: bare_or_val(names, "cantSplit", p.cant_split, out); break;
    case TrPrKind::TblHeader: bare_or_val(names, "tblHeader", p.tbl_header, out); break;
    case TrPrKind::Jc: val_leaf(names, "jc", p.jc, out); break;
    case TrPrKind::GridBefore: val_leaf(names, "gridBefore", p.grid_before, out); break;
    case TrPrKind::GridAfter: val_leaf(names, "gridAfter", p.grid_after, out); break;
    case TrPrKind::WBefore: measure(names, "wBefore", p.w_before, out); break;
    case TrPrKind::WAfter: measure(names, "wAfter", p.w_after, out); break;
    case TrPrKind::TblCellSpacing: measure(names, "tblCellSpacing", p.tbl_cell_spacing, out); break;
  }
}

// Borders, shading and margins reuse the same table_props helpers as the table level, under
// tcBorders and tcMar.
void write_tc_pr_field(const ChildNames& names, const model::TcPr& p, TcPrKind kind, std::string& out) {
  switch (kind) {
    case TcPrKind::TcW: measure(names, "tcW", p.tc_w, out); break;
    case TcPrKind::GridSpan: val_leaf(names, "gridSpan", p.grid_span, out); break;
    case TcPrKind::VMerge: bare_or_val(names, "vMerge", p.v_merge, out); break;
    case TcPrKind::TcBorders:
      if (p.tc_borders) table_props::emit_borders(names, "tcBorders", *p.tc_borders, out);
      break;
    case TcPrKind::Shd:
      if (p.shd) table_props::emit_tbl_shd(names, *p.shd, out);
      break;
    case TcPrKind::NoWrap: bare_or_val(names, "noWrap", p.no_wrap, out); break;
    case TcPrKind::TcMar:
      if (p.tc_mar) table_props::emit_cell_mar(names, "tcMar", *p.tc_mar, out);
      break;
    case TcPrKind::TextDirection: val_leaf(names, "textDirection", p.text_direction, out); break;
    case TcPrKind::VAlign: val_leaf(names, "vAlign", p.v_align, out); break;
    case TcPrKind::HideMark: bare_or_val(names, "hideMark", p.hide_mark, out); break;
  }
}

/// The writer shared by the three property elements.
template <typename Record, typename WriteField>
void regen_props(detail::Scope& scope, const Node<Record>& node, std::string_view local,
                 const detail::MergeTable& table, std::size_t kind_count, WriteField write_field, std::string& out) {
  const auto& rec = node.value;
  using Kind = typename decltype(rec.order)::value_type::second_type;
  std::uint32_t present = 0;
  // Bit k is set when kind k has a value. The 32-bit mask fits the 12, 9 and 10 kinds used here.
  // Example: only kinds 0 and 3 set gives 9.
  for (std::size_t k = 0; k < kind_count; ++k)
    if (rec.has(static_cast<Kind>(k))) present |= 1u << k;
  const std::string name = scope.element_name(node.id, local);
  // With nothing typed and nothing kept, the element is self-closing.
  if (present == 0 && node.kept.empty()) {
    write_start_tag(name, node.xmlns_decls, {}, node.attrs, /*self_close=*/true, out);
    return;
  }
  write_start_tag(name, node.xmlns_decls, {}, node.attrs, /*self_close=*/false, out);
  {
    detail::Entered entered(scope, node.xmlns_decls, name);
    // Names are computed after entering, so fields take this element's prefix.
    const ChildNames names = scope.child_names();
    detail::merge_children(
        scope, rec.order, node.kept, table, present, [&](Kind kind) { write_field(names, rec, kind, out); }, out);
  }
  close_tag(name, out);
}

}  // namespace

namespace table_props {

// Each returns the child's position in its schema sequence, or nullopt for a name not listed.
std::optional<std::uint32_t> tblpr_schema_pos(std::string_view local) { return kivo_wml::detail::index_of(kTblPrSequence, local); }
std::optional<std::uint32_t> trpr_schema_pos(std::string_view local) { return kivo_wml::detail::index_of(kTrPrSequence, local); }
std::optional<std::uint32_t> tcpr_schema_pos(std::string_view local) { return kivo_wml::detail::index_of(kTcPrSequence, local); }

void emit_bare_or_val(const ChildNames& names, std::string_view name, std::string_view value, std::string& out) {
  // An empty value writes the bare element, such as a cantSplit with no attributes. Otherwise it
  // writes val="value".
  if (value.empty())
    leaf_w(names, name, {}, out);
  else
    leaf_w(names, name, AttrList{}.add("val", value).items, out);
}

void emit_bare_or_val(std::string_view prefix, std::string_view name, std::string_view value, std::string& out) {
  // This overload names the element and attributes under `prefix`, as ChildNames::under gives.
  emit_bare_or_val(ChildNames::under(prefix), name, value, out);
}

void regen_tbl_pr(const XmlTree& tree, const Node<model::TblPr>& tbl_pr, std::string& out) {
  // Each entry's scope has the property element as its outermost element.
  detail::Scope scope(tree, tbl_pr.id);
  detail::regen_tbl_pr(scope, tbl_pr, out);
}

void regen_tr_pr(const XmlTree& tree, const Node<model::TrPr>& tr_pr, std::string& out) {
  detail::Scope scope(tree, tr_pr.id);
  detail::regen_tr_pr(scope, tr_pr, out);
}

void regen_tc_pr(const XmlTree& tree, const Node<model::TcPr>& tc_pr, std::string& out) {
  detail::Scope scope(tree, tc_pr.id);
  detail::regen_tc_pr(scope, tc_pr, out);
}

void regen_tbl_grid(const XmlTree& tree, const Node<model::TblGrid>& grid, std::string& out) {
  detail::Scope scope(tree, grid.id);
  detail::regen_tbl_grid(scope, grid, out);
}

}  // namespace table_props

namespace detail {

void regen_tbl_pr(Scope& scope, const Node<model::TblPr>& tbl_pr, std::string& out) {
  static constexpr MergeTable table{table_props::tblpr_schema_pos, kTblPrNames, kTblPrKinds};
  // The kind count comes from the names array, matching the table's kinds.
  regen_props(scope, tbl_pr, "tblPr", table, kTblPrNames.size(), write_tbl_pr_field, out);
}

void regen_tr_pr(Scope& scope, const Node<model::TrPr>& tr_pr, std::string& out) {
  static constexpr MergeTable table{table_props::trpr_schema_pos, kTrPrNames, kTrPrKinds};
  regen_props(scope, tr_pr, "trPr", table, kTrPrNames.size(), write_tr_pr_field, out);
}

void regen_tc_pr(Scope& scope, const Node<model::TcPr>& tc_pr, std::string& out) {
  static constexpr MergeTable table{table_props::tcpr_schema_pos, kTcPrNames, kTcPrKinds};
  regen_props(scope, tc_pr, "tcPr", table, kTcPrNames.size(), write_tc_pr_field, out);
}

void regen_tbl_grid(Scope& scope, const Node<model::TblGrid>& grid, std::string& out) {
  const auto& g = grid.value;
  const std::string name = scope.element_name(grid.id, "tblGrid");
  // With no columns and no kept children, the grid is self-closing.
  if (g.cols.empty() && grid.kept.empty()) {
    write_start_tag(name, grid.xmlns_decls, {}, grid.attrs, /*self_close=*/true, out);
    return;
  }
  write_start_tag(name, grid.xmlns_decls, {}, grid.attrs, /*self_close=*/false, out);
  {
    Entered entered(scope, grid.xmlns_decls, name);
    const ChildNames names = scope.child_names();
    struct Entry {
      SourcePos pos;
      const model::GridCol* col;  // null for a kept child
      NodeId node;
    };
    std::vector<Entry> entries;
    entries.reserve(g.cols.size() + grid.kept.size());
    for (const auto& [pos, col] : g.cols) entries.push_back({pos, &col, {}});
    // Kept entries carry a null col and a node id, which is how the loop below tells them apart.
    for (const auto& [pos, id] : grid.kept) entries.push_back({pos, nullptr, id});
    // The sort is stable, so a column and a kept child at equal positions keep the column first.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.pos < b.pos; });
    for (const auto& e : entries) {
      if (e.col)
        leaf_w(names, "gridCol", AttrList{}.add("w", e.col->w).items, out);
      else
        push_node(scope.tree(), e.node, out);
    }
  }
  close_tag(name, out);
}

}  // namespace detail
}  // namespace kivo_wml::serialize
