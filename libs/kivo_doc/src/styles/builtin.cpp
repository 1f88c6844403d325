// Built-in style definitions made on demand: heading styles of every level with
// their linked character styles, the default character style and the default
// table style, written in the style sheet's own prefix.
#include <array>

#include "kivo_doc/defaults.h"
#include "kivo_doc/styles.h"
#include "kivo_xmltree/writer.h"

namespace kivo_doc::styles {

namespace {

/// Writes generated elements: every element and attribute name takes the prefix,
/// no white space between elements, attribute values escaped.
class Xml {
public:
  // The prefix is held as a view, so the string it points at must outlive the writer; heading_defs
  // passes the sheet's own m_prefix.
  explicit Xml(std::string_view prefix) : m_prefix(prefix) {}

  /// "<p:name" — follow with attr() calls and then open_end(), or leaf_end().
  Xml& start(std::string_view local) {
    // The start tag is left open. Callers must finish it with open_end() or leaf_end() after any
    // attr() calls.
    m_out.append("<").append(m_prefix).append(":").append(local);
    return *this;
  }
  Xml& attr(std::string_view local, std::string_view value) {
    m_out.append(" ").append(m_prefix).append(":").append(local).append("=\"");
    // Only attribute values are escaped; the prefix, local names and raw() bytes are written as
    // given.
    kivo_xmltree::writer::esc_attr(value, m_out);
    m_out.append("\"");
    return *this;
  }
  void open_end() { m_out.append(">"); }
  void leaf_end() { m_out.append("/>"); }
  void close(std::string_view local) { m_out.append("</").append(m_prefix).append(":").append(local).append(">"); }
  /// <p:local p:val="value"/>
  void val_leaf(std::string_view local, std::string_view value) { start(local).attr("val", value).leaf_end(); }
  /// <p:local/>
  void bare_leaf(std::string_view local) { start(local).leaf_end(); }
  void raw(std::string_view bytes) { m_out.append(bytes); }

