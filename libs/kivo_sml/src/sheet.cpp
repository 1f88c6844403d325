/*
 * Reads a worksheet part into a Sheet: sheet-level settings, column and row properties, merged
 * ranges, the first view and its pane, and every cell of sheetData. SheetReader walks rows and
 * cells, working out each address from `r` attributes or from the position after the previous row
 * or cell. It keeps each cell's source element so regen can copy it back unchanged. Text values
 * are interned into the StringPool passed to parse, and cells store only pool indexes. After
 * parsing, put replaces cells and keeps dirty_cells and touched in step for saving.
 */
#include "kivo_sml/sheet.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "kivo_base/ascii.h"
#include "kivo_sml/read.h"
#include "unicode.h"

namespace kivo_sml::sheet {

using kivo_xmltree::NodeId;
using kivo_xmltree::ParsedTag;
using kivo_xmltree::XmlTree;

// Both ends must be A1 addresses around a colon, in order: "A1:C3" parses, while "C3:A1", "B2:A5"
// and a lone "A1" give nullopt.
std::optional<CellRange> parse_range(std::string_view text) {
  const auto colon = text.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  auto a = CellAddr::from_a1(uni::trim(text.substr(0, colon)));
  auto b = CellAddr::from_a1(uni::trim(text.substr(colon + 1)));
  if (!a || !b) return std::nullopt;
  if (a->row > b->row || a->col > b->col) return std::nullopt;
  return CellRange{*a, *b};
}

namespace {

std::optional<double> f32_attr(const ParsedTag& tag, std::string_view name, float lo, float hi) {
  // Kept only when it parses as a float within [lo, hi]; it is then widened to double.
  if (auto v = tag.attr_f32_in(name, lo, hi)) return static_cast<double>(*v);
  return std::nullopt;
}

// A decimal number: optional sign, digits with an optional fraction (digits on at
// least one side of the point), optional exponent. Nothing else.
std::optional<double> read_stored_number(std::string_view s) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  }
  // ".5" and "5." pass; a lone "." or "e5" does not.
  if (digits == 0) return std::nullopt;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t exp_digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++exp_digits;
    if (exp_digits == 0) return std::nullopt;
  }
  // Trailing text, e.g. "12px", rejects the whole value.
  if (i != s.size()) return std::nullopt;
  const std::string copy(s);
  // strtod needs a terminated string, hence the copy.
  const double x = std::strtod(copy.c_str(), nullptr);
  // Overflow such as "1e400" gives infinity and is rejected.
  if (!std::isfinite(x)) return std::nullopt;
  // Magnitudes below DBL_MIN, negative zero included, all become +0.0.
  return std::fabs(x) < DBL_MIN ? 0.0 : x;
}

std::string text_of(const XmlTree& tree, NodeId elem) {
  std::string out;
  read::collect_text(tree, elem, out);
  return out;
}

}  // namespace

struct SheetReader {
  Sheet& sh;
  StringPool& pool;

  // The t attribute chooses the reading: inline and formula strings are interned, "s" must index
  // the table read from the package, "b" and "e" read v, and anything else is taken as a number. A
  // missing child or failed read gives an empty value, not an error.
  CellValue read_value(NodeId c, std::string_view type) {
    const XmlTree& tree = sh.tree;
    if (type == "inlineStr") {
      auto is = read::first_child_named(tree, c, "is");
      if (!is) return CellValue();
      auto i = pool.intern(text_of(tree, *is));
      return i ? CellValue::shared_string(*i) : CellValue();
    }
    auto v = read::first_child_named(tree, c, "v");
    if (!v) return CellValue();
    std::string text = text_of(tree, *v);
    // Any trimmed text but "0" counts as true, e.g. "1" or "true".
    if (type == "b") return CellValue::boolean(uni::trim(text) != "0");
    if (type == "e") return CellValue::error(std::move(text));
    if (type == "s") {
      const std::string_view t = uni::trim(text);
      // Unreadable text falls back to UINT32_MAX; only indexes within the loaded table are
      // accepted.
      const std::uint32_t i = kivo_xmltree::tree::u32_or(t, UINT32_MAX, 0, UINT32_MAX);
      if (i < pool.count_after_sst) return CellValue::shared_string(i);
      return CellValue();
    }
    if (type == "str") {
      auto i = pool.intern(text);
      return i ? CellValue::shared_string(*i) : CellValue();
    }
    if (auto x = read_stored_number(uni::trim(text))) return CellValue::number(*x);
    return CellValue();
  }

