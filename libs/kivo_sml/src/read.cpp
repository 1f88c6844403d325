/*
 * Helpers over a parsed XmlTree for reading parts. parse_part caps the input size and turns parse
 * failures into Xml errors naming the part. is_named and quick_tag lex only the start-tag bytes
 * instead of the full read_tag. first_child_named and children_named filter direct element
 * children by local name. collect_text concatenates the text under an element up to
 * max_collected_text bytes, skipping rPh subtrees.
 */
#include "kivo_sml/read.h"

#include "kivo_xmlpull/pull.h"
#include "kivo_xmltree/tag.h"
#include "unicode.h"

namespace kivo_sml::read {

using kivo_xmltree::NodeId;
using kivo_xmltree::XmlTree;

std::expected<XmlTree, SmlError> parse_part(std::string bytes, std::string_view part) {
  // The size is checked before parsing, so an oversized part is never parsed.
  if (bytes.size() > max_part_bytes) return std::unexpected(SmlError::too_large("xml part bytes", max_part_bytes, bytes.size()));
  auto tree = XmlTree::parse(std::move(bytes));
  if (!tree) return std::unexpected(SmlError(SmlError::Xml{std::string(part), tree.error().display_text()}));
  return std::move(*tree);
}

bool is_named(const XmlTree& tree, NodeId elem, std::string_view name) {
  // The name alone, without reading the attributes (as read_tag would).
  const auto ev = kivo_xmlpull::lex_start_tag(tree.start_tag_bytes(elem));
  return ev && kivo_xmltree::tree::local_name(ev->name) == name;
}

QuickTag quick_tag(const XmlTree& tree, NodeId elem, const std::array<std::string_view, 3>& wanted) {
  QuickTag q;
  const std::string_view bytes = tree.start_tag_bytes(elem);
  const auto ev = kivo_xmlpull::lex_start_tag(bytes);
  if (!ev) return q;
  q.name = ev->name;
  // Attributes are read only within the lexed start tag, and duplicate keys are not checked.
  kivo_xmlpull::AttributeReader attrs(bytes.substr(0, ev->end), /*check_duplicates=*/false);
  while (auto item = attrs.next()) {
    if (!*item) continue;  // skipped, as read_tag skips it
    const std::string_view key = (*item)->key;
    if (key.starts_with("xmlns")) continue;
    const std::string_view local = kivo_xmltree::tree::local_name(key);
    for (std::size_t k = 0; k < wanted.size(); ++k) {
      // The first attribute with a wanted local name fills that slot; an empty wanted name matches
      // nothing.
      if (wanted[k].empty() || local != wanted[k] || q.values[k]) continue;
      const std::string_view value = (*item)->value;
      for (const char ch : value) {
        // A value holding '&', '\r' or a byte at or above 0x80 is not taken raw. The whole result
        // becomes a default QuickTag with ok false.
        if (ch == '&' || ch == '\r' || static_cast<unsigned char>(ch) >= 0x80) return QuickTag{};
      }
      q.values[k] = value;
    }
  }
  // ok is true only when the tag lexed and no value was rejected.
  q.ok = true;
  return q;
}

std::optional<NodeId> first_child_named(const XmlTree& tree, NodeId elem, std::string_view name) {
  for (const auto& c : tree.children(elem)) {
    if (c.is_elem() && is_named(tree, c.node(), name)) return c.node();
  }
  return std::nullopt;
}

std::vector<NodeId> children_named(const XmlTree& tree, NodeId elem, std::string_view name) {
  std::vector<NodeId> out;
  for (const auto& c : tree.children(elem)) {
    if (c.is_elem() && is_named(tree, c.node(), name)) out.push_back(c.node());
  }
  return out;
}

namespace {

// Returns false once the output is full.
bool collect(const XmlTree& tree, NodeId elem, std::string& out) {
  for (const auto& c : tree.children(elem)) {
    // Fullness is checked before each child, so nothing more is added once the limit is reached.
    if (out.size() >= max_collected_text) return false;
    if (c.is_elem()) {
      auto tag = tree.read_tag(c.node());
      // An rPh element and everything under it are skipped.
      if (tag && tag->local_name() == "rPh") continue;
      if (!collect(tree, c.node(), out)) return false;
    } else if (!c.raw) {
      const std::string_view raw = tree.bytes(c.start, c.end);
      constexpr std::string_view open = "<![CDATA[";
      std::optional<std::string> text;
      // CDATA content is taken verbatim apart from line-end normalization; other text is
      // unescaped, and text that fails to unescape is skipped.
      if (raw.starts_with(open) && raw.ends_with("]]>")) {
        text.emplace();
        kivo_xmltree::tree::append_line_ends_normalized(*text, raw.substr(open.size(), raw.size() - open.size() - 3));
      } else {
        text = kivo_xmltree::tree::unescape_value(raw);
      }
      if (!text) continue;
      const std::size_t room = max_collected_text - out.size();
      if (text->size() <= room) {
        out += *text;
      } else {
        // Keeps the prefix whose length utf8_floor gives for the remaining room, then reports the
        // output as full.
        out.append(*text, 0, uni::utf8_floor(*text, room));
        return false;
      }
    }
  }
  // Also false when the text ends exactly at the limit.
  return out.size() < max_collected_text;
}

}  // namespace

// The full/not-full result is dropped, so callers get possibly truncated text with no signal.
void collect_text(const XmlTree& tree, NodeId elem, std::string& out) { collect(tree, elem, out); }

}  // namespace kivo_sml::read
