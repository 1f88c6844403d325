// The editable style sheet: the styles part as loaded plus a record of changes.
//
// The tree is never modified; every change lives in the StylesState, which a Step
// can copy before and after an operation and put back on undo and redo.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "kivo_xmltree/error.h"
#include "kivo_xmltree/tree.h"

namespace kivo_doc::styles {

using kivo_xmltree::NodeId;

/// Everything changed since loading; compared and copied whole.
struct StylesState {
  std::vector<std::pair<std::string, std::string>> added;     // (style id, complete style element), in order added
  std::vector<std::pair<std::string, std::string>> inserted;  // (local name, bytes): new direct children of the root
  std::unordered_map<NodeId, std::string> replaced;           // direct children of the root written as these bytes

  friend bool operator==(const StylesState&, const StylesState&) = default;
};

class StylesPart {
public:
  /// Reads a styles part. The parser's error unchanged; nothing when the bytes parse
  /// but are no usable styles part (no root, a self-closed root, a root other than
  /// styles, a root without prefix).
  [[nodiscard]] static std::expected<std::optional<StylesPart>, kivo_xmltree::XmlError> parse(std::string bytes);

  /// Whether the sheet defines `id` (exact comparison), added definitions included.
  bool has(std::string_view id) const;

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

private:
  kivo_xmltree::XmlTree m_tree;
  std::string m_prefix;
  StylesState m_state;
  std::unordered_set<std::string> m_ids;  // styleId of every root style child that has one
  NodeId m_root{};
  bool m_has_default_table = false;       // a table style is marked default
};

}  // namespace kivo_doc::styles
