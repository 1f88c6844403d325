// One XML part held as its exact source bytes plus an index of its elements.
//
// Contract (the tiling): the spans of a freshly parsed tree cover the source
// without gaps or overlaps. Writing each entry of top() in order, and for each
// element its start tag, its children the same way and its end tag when present,
// yields the source again byte for byte. Nothing is decoded or copied at parse
// time; start tags are lexed again on demand with read_tag().
//
// Records: one ElemData per element and one 12-byte Child per child, all children
// in one flat store; an element's children are the range children(id).
//
// Example:
//   auto tree = kivo_xmltree::XmlTree::parse(std::move(bytes));
//   if (!tree) return std::unexpected(tree.error());
//   for (const Child& c : tree->children(*tree->root()))
//     if (c.is_elem() && tree->read_tag(c.node())->is("p")) ...
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include <fmt/core.h>

#include "kivo_xmltree/error.h"
#include "kivo_xmltree/tag.h"
#include "kivo_xmltree/writer.h"

namespace kivo_xmltree {

/// Index of an element in its tree's elems(), handed out in document order of
/// the opening tags. Formats as "NodeId(5)".
struct NodeId {
  std::uint32_t value = 0;

  friend constexpr bool operator==(NodeId, NodeId) = default;
  friend constexpr auto operator<=>(NodeId, NodeId) = default;
};

/// "NodeId(5)".
std::string to_string(NodeId id);

}  // namespace kivo_xmltree

template <>
struct std::hash<kivo_xmltree::NodeId> {
  std::size_t operator()(kivo_xmltree::NodeId id) const noexcept { return std::hash<std::uint32_t>{}(id.value); }
};

namespace kivo_xmltree {

/// Deepest nesting XmlTree::parse accepts (the root is level 1).
inline constexpr std::uint32_t max_depth = 768;

/// A start or end tag: a half-open range of the tree's source, or replacement
/// bytes that stand in its place (XmlTree::set_start_tag / set_end_tag). The
/// replacement bytes are owned by the tree; XmlTree::tag_bytes gives either kind.
class TagBytes {
public:
  TagBytes() = default;
  static constexpr TagBytes span(std::uint32_t start, std::uint32_t end) {
    TagBytes t;
    t.m_start = start;
    t.m_end = end;
    return t;
  }

  constexpr bool is_owned() const { return m_owned != 0; }
  constexpr bool is_span() const { return m_owned == 0; }
  /// Span only: first byte and byte after the tag in the source (0 for replacement bytes).
  constexpr std::uint32_t start() const { return m_start; }
  constexpr std::uint32_t end() const { return m_end; }

  friend constexpr bool operator==(const TagBytes&, const TagBytes&) = default;

private:
  friend class XmlTree;
  std::uint32_t m_start = 0;
  std::uint32_t m_end = 0;
  std::uint32_t m_owned = 0;  // 0 for a span, else 1 + index in the tree's replacement table
};
static_assert(sizeof(TagBytes) == 12 && std::is_trivially_copyable_v<TagBytes>);

enum class ChildKind : std::uint8_t {
  Elem,  // an element child; node() is its id
  Span,  // a byte range of the source: character data (raw = false) or other markup (raw = true)
};

/// One entry of an element's content (or of the tree's top level).
struct Child {
  ChildKind kind = ChildKind::Span;
  bool raw = false;          // Span: comment, XML declaration, PI, doctype or byte-order mark
  std::uint32_t start = 0;   // Span: first byte. Elem: the NodeId value
  std::uint32_t end = 0;     // Span: byte after the range. Elem: 0

  static constexpr Child elem(NodeId id) { return Child{ChildKind::Elem, false, id.value, 0}; }
  /// Character data: text, a CDATA section (markers included) or one reference.
  static constexpr Child text(std::uint32_t start, std::uint32_t end) { return Child{ChildKind::Span, false, start, end}; }
  /// Markup that is not an element.
  static constexpr Child markup(std::uint32_t start, std::uint32_t end) { return Child{ChildKind::Span, true, start, end}; }

  constexpr bool is_elem() const { return kind == ChildKind::Elem; }
  constexpr bool is_span() const { return kind == ChildKind::Span; }
  /// Elem only: the element's id.
  constexpr NodeId node() const { return NodeId{start}; }

  friend constexpr bool operator==(const Child&, const Child&) = default;
};
static_assert(sizeof(Child) == 12, "one small entry per child");
static_assert(std::is_trivially_copyable_v<Child>);

/// One element.
struct ElemData {
  std::uint32_t first_child = 0;  // index of the first child in the tree's child store
  std::uint32_t child_count = 0;
  TagBytes start;                 // "<" to ">" inclusive; an empty-element tag whole, "/>" included
  std::optional<TagBytes> end;    // "</" to ">" inclusive; absent exactly for an empty-element tag
};
static_assert(std::is_trivially_copyable_v<ElemData>, "one plain record per element");

/// Replacement bytes by element; each stands for the whole element, start tag to end tag.
using PatchMap = std::unordered_map<NodeId, std::string>;

/// A new child for XmlTree::write_children_patched: its local name and its complete,
/// escaped bytes.
struct NewChild {
  std::string name;
  std::string bytes;
};

/// An item for XmlTree::write_children_patched_at: written just before the element
/// child `anchor`, or after all children when there is no anchor.
struct AnchoredItem {
  std::optional<NodeId> anchor;
  std::string bytes;
};

/// The index of a local name in the schema sequence of its parent, or nothing.
using SchemaPositionFn = std::optional<std::uint32_t> (*)(std::string_view local);

/// A non-owning reference to a function object NodeId -> optional replacement bytes.
/// The callable must outlive the call it is passed to (a lambda argument does).
class NodeLookup {
public:
  template <typename F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, NodeLookup> &&
             std::is_invocable_r_v<std::optional<std::string_view>, const F&, NodeId>)
  NodeLookup(const F& f)  // NOLINT: implicit on purpose, call sites pass lambdas
      : m_obj(static_cast<const void*>(std::addressof(f))),
        m_fn([](const void* obj, NodeId id) -> std::optional<std::string_view> {
          return (*static_cast<const F*>(obj))(id);
        }) {}