  std::optional<Formula> read_formula(NodeId c) {
    const XmlTree& tree = sh.tree;
    auto f = read::first_child_named(tree, c, "f");
    if (!f) return std::nullopt;
    Formula out;
    out.text = text_of(tree, *f);
    auto tag = tree.read_tag(*f);
    std::optional<std::string> t = tag ? tag->attr("t") : std::nullopt;
    // Unknown t values are kept as text so regen writes them back unchanged.
    if (!t || *t == "normal") {
      out.kind = FormulaKind::Normal{};
    } else if (*t == "shared") {
      FormulaKind::Shared s;
      s.ref = tag->attr("ref");
      s.si = tag->attr_u32_or("si", 0, 0, 2147483647).value_or(0);
      out.kind = std::move(s);
    } else if (*t == "array") {
      out.kind = FormulaKind::Array{tag->attr("ref")};
    } else {
      out.kind = FormulaKind::Other{std::move(*t)};
    }
    return out;
  }

  std::expected<void, SmlError> read_rows(NodeId sheet_data) {
    const XmlTree& tree = sh.tree;
    // A row without `r` follows the row read before it, starting at index 0.
    std::uint32_t next_row = 0;
    for (const auto& rc : tree.children(sheet_data)) {
      if (!rc.is_elem()) continue;
      const NodeId row_id = rc.node();
      auto rtag = tree.read_tag(row_id);
      if (!rtag || rtag->local_name() != "row") continue;
      std::uint64_t index = next_row;
      // r is 1-based; absent or 0 keeps the implicit index. After a row with r="5" (index 4), a
      // row without r gets index 5.
      if (auto r = rtag->attr_u32_or("r", 0, 0, addr::max_rows); r && *r != 0) index = *r - 1;
      if (index >= addr::max_rows) continue;
      const auto row = static_cast<std::uint32_t>(index);
      // A later row element for the same index replaces the earlier one here, while the cells of
      // both are still read.
      sh.row_elems[row] = row_id;
      RowProps props;
      props.height = f32_attr(*rtag, "ht", 0.0f, 409.0f);
      props.hidden = rtag->attr_bool("hidden").value_or(false);
      // A row style counts only when customFormat is true.
      if (rtag->attr("s") && rtag->attr_bool("customFormat").value_or(false))
        props.style = rtag->attr_u32_or("s", 0, 0, 2147483647);
      if (props.height || props.hidden || props.style) sh.rows[row] = props;

      std::uint32_t next_col = 0;
      for (const auto& cc : tree.children(row_id)) {
        if (!cc.is_elem()) continue;
        const NodeId c = cc.node();
        // r, s and t straight from the tag's bytes; the full reading only for
        // values with references or other than ASCII.
        const read::QuickTag quick = read::quick_tag(tree, c, {"r", "s", "t"});
        std::optional<ParsedTag> ctag;
        std::optional<std::string> r_text, t_text;
        std::optional<std::string_view> r_attr = quick.values[0], s_attr = quick.values[1], t_attr = quick.values[2];
        // When the quick read fails, the tag is parsed fully and its owned strings back the views.
        if (quick.ok) {
          if (kivo_xmltree::tree::local_name(quick.name) != "c") continue;
        } else {
          ctag = tree.read_tag(c);
          if (!ctag || ctag->local_name() != "c") continue;
          r_text = ctag->attr("r");
          t_text = ctag->attr("t");
          r_attr = r_text;
          t_attr = t_text;
        }
        // Checked before each insert, against the number of distinct addresses stored so far.
        if (sh.cells.size() >= max_cells_per_sheet)
          return std::unexpected(SmlError::too_large("cells in one sheet", max_cells_per_sheet, max_cells_per_sheet + 1));
        CellAddr a;
        // An `r` may name another row; the cell is stored under that address, and one that does
        // not parse is dropped.
        if (r_attr) {
          auto parsed = CellAddr::from_a1(*r_attr);
          if (!parsed) continue;
          a = *parsed;
        } else {
          if (next_col >= addr::max_cols) continue;
          a = CellAddr{row, next_col};
        }
        Cell cell;
        if (quick.ok)
          cell.style = s_attr ? kivo_xmltree::tree::u32_or(*s_attr, 0, 0, 2147483647) : 0;
        else
          cell.style = ctag->attr_u32_or("s", 0, 0, 2147483647).value_or(0);
        const std::string_view type = t_attr.value_or("n");
        if (auto f = read_formula(c)) cell.formula = std::move(*f);
        cell.value = read_value(c, type);
        // The source element lets regen copy the cell back byte for byte.
        cell.source = c;
        // A later cell at the same address replaces the earlier one.
        sh.cells.insert_or_assign(a, std::move(cell));
        // An explicit `r` resets the implicit column: after r="C4", the next cell without r lands
        // in column D of this row.
        next_col = a.col + 1;
      }
      next_row = row + 1;
    }
    return {};
  }

};

