/*
 * Reads a workbook's style part from an XML tree into a StyleTable and answers per-cell style
 * questions from it. StyleTable::read walks the numFmts, fonts, borders and cellXfs lists under
 * the root. Fonts, borders and cell formats are stored in vectors in document order, so a cell's
 * style number indexes cell_xfs, and that xf's font_id and border_id index fonts and borders.
 * Colors come from read_color, which resolves rgb, theme or indexed attributes against the palette
 * and the workbook theme. Lookups such as font_for_cell fall back to a default when an index is
 * out of range instead of failing.
 */
#include "kivo_sml/styles.h"

#include <algorithm>
#include <cmath>

#include "kivo_base/ascii.h"
#include "kivo_sml/read.h"

namespace kivo_sml::styles {

using kivo_xmltree::NodeId;
using kivo_xmltree::XmlTree;

namespace font {

namespace {

// ECMA-376 Part 1, 18.8.27: the default indexed colour palette.
constexpr std::uint32_t palette[64] = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,  //
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,  //
    0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080,  //
    0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF,  //
    0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF,  //
    0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,  //
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696,  //
    0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333,  //
};

// A pair of hexadecimal digits, or "+" followed by one digit.
std::optional<std::uint8_t> hex_pair(char a, char b) {
  // A leading "+" takes a single digit as the whole value, so "+7" gives 7. Otherwise two hex
  // digits combine high digit first, so "1F" gives 1*16+15 = 31. A negative digit value rejects
  // the pair.
  if (a == '+') {
    const int d = kivo::hex_digit_value(b);
    if (d < 0) return std::nullopt;
    return static_cast<std::uint8_t>(d);
  }
  const int h = kivo::hex_digit_value(a), l = kivo::hex_digit_value(b);
  if (h < 0 || l < 0) return std::nullopt;
  return static_cast<std::uint8_t>(h * 16 + l);
}

std::optional<Rgb> parse_rgb_attr(std::string_view v) {
  // Any byte at or above 0x80 rejects the value before the length check, so a multi-byte UTF-8
  // character can never be split across the hex pairs below.
  for (char c : v)
    if (static_cast<unsigned char>(c) >= 0x80) return std::nullopt;
  // Eight characters drop their first two and keep the last six, so "FF336699" reads as 0x33,
  // 0x66, 0x99. Any length other than 6 or 8 is rejected.
  if (v.size() == 8)
    v.remove_prefix(2);
  else if (v.size() != 6)
    return std::nullopt;
  auto r = hex_pair(v[0], v[1]), g = hex_pair(v[2], v[3]), b = hex_pair(v[4], v[5]);
  if (!r || !g || !b) return std::nullopt;
  return Rgb{*r, *g, *b};
}

}  // namespace

// Only indexes 0 to 63 read the palette. Each entry packs red in bits 16 to 23, green in 8 to 15
// and blue in 0 to 7, and each cast keeps the low byte of its shift.
std::optional<Rgb> indexed_color(std::uint32_t index) {
  if (index >= 64) return std::nullopt;
  const std::uint32_t v = palette[index];
  return Rgb{static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
}

// Attributes are tried in a fixed order. A well-formed rgb wins, and a malformed rgb falls through
// to theme and then to indexed. An unreadable tag, or an element with none of these attributes,
// gives no color.
std::optional<Rgb> read_color(const XmlTree& tree, NodeId elem, const theme::WorkbookTheme& theme) {
  auto tag = tree.read_tag(elem);
  if (!tag) return std::nullopt;
  if (auto rgb = tag->attr("rgb")) {
    if (auto c = parse_rgb_attr(*rgb)) return c;
  }
  if (auto th = tag->attr("theme")) {
    double tint = 0.0;
    // tint stays 0 unless the attribute reads as a number within -1 to 1.
    if (auto t = tag->attr_f32_in("tint", -1.0f, 1.0f)) tint = *t;
    // A non-numeric theme index becomes UINT32_MAX and is handed to theme.color as it is.
    const std::uint32_t index = kivo_xmltree::tree::u32_or(*th, UINT32_MAX, 0, UINT32_MAX);
    return theme.color(index, tint);
  }
  if (auto ix = tag->attr("indexed")) {
    // A non-numeric indexed value becomes UINT32_MAX, which indexed_color rejects as out of range.
    const std::uint32_t index = kivo_xmltree::tree::u32_or(*ix, UINT32_MAX, 0, UINT32_MAX);
    return indexed_color(index);
  }
  return std::nullopt;
}

}  // namespace font

namespace border {

// Matching is exact and case-sensitive. Any other value, "none" included, gives nullopt, which
// edge() then treats as no edge.
std::optional<BorderStyle> parse_border_style(std::string_view t) {
  static constexpr std::pair<std::string_view, BorderStyle> names[] = {
      {"hair", BorderStyle::Hair},
      {"thin", BorderStyle::Thin},
      {"medium", BorderStyle::Medium},
      {"thick", BorderStyle::Thick},
      {"double", BorderStyle::Double},
      {"dotted", BorderStyle::Dotted},
      {"dashed", BorderStyle::Dashed},
      {"dashDot", BorderStyle::DashDot},
      {"dashDotDot", BorderStyle::DashDotDot},
      {"mediumDashed", BorderStyle::MediumDashed},
      {"mediumDashDot", BorderStyle::MediumDashDot},
      {"mediumDashDotDot", BorderStyle::MediumDashDotDot},
      {"slantDashDot", BorderStyle::SlantDashDot},
  };
  for (const auto& [n, s] : names)
    if (n == t) return s;
  return std::nullopt;
}

// An edge exists only when the named child is present and carries a recognized style. Its color is
// read from a nested color child when there is one and is left unset otherwise.
std::optional<BorderEdge> edge(const XmlTree& tree, NodeId border, std::string_view name,
                               const theme::WorkbookTheme& theme) {
  auto e = read::first_child_named(tree, border, name);
  if (!e) return std::nullopt;
  auto tag = tree.read_tag(*e);
  if (!tag) return std::nullopt;
  auto style_text = tag->attr("style");
  if (!style_text) return std::nullopt;
  auto style = parse_border_style(*style_text);
  if (!style) return std::nullopt;
  BorderEdge out;
  out.style = *style;
  if (auto c = read::first_child_named(tree, *e, "color")) out.color = font::read_color(tree, *c, theme);
  return out;
}

}  // namespace border

namespace {

struct Builtin {
  std::uint32_t id;
  std::string_view code;
};

// Built-in number formats by id, searched linearly by builtin_num_fmt. Ids missing from the list
// (5 to 8, 23 to 36, 41 to 44, and above 49) have no built-in code.
constexpr Builtin builtins[] = {
    {0, "General"},
    {1, "0"},
    {2, "0.00"},
    {3, "#,##0"},
    {4, "#,##0.00"},
    {9, "0%"},
    {10, "0.00%"},
    {11, "0.00E+00"},
    {12, "# ?/?"},
    {13, "# ?\?/??"},
    {14, "mm-dd-yy"},
    {15, "d-mmm-yy"},
    {16, "d-mmm"},
    {17, "mmm-yy"},
    {18, "h:mm AM/PM"},
    {19, "h:mm:ss AM/PM"},
    {20, "h:mm"},
    {21, "h:mm:ss"},
    {22, "m/d/yy h:mm"},
    {37, "#,##0 ;(#,##0)"},
    {38, "#,##0 ;[Red](#,##0)"},
    {39, "#,##0.00;(#,##0.00)"},
    {40, "#,##0.00;[Red](#,##0.00)"},
    {45, "mm:ss"},
    {46, "[h]:mm:ss"},
    {47, "mmss.0"},
    {48, "##0.0E+0"},
    {49, "@"},
};

// A function-local static, so the reference that normal_font and font_for_cell hand out stays
// valid for the whole program, even when the table has no fonts.
const font::FontInfo& default_font() {
  static const font::FontInfo f;
  return f;
}

// Called before each record is added, so a list holds at most max_style_records entries. The error
// reports held + 1 as the count that would have been reached.
std::expected<void, SmlError> check_limit(std::size_t held, std::string_view what) {
  if (held >= max_style_records) return std::unexpected(SmlError::too_large(what, max_style_records, held + 1));
  return {};
}

}  // namespace

std::optional<std::string_view> builtin_num_fmt(std::uint32_t id) {
  for (const auto& b : builtins)
    if (b.id == id) return b.code;
  return std::nullopt;
}

// Each list is optional and read on its own, and a tree without a root yields an empty table. Only
// passing a record limit fails the whole read; malformed records are skipped or take defaults.
std::expected<StyleTable, SmlError> StyleTable::read(const XmlTree& tree, const theme::WorkbookTheme& theme) {
  StyleTable st;
  const auto root = tree.root();
  if (!root) return st;

  if (auto list = read::first_child_named(tree, *root, "numFmts")) {
    for (NodeId n : read::children_named(tree, *list, "numFmt")) {
      // The limit counts distinct ids in the map, since a repeated id overwrites its entry rather
      // than adding one.
      if (auto ok = check_limit(st.num_fmts.size(), "numFmt records"); !ok) return std::unexpected(ok.error());
      auto tag = tree.read_tag(n);
      if (!tag) continue;
      auto id_text = tag->attr("numFmtId");
      auto code = tag->attr("formatCode");
      if (!id_text || !code) continue;
      // Not a number: passed over (a sentinel default tells it apart).
      const std::uint32_t raw = kivo_xmltree::tree::u32_or(*id_text, UINT32_MAX, 0, UINT32_MAX);
      if (raw == UINT32_MAX && *id_text != "4294967295" && *id_text != "+4294967295") continue;
      // Ids above 65535 are clamped to 65535, and a later numFmt with the same id replaces the
      // earlier code.
      st.num_fmts[std::min<std::uint32_t>(raw, 65535)] = std::move(*code);
    }
  }

  if (auto list = read::first_child_named(tree, *root, "fonts")) {
    // Every font element is pushed, even one with no readable children, so a font's position
    // matches the fontId that cellXfs uses.
    for (NodeId n : read::children_named(tree, *list, "font")) {
      if (auto ok = check_limit(st.fonts.size(), "font records"); !ok) return std::unexpected(ok.error());
      font::FontInfo f;
      if (auto e = read::first_child_named(tree, n, "name")) {
        if (auto tag = tree.read_tag(*e)) {
          // An empty name keeps FontInfo's default name.
          if (auto v = tag->attr("val"); v && !v->empty()) f.name = std::move(*v);
        }
      }
      if (auto e = read::first_child_named(tree, n, "sz")) {
        if (auto tag = tree.read_tag(*e)) {
          // Sizes outside 1 to 409 keep the default size.
          if (auto v = tag->attr_f32_in("val", 1.0f, 409.0f)) f.size = *v;
        }
      }
      // The child's presence alone turns the flag on, and a val listed in off turns it back off.
      // So <b/> is bold, <b val="0"/> is not, and <u val="double"/> is underlined.
      auto flag = [&](std::string_view child, bool& out, std::initializer_list<std::string_view> off) {
        auto e = read::first_child_named(tree, n, child);
        if (!e) return;
        out = true;
        if (auto tag = tree.read_tag(*e)) {
          if (auto v = tag->attr("val")) {
            for (auto o : off)
              if (*v == o) out = false;
          }
        }
      };
      flag("b", f.bold, {"0", "false"});
      flag("i", f.italic, {"0", "false"});
      flag("u", f.underline, {"none"});
      if (auto e = read::first_child_named(tree, n, "color")) f.color = font::read_color(tree, *e, theme);
      st.fonts.push_back(std::move(f));
    }
  }

  if (auto list = read::first_child_named(tree, *root, "borders")) {
    // One Border is stored per element, in order, so borderId indexes this vector. Edges without a
    // recognized style stay empty.
    for (NodeId n : read::children_named(tree, *list, "border")) {
      if (auto ok = check_limit(st.borders.size(), "border records"); !ok) return std::unexpected(ok.error());
      border::Border b;
      b.left = border::edge(tree, n, "left", theme);
      b.right = border::edge(tree, n, "right", theme);
      b.top = border::edge(tree, n, "top", theme);
      b.bottom = border::edge(tree, n, "bottom", theme);
      st.borders.push_back(b);
    }
  }

  if (auto list = read::first_child_named(tree, *root, "cellXfs")) {
    // An xf is pushed even when its tag cannot be read, which keeps style numbers aligned with
    // positions. Such an xf keeps CellXf's defaults.
    for (NodeId n : read::children_named(tree, *list, "xf")) {
      if (auto ok = check_limit(st.cell_xfs.size(), "cellXfs records"); !ok) return std::unexpected(ok.error());
      CellXf xf;
      if (auto tag = tree.read_tag(n)) {
        // Each numeric attribute is read with the bounds given here, and a missing value becomes
        // 0, which points at the first font or border.
        xf.num_fmt_id = tag->attr_u32_or("numFmtId", 0, 0, 65535).value_or(0);
        xf.apply_number_format = tag->attr_bool("applyNumberFormat").value_or(false);
        xf.font_id = tag->attr_u32_or("fontId", 0, 0, 200000).value_or(0);
        xf.border_id = tag->attr_u32_or("borderId", 0, 0, 200000).value_or(0);
        if (auto al = read::first_child_named(tree, n, "alignment")) {
          if (auto at = tree.read_tag(*al)) {
            if (auto h = at->attr("horizontal")) {
              // fill, justify and distributed are drawn as left-aligned and centerContinuous as
              // centered. An unknown value leaves the default.
              if (*h == "left" || *h == "fill" || *h == "justify" || *h == "distributed") xf.horizontal = HAlign::Left;
              else if (*h == "center" || *h == "centerContinuous") xf.horizontal = HAlign::Center;
              else if (*h == "right") xf.horizontal = HAlign::Right;
            }
            if (auto v = at->attr("vertical")) {
              // Only top, center and the variants mapped to top are recorded. bottom and unknown
              // values leave the default.
              if (*v == "top" || *v == "justify" || *v == "distributed") xf.vertical = VAlign::Top;
              else if (*v == "center") xf.vertical = VAlign::Center;
            }
            xf.wrap = at->attr_bool("wrapText").value_or(false);
            xf.indent = at->attr_u32_or("indent", 0, 0, 250).value_or(0);
          }
        }
      }
      st.cell_xfs.push_back(xf);
    }
  }
  return st;
}

// The first font serves as the workbook's normal font. With no fonts, the static default is used.
const font::FontInfo& StyleTable::normal_font() const { return fonts.empty() ? default_font() : fonts.front(); }

const font::FontInfo& StyleTable::font_for_cell(std::uint32_t style) const {
  if (fonts.empty()) return default_font();
  // A style number past cell_xfs, or an xf whose font_id has no font, falls back to the first font
  // rather than failing.
  if (style >= cell_xfs.size() || cell_xfs[style].font_id >= fonts.size()) return fonts.front();
  return fonts[cell_xfs[style].font_id];
}

std::optional<border::Border> StyleTable::border_for_cell(std::uint32_t style) const {
  if (style >= cell_xfs.size() || cell_xfs[style].border_id >= borders.size()) return std::nullopt;
  const border::Border& b = borders[cell_xfs[style].border_id];
  // A border with no edges at all is reported as no border, so callers need not test each edge.
  if (!b.left && !b.right && !b.top && !b.bottom) return std::nullopt;
  return b;
}

// A style number with no xf gets Bottom here, and horizontal_for_cell likewise gives General.
VAlign StyleTable::vertical_for_cell(std::uint32_t style) const {
  return style < cell_xfs.size() ? cell_xfs[style].vertical : VAlign::Bottom;
}

HAlign StyleTable::horizontal_for_cell(std::uint32_t style) const {
  return style < cell_xfs.size() ? cell_xfs[style].horizontal : HAlign::General;
}

// Workbook-defined codes take precedence, so a numFmt can replace a built-in id. Unknown ids give
// nullopt.
std::optional<std::string> StyleTable::num_fmt_code(std::uint32_t id) const {
  if (auto it = num_fmts.find(id); it != num_fmts.end()) return it->second;
  if (auto b = builtin_num_fmt(id)) return std::string(*b);
  return std::nullopt;
}

// Unlike font_for_cell, a style number past cell_xfs gives no format rather than a fallback.
std::optional<std::string> StyleTable::display_fmt_for_cell(std::uint32_t style) const {
  if (style >= cell_xfs.size()) return std::nullopt;
  const std::uint32_t id = cell_xfs[style].num_fmt_id;
  if (auto it = num_fmts.find(id); it != num_fmts.end()) return it->second;
  // Id 14, when the workbook does not define it, is shown as "d/m/yy" rather than the table's
  // "mm-dd-yy".
  if (id == 14) return std::string("d/m/yy");
  // ECMA-376 lists id 47 as "mmss.0"; spreadsheet programs show it as minutes,
  // seconds and tenths.
  if (id == 47) return std::string("mm:ss.0");
  return num_fmt_code(id);
}

}  // namespace kivo_sml::styles