  // The buffer is moved out, so each writer yields one fragment and is not reused afterwards.
  std::string take() { return std::move(m_out); }

private:
  std::string_view m_prefix;
  std::string m_out;
};

/// The built-in look of one heading level; levels outside 1..5 use the last entry.
struct HeadingLook {
  std::string_view color;
  std::string_view shade;
  // An empty size writes no sz at all, and the sheet's defaults decide.
  std::optional<std::uint32_t> size;  // half-points
  std::string_view space_before;      // twips
  bool italic;
};

const HeadingLook& look_of(std::uint8_t level) {
  static constexpr std::array<HeadingLook, 6> kLooks = {{
      {"2F5496", "BF", 32, "240", false},
      {"2F5496", "BF", 26, "40", false},
      {"1F3763", "7F", 24, "40", false},
      {"2F5496", "BF", std::nullopt, "40", true},
      {"2F5496", "BF", std::nullopt, "40", false},
      {"1F3763", "7F", std::nullopt, "40", false},
  }};
  // Level 1 reads index 0 and level 5 reads index 4. Level 0, 6 or anything above all read index
  // 5, the sixth entry.
  return kLooks[level >= 1 && level <= 5 ? level - 1 : 5];
}

/// The run properties both heading styles of a level share.
std::string heading_rpr(std::string_view prefix, std::uint8_t level, std::optional<std::uint32_t> body_size,
                        const defaults::HeadingFmt* fmt) {
  const auto& look = look_of(level);
  Xml x(prefix);
  x.start("rPr").open_end();
  // A font given in fmt fills all four script slots; without one the theme's major fonts are
  // referenced instead.
  if (fmt && fmt->font) {
    x.start("rFonts").attr("ascii", *fmt->font).attr("eastAsia", *fmt->font).attr("hAnsi", *fmt->font)
        .attr("cs", *fmt->font).leaf_end();
  } else {
    x.start("rFonts").attr("asciiTheme", "majorHAnsi").attr("eastAsiaTheme", "majorEastAsia")
        .attr("hAnsiTheme", "majorHAnsi").attr("cstheme", "majorBidi").leaf_end();
  }
  // Italic run properties are written for level 4 only.
  if (level == 4) {
    x.bare_leaf("i");
    x.bare_leaf("iCs");
  }
  if (fmt && fmt->color) {
    x.val_leaf("color", *fmt->color);
  } else {
    x.start("color").attr("val", look.color).attr("themeColor", "accent1").attr("themeShade", look.shade).leaf_end();
  }
  // A size from fmt always wins. Otherwise the look's size is written only when it differs from
  // the body size. Level 2 has 26: a body size of 26 writes no sz, while 22 or no body size writes
  // sz and szCs of 26. Levels 4 and up write none without fmt.
  std::optional<std::uint32_t> size;
  if (fmt && fmt->size)
    size = fmt->size;
  else if (look.size && (!body_size || *body_size != *look.size))
    size = look.size;
  if (size) {
    x.val_leaf("sz", std::to_string(*size));
    x.val_leaf("szCs", std::to_string(*size));
  }
  x.close("rPr");
  return x.take();
}

}  // namespace

std::vector<StyleDef> StylesPart::heading_defs(std::uint8_t level, std::optional<std::uint32_t> body_size,
                                               const defaults::HeadingFmt* fmt) const {
  // Level 3 gives the ids Heading3 and Heading3Char, each naming the other in its link element.
  const std::string n = std::to_string(level);
  const std::string para_id = "Heading" + n;
  const std::string char_id = para_id + "Char";
  // The heading is based on, and followed by, the sheet's default paragraph style, or "Normal"
  // when the sheet names none.
  const std::string base = m_default_para.value_or("Normal");
  const std::string rpr = heading_rpr(m_prefix, level, body_size, fmt);
  std::vector<StyleDef> out;

  Xml p(m_prefix);
  p.start("style").attr("type", "paragraph").attr("styleId", para_id).open_end();
  p.val_leaf("name", "heading " + n);
  p.val_leaf("basedOn", base);
  p.val_leaf("next", base);
  p.val_leaf("link", char_id);
  p.val_leaf("uiPriority", "9");
  // Only the level 1 heading is written without unhideWhenUsed.
  if (level != 1) p.bare_leaf("unhideWhenUsed");
  p.bare_leaf("qFormat");
  p.start("pPr").open_end();
  p.bare_leaf("keepNext");
  p.bare_leaf("keepLines");
  p.start("spacing").attr("before", look_of(level).space_before).leaf_end();
  // outlineLvl counts from zero: level 1 writes 0 and level 3 writes 2.
  p.val_leaf("outlineLvl", std::to_string(level - 1));
  p.close("pPr");
  // The same rPr bytes, built once, go into both the paragraph and the character style of the
  // level.
  p.raw(rpr);
  p.close("style");
  out.emplace_back(para_id, p.take());

  // A sheet that names its default character style otherwise keeps it: a second
  // default would leave the choice between them to the reader.
  std::string char_base = m_default_char.value_or("DefaultParagraphFont");
  // DefaultParagraphFont is added only when the sheet names no default character style and has no
  // style with that id yet. It then sits between the two heading styles in the returned list.
  if (!m_default_char && !has("DefaultParagraphFont")) {
    Xml d(m_prefix);
    d.start("style").attr("type", "character").attr("default", "1").attr("styleId", "DefaultParagraphFont").open_end();
    d.val_leaf("name", "Default Paragraph Font");
    d.val_leaf("uiPriority", "1");
    d.bare_leaf("semiHidden");
    d.bare_leaf("unhideWhenUsed");
    d.close("style");
    out.emplace_back("DefaultParagraphFont", d.take());
  }

  Xml c(m_prefix);
  c.start("style").attr("type", "character").attr("customStyle", "1").attr("styleId", char_id).open_end();
  c.val_leaf("name", "Heading " + n + " Char");
  c.val_leaf("basedOn", char_base);
  c.val_leaf("link", para_id);
  c.val_leaf("uiPriority", "9");
  c.raw(rpr);
  c.close("style");
  out.emplace_back(char_id, c.take());
  // Nothing is added to the sheet here; the method is const and returns the definitions in order
  // for the caller to add.
  return out;
}

// This uses the same guard as before, so at most one TableNormal is added. Values pass through the
// writer's attribute escaping.
void StylesPart::ensure_table_normal() {
  if (m_has_default_table || has("TableNormal")) return;
  Xml x(m_prefix);
  auto measure = [&](std::string_view local, std::string_view w) { x.start(local).attr("w", w).attr("type", "dxa").leaf_end(); };
  x.start("style").attr("type", "table").attr("default", "1").attr("styleId", "TableNormal").open_end();
  x.val_leaf("name", "Normal Table");
  x.val_leaf("uiPriority", "99");
  x.bare_leaf("semiHidden");
  x.bare_leaf("unhideWhenUsed");
  x.start("tblPr").open_end();
  measure("tblInd", "0");
  x.start("tblCellMar").open_end();
  measure("top", "0");
  measure("left", "108");
  measure("bottom", "0");
  measure("right", "108");
  x.close("tblCellMar");
  x.close("tblPr");
  x.close("style");
  // The definition is only recorded; it is spliced in after the root's existing children when the
  // sheet is written.
  m_state.added.emplace_back("TableNormal", x.take());
}

}  // namespace kivo_doc::styles