// Parse errors and a missing root are returned; without sheetData the sheet has no cells and no
// sheet_data.
std::expected<Sheet, SmlError> Sheet::parse(std::string name, std::string path, std::string bytes, StringPool& pool) {
  auto tree = read::parse_part(std::move(bytes), path);
  if (!tree) return std::unexpected(tree.error());
  if (!tree->root()) return std::unexpected(SmlError(SmlError::Xml{path, "worksheet part has no root element"}));
  Sheet sh;
  sh.name = std::move(name);
  sh.path = std::move(path);
  sh.tree = std::move(*tree);
  const XmlTree& t = sh.tree;
  const NodeId root = *t.root();

  if (auto d = read::first_child_named(t, root, "dimension")) {
    if (auto tag = t.read_tag(*d)) sh.dimension = tag->attr("ref");
  }
  if (auto f = read::first_child_named(t, root, "sheetFormatPr")) {
    if (auto tag = t.read_tag(*f)) {
      sh.default_col_width = f32_attr(*tag, "defaultColWidth", 0.0f, 255.0f);
      if (auto b = tag->attr_u32_or("baseColWidth", 0, 0, 255); b && *b != 0) sh.base_col_width = b;
      sh.default_row_height = f32_attr(*tag, "defaultRowHeight", 0.0f, 409.0f);
      sh.custom_height = tag->attr_bool("customHeight").value_or(false);
      sh.zero_height = tag->attr_bool("zeroHeight").value_or(false);
    }
  }
  for (NodeId cols : read::children_named(t, root, "cols")) {
    for (NodeId col : read::children_named(t, cols, "col")) {
      auto tag = t.read_tag(col);
      if (!tag) continue;
      auto mn = tag->attr_u32_or("min", 0, 0, addr::max_cols);
      auto mx = tag->attr_u32_or("max", 0, 0, addr::max_cols);
      // min and max are 1-based and stored 0-based, e.g. min 2, max 4 gives columns 1 to 3; zero
      // or reversed bounds are skipped.
      if (!mn || !mx || *mn < 1 || *mn > *mx) continue;
      ColProps p;
      p.first = *mn - 1;
      p.last = *mx - 1;
      p.width = f32_attr(*tag, "width", 0.0f, 255.0f);
      p.hidden = tag->attr_bool("hidden").value_or(false);
      p.style = tag->attr_u32_or("style", 0, 0, 2147483647);
      sh.cols.push_back(p);
    }
  }
  for (NodeId mcs : read::children_named(t, root, "mergeCells")) {
    for (NodeId mc : read::children_named(t, mcs, "mergeCell")) {
      auto tag = t.read_tag(mc);
      if (!tag) continue;
      if (auto ref = tag->attr("ref")) {
        if (auto r = parse_range(*ref)) sh.merges.push_back(*r);
      }
    }
  }
  if (auto views = read::first_child_named(t, root, "sheetViews")) {
    if (auto view = read::first_child_named(t, *views, "sheetView")) {
      if (auto tag = t.read_tag(*view)) {
        if (auto g = tag->attr("showGridLines")) {
          // Only "0" or "false" in any case turns grid lines off.
          if (*g == "0" || kivo::ascii_iequals(*g, "false")) sh.show_grid_lines = false;
        }
      }
      if (auto pane = read::first_child_named(t, *view, "pane")) {
        if (auto tag = t.read_tag(*pane)) {
          Pane p;
          p.x_split = f32_attr(*tag, "xSplit", 0.0f, 16384.0f).value_or(0.0);
          p.y_split = f32_attr(*tag, "ySplit", 0.0f, 1048576.0f).value_or(0.0);
          if (auto tl = tag->attr("topLeftCell")) p.top_left = CellAddr::from_a1(*tl);
          if (auto st = tag->attr("state")) p.state = std::move(*st);
          sh.pane = std::move(p);
        }
      }
    }
  }
  auto sd = read::first_child_named(t, root, "sheetData");
  if (!sd) return sh;
  sh.sheet_data = sd;
  if (auto tag = t.read_tag(*sd)) {
    const std::string& n = tag->name;
    const auto colon = n.find(':');
    // The prefix, colon included, is reused for every element regen writes inside sheetData.
    if (colon != std::string::npos && colon > 0) sh.prefix = n.substr(0, colon + 1);
  }
  SheetReader reader{sh, pool};
  if (auto ok = reader.read_rows(*sd); !ok) return std::unexpected(ok.error());
  return sh;
}

