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

/// Appends pieces of the tree to a buffer. Adjacent source ranges are merged and
/// copied in one piece, so that untouched content costs one copy per run of
/// unchanged bytes rather than one per tag and span.
class TreeWriter {
public:
  TreeWriter(const XmlTree& tree, std::string& out, NodeLookup lookup)
      : m_tree(tree), m_out(out), m_lookup(lookup), m_whole_elements(!tree.m_has_owned_tags && lookup.is_none()) {}
  ~TreeWriter() { flush(); }

  void child(const Child& c) {
    if (c.is_span()) {
      copy(c.start, c.end);
      return;
    }
    element(c.node());
  }

  void element(NodeId id) {
    const ElemData& e = m_tree.elem(id);
    if (m_whole_elements) {
      // Without replacements the element is exactly its source range.
      copy(e.start.start(), e.end ? e.end->end() : e.start.end());
      return;
    }
    if (auto replacement = m_lookup(id)) {
      bytes(*replacement);
      return;
    }
    tag(e.start);
    for (const Child& c : m_tree.children(id)) child(c);
    if (e.end) tag(*e.end);
  }

  void bytes(std::string_view b) {
    flush();
    m_out.append(b);
  }

private:
  void tag(const TagBytes& t) {
    if (t.is_owned())
      bytes(t.owned_bytes());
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
  std::uint32_t m_pending_start = 0;
  std::uint32_t m_pending_end = 0;
};

namespace {

/// The patch map as a lookup; lives in the writing call's frame.
struct PatchLookup {
  const PatchMap& patches;
  std::optional<std::string_view> operator()(NodeId id) const {
    auto it = patches.find(id);
    if (it == patches.end()) return std::nullopt;
    return std::string_view(it->second);
  }
  NodeLookup lookup() const { return patches.empty() ? NodeLookup::none() : NodeLookup(*this); }
};

constexpr std::uint64_t no_position = std::numeric_limits<std::uint64_t>::max();

}  // namespace

std::string XmlTree::serialize() const { return serialize_patched(PatchMap{}); }

std::string XmlTree::serialize_patched(const PatchMap& patches) const {
  std::string out;
  out.reserve(m_source.size());
  PatchLookup patch{patches};
  TreeWriter w(*this, out, patch.lookup());
  for (const Child& c : m_top) w.child(c);
  return out;
}

void XmlTree::write_node(NodeId id, std::string& out) const {
  TreeWriter w(*this, out, NodeLookup::none());
  w.element(id);
}

void XmlTree::write_node_patched(NodeId id, std::string& out, const PatchMap& patches) const {
  PatchLookup patch{patches};
  TreeWriter w(*this, out, patch.lookup());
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

  PatchLookup patch{patches};
  TreeWriter w(*this, out, patch.lookup());
  std::size_t next = 0;
  for (const Child& c : children(id)) {
    if (c.is_elem() && next < pending.size()) {
      auto tag = read_tag(c.node());
      std::uint64_t key = tag ? key_of(tag->local_name()) : no_position;
      while (next < pending.size() && pending[next].first < key) w.bytes(added[pending[next++].second].bytes);
    }
    w.child(c);
  }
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

  PatchLookup patch{patches};
  {
    TreeWriter w(*this, out, patch.lookup());
    for (const Child& c : children(id)) {
      if (c.is_elem() && !anchored.empty()) {
        auto first = std::lower_bound(anchored.begin(), anchored.end(), c.node(),
                                      [](const auto& a, NodeId n) { return a.first < n; });
        for (auto it = first; it != anchored.end() && it->first == c.node(); ++it) {
          w.bytes(items[it->second].bytes);
          placed[it->second] = true;
        }
      }
      w.child(c);
    }
  }
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (placed[i]) continue;
    out.append(items[i].bytes);
    if (items[i].anchor)
      kivo::panicf("anchor {} không phải con trực tiếp của {} — lỗi ở người gọi", *items[i].anchor, id);
  }
}

}  // namespace kivo_xmltree
