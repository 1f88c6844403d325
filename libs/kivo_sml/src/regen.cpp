/*
 * Rebuilds a worksheet's sheetData element from the in-memory cell map and splices it into the
 * otherwise unchanged parsed tree. sheet_xml merges the rows that hold cells with the row elements
 * read from the source. Original row and cell elements are copied byte for byte where their
 * position still reads the same, and get an `r` attribute inserted where an implicit position
 * would now be read differently. Cells without a source element are written fresh by
 * write_new_cell, which uses the string pool to choose between a shared-string index and inline
 * text.
 */
#include "kivo_sml/regen.h"

#include <vector>

#include "kivo_sml/num.h"
#include "kivo_sml/read.h"
#include "text_util.h"
#include "unicode.h"

namespace kivo_sml::regen {

using kivo_xmltree::NodeId;
using kivo_xmltree::XmlTree;

// Only &, <, > and CR are replaced and quotes stay as they are, so the result belongs in element
// content, not in attribute values.
std::string escape_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '\r':
        // Written raw, a CR would read back as a line feed.
        out += "&#13;";
        break;
      default:
        out.push_back(c);
    }
  }
  return out;
}

// The prefix must already carry its colon, e.g. "x:" gives "</x:v>"; an empty prefix writes an
// unprefixed tag.
void close_tag(std::string_view prefix, std::string_view name, std::string& out) {
  out += "</";
  out += prefix;
  out += name;
  out.push_back('>');
}

void write_v(std::string_view prefix, std::string_view text, std::string& out) {
  out.push_back('<');
  out += prefix;
  out += "v>";
  out += text;
  close_tag(prefix, "v", out);
}

