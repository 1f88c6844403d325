#include "kivo_xmltree/writer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <numeric>

#include "kivo_base/panic.h"
#include "kivo_xmltree/tree.h"

namespace kivo_xmltree {

// --- Escaping ------------------------------------------------------------------------

namespace {

enum : std::uint8_t { InText = 1, InAttr = 2, InAnyQuote = 4 };

constexpr std::array<std::uint8_t, 256> escape_table = [] {
  std::array<std::uint8_t, 256> t{};
  for (char c : {'&', '<', '>', '\r'}) t[static_cast<unsigned char>(c)] |= InText | InAttr | InAnyQuote;
  for (char c : {'"', '\t', '\n'}) t[static_cast<unsigned char>(c)] |= InAttr | InAnyQuote;
  t[static_cast<unsigned char>('\'')] |= InAnyQuote;
  return t;
}();

std::string_view reference_for(char c) {
  switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '"': return "&quot;";
    case '\'': return "&apos;";
    case '\t': return "&#9;";
    case '\n': return "&#10;";
    case '\r': return "&#13;";
    default: return {};
  }
}

void escape_into(std::string_view text, std::string& out, std::uint8_t cls) {
  std::size_t done = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (escape_table[static_cast<unsigned char>(text[i])] & cls) {
      out.append(text.substr(done, i - done));
      out.append(reference_for(text[i]));
      done = i + 1;
    }
  }
  out.append(text.substr(done));
}

}  // namespace

namespace writer {

void esc_attr(std::string_view text, std::string& out) { escape_into(text, out, InAttr); }

void esc_text(std::string_view text, std::string& out) { escape_into(text, out, InText); }

}  // namespace writer

namespace tree {

std::string escape_attr(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  escape_into(text, out, InAnyQuote);
  return out;
}

}  // namespace tree

// --- Writing the tree ----------------------------------------------------------------------

namespace {

/// The patch map as a lookup, with its ids sorted for the subtree test below.
/// Lives in the writing call's frame.
struct PatchLookup {
  const PatchMap& patches;
  std::vector<std::uint32_t> ids;

  explicit PatchLookup(const PatchMap& p) : patches(p) {
    ids.reserve(p.size());
    for (const auto& entry : p) ids.push_back(entry.first.value);
    std::sort(ids.begin(), ids.end());
  }
  std::optional<std::string_view> operator()(NodeId id) const {
    auto it = patches.find(id);
    if (it == patches.end()) return std::nullopt;
    return std::string_view(it->second);
  }
  NodeLookup lookup() const { return patches.empty() ? NodeLookup::none() : NodeLookup(*this); }
};

constexpr std::uint64_t no_position = std::numeric_limits<std::uint64_t>::max();

}  // namespace

/// Appends pieces of the tree to a buffer. Adjacent source ranges are merged and
/// copied in one piece, so that untouched content costs one copy per run of
/// unchanged bytes rather than one per tag and span.
///
/// While no tag holds replacement bytes, an element is exactly one source range,
/// and ids follow the opening tags, so an element's descendants are the ids from
/// its own up to its next sibling's. With a patch map the writer therefore copies
/// every subtree that holds no patched id whole, and descends only along the paths
/// to the patches.
class TreeWriter {
public:
  TreeWriter(const XmlTree& tree, std::string& out, NodeLookup lookup)
      : m_tree(tree), m_out(out), m_lookup(lookup), m_whole_elements(tree.m_owned.empty() && lookup.is_none()) {}
  TreeWriter(const XmlTree& tree, std::string& out, const PatchLookup& patch)
      : TreeWriter(tree, out, patch.lookup()) {
    if (tree.m_owned.empty() && !patch.ids.empty()) m_patched = &patch.ids;
  }
  ~TreeWriter() { flush(); }

  /// One element; `subtree_end` is the id after its last descendant (see subtree_end()).
  void element(NodeId id, std::uint32_t subtree_end) {
    const ElemData& e = m_tree.elem(id);
    if (m_whole_elements || (m_patched && !holds_patch(id.value, subtree_end))) {
      copy(e.start.start(), e.end ? e.end->end() : e.start.end());
      return;
    }
    if (auto replacement = m_lookup(id)) {
      bytes(*replacement);
      return;
    }
    tag(e.start);
    children(m_tree.children(id), subtree_end, [](const Child&) {});
    if (e.end) tag(*e.end);
  }

  void element(NodeId id) { element(id, subtree_end(id)); }

  /// A run of sibling children whose last descendant comes before `subtree_end`;
  /// `before` is called ahead of each child.
  template <typename Before>
  void children(std::span<const Child> kids, std::uint32_t subtree_end, Before&& before) {
    std::size_t next_elem = 0;  // index of the next element child after the current one
    for (std::size_t i = 0; i < kids.size(); ++i) {
      const Child& c = kids[i];
      before(c);
      if (c.is_span()) {
        copy(c.start, c.end);
        continue;
      }
      if (next_elem <= i) {
        next_elem = i + 1;
        while (next_elem < kids.size() && !kids[next_elem].is_elem()) ++next_elem;
      }
      element(c.node(), next_elem < kids.size() ? kids[next_elem].start : subtree_end);
    }
  }

  void child(const Child& c) {
    if (c.is_span())
      copy(c.start, c.end);
    else
      element(c.node());
  }

  void bytes(std::string_view b) {
    flush();
    m_out.append(b);
  }

