// The editable style sheet: the styles part as loaded plus a record of changes.
//
// The tree is never modified; every change lives in the StylesState, which a Step
// can copy before and after an operation and put back on undo and redo. Saving
// splices the changes into the loaded bytes: replaced children of the root are
// written as their new bytes, inserted children at their schema place, added
// style definitions just before the root's end tag; everything else is copied.
//
// Every generated element uses the root's own prefix, which the root binds, so no
// namespace declaration is ever added.
#pragma once

#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "kivo_xmltree/error.h"
#include "kivo_xmltree/tree.h"

namespace kivo_doc::defaults {
struct HeadingFmt;
}

namespace kivo_doc::styles {

using kivo_xmltree::NodeId;

/// Everything changed since loading; compared and copied whole.
struct StylesState {
  std::vector<std::pair<std::string, std::string>> added;     // (style id, complete style element), in order added
  std::vector<std::pair<std::string, std::string>> inserted;  // (local name, bytes): new direct children of the root
  std::unordered_map<NodeId, std::string> replaced;           // direct children of the root written as these bytes

  friend bool operator==(const StylesState&, const StylesState&) = default;
};

/// (style id, complete style element XML).
using StyleDef = std::pair<std::string, std::string>;

class StylesPart {
public:
  /// Reads a styles part. The parser's error unchanged; nothing when the bytes parse
  /// but are no usable styles part (no root, a self-closed root, a root other than
  /// styles, a root without prefix).
  [[nodiscard]] static std::expected<std::optional<StylesPart>, kivo_xmltree::XmlError> parse(std::string bytes);

  /// Whether the sheet defines `id` (exact comparison), added definitions included.
  bool has(std::string_view id) const;
  /// The root style children carrying `id`, in document order; empty for an id
  /// that only an added definition has.
  const std::vector<NodeId>& style_nodes(std::string_view id) const;

  /// The part with every change applied; the loaded bytes when nothing changed.
  std::string serialize() const;

  /// The style id serving as heading `level`: the sheet's own heading style for the
  /// level, else "Heading{level}" (which need not exist).
  std::string heading_style_id(std::uint8_t level) const;
  /// The definitions that make heading `level`: the paragraph style, the default
  /// character style when the sheet has none, and the linked character style.
  /// `body_size` (half-points) keeps the built-in size from being written when it
  /// equals it. Changes nothing; does not look whether the heading exists.
  std::vector<StyleDef> heading_defs(std::uint8_t level, std::optional<std::uint32_t> body_size,
                                     const defaults::HeadingFmt* fmt) const;
  /// Adds the default table style "TableNormal" when the sheet has neither a default
  /// table style nor a style of that id.
  void ensure_table_normal();

  /// True when anything was changed since loading.
  bool is_modified() const { return m_state != StylesState{}; }

  const StylesState& state() const { return m_state; }
  StylesState& state() { return m_state; }
  /// The prefix of the root element's name, used for every generated element.
  const std::string& prefix() const { return m_prefix; }
  const kivo_xmltree::XmlTree& tree() const { return m_tree; }
  NodeId root() const { return m_root; }
  /// The default paragraph style's id (the last paragraph style marked default).
  const std::optional<std::string>& default_para() const { return m_default_para; }
  /// The default character style's id (the last character style marked default).
  const std::optional<std::string>& default_char() const { return m_default_char; }
  /// The root's docDefaults child (the last one).
  std::optional<NodeId> doc_defaults() const { return m_doc_defaults; }
  /// Heading level 1..6 to the paragraph style announcing it (the first one wins).
  const std::map<std::uint8_t, std::string>& headings() const { return m_headings; }
  /// Style id to the id its link child names (the first style of an id wins).
  const std::unordered_map<std::string, std::string>& links() const { return m_links; }
  bool has_default_table() const { return m_has_default_table; }

private:
  kivo_xmltree::XmlTree m_tree;
  std::string m_prefix;
  StylesState m_state;
  std::optional<std::string> m_default_para;
  std::optional<std::string> m_default_char;
  std::optional<NodeId> m_doc_defaults;
  std::unordered_set<std::string> m_ids;  // styleId of every root style child that has one
  std::map<std::uint8_t, std::string> m_headings;
  std::unordered_map<std::string, std::string> m_links;
  std::unordered_map<std::string, std::vector<NodeId>> m_nodes;
  NodeId m_root{};
  bool m_has_default_table = false;       // a table style is marked default
};

/// The first element child of `elem` with that local name (prefix ignored).
std::optional<NodeId> child_elem(const kivo_xmltree::XmlTree& tree, NodeId elem, std::string_view local);
/// The unescaped val of the first element child with that local name that has one.
std::optional<std::string> child_val(const kivo_xmltree::XmlTree& tree, NodeId elem, std::string_view local);
/// The tab stops of a style's pPr/tabs: (val as written, pos in twips rounded half
/// away from zero); stops without val or with a pos that is no finite number within
/// ±31680 are skipped. Document order.
std::vector<std::pair<std::string, std::int32_t>> ppr_tabs_of(const kivo_xmltree::XmlTree& tree, NodeId style);
/// The heading level 1..6 that a style's display name announces ("heading 2" in any
/// case, spaces around the number allowed, "+" and leading zeros too).
std::optional<std::uint8_t> heading_level_by_name(const kivo_xmltree::XmlTree& tree, NodeId style);
/// The schema order of the root's children: docDefaults, latentStyles, style.
std::optional<std::uint32_t> styles_schema_pos(std::string_view local);

}  // namespace kivo_doc::styles