namespace {

// The value goes between double quotes unescaped, so callers pass escape_attr output or text that
// cannot hold a quote, such as numbers and A1 addresses.
void attr(std::string& out, std::string_view name, std::string_view value) {
  out.push_back(' ');
  out += name;
  out += "=\"";
  out += value;
  out.push_back('"');
}

// Any `r` attribute counts, whatever its value; an unreadable tag counts as having none.
bool has_r(const XmlTree& tree, NodeId id) {
  auto tag = tree.read_tag(id);
  return tag && tag->attr_raw("r").has_value();
}

// An open start tag: a closing "/>" becomes ">".
void write_open(std::string_view start_tag, std::string& out) {
  // e.g. `<x:row r="3"/>` becomes `<x:row r="3">`, and the caller must then write the matching end
  // tag.
  if (start_tag.ends_with("/>")) {
    out.append(start_tag.substr(0, start_tag.size() - 2));
    out.push_back('>');
  } else {
    out.append(start_tag);
  }
}

// Style 0 is left out, and an empty value with no formula gives a self-closing element; otherwise
// the formula `f` comes before the value `v` or inline `is`.
void write_new_cell(const CellAddr& a, const Cell& cell, const std::string& p, const StringPool& pool,
                    std::string& out) {
  using CV = CellValue;
  out.push_back('<');
  out += p;
  out.push_back('c');
  attr(out, "r", a.to_a1());
  if (cell.style != 0) attr(out, "s", std::to_string(cell.style));
  switch (cell.value.kind()) {
    case CV::Kind::SharedString:
      // Indexes below count_after_sst refer to the shared string table read from the package and
      // are written as t="s"; later entries exist only in the pool, so the text goes inline. With
      // count_after_sst 10, index 12 gives t="inlineStr".
      attr(out, "t", cell.value.get<CV::SharedString>()->index < pool.count_after_sst ? "s" : "inlineStr");
      break;
    case CV::Kind::Bool:
      attr(out, "t", "b");
      break;
    case CV::Kind::Error:
      attr(out, "t", "e");
      break;
    default:
      break;
  }
  if (cell.value.is_empty() && !cell.formula) {
    out += "/>";
    return;
  }
  out.push_back('>');
  if (const Formula* f = cell.formula.get()) {
    out.push_back('<');
    out += p;
    out.push_back('f');
    switch (f->kind.kind()) {
      case FormulaKind::Kind::Normal:
        break;
      case FormulaKind::Kind::Shared: {
        const auto* s = f->kind.get<FormulaKind::Shared>();
        attr(out, "t", "shared");
        if (s->ref) attr(out, "ref", kivo_xmltree::tree::escape_attr(*s->ref));
        attr(out, "si", std::to_string(s->si));
        break;
      }
      case FormulaKind::Kind::Array: {
        const auto* s = f->kind.get<FormulaKind::Array>();
        attr(out, "t", "array");
        if (s->ref) attr(out, "ref", kivo_xmltree::tree::escape_attr(*s->ref));
        break;
      }
      case FormulaKind::Kind::Other:
        attr(out, "t", kivo_xmltree::tree::escape_attr(f->kind.get<FormulaKind::Other>()->text));
        break;
    }
    // A formula with empty text gets a self-closing f element that keeps only its attributes.
    if (f->text.empty()) {
      out += "/>";
    } else {
      out.push_back('>');
      out += escape_text(f->text);
      close_tag(p, "f", out);
    }
  }
  switch (cell.value.kind()) {
    case CV::Kind::Empty:
      break;
    case CV::Kind::SharedString: {
      const std::uint32_t i = cell.value.get<CV::SharedString>()->index;
      if (i < pool.count_after_sst) {
        write_v(p, std::to_string(i), out);
        break;
      }
      const std::string* s = pool.get(i);
      // A pool index with no string behind it is written as this marker text instead.
      const std::string_view text = s ? std::string_view(*s) : std::string_view("#KIVO_POOL_MISS");
      out.push_back('<');
      out += p;
      out += "is><";
      out += p;
      out.push_back('t');
      // Leading or trailing whitespace needs xml:space="preserve" so readers keep it.
      if (!text.empty() && (uni::leading_space_bytes(text) > 0 || uni::trailing_space_bytes(text) > 0))
        attr(out, "xml:space", "preserve");
      out.push_back('>');
      out += escape_text(text);
      close_tag(p, "t", out);
      close_tag(p, "is", out);
      break;
    }
    case CV::Kind::Bool:
      write_v(p, cell.value.get<CV::Bool>()->value ? "1" : "0", out);
      break;
    case CV::Kind::Error:
      write_v(p, escape_text(cell.value.get<CV::Error>()->text), out);
      break;
    case CV::Kind::Number:
      write_v(p, num::format_stored(cell.value.get<CV::Number>()->value), out);
      break;
  }
  close_tag(p, "c", out);
}

// Writes an element whose start tag is replaced; its content and end tag are copied.
void write_with_start(const XmlTree& tree, NodeId id, std::string_view start, std::string& out) {
  // Children and the end tag come from the tree unchanged, so start must keep the original's open
  // or self-closing form.
  out += start;
  for (const auto& ch : tree.children(id)) tree.write_child(ch, out, kivo_xmltree::NodeLookup::none());
  if (const auto& end = tree.elem(id).end) out += tree.tag_bytes(*end);
}

}  // namespace

