// The editable style sheet: reading the part, its lookups and readers, and writing
// it back with the changes spliced in.
#include "kivo_doc/styles.h"

#include <algorithm>
#include <cmath>

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "kivo_base/number.h"
#include "kivo_text/utf8.h"
#include "kivo_xmltree/tag.h"

namespace kivo_doc::styles {

namespace {

/// ST_OnOff as the style sheet reads "default": only false, off and 0 are off.
bool on(std::string_view v) { return v != "false" && v != "off" && v != "0"; }

/// The text before the first colon of the root's qualified name; empty without one.
std::string root_prefix(std::string_view start_tag) {
  // The qualified name ends at the first white space, slash or '>'; "<w:styles …>" gives
  // "w:styles" and the prefix "w".
  if (!start_tag.empty() && start_tag.front() == '<') start_tag.remove_prefix(1);
  const auto end = start_tag.find_first_of("\t\n\f\r />");
  const std::string_view name = start_tag.substr(0, end);
  const auto colon = name.find(':');
  if (colon == std::string_view::npos) return {};
  std::string out;
  for (std::string_view rest = name.substr(0, colon); !rest.empty();) {
    const auto d = kivo_text::utf8::decode(rest);  // invalid sequences read as U+FFFD
    kivo_text::utf8::append(out, d.cp);
    rest.remove_prefix(d.len);
  }
  return out;
}

/// The text without leading and trailing Unicode white space.
std::string_view trim_unicode_space(std::string_view s) {
  // Decodes one code point at `at`, stores its byte length in `len` for the caller to step by, and
  // asks ICU whether it is Unicode white space.
  auto is_space_at = [&](std::size_t at, std::size_t& len) {
    const auto d = kivo_text::utf8::decode(s.substr(at));
    len = d.len;
    return u_isUWhiteSpace(static_cast<UChar32>(d.cp)) != 0;
  };
  std::size_t len = 0;
  while (!s.empty() && is_space_at(0, len)) s.remove_prefix(len);
  // Walk forward to find where the trailing white space begins.
  std::size_t keep = 0;
  // UTF-8 is decoded forwards, so the trailing space is found by remembering where the last
  // non-space code point ends: "12  " keeps 2 bytes, and all-space text keeps none.
  for (std::size_t at = 0; at < s.size(); at += len)
    if (!is_space_at(at, len)) keep = at + len;
  return s.substr(0, keep);
}

}  // namespace

std::expected<std::optional<StylesPart>, kivo_xmltree::XmlError> StylesPart::parse(std::string bytes) {
  auto tree = kivo_xmltree::XmlTree::parse(std::move(bytes));
  if (!tree) return std::unexpected(tree.error());
  const auto root = tree->root();
  // A missing or self-closed root gives an empty optional rather than an error; only a failed
  // parse is an error.
  if (!root || !tree->elem(*root).end) return std::optional<StylesPart>();
  const auto root_tag = tree->read_tag(*root);
  if (!root_tag || root_tag->local_name() != "styles") return std::optional<StylesPart>();
  std::string prefix = root_prefix(tree->start_tag_bytes(*root));
  if (prefix.empty()) return std::optional<StylesPart>();

  StylesPart part;
  part.m_prefix = std::move(prefix);
  part.m_root = *root;
  for (const auto& child : tree->children(*root)) {
    if (!child.is_elem()) continue;
    const auto tag = tree->read_tag(child.node());
    if (!tag) continue;
    // Only direct children of the root are read. When several docDefaults appear, the last one is
    // the one kept.
    if (tag->local_name() == "docDefaults") {
      part.m_doc_defaults = child.node();
      continue;
    }
    if (tag->local_name() != "style") continue;
    auto id = tag->attr("styleId");
    if (!id) continue;
    const auto type = tag->attr("type");
    const auto def = tag->attr("default");
    const bool is_default = def && on(*def);
    // A later default paragraph or character style overwrites an earlier one, so the last in
    // document order wins; the table flag only records that one exists.
    if (type == "paragraph" && is_default) part.m_default_para = *id;
    if (type == "character" && is_default) part.m_default_char = *id;
    if (type == "table" && is_default) part.m_has_default_table = true;
    if (type == "paragraph")
      if (const auto level = heading_level_by_name(*tree, child.node())) part.m_headings.try_emplace(*level, *id);
    if (auto link = child_val(*tree, child.node(), "link")) part.m_links.try_emplace(*id, std::move(*link));
    // m_nodes keeps every element per id in document order, including duplicates, while m_ids
    // holds each id once.
    part.m_nodes[*id].push_back(child.node());
    part.m_ids.insert(std::move(*id));
  }
  part.m_tree = std::move(*tree);
  return std::optional<StylesPart>(std::move(part));
}

bool StylesPart::has(std::string_view id) const {
  if (m_ids.contains(std::string(id))) return true;
  return std::any_of(m_state.added.begin(), m_state.added.end(), [&](const auto& a) { return a.first == id; });
}

// An unknown id gets a reference to one static empty vector, so the result can always be returned
// by reference.
const std::vector<NodeId>& StylesPart::style_nodes(std::string_view id) const {
  static const std::vector<NodeId> none;
  const auto it = m_nodes.find(std::string(id));
  return it == m_nodes.end() ? none : it->second;
}

// The fallback id is returned even when no such style exists. EditDoc::heading_style_id checks
// has() before using it.
std::string StylesPart::heading_style_id(std::uint8_t level) const {
  if (const auto it = m_headings.find(level); it != m_headings.end()) return it->second;
  return "Heading" + std::to_string(level);
}

std::string StylesPart::serialize() const {
  // An unmodified sheet is written straight from its tree.
  if (!is_modified()) return m_tree.serialize();
  std::string root;
  root.reserve(m_tree.source().size() + 4096);
  const auto [open, close] = m_tree.open_close_tag_bytes(m_root);
  root.append(open);
  std::vector<kivo_xmltree::NewChild> inserted;
  inserted.reserve(m_state.inserted.size());
  for (const auto& [name, bytes] : m_state.inserted) inserted.push_back(kivo_xmltree::NewChild{name, bytes});
  // Replacements are patched into the root's children, and inserted children are placed by
  // styles_schema_pos. Added definitions follow every existing child and come before the root's
  // closing tag. The whole root then goes in as a single patch.
  m_tree.write_children_patched(m_root, root, m_state.replaced, inserted, styles_schema_pos);
  for (const auto& [id, xml] : m_state.added) root.append(xml);
  root.append(close);
  return m_tree.serialize_patched(kivo_xmltree::PatchMap{{m_root, std::move(root)}});
}

// --- Readers -----------------------------------------------------------------------

std::optional<NodeId> child_elem(const kivo_xmltree::XmlTree& tree, NodeId elem, std::string_view local) {
  for (const auto& c : tree.children(elem)) {
    if (!c.is_elem()) continue;
    if (const auto tag = tree.read_tag(c.node()); tag && tag->local_name() == local) return c.node();
  }
  return std::nullopt;
}

std::optional<std::string> child_val(const kivo_xmltree::XmlTree& tree, NodeId elem, std::string_view local) {
  for (const auto& c : tree.children(elem)) {
    if (!c.is_elem()) continue;
    const auto tag = tree.read_tag(c.node());
    if (!tag || tag->local_name() != local) continue;
    // The first child with this name that has a val wins; a matching child without val is skipped,
    // so a later one can still supply it.
    if (auto val = tag->attr("val")) return val;
  }
  return std::nullopt;
}

std::vector<std::pair<std::string, std::int32_t>> ppr_tabs_of(const kivo_xmltree::XmlTree& tree, NodeId style) {
  std::vector<std::pair<std::string, std::int32_t>> out;
  const auto p_pr = child_elem(tree, style, "pPr");
  if (!p_pr) return out;
  const auto tabs = child_elem(tree, *p_pr, "tabs");
  if (!tabs) return out;
  for (const auto& c : tree.children(*tabs)) {
    if (!c.is_elem()) continue;
    const auto tag = tree.read_tag(c.node());
    if (!tag || tag->local_name() != "tab") continue;
    auto val = tag->attr("val");
    // A tab with no val, or with a position unreadable or outside ±31680, is dropped. The position
    // is rounded half away from zero: 720.5 becomes 721.
    const auto pos = tag->attr_f32_in("pos", -31680.0f, 31680.0f);
    if (!val || !pos) continue;
    out.emplace_back(std::move(*val), static_cast<std::int32_t>(std::round(*pos)));
  }
  return out;
}

std::optional<std::uint8_t> heading_level_by_name(const kivo_xmltree::XmlTree& tree, NodeId style) {
  const auto name = child_elem(tree, style, "name");
  if (!name) return std::nullopt;
  const auto tag = tree.read_tag(*name);
  if (!tag) return std::nullopt;
  const auto val = tag->attr("val");
  if (!val) return std::nullopt;
  std::string lower;
  // Lower-casing with the root locale lets "Heading 1" and "HEADING 1" both match.
  icu::UnicodeString::fromUTF8(*val).toLower(icu::Locale::getRoot()).toUTF8String(lower);
  constexpr std::string_view word = "heading ";
  // The name must begin with "heading" and one ASCII space, and the rest is trimmed of Unicode
  // space. "heading  3 " gives "3"; "heading" alone is too short.
  if (lower.size() < word.size() || !lower.starts_with(word)) return std::nullopt;
  const std::string_view rest = trim_unicode_space(std::string_view(lower).substr(word.size()));
  const auto value = kivo::parse_u32(rest);
  if (!value) return std::nullopt;
  // Only levels 1 to 6 are taken: "heading 7" and "heading 0" give no level.
  if (*value < 1 || *value > 6) return std::nullopt;
  return static_cast<std::uint8_t>(*value);
}

// Orders the sheet's children as docDefaults, then latentStyles, then style; any other name gets
// no position.
std::optional<std::uint32_t> styles_schema_pos(std::string_view local) {
  if (local == "docDefaults") return 0;
  if (local == "latentStyles") return 1;
  if (local == "style") return 2;
  return std::nullopt;
}

}  // namespace kivo_doc::styles
