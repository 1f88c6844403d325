// The reading machinery shared by every DrawingML model reader.
//
// Protocol of every reader: open the element (read its start tag, push its
// namespace declarations, resolve its attributes), consume and read the attributes
// it knows, read its element children, close it (pop the scope), then build the
// Node: unconsumed attributes, the element's declarations, and the element children
// it did not interpret as (position among the element children, id). Names compare
// by local name only; the namespace is never checked. Nothing fails: an unreadable
// element gives the default value in a Node whose id is kNoNode.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kivo_xmltree/node.h"
#include "kivo_xmltree/tag.h"
#include "kivo_xmltree/tree.h"

namespace kivo_dml::model {

using kivo_xmltree::NodeId;
using kivo_xmltree::XmlTree;
using kivo_xmltree::node::Attr;
using kivo_xmltree::node::KeptChild;
using kivo_xmltree::node::Node;
using kivo_xmltree::node::NsDecl;

/// The id of no element (new elements, unreadable tags).
inline constexpr NodeId kNoNode{0xFFFFFFFF};

/// One element while it is read.
struct Opened {
  kivo_xmltree::ParsedTag tag;  // the start tag, raw attributes
  std::vector<Attr> attrs;      // resolved attributes not yet consumed, in tag order
  std::vector<NsDecl> decls;    // the element's own declarations

  /// Removes every resolved attribute with this local name, whatever its namespace.
  void consume(std::string_view local);
  /// Consumes, then the decoded value of the tag's attribute.
  std::optional<std::string> text(std::string_view local);
  /// Consumes, then a trimmed decimal integer within [lo, hi].
  std::optional<std::int64_t> i64_in(std::string_view local, std::int64_t lo, std::int64_t hi);
  /// Consumes, then none when absent, else the unsigned 32-bit value or 0 when it does not read.
  std::optional<std::uint32_t> u32_or(std::string_view local);
};

/// The reading context of one parse_graphic call.
struct Ctx {
  kivo_xmltree::NsEnv scopes;  // starts empty: ancestors' declarations are not in scope
  const XmlTree& tree;

  explicit Ctx(const XmlTree& t) : tree(t) {}

  /// Whether the element's start tag reads and its local name (after the last ':') is `local`.
  bool is(NodeId id, std::string_view local) const;

  /// Opens the element, consumes and reads one attribute, closes it: (value, the
  /// other resolved attributes). None when the start tag cannot be read.
  std::optional<std::pair<std::optional<std::string>, std::vector<Attr>>> leaf_text(NodeId id,
                                                                                    std::string_view attr);

  /// Reads the start tag and pushes its declarations; none (nothing pushed) when it
  /// cannot be read. Every successful open is paired with close().
  std::optional<Opened> open(NodeId id);
  /// Pops the scope of the element opened last.
  void close();

  /// The element children of `id`, in order; their index is their position.
  std::vector<NodeId> element_children(NodeId id) const;
};

}  // namespace kivo_dml::model
