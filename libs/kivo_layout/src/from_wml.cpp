/*
 * Condenses a typed Word table, and the raw elements its model kept, into a TableIn of plain twip
 * values. from_wml reads the grid, then the table properties through read_tbl_pr, then lays the
 * style sheet's borders and side margins under the table's own, and last each row's height and
 * each cell through read_tc_pr. Every number passes through parse_number and number_of, so
 * unreadable, non-finite or float-overflowing text becomes absent or zero, never an error. Typed
 * values are read first and kept raw elements after them, so a kept element overrides the typed
 * value of the same property.
 */
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

#include "kivo_layout/table.h"
#include "kivo_style/sheet.h"
#include "kivo_wml/model/border.h"
#include "kivo_wml/model/document.h"
#include "kivo_wml/model/table.h"
#include "kivo_wml/model/table_props.h"
#include "kivo_xmltree/tag.h"

namespace kivo_layout::table {

// Takes one optional sign, then demands a digit or a point, so "+-1", " 1", "inf" and "nan" fail
// before from_chars runs; the sign is applied by hand because from_chars does not accept a leading
// '+'.
std::optional<double> parse_number(std::string_view text) {
  std::string_view s = text;
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  // Only digits, a point and an exponent: no second sign, no inf or nan words.
  if (s.empty() || !(std::isdigit(static_cast<unsigned char>(s.front())) || s.front() == '.')) return std::nullopt;
  double v = 0.0;
  // The whole text must be consumed, so "12pt" fails and "0x10" stops after its 0; an out-of-range
  // value such as "1e999" sets an error code and fails as well.
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
  if (ec != std::errc{} || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
  return negative ? -v : v;
}

}  // namespace kivo_layout::table

namespace kivo_layout::table::from_wml_bridge {
namespace {

namespace model = kivo_wml::model;
using kivo_xmltree::NodeId;
using kivo_xmltree::XmlTree;

// Absent text, unreadable text and a double that overflows float all give nullopt; callers pick
// the default, mostly 0 through value_or.
std::optional<float> number_of(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  const auto v = parse_number(*text);
  if (!v) return std::nullopt;
  // A value past the float range does not parse either: geometry stays finite.
  const float f = static_cast<float>(*v);
  if (!std::isfinite(f)) return std::nullopt;
  return f;
}

// sz is in eighths of a point, 2.5 twips each, so sz 4 gives 10; a double line counts three times
// (sz 4 gives 30) and nil or none gives 0. Without a readable sz the width is 0 whatever the val.
float border_width(const std::optional<std::string>& sz, const std::optional<std::string>& val) {
  const auto eighths = number_of(sz);
  if (!eighths) return 0.0f;
  const float w = *eighths * 2.5f;
  if (val == "nil" || val == "none") return 0.0f;
  if (val == "double") return w * 3.0f;
  return w;
}

// A margin counts only when its type is absent or dxa; a pct or nil type makes it absent rather
// than zero, so a later fallback still applies. Negative values pass.
std::optional<float> margin_of(const std::optional<std::string>& type, const std::optional<std::string>& w) {
  if (type && *type != "dxa") return std::nullopt;
  return number_of(w);
}

std::optional<float> margin_of(const std::optional<model::border::Measure>& m) {
  if (!m) return std::nullopt;
  return margin_of(m->type, m->w);
}

TableAlign align_of(const std::optional<std::string>& jc) {
  if (jc == "end" || jc == "right") return TableAlign::Right;
  if (jc == "center") return TableAlign::Center;
  return TableAlign::Left;
}

// The kind for a tblW whose type is present.
WidthKind width_kind_of(std::string_view type, float w) {
  // Zero, negative, or past 200000 (dxa) or 100000 (pct) falls back to Auto; the caller still
  // stores the number it read.
  if (type == "dxa") return (w > 0.0f && w <= 200000.0f) ? WidthKind::Dxa : WidthKind::Auto;
  if (type == "pct") return (w > 0.0f && w <= 100000.0f) ? WidthKind::Pct : WidthKind::Auto;
  return WidthKind::Auto;
}

// A missing hRule means AtLeast; only a row with no trHeight at all keeps the RowIn default Auto.
HeightRule height_rule_of(const std::optional<std::string>& rule) {
  if (rule == "auto") return HeightRule::Auto;
  if (rule == "exact") return HeightRule::Exact;
  return HeightRule::AtLeast;
}

VMerge v_merge_of(const std::optional<std::string>& val) {
  // A bare vMerge continues the merge; matching is case sensitive, so "Restart" gives None.
  if (!val || val->empty() || *val == "continue") return VMerge::Continue;
  if (*val == "restart") return VMerge::Restart;
  return VMerge::None;
}

std::uint32_t span_of(const std::optional<std::string>& val) {
  return static_cast<std::uint32_t>(model::tc_pr::grid_span_effective(val));
}

// Every element child of `id` with its parsed start tag.
template <typename Visit>
void each_child_tag(const XmlTree& tree, NodeId id, Visit&& visit) {
  for (const auto& child : tree.children(id)) {
    if (!child.is_elem()) continue;
    if (auto tag = tree.read_tag(child.node())) visit(child.node(), *tag);
  }
}

// Typed fields are applied first, then each kept child in turn, so a later kept element overrides
// the typed value and any earlier kept one. The style id is reported through style.
void read_tbl_pr(const XmlTree& tree, const kivo_xmltree::node::Node<model::TblPr>& node, TableIn& t,
                 std::optional<std::string>& style) {
  const model::TblPr& p = node.value;
  style = p.tbl_style;
  if (p.tbl_ind) {
    const auto& ind = *p.tbl_ind;
    t.indent = (!ind.type || *ind.type == "dxa") ? number_of(ind.w).value_or(0.0f) : 0.0f;
  }
  t.align = align_of(p.jc);
  t.fixed = p.tbl_layout == "fixed";
  if (p.tbl_w) {
    t.width = number_of(p.tbl_w->w).value_or(0.0f);
    t.width_kind = p.tbl_w->type ? width_kind_of(*p.tbl_w->type, t.width) : WidthKind::Auto;
  }
  if (p.tbl_cell_mar) t.cell_mar = cell_mar_typed_edges(*p.tbl_cell_mar);
  if (const model::Borders* b = p.tbl_borders.operator->()) {
    if (b->left) t.border_left = border_eff_w_typed(*b->left);
    if (b->right) t.border_right = border_eff_w_typed(*b->right);
    if (b->inside_v) t.border_inside_v = border_eff_w_typed(*b->inside_v);
    // Horizontal edges only raise border_h, so it ends as the widest seen, including whatever t
    // held before the call.
    for (const auto* e : {&b->top, &b->bottom, &b->inside_h})
      if (*e) t.border_h = std::max(t.border_h, border_eff_w_typed(**e));
  }

  for (const auto& [pos, id] : node.kept) {
    const auto tag = tree.read_tag(id);
    if (!tag) continue;
    const std::string_view name = tag->local_name();
    if (name == "jc") {
      t.align = align_of(tag->attr("val"));
    } else if (name == "tblW") {
      const auto type = tag->attr("type");
      // A kept tblW without a type makes the kind Auto but leaves any width already read in place.
      if (!type) {
        t.width_kind = WidthKind::Auto;
        continue;
      }
      t.width = number_of(tag->attr("w")).value_or(0.0f);
      t.width_kind = width_kind_of(*type, t.width);
    } else if (name == "tblInd") {
      const auto type = tag->attr("type");
      if (!type || *type == "dxa") t.indent = number_of(tag->attr("w")).value_or(0.0f);
    } else if (name == "tblStyle") {
      style = tag->attr("val");
    } else if (name == "tblLayout") {
      t.fixed = tag->attr("type") == "fixed";
    } else if (name == "tblBorders") {
      each_child_tag(tree, id, [&](NodeId edge, const kivo_xmltree::ParsedTag& et) {
        const std::string_view e = et.local_name();
        const float w = border_width(et.attr("sz"), et.attr("val"));
        (void)edge;
        if (e == "left" || e == "start") t.border_left = w;
        else if (e == "right" || e == "end") t.border_right = w;
        else if (e == "insideV") t.border_inside_v = w;
        else if (e == "top" || e == "bottom" || e == "insideH") t.border_h = std::max(t.border_h, w);
      });
    } else if (name == "tblCellMar") {
      t.cell_mar = parse_cell_mar(tree, id);
    }
  }
}

void read_row_height(const std::optional<std::string>& val, const std::optional<std::string>& rule, RowIn& r) {
  r.height = number_of(val).value_or(0.0f);
  r.height_rule = height_rule_of(rule);
}

// Top and bottom cell borders widen row.border_h, so the row ends with the widest horizontal
// border among its cells. Kept children are read after the typed fields and win.
void read_tc_pr(const XmlTree& tree, const kivo_xmltree::node::Node<model::TcPr>& node, CellIn& c, RowIn& row) {
  const model::TcPr& p = node.value;
  if (p.tc_w && (!p.tc_w->type || *p.tc_w->type == "dxa")) {
    const auto w = number_of(p.tc_w->w);
    if (w && *w > 0.0f) c.width = w;
  }
  c.grid_span = static_cast<std::uint32_t>(p.grid_span_effective());
  switch (p.v_merge_kind()) {
    case model::VMergeKind::Restart: c.v_merge = VMerge::Restart; break;
    case model::VMergeKind::Continue: c.v_merge = VMerge::Continue; break;
    case model::VMergeKind::NotMerged: c.v_merge = VMerge::None; break;
  }
  if (p.tc_mar) c.mar = cell_mar_typed_edges(*p.tc_mar);
  if (const model::Borders* b = p.tc_borders.operator->()) {
    if (b->left) c.border_left = border_eff_w_typed(*b->left);
    for (const auto* e : {&b->top, &b->bottom})
      if (*e) row.border_h = std::max(row.border_h, border_eff_w_typed(**e));
  }

  for (const auto& [pos, id] : node.kept) {
    const auto tag = tree.read_tag(id);
    if (!tag) continue;
    const std::string_view name = tag->local_name();
    if (name == "tcW") {
      const auto type = tag->attr("type");
      if (type && *type != "dxa") continue;
      const auto w = number_of(tag->attr("w"));
      // A kept dxa tcW that is zero, negative or unreadable clears any typed width; one with
      // another type is ignored.
      c.width = (w && *w > 0.0f) ? w : std::nullopt;
    } else if (name == "tcMar") {
      c.mar = parse_cell_mar(tree, id);
    } else if (name == "vMerge") {
      c.v_merge = v_merge_of(tag->attr("val"));
    } else if (name == "gridSpan") {
      c.grid_span = span_of(tag->attr("val"));
    } else if (name == "tcBorders") {
      each_child_tag(tree, id, [&](NodeId, const kivo_xmltree::ParsedTag& et) {
        const std::string_view e = et.local_name();
        const float w = border_width(et.attr("sz"), et.attr("val"));
        if (e == "left" || e == "start") c.border_left = w;
        else if (e == "top" || e == "bottom") row.border_h = std::max(row.border_h, w);
      });
    }
  }
}

}  // namespace

float border_eff_w_typed(const model::border::Border& border) { return border_width(border.sz, border.val); }

float parse_border_edge(const XmlTree& tree, NodeId element) {
  const auto tag = tree.read_tag(element);
  if (!tag) return 0.0f;
  return border_width(tag->attr("sz"), tag->attr("val"));
}

CellMarEdges cell_mar_typed_edges(const model::border::CellMar& mar) {
  return CellMarEdges{margin_of(mar.left), margin_of(mar.right), margin_of(mar.top), margin_of(mar.bottom)};
}

CellMarEdges parse_cell_mar(const XmlTree& tree, NodeId element) {
  CellMarEdges out;
  each_child_tag(tree, element, [&](NodeId, const kivo_xmltree::ParsedTag& tag) {
    const std::string_view e = tag.local_name();
    std::optional<float>* edge = nullptr;
    if (e == "left" || e == "start") edge = &out.left;
    else if (e == "right" || e == "end") edge = &out.right;
    else if (e == "top") edge = &out.top;
    else if (e == "bottom") edge = &out.bottom;
    if (edge) *edge = margin_of(tag.attr("type"), tag.attr("w"));
  });
  return out;
}

TableIn from_wml(const XmlTree& tree, const model::Table& table, const kivo_style::StyleSheet* styles) {
  TableIn t;
  // Grid columns arrive in two lists, typed and kept, each with its source position; an unreadable
  // width becomes a 0 column so the column count is kept.
  if (table.tbl_grid) {
    std::vector<std::pair<std::uint32_t, float>> cols;
    for (const auto& [pos, col] : table.tbl_grid->value.cols)
      cols.emplace_back(static_cast<std::uint32_t>(pos), number_of(col.w).value_or(0.0f));
    for (const auto& [pos, id] : table.tbl_grid->kept) {
      const auto tag = tree.read_tag(id);
      if (tag && tag->local_name() == "gridCol")
        cols.emplace_back(static_cast<std::uint32_t>(pos), number_of(tag->attr("w")).value_or(0.0f));
    }
    // The stable sort by position merges both lists back into document order.
    std::stable_sort(cols.begin(), cols.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    t.grid.reserve(cols.size());
    for (const auto& c : cols) t.grid.push_back(c.second);
  }

  std::optional<std::string> style;
  if (const auto* pr = table.tbl_pr.operator->()) read_tbl_pr(tree, *pr, t, style);
  if (styles) {
    // The table style's borders lie under the table's own: read again over them.
    const auto edges = styles->table_borders(style ? std::optional<std::string_view>(*style) : std::nullopt);
    if (!edges.empty()) {
      // base starts from the style's edges and read_tbl_pr is run over it, so any edge the table
      // sets replaces the style's; border_h stays the widest of both because read_tbl_pr only
      // raises it. Only the four border fields are copied back and the style id found again is
      // dropped.
      TableIn base;
      for (const auto& e : edges) {
        const float w = border_width(e.sz, e.val);
        if (e.edge == "left" || e.edge == "start") base.border_left = w;
        else if (e.edge == "right" || e.edge == "end") base.border_right = w;
        else if (e.edge == "insideV") base.border_inside_v = w;
        else if (e.edge == "top" || e.edge == "bottom" || e.edge == "insideH") base.border_h = std::max(base.border_h, w);
      }
      std::optional<std::string> again;
      if (const auto* pr = table.tbl_pr.operator->()) read_tbl_pr(tree, *pr, base, again);
      t.border_left = base.border_left;
      t.border_right = base.border_right;
      t.border_inside_v = base.border_inside_v;
      t.border_h = base.border_h;
    }
  }

  // Only left and right are filled, and only when absent: a present 0 stays 0, and top and bottom
  // stay as the table set them.
  if (styles && (!t.cell_mar.left || !t.cell_mar.right)) {
    const auto [left, right] =
        styles->table_cell_mar(style ? std::optional<std::string_view>(*style) : std::nullopt);
    if (!t.cell_mar.left) t.cell_mar.left = left;
    if (!t.cell_mar.right) t.cell_mar.right = right;
  }

  t.rows.reserve(table.rows.size());
  for (const auto& [rpos, row_node] : table.rows) {
    const model::Row& row = row_node.value;
    RowIn& r = t.rows.emplace_back();
    if (const auto* tr = row.tr_pr.operator->()) {
      // A typed trHeight is read first and a kept one then overrides it.
      if (const auto& h = tr->value.tr_height) read_row_height(h->val, h->h_rule, r);
      for (const auto& [pos, id] : tr->kept) {
        const auto tag = tree.read_tag(id);
        if (tag && tag->local_name() == "trHeight") read_row_height(tag->attr("val"), tag->attr("hRule"), r);
      }
    }
    r.cells.reserve(row.cells.size());
    for (const auto& [cpos, cell_node] : row.cells) {
      CellIn& c = r.cells.emplace_back();
      // r is passed in so the cell's borders can widen the row's border_h.
      if (const auto* tc = cell_node.value.tc_pr.operator->()) read_tc_pr(tree, *tc, c, r);
    }
  }
  return t;
}

}  // namespace kivo_layout::table::from_wml_bridge