  /// Never replaces anything.
  static NodeLookup none() { return NodeLookup(); }

  std::optional<std::string_view> operator()(NodeId id) const { return m_fn ? m_fn(m_obj, id) : std::nullopt; }
  bool is_none() const { return m_fn == nullptr; }

private:
  NodeLookup() = default;
  const void* m_obj = nullptr;
  std::optional<std::string_view> (*m_fn)(const void*, NodeId) = nullptr;
};

/// One parsed XML part; owns its source bytes. A plain value: copy or move freely.
class XmlTree {
public:
  /// Indexes `source`. Errors: Xml (part of 4 GiB or more, or refused by the
  /// tokenizer), Unclosed, UnmatchedEnd, TooDeep (a start tag at nesting level 769).
  [[nodiscard]] static std::expected<XmlTree, XmlError> parse(std::string source);

  // --- Records -------------------------------------------------------------
  const std::string& source() const { return m_source; }
  const std::vector<ElemData>& elems() const { return m_elems; }
  /// Everything outside any element, in document order.
  std::span<const Child> top() const { return m_top; }
  /// The first element completed at the top level.
  std::optional<NodeId> root() const { return m_root; }
  /// The element's record. `id` must belong to this tree (stops the program otherwise),
  /// as for every member taking a NodeId.
  const ElemData& elem(NodeId id) const;
  /// The element's content in document order.
  std::span<const Child> children(NodeId id) const;

  /// The source bytes [start, end); the range must lie inside the source.
  std::string_view bytes(std::uint32_t start, std::uint32_t end) const;
  /// The bytes of a tag: its replacement bytes or its source span.
  std::string_view tag_bytes(const TagBytes& tag) const;
  /// The source bytes between the start and end tags; empty for an empty-element
  /// tag; nothing when either tag holds replacement bytes.
  std::optional<std::string_view> inner_raw(NodeId id) const;

  /// Store replacement bytes for an element's start or end tag (replacing earlier ones).
  void set_start_tag(NodeId id, std::string bytes);
  void set_end_tag(NodeId id, std::string bytes);

  // --- Start tags ------------------------------------------------------------
  /// Lexes the element's start tag (replacement bytes when it holds them).
  /// Nothing for an id outside the tree or bytes that do not begin with a start tag;
  /// malformed attributes are skipped, duplicates kept.
  std::optional<ParsedTag> read_tag(NodeId id) const;

  // --- Writing ---------------------------------------------------------------
  /// The whole part with no replacements (the source, unless tags were replaced).
  std::string serialize() const;
  /// The whole part with `patches` consulted for every element at every depth.
  std::string serialize_patched(const PatchMap& patches) const;
  /// Appends one element.
  void write_node(NodeId id, std::string& out) const;
  void write_node_patched(NodeId id, std::string& out, const PatchMap& patches) const;
  /// Appends one child, asking `lookup` for every element met.
  void write_child(const Child& child, std::string& out, NodeLookup lookup) const;
  /// The element's start tag (replacement bytes or source span).
  std::string_view start_tag_bytes(NodeId id) const;
  /// Copies of the start and end tag; the end tag is empty for an empty-element tag.
  std::pair<std::string, std::string> open_close_tag_bytes(NodeId id) const;
  /// Appends the element's children merged with `added` by schema position (the
  /// element's own tags are not written): each new child goes right before the first
  /// existing element child with a greater key; equal keys keep the given order and
  /// follow existing children; a name without a position sorts last.
  void write_children_patched(NodeId id, std::string& out, const PatchMap& patches,
                              std::span<const NewChild> added, SchemaPositionFn position) const;
  /// Appends the element's children with `items` placed by anchor (own tags not
  /// written). An anchor that is not an element child of `id` is a caller's error:
  /// its bytes are written at the end and then the program stops.
  void write_children_patched_at(NodeId id, std::string& out, const PatchMap& patches,
                                 std::span<const AnchoredItem> items) const;

private:
  TagBytes store_owned(const std::optional<TagBytes>& old, std::string bytes);

  std::string m_source;
  std::vector<ElemData> m_elems;
  std::vector<Child> m_children;     // every element's children, element by element
  std::vector<Child> m_top;
  std::optional<NodeId> m_root;
  std::vector<std::string> m_owned;  // replacement tag bytes; while empty, an element's bytes are one source range

  friend class TreeBuilder;
  friend class TreeWriter;
};

}  // namespace kivo_xmltree

/// NodeId formats in its debug form, "NodeId(5)".
template <>
struct fmt::formatter<kivo_xmltree::NodeId> : fmt::formatter<std::string_view> {
  template <typename FormatContext>
  auto format(kivo_xmltree::NodeId id, FormatContext& ctx) const {
    return fmt::format_to(ctx.out(), "NodeId({})", id.value);
  }
};
