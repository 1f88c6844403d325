// The editable style sheet: reading the part and the additions the core makes.
#include "kivo_doc/styles.h"

#include <algorithm>

#include "kivo_text/utf8.h"
#include "kivo_xmltree/tag.h"

namespace kivo_doc::styles {

namespace {

/// ST_OnOff as the style sheet reads "default": only false, off and 0 are off.
bool on(std::string_view v) { return v != "false" && v != "off" && v != "0"; }

/// The text before the first colon of the root's qualified name; empty without one.
std::string root_prefix(std::string_view start_tag) {
  // The leading '<' is dropped so the qualified name starts at the first byte. For "<w:styles
  // xmlns:w=…>" the name is "w:styles", cut at the first white space, slash or '>'.
  if (!start_tag.empty() && start_tag.front() == '<') start_tag.remove_prefix(1);
  const auto end = start_tag.find_first_of("\t\n\f\r />");
  const std::string_view name = start_tag.substr(0, end);
  const auto colon = name.find(':');
  if (colon == std::string_view::npos) return {};
  std::string out;
  // The prefix is rebuilt one code point at a time, so invalid UTF-8 in it comes out as
  // replacement characters and never as raw bytes; "w" stays "w".
  for (std::string_view rest = name.substr(0, colon); !rest.empty();) {
    const auto d = kivo_text::utf8::decode(rest);  // invalid sequences read as U+FFFD
    kivo_text::utf8::append(out, d.cp);
    rest.remove_prefix(d.len);
  }
  return out;
}

}  // namespace

std::expected<std::optional<StylesPart>, kivo_xmltree::XmlError> StylesPart::parse(std::string bytes) {
  auto tree = kivo_xmltree::XmlTree::parse(std::move(bytes));
  if (!tree) return std::unexpected(tree.error());
  const auto root = tree->root();
  // A missing or self-closed root gives an empty optional, not an error. The bytes parsed, but
  // there is no sheet to edit; only a parse failure becomes an error.
  if (!root || !tree->elem(*root).end) return std::optional<StylesPart>();
  const auto root_tag = tree->read_tag(*root);
  if (!root_tag || root_tag->local_name() != "styles") return std::optional<StylesPart>();
  std::string prefix = root_prefix(tree->start_tag_bytes(*root));
  // An unprefixed root also counts as unusable, since every generated element and attribute takes
  // this prefix.
  if (prefix.empty()) return std::optional<StylesPart>();

  StylesPart part;
  part.m_prefix = std::move(prefix);
  part.m_root = *root;
  // Only direct children of the root are scanned. A style without a styleId is skipped, and
  // duplicate ids collapse into one entry of the set.
  for (const auto& child : tree->children(*root)) {
    if (!child.is_elem()) continue;
    const auto tag = tree->read_tag(child.node());
    if (!tag || tag->local_name() != "style") continue;
    auto id = tag->attr("styleId");
    if (!id) continue;
    const auto type = tag->attr("type");
    const auto def = tag->attr("default");
    // A table style counts as default unless its default attribute is false, off or 0; an absent
    // attribute leaves the flag unset.
    if (type == "table" && def && on(*def)) part.m_has_default_table = true;
    part.m_ids.insert(std::move(*id));
  }
  // The tree is moved into the part only after the scan, because the loop reads through it.
  part.m_tree = std::move(*tree);
  return std::optional<StylesPart>(std::move(part));
}

bool StylesPart::has(std::string_view id) const {
  if (m_ids.contains(std::string(id))) return true;
  // Ids added since parsing count as present, so a second call to ensure_table_normal finds its
  // own earlier addition.
  return std::any_of(m_state.added.begin(), m_state.added.end(), [&](const auto& a) { return a.first == id; });
}

void StylesPart::ensure_table_normal() {
  // Nothing is added when the sheet has a default table style or already holds TableNormal, so
  // repeated calls add it at most once.
  if (m_has_default_table || has("TableNormal")) return;
  // Element and attribute names take the root's prefix: <p:local p:a="v" …>.
  std::string xml;
  auto open = [&](std::string_view local) {
    xml.append("<").append(m_prefix).append(":").append(local);
  };
  auto attr = [&](std::string_view name, std::string_view value) {
    xml.append(" ").append(m_prefix).append(":").append(name).append("=\"").append(value).append("\"");
  };
  auto close = [&](std::string_view local) { xml.append("</").append(m_prefix).append(":").append(local).append(">"); };
  auto leaf_val = [&](std::string_view local, std::string_view val) {
    open(local);
    if (!val.empty()) attr("val", val);
    xml.append("/>");
  };
  auto measure = [&](std::string_view local, std::string_view w) {
    open(local);
    attr("w", w);
    attr("type", "dxa");
    xml.append("/>");
  };
  open("style");
  attr("type", "table");
  attr("default", "1");
  attr("styleId", "TableNormal");
  xml.append(">");
  leaf_val("name", "Normal Table");
  leaf_val("uiPriority", "99");
  leaf_val("semiHidden", "");
  leaf_val("unhideWhenUsed", "");
  open("tblPr");
  xml.append(">");
  measure("tblInd", "0");
  open("tblCellMar");
  xml.append(">");
  measure("top", "0");
  measure("left", "108");
  measure("bottom", "0");
  measure("right", "108");
  close("tblCellMar");
  close("tblPr");
  close("style");
  // The definition is only recorded here; it reaches the bytes when the sheet is written.
  m_state.added.emplace_back("TableNormal", std::move(xml));
}

}  // namespace kivo_doc::styles