// Rows come from the first and last cells in map order, columns from a scan of all cells: cells at
// B2 and A5 give A2:B5.
std::optional<CellRange> Sheet::used_range() const {
  if (cells.empty()) return std::nullopt;
  std::uint32_t lo = UINT32_MAX, hi = 0;
  for (const auto& [a, c] : cells) {
    lo = std::min(lo, a.col);
    hi = std::max(hi, a.col);
  }
  return CellRange{CellAddr{cells.begin()->first.row, lo}, CellAddr{cells.rbegin()->first.row, hi}};
}

const Cell* Sheet::cell(std::uint32_t row, std::uint32_t col) const {
  auto it = cells.find(CellAddr{row, col});
  return it == cells.end() ? nullptr : &it->second;
}

// dirty_cells counts stored cells without a source element: it rises when one is stored and falls
// when one is replaced or removed, so a new cell over another new cell leaves it unchanged. Every
// call, even one that removes nothing, records the address in touched and returns the previous
// cell.
std::optional<Cell> Sheet::put(std::uint32_t row, std::uint32_t col, std::optional<Cell> cell) {
  const CellAddr a{row, col};
  std::optional<Cell> old;
  auto it = cells.find(a);
  if (it != cells.end()) {
    old = std::move(it->second);
  }
  if (cell) {
    if (!cell->source) ++dirty_cells;
    if (it != cells.end())
      it->second = std::move(*cell);
    else
      cells.emplace(a, std::move(*cell));
  } else if (it != cells.end()) {
    cells.erase(it);
  }
  if (old && !old->source) --dirty_cells;
  touched.insert(a);
  return old;
}

}  // namespace kivo_sml::sheet