std::string sheet_xml(const Sheet& sheet, const StringPool& pool) {
  const XmlTree& tree = sheet.tree;
  // Without a sheetData element there is nothing to regenerate and the part is serialized as
  // parsed.
  if (!sheet.sheet_data) return tree.serialize();
  const std::string& p = sheet.prefix;

  // Every row index to write: those holding cells plus those with a source row element, sorted and
  // deduplicated, so empty source rows survive and new rows land in order. The cell map is walked
  // in address order, so a row's consecutive cells add it only once.
  std::vector<std::uint32_t> rows;
  rows.reserve(sheet.row_elems.size() + 16);
  {
    std::uint32_t last = UINT32_MAX;
    for (const auto& [a, c] : sheet.cells) {
      if (a.row != last) rows.push_back(a.row);
      last = a.row;
    }
    for (const auto& [r, id] : sheet.row_elems) rows.push_back(r);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  }

  std::string out;
  out.reserve(4096);
  out.push_back('<');
  out += p;
  out += "sheetData>";

  std::optional<std::uint32_t> prev_row;
  auto cell_it = sheet.cells.begin();
  for (const std::uint32_t row : rows) {
    while (cell_it != sheet.cells.end() && cell_it->first.row < row) ++cell_it;
    const bool has_cells = cell_it != sheet.cells.end() && cell_it->first.row == row;
    const auto elem = sheet.row_elems.find(row);
    // A row element without `r` takes the index after the row written before it.
    const bool implicit_ok = prev_row ? *prev_row + 1 == row : row == 0;
    std::string start;
    if (elem != sheet.row_elems.end()) {
      const std::string_view src = tree.start_tag_bytes(elem->second);
      // Example: previous row index 4 and this row 7; a source row without `r` would read back as
      // index 5, so r="8" is inserted.
      start = (has_r(tree, elem->second) || implicit_ok) ? std::string(src) : text::insert_attr(src, "r", std::to_string(row + 1));
    }

    // A row without cells can only have come from row_elems, so elem is valid here.
    if (!has_cells) {
      const NodeId id = elem->second;
      bool holds_cells = false;
      for (const auto& ch : tree.children(id))
        if (ch.is_elem() && read::is_named(tree, ch.node(), "c")) holds_cells = true;
      if (!holds_cells) {
        if (start == tree.start_tag_bytes(id))
          tree.write_child(kivo_xmltree::Child::elem(id), out, kivo_xmltree::NodeLookup::none());
        else
          write_with_start(tree, id, start, out);
      } else {
        // Every `c` of this element was read into another row (its own `r` said so)
        // or replaced by a later cell of the same address: copying it would write
        // those cells twice.
        write_open(start, out);
        for (const auto& ch : tree.children(id))
          if (ch.is_elem() && !read::is_named(tree, ch.node(), "c"))
            tree.write_child(ch, out, kivo_xmltree::NodeLookup::none());
        close_tag(p, "row", out);
      }
      prev_row = row;
      continue;
    }

    if (elem != sheet.row_elems.end()) {
      write_open(start, out);
    } else {
      out.push_back('<');
      out += p;
      out += "row";
      attr(out, "r", std::to_string(row + 1));
      out.push_back('>');
    }
    // The column the reader would give the next cell without `r`: one past the previous cell of
    // this row, starting at 0.
    std::uint32_t expected_col = 0;
    for (; cell_it != sheet.cells.end() && cell_it->first.row == row; ++cell_it) {
      const CellAddr& a = cell_it->first;
      const Cell& cell = cell_it->second;
      // Cells without a source element are written from their values. Source elements are copied
      // as they are when an `r` pins them or when their column equals the implicit one, e.g. a
      // source cell at column 2 right after one at column 1.
      if (!cell.source) {
        write_new_cell(a, cell, p, pool, out);
      } else if (has_r(tree, *cell.source) || a.col == expected_col) {
        tree.write_child(kivo_xmltree::Child::elem(*cell.source), out, kivo_xmltree::NodeLookup::none());
      } else {
        // A cell without `r` is placed after its left neighbour: here it would land
        // elsewhere, so it gets its address written.
        write_with_start(tree, *cell.source, text::insert_attr(tree.start_tag_bytes(*cell.source), "r", a.to_a1()), out);
      }
      expected_col = a.col + 1;
    }
    close_tag(p, "row", out);
    prev_row = row;
  }
  close_tag(p, "sheetData", out);

  // Only the sheetData node is replaced; the rest of the worksheet keeps its source bytes.
  kivo_xmltree::PatchMap patches;
  patches.emplace(*sheet.sheet_data, std::move(out));
  return tree.serialize_patched(patches);
}

}  // namespace kivo_sml::regen
