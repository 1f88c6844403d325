/*
 * Lays out tables for the page flow. table_input builds the typed table input, measuring content
 * widths when the table has no usable grid. geo_x turns that input into row and cell geometry.
 * layout_row lays each cell's paragraphs and nested tables into a scratch Page with caret lines.
 * layout_table_virtual stacks rows from y = 0 into one page so it can be nested inside a cell.
 * place_table moves rows onto real pages through the flow cursor, breaking between rows, recording
 * a LaidCell for each cell and drawing borders after each row's content.
 */
#include "viewer_layout/table_flow.h"

#include <algorithm>
#include <map>
#include <variant>

#include "kivo_style/adapt.h"
#include "viewer_layout/engine.h"
#include "viewer_layout/para_flow.h"
#include "viewer_layout/run_props.h"

namespace viewer::layout::table_flow {
namespace {

namespace model = kivo_wml::model;
using kivo_layout::table::CellGeo;
using kivo_layout::table::ColWidth;
using kivo_layout::table::HeightRule;
using kivo_layout::table::RowGeo;
using kivo_layout::table::RowIn;
using kivo_layout::table::TableGeo;
using kivo_layout::table::TableIn;
using kivo_layout::table::VMerge;
using ParaNode = kivo_xmltree::node::Node<model::Paragraph>;
using TableNode = kivo_xmltree::node::Node<model::Table>;
namespace tok = props::tok;

// Calls `visit(paragraph, index)` for the paragraphs that stand for a source
// paragraph: the live ones the map lists (with their flat indices), else the
// paragraph itself without an index.
template <typename Visit>
void each_live_para(const ParaNode& para, const ParaMap* para_map, Visit&& visit) {
  // A map entry whose paras is null means the source paragraph has no live counterpart, so nothing
  // is visited. Listed paragraphs get consecutive flat indices starting at first_flat.
  if (para_map) {
    const auto it = para_map->find(para.id.value);
    if (it != para_map->end()) {
      if (!it->second.paras) return;
      std::uint64_t index = it->second.first_flat;
      for (const ParaNode& live : *it->second.paras) visit(live.value, std::optional<std::uint64_t>(index++));
      return;
    }
  }
  visit(para.value, std::optional<std::uint64_t>());
}

}  // namespace

// The width is the spacing per character plus the shaped advance scaled by props.scale percent,
// where a scale of 0 or less means 100%. Characters are counted as UTF-8 lead bytes, so "héllo"
// counts 5. With spacing 20 that adds 100, plus the advance. With no shaper the advance is 0, so
// only spacing counts.
float text_width(Engine& engine, const Props& props, std::string_view text) {
  const float f = props.scale > 0 ? static_cast<float>(props.scale) / 100.0f : 1.0f;
  float chars = 0.0f;
  for (const unsigned char ch : text)
    if ((ch & 0xC0) != 0x80) chars += 1.0f;
  float advance = 0.0f;
  if (const kivo_text::FaceShaper* shaper = engine.shaper(props)) advance = shaper->shape(text, props.size).width_exact;
  return static_cast<float>(props.spacing) * chars + f * advance;
}

namespace {

// col.first becomes the widest unbroken line, which is the sum of all widths between break tokens.
// col.second becomes the widest single text, image or checkbox item. Spaces add to the line but
// never to that minimum, so a column never needs to be narrower than its largest word or picture.
void measure_para(Engine& engine, const kivo_xmltree::XmlTree& tree, const model::Paragraph& para, ColWidth& col) {
  const std::optional<std::string> style = kivo_style::adapt::para_patch(tree, para).second;
  const auto tokens = run_props::tokens_of_para(
      engine, tree, style ? std::optional<std::string_view>(*style) : std::nullopt, para);
  float line = 0.0f;
  for (const Tok& tok : tokens) {
    std::visit(
        [&](const auto& t) {
          using T = std::decay_t<decltype(t)>;
          if constexpr (std::is_same_v<T, tok::Text> || std::is_same_v<T, tok::Space>) {
            const float w = text_width(engine, t.props, t.text);
            line += w;
            if constexpr (std::is_same_v<T, tok::Text>) col.second = std::max(col.second, w);
          } else if constexpr (std::is_same_v<T, tok::Image> || std::is_same_v<T, tok::Checkbox>) {
            float w = 0.0f;
            if constexpr (std::is_same_v<T, tok::Image>) w = t.width;
            else w = t.side;
            line += w;
            col.second = std::max(col.second, w);
          } else if constexpr (std::is_same_v<T, tok::LineBreak> || std::is_same_v<T, tok::PageBreak>) {
            // A line or page break closes the running line; the last line is closed after the
            // loop.
            col.first = std::max(col.first, line);
            line = 0.0f;
          }
        },
        tok);
  }
  col.first = std::max(col.first, line);
}

}  // namespace

// Only x positions move by dx; top moves by dy, and widths and heights are kept.
void shift_carets(std::vector<CaretLine>& lines, float dx, float dy) {
  for (CaretLine& line : lines) {
    line.col_left += dx;
    line.col_right += dx;
    line.start_x += dx;
    line.top += dy;
    for (CaretItem& item : line.items) item.x += dx;
  }
}

namespace {

// Typed table input with measured widths for a table not in fixed layout.
TableIn table_input(Engine& engine, const kivo_xmltree::XmlTree& tree, const model::Table& table,
                    const ParaMap* para_map) {
  TableIn t = kivo_layout::table::from_wml_bridge::from_wml(tree, table, &engine.styles);
  // A grid with a positive width is used as is, so its content is not measured.
  float grid = 0.0f;
  // Only a total grid width above zero counts as usable. A grid of {0, 0} in a non-fixed table is
  // still measured.
  for (float w : t.grid) grid += w;
  if (!t.fixed && grid <= 0.0f) t.measured = measure_columns(engine, tree, table.rows, t.rows, para_map);
  return t;
}

// The final height of laid row k: its height rule, then its horizontal border.
float row_height(const TableIn& t, std::size_t k, float content) {
  // The height rule is applied before the border is added. For example, content 300 with AtLeast
  // 400, table border 10 and row border 20 gives 400 + 20 = 420. Exact ignores larger content, and
  // any other rule keeps the content height.
  const RowIn& r = t.rows[k];
  float h = content;
  if (r.height_rule == HeightRule::AtLeast) h = std::max(h, r.height);
  else if (r.height_rule == HeightRule::Exact) h = r.height;
  return h + std::max(t.border_h, r.border_h);
}

// (first row, row count) of every cell's vertical merge group, by row and cell.
std::vector<std::vector<std::pair<std::uint64_t, std::uint64_t>>> merge_groups(const TableGeo& geo) {
  // The first pass walks the rows. Any cell that is not Continue starts a group in its grid
  // column. A Continue cell joins the group last started in that column, or stands alone at its
  // own row when none exists. last keeps the lowest row each (column, first row) group reaches.
  // The second pass turns that into a count: a restart at row 1 followed by continues at rows 2
  // and 3 gives (1, 3) for all three cells.
  std::vector<std::vector<std::pair<std::uint64_t, std::uint64_t>>> out(geo.rows.size());
  std::map<std::uint32_t, std::uint64_t> started;  // grid column -> row where a group last started
  std::map<std::pair<std::uint32_t, std::uint64_t>, std::uint64_t> last;  // (column, first row) -> last row
  for (std::size_t j = 0; j < geo.rows.size(); ++j) {
    for (const CellGeo& c : geo.rows[j].cells) {
      std::uint64_t first = j;
      if (c.v_merge != VMerge::Continue) {
        started[c.col] = j;
      } else if (const auto it = started.find(c.col); it != started.end()) {
        first = it->second;
      }
      auto& l = last[{c.col, first}];
      l = std::max<std::uint64_t>(l, j);
      out[j].emplace_back(first, 0);
    }
  }
  for (std::size_t j = 0; j < geo.rows.size(); ++j)
    for (std::size_t i = 0; i < geo.rows[j].cells.size(); ++i) {
      auto& [first, count] = out[j][i];
      const std::uint64_t end = last[{geo.rows[j].cells[i].col, first}];
      count = end >= first ? end - first + 1 : 1;
    }
  return out;
}

// Appends the glyphs, rectangles and images of `src` moved by (dx, dy); a
// scratch page passed as an rvalue gives up its glyphs instead of copying them.
template <typename Src, typename T>
decltype(auto) take(T& v) {
  // An lvalue Src yields a const reference, so each element is copied; an rvalue Src moves the
  // element out of the scratch page.
  if constexpr (std::is_lvalue_reference_v<Src>) return static_cast<const T&>(v);
  else return std::move(v);
}

template <typename Src>
void append_moved(Page& dst, Src&& src, float dx, float dy) {
  // No exact reserve here: rows are appended one by one and must keep the vector's geometric growth.
  for (auto& g : src.glyphs) {
    Placed& p = dst.glyphs.emplace_back(take<Src>(g));
    p.x += dx;
    p.y += dy;
  }
  // Rectangles are copied by value in both cases and shifted on the copy.
  for (RectTw r : src.rects) {
    r.x += dx;
    r.y += dy;
    dst.rects.push_back(r);
  }
  for (auto& im : src.images) {
    ImageTw& i = dst.images.emplace_back(take<Src>(im));
    i.x += dx;
    i.y += dy;
  }
}

}  // namespace

// The column count n is the widest row measured in grid columns, with a span of 0 counted as 1.
// Only cells spanning one column are measured, into the column where they start. A wider cell
// moves c ahead by its span without being measured: with spans {2, 1}, c goes 0 → 2 and the second
// cell fills cols[2].
std::vector<ColWidth> measure_columns(Engine& engine, const kivo_xmltree::XmlTree& tree, const TypedRows& rows,
                                      const std::vector<RowIn>& table_rows, const ParaMap* para_map) {
  std::size_t n = 0;
  for (const RowIn& r : table_rows) {
    std::size_t sum = 0;
    for (const auto& c : r.cells) sum += std::max<std::uint32_t>(c.grid_span, 1);
    n = std::max(n, sum);
  }
  std::vector<ColWidth> cols(n, ColWidth{0.0f, 0.0f});
  // Rows are paired by position, and only as many as both the typed rows and the geometry rows
  // have.
  for (std::size_t k = 0; k < table_rows.size() && k < rows.size(); ++k) {
    const auto& cells = rows[k].second.value.cells;
    std::size_t c = 0;
    for (std::size_t i = 0; i < table_rows[k].cells.size(); ++i) {
      const std::uint32_t span = table_rows[k].cells[i].grid_span;
      if (span > 1) {
        c += span;
        continue;
      }
      // Typed cells beyond the count of geometry cells are not measured.
      if (c < n && i < cells.size()) {
        for (const auto& [pos, item] : cells[i].second.value.items)
          if (const auto* p = std::get_if<ParaNode>(&item))
            each_live_para(*p, para_map, [&](const model::Paragraph& para, std::optional<std::uint64_t>) {
              measure_para(engine, tree, para, cols[c]);
            });
      }
      c += 1;
    }
  }
  return cols;
}

// Each cell stacks its items downward from its top inset, at its content x and width. The row
// height is the largest final y of any cell plus that cell's bottom inset. para_ranges records the
// lowest and highest flat paragraph index among the caret lines a cell produced; it stays nullopt
// for cells with no indexed paragraphs.
LaidRow layout_row(Engine& engine, const kivo_xmltree::XmlTree& tree, const TypedCells& cells, const RowGeo& row,
                   const ParaMap* para_map, kivo_numbering::Counters& counters, std::uint32_t depth) {
  LaidRow out;
  out.para_ranges.resize(row.cells.size());
  out.has_table.resize(row.cells.size(), false);
  for (std::size_t i = 0; i < cells.size() && i < row.cells.size(); ++i) {
    const CellGeo& g = row.cells[i];
    // A cell that continues a vertical merge is not laid and keeps an empty paragraph range.
    if (g.v_merge == VMerge::Continue) continue;
    PendGap gap;
    float y = g.top;
    std::optional<std::pair<std::uint64_t, std::uint64_t>> range;
    for (const auto& [pos, item] : cells[i].second.value.items) {
      if (const auto* p = std::get_if<ParaNode>(&item)) {
        each_live_para(*p, para_map, [&](const model::Paragraph& para, std::optional<std::uint64_t> index) {
          std::optional<para_flow::CaretSink> sink;
          // Only paragraphs with a flat index get a caret sink, so paragraphs missing from the map
          // are drawn without caret lines.
          if (index) sink = para_flow::CaretSink{*index, &out.carets};
          const std::size_t before = out.carets.size();
          y = para_flow::place_para_virtual(engine, tree, para, g.content_x, g.content_width, out.page, y, gap, sink,
                                            counters);
          // Only caret lines added by this paragraph widen the range; caret lines appended from
          // nested tables never do.
          for (std::size_t l = before; l < out.carets.size(); ++l) {
            const std::uint64_t idx = out.carets[l].para;
            range = range ? std::pair{std::min(range->first, idx), std::max(range->second, idx)} : std::pair{idx, idx};
          }
        });
      } else if (const auto* t = std::get_if<TableNode>(&item)) {
        out.has_table[i] = true;
        // The cell is still marked as holding a table even when the nested table is too deep to be
        // laid.
        if (depth >= kMaxDepth) continue;  // deeper than the model's limit: not laid
        Page nested;
        std::vector<CaretLine> nested_carets;
        // The nested table is laid at its own origin in a fresh page, then moved by the content x
        // and the current y, so its glyphs are moved rather than copied.
        const float h = layout_table_virtual(engine, tree, t->value, g.content_width, nested, para_map, nested_carets,
                                             counters, depth + 1);
        append_moved(out.page, std::move(nested), g.content_x, y);
        shift_carets(nested_carets, g.content_x, y);
        out.carets.insert(out.carets.end(), std::make_move_iterator(nested_carets.begin()),
                          std::make_move_iterator(nested_carets.end()));
        y += h;
      }
    }
    out.para_ranges[i] = range;
    out.height = std::max(out.height, y + g.bottom);
  }
  return out;
}

void translate_into(Page& dst, const Page& src, float dx, float dy) { append_moved(dst, src, dx, dy); }

// Each cell's left edge uses the cell's own left border if it has one; otherwise column 0 uses the
// table's left border and other columns use the inside vertical border. Each border is drawn
// centred on the edge, so width 20 at x 1440 gives a rectangle from 1430. There is one right
// border per row. The horizontal rule uses the thicker of the table and row borders, the same
// value row_height added. It is drawn centred on the row's top, and again on the bottom for the
// last row only.
void draw_row_borders(Page& page, const TableIn& t, const TableGeo& geo, std::size_t row, float top, float height,
                      bool last) {
  if (row >= geo.rows.size()) return;
  const RowGeo& g = geo.rows[row];
  const RowIn* r = row < t.rows.size() ? &t.rows[row] : nullptr;
  for (std::size_t i = 0; i < g.cells.size(); ++i) {
    const CellGeo& c = g.cells[i];
    const std::optional<float> own = r && i < r->cells.size() ? r->cells[i].border_left : std::nullopt;
    const float l = own ? *own : (c.col == 0 ? t.border_left : t.border_inside_v);
    if (l > 0.0f) page.rects.push_back(RectTw{std::nullopt, c.x - l / 2.0f, top, l, height, 0});
  }
  // The right border sits at the last cell's right edge; for a row with no cells, the table's
  // right edge is used instead.
  const float right = g.cells.empty() ? geo.x + geo.width : g.cells.back().x + g.cells.back().width;
  if (t.border_right > 0.0f)
    page.rects.push_back(RectTw{std::nullopt, right - t.border_right / 2.0f, top, t.border_right, height, 0});
  const float o = std::max(t.border_h, r ? r->border_h : 0.0f);
  if (o > 0.0f) {
    const float x0 = geo.x - t.border_left / 2.0f;
    const float w = right + t.border_right / 2.0f - x0;
    page.rects.push_back(RectTw{std::nullopt, x0, top - o / 2.0f, w, o, 0});
    if (last) page.rects.push_back(RectTw{std::nullopt, x0, top + height - o / 2.0f, w, o, 0});
  }
}

float layout_table_virtual(Engine& engine, const kivo_xmltree::XmlTree& tree, const model::Table& table, float width,
                           Page& page, const ParaMap* para_map, std::vector<CaretLine>& carets,
                           kivo_numbering::Counters& counters, std::uint32_t depth) {
  // A table beyond the depth limit lays nothing and takes no height.
  if (depth > kMaxDepth) return 0.0f;
  const TableIn t = table_input(engine, tree, table, para_map);
  // Geometry starts at x 0, so the caller must shift the result to the cell's content x.
  const TableGeo geo = kivo_layout::table::geo_x(t, 0.0f, width);
  float y = 0.0f;
  const std::size_t n = table.rows.size();
  for (std::size_t k = 0; k < n && k < geo.rows.size(); ++k) {
    LaidRow lr = layout_row(engine, tree, table.rows[k].second.value.cells, geo.rows[k], para_map, counters, depth);
    const float h = row_height(t, k, lr.height);
    append_moved(page, std::move(lr.page), 0.0f, y);
    shift_carets(lr.carets, 0.0f, y);
    carets.insert(carets.end(), std::make_move_iterator(lr.carets.begin()), std::make_move_iterator(lr.carets.end()));
    // last is judged against the typed row count, so the bottom rule is drawn only when the
    // geometry covers every row.
    draw_row_borders(page, t, geo, k, y, h, k + 1 == n);
    y += h;
  }
  return y;
}

void place_table(Engine& engine, const kivo_xmltree::XmlTree& tree, const model::Table& table,
                 std::uint64_t table_para, const ParaMap* para_map, cursor_page::FlowState& flow, Laid& out) {
  cursor_page::Cursor& cur = flow.cursor;
  // Makes sure the cursor's page exists before alloc_space may use it.
  if (out.pages.size() <= cur.page) out.pages.resize(cur.page + 1);
  // The pending gap after the previous paragraph is spent before the table and then cleared, so
  // the next paragraph does not apply it again.
  cur.alloc_space(flow.pend_gap.after, out.pages);
  flow.pend_gap = PendGap{};

  const TableIn t = table_input(engine, tree, table, para_map);
  const TableGeo geo = kivo_layout::table::geo_x(t, flow.text_left, flow.text_width);
  const auto groups = merge_groups(geo);

  const std::size_t n = table.rows.size();
  for (std::size_t k = 0; k < n; ++k) {
    if (k >= geo.rows.size()) continue;
    LaidRow lr = layout_row(engine, tree, table.rows[k].second.value.cells, geo.rows[k], para_map, flow.counters);
    const float h = row_height(t, k, lr.height);
    // A row that would pass the bottom starts a new page, unless the cursor is already at the page
    // top; there, a row taller than the page is placed anyway. Rows are never split.
    if (cur.y + h > cur.bottom && cur.y > cur.top) cur.page_break(out.pages);
    // page_break may move cur.page past the end of the vector, so the page list is grown again.
    if (out.pages.size() <= cur.page) out.pages.resize(cur.page + 1);
    const float top = cur.y;
    cur.y = top + h;
    // The reference is taken only after any resize, because a resize can reallocate the vector.
    Page& page = out.pages[cur.page];
    append_moved(page, std::move(lr.page), 0.0f, top);

    const RowGeo& rg = geo.rows[k];
    for (std::size_t i = 0; i < rg.cells.size(); ++i) {
      const CellGeo& c = rg.cells[i];
      LaidCell rec;
      rec.paras = lr.para_ranges[i];
      rec.table = table_para;
      rec.page = cur.page;
      // Cells in a vertical merge report the group's first row and row count, while y0 and y1 span
      // only this row on this page.
      rec.row = groups[k][i].first;
      rec.row_span = groups[k][i].second;
      rec.col = c.col;
      rec.col_span = std::max<std::uint32_t>(c.span, 1);
      rec.x0 = c.x;
      rec.y0 = top;
      rec.x1 = c.x + c.width;
      rec.y1 = top + h;
      rec.nested_table = lr.has_table[i];
      out.cells.push_back(rec);
    }
    shift_carets(lr.carets, 0.0f, top);
    // Caret lines are shifted to the row's top and stamped with the page the row landed on.
    for (CaretLine& line : lr.carets) {
      line.page = cur.page;
      out.carets.push_back(std::move(line));
    }
    // Borders are appended after the row's content, so they come later in the page's rectangle
    // list.
    draw_row_borders(page, t, geo, k, top, h, k + 1 == n);
  }
}

}  // namespace viewer::layout::table_flow