  /// The id after the last descendant of `id`: the first later element whose start
  /// tag begins after this element's end. Only meaningful while every tag is a span.
  std::uint32_t subtree_end(NodeId id) const {
    if (!m_patched) return 0;
    const auto& elems = m_tree.m_elems;
    const ElemData& e = elems[id.value];
    const std::uint32_t end = e.end ? e.end->end() : e.start.end();
    auto it = std::partition_point(elems.begin() + id.value + 1, elems.end(),
                                   [end](const ElemData& d) { return d.start.start() < end; });
    return static_cast<std::uint32_t>(it - elems.begin());
  }

private:
  bool holds_patch(std::uint32_t first, std::uint32_t end) const {
    auto it = std::lower_bound(m_patched->begin(), m_patched->end(), first);
    return it != m_patched->end() && *it < end;
  }

  void tag(const TagBytes& t) {
    if (t.is_owned())
      bytes(m_tree.tag_bytes(t));
    else
      copy(t.start(), t.end());
  }

  void copy(std::uint32_t start, std::uint32_t end) {
    if (start == m_pending_end && m_pending_start != m_pending_end) {
      m_pending_end = end;
      return;
    }
    flush();
    m_pending_start = start;
    m_pending_end = end;
  }

  void flush() {
    if (m_pending_start != m_pending_end) m_out.append(m_tree.bytes(m_pending_start, m_pending_end));
    m_pending_start = m_pending_end = 0;
  }

  const XmlTree& m_tree;
  std::string& m_out;
  NodeLookup m_lookup;
  bool m_whole_elements;
  const std::vector<std::uint32_t>* m_patched = nullptr;  // sorted patched ids, when subtrees may be skipped
  std::uint32_t m_pending_start = 0;
  std::uint32_t m_pending_end = 0;
};

std::string XmlTree::serialize() const { return serialize_patched(PatchMap{}); }

std::string XmlTree::serialize_patched(const PatchMap& patches) const {
  std::string out;
  out.reserve(m_source.size());
  PatchLookup patch(patches);
  TreeWriter w(*this, out, patch);
  w.children(m_top, static_cast<std::uint32_t>(m_elems.size()), [](const Child&) {});
  return out;
}

void XmlTree::write_node(NodeId id, std::string& out) const {
  TreeWriter w(*this, out, NodeLookup::none());
  w.element(id);
}

void XmlTree::write_node_patched(NodeId id, std::string& out, const PatchMap& patches) const {
  PatchLookup patch(patches);
  TreeWriter w(*this, out, patch);
  w.element(id);
}

void XmlTree::write_child(const Child& child, std::string& out, NodeLookup lookup) const {
  TreeWriter w(*this, out, lookup);
  w.child(child);
}

std::string_view XmlTree::start_tag_bytes(NodeId id) const { return tag_bytes(elem(id).start); }

std::pair<std::string, std::string> XmlTree::open_close_tag_bytes(NodeId id) const {
  const ElemData& e = elem(id);
  std::string open(tag_bytes(e.start));
  std::string close = e.end ? std::string(tag_bytes(*e.end)) : std::string();
  return {std::move(open), std::move(close)};
}

void XmlTree::write_children_patched(NodeId id, std::string& out, const PatchMap& patches,
                                     std::span<const NewChild> added, SchemaPositionFn position) const {
  auto key_of = [position](std::string_view local) -> std::uint64_t {
    if (!position) return no_position;
    auto p = position(local);
    return p ? *p : no_position;
  };
  std::vector<std::pair<std::uint64_t, std::size_t>> pending;  // (key, index in added), sorted once
  pending.reserve(added.size());
  for (std::size_t i = 0; i < added.size(); ++i) pending.emplace_back(key_of(added[i].name), i);
  std::stable_sort(pending.begin(), pending.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

  PatchLookup patch(patches);
  TreeWriter w(*this, out, patch);
  std::size_t next = 0;
  w.children(children(id), w.subtree_end(id), [&](const Child& c) {
    if (!c.is_elem() || next >= pending.size()) return;
    auto tag = read_tag(c.node());
    std::uint64_t key = tag ? key_of(tag->local_name()) : no_position;
    while (next < pending.size() && pending[next].first < key) w.bytes(added[pending[next++].second].bytes);
  });
  while (next < pending.size()) w.bytes(added[pending[next++].second].bytes);
}

void XmlTree::write_children_patched_at(NodeId id, std::string& out, const PatchMap& patches,
                                        std::span<const AnchoredItem> items) const {
  // Items by anchor, list order kept among equal anchors, so each element child
  // finds its items with one binary search.
  std::vector<std::pair<NodeId, std::size_t>> anchored;
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i].anchor) anchored.emplace_back(*items[i].anchor, i);
  std::stable_sort(anchored.begin(), anchored.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<bool> placed(items.size(), false);

  PatchLookup patch(patches);
  {
    TreeWriter w(*this, out, patch);
    w.children(children(id), w.subtree_end(id), [&](const Child& c) {
      if (!c.is_elem() || anchored.empty()) return;
      auto first = std::lower_bound(anchored.begin(), anchored.end(), c.node(),
                                    [](const auto& a, NodeId n) { return a.first < n; });
      for (auto it = first; it != anchored.end() && it->first == c.node(); ++it) {
        w.bytes(items[it->second].bytes);
        placed[it->second] = true;
      }
    });
  }
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (placed[i]) continue;
    out.append(items[i].bytes);
    if (items[i].anchor)
      kivo::panicf("anchor {} không phải con trực tiếp của {} — lỗi ở người gọi", *items[i].anchor, id);
  }
}

}  // namespace kivo_xmltree
