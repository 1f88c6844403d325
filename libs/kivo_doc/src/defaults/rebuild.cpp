// The property element rebuilder.
#include "kivo_doc/defaults_rebuild.h"

#include <algorithm>
#include <limits>
#include <unordered_set>

namespace kivo_doc::defaults::rebuild {

namespace {

using kivo_xmltree::NodeId;
using kivo_xmltree::XmlTree;

// The largest value sorts last, so names with no schema position come after every known one.
constexpr std::uint64_t kNoPosition = std::numeric_limits<std::uint64_t>::max();

std::uint64_t key_of(kivo_xmltree::SchemaPositionFn schema, std::string_view local) {
  if (!schema) return kNoPosition;
  const auto p = schema(local);
  return p ? *p : kNoPosition;
}

// The prefix before the first colon, e.g. "w:sz" gives "w", or empty when there is no colon.
std::string_view prefix_of(std::string_view qname) {
  const auto colon = qname.find(':');
  return colon == std::string_view::npos ? std::string_view() : qname.substr(0, colon);
}

/// The working state of one element being rebuilt.
class Builder {
public:
  Builder(const XmlTree& tree, std::string_view prefix, const Want& want, std::string& out)
      : m_tree(tree), m_prefix(prefix), m_want(want), m_out(out), m_leaf_done(want.leaves.size(), 0),
        m_child_done(want.children.size(), 0) {}

  // Walks the existing children once. Leaves replace same-named elements, requested children are
  // rebuilt recursively, and everything else is copied as written. Pending requests are written
  // just before the first existing child with a higher schema position.
  void children_of(NodeId existing) {
    for (const auto& c : m_tree.children(existing)) {
      if (!c.is_elem()) {
        m_tree.write_child(c, m_out, kivo_xmltree::NodeLookup::none());
        continue;
      }
      const auto tag = m_tree.read_tag(c.node());
      if (!tag) {
        m_tree.write_child(c, m_out, kivo_xmltree::NodeLookup::none());
        continue;
      }
      const auto local = tag->local_name();
      const std::uint64_t p = key_of(m_want.schema, local);
      if (const auto leaf = find_leaf(local)) {
        // Once a leaf has been written, every later element with the same name is skipped.
        if (m_leaf_done[*leaf]) continue;  // a repeated element of a replaced leaf is dropped
        flush_before(p);
        m_out.append(leaf_bytes(m_prefix, m_want.leaves[*leaf], &*tag));
        m_leaf_done[*leaf] = 1;
        continue;
      }
      // An element matching a child request that is already done falls through and is copied
      // unchanged.
      if (const auto child = find_child(local); child && !m_child_done[*child]) {
        flush_before(p);
        m_out.append(rebuild(m_tree, c.node(), m_prefix, local, m_want.children[*child].second));
        m_child_done[*child] = 1;
        continue;
      }
      // A child with no schema position triggers no flush, so pending requests wait and the child
      // stays where it stands.
      if (p != kNoPosition) flush_before(p);
      m_tree.write_child(c, m_out, kivo_xmltree::NodeLookup::none());
    }
  }

  /// Writes the pending leaves and child requests whose schema position lies below
  /// `p` (all of them for kNoPosition), in schema order.
  void flush_before(std::uint64_t p) {
    struct Item {
      std::uint64_t key;
      bool leaf;
      std::size_t index;
    };
    std::vector<Item> pending;
    for (std::size_t i = 0; i < m_want.leaves.size(); ++i)
      if (!m_leaf_done[i]) pending.push_back({key_of(m_want.schema, m_want.leaves[i].local), true, i});
    for (std::size_t i = 0; i < m_want.children.size(); ++i)
      if (!m_child_done[i]) pending.push_back({key_of(m_want.schema, m_want.children[i].first), false, i});
    std::stable_sort(pending.begin(), pending.end(), [](const Item& a, const Item& b) { return a.key < b.key; });
    for (const auto& item : pending) {
      if (p != kNoPosition && item.key >= p) break;
      if (item.leaf) {
        m_out.append(leaf_bytes(m_prefix, m_want.leaves[item.index], nullptr));
        m_leaf_done[item.index] = 1;
      } else {
        const auto& [local, want] = m_want.children[item.index];
        m_out.append(rebuild(m_tree, std::nullopt, m_prefix, local, want));
        m_child_done[item.index] = 1;
      }
    }
  }

private:
  std::optional<std::size_t> find_leaf(std::string_view local) const {
    for (std::size_t i = 0; i < m_want.leaves.size(); ++i)
      if (m_want.leaves[i].local == local) return i;
    return std::nullopt;
  }
  std::optional<std::size_t> find_child(std::string_view local) const {
    for (std::size_t i = 0; i < m_want.children.size(); ++i)
      if (m_want.children[i].first == local) return i;
    return std::nullopt;
  }

  const XmlTree& m_tree;
  std::string_view m_prefix;
  const Want& m_want;
  std::string& m_out;
  std::vector<std::uint8_t> m_leaf_done;
  std::vector<std::uint8_t> m_child_done;
};

}  // namespace

// For example, "w" and "sz" give "w:sz"; an empty prefix gives the bare local name.
std::string qn(std::string_view prefix, std::string_view local) {
  if (prefix.empty()) return std::string(local);
  std::string out;
  out.reserve(prefix.size() + 1 + local.size());
  out.append(prefix).append(":").append(local);
  return out;
}

// An existing element keeps its start tag bytes, attributes included. A self-closing "<w:rPr/>" is
// reopened as "<w:rPr>" so that children can follow. A new element gets the prefixed name and no
// attributes. The result always ends with an explicit end tag, after the final flush appends every
// request not yet written.
std::string rebuild(const kivo_xmltree::XmlTree& tree, std::optional<kivo_xmltree::NodeId> existing,
                    std::string_view prefix, std::string_view local, const Want& want) {
  std::optional<kivo_xmltree::ParsedTag> tag;
  if (existing) tag = tree.read_tag(*existing);
  const std::string name = tag ? tag->name : qn(prefix, local);
  std::string out;
  if (existing) {
    std::string_view start = tree.start_tag_bytes(*existing);
    if (!tree.elem(*existing).end && start.ends_with("/>")) {
      out.append(start.substr(0, start.size() - 2)).append(">");
    } else {
      out.append(start);
    }
  } else {
    out.append("<").append(name).append(">");
  }
  Builder b(tree, prefix, want, out);
  if (existing) b.children_of(*existing);
  b.flush_before(kNoPosition);
  out.append("</").append(name).append(">");
  return out;
}

// Always writes a self-closing element, keeping the existing element's name when there is one.
// Existing attributes stay unless they are in the drop list or set by the leaf. The leaf's
// attributes take the element's own prefix. Declarations are written before attributes.
std::string leaf_bytes(std::string_view prefix, const Leaf& leaf, const kivo_xmltree::ParsedTag* existing) {
  const std::string name = existing ? existing->name : qn(prefix, leaf.local);
  const std::string_view own = prefix_of(name);
  auto is_set = [&](std::string_view local) {
    return std::any_of(leaf.attrs.begin(), leaf.attrs.end(), [&](const auto& a) { return a.first == local; });
  };
  auto in = [](std::span<const std::string_view> list, std::string_view local) {
    return std::find(list.begin(), list.end(), local) != list.end();
  };

  struct Out {
    std::string key;
    std::string value;  // ready to write between double quotes
  };
  std::vector<Out> attrs;
  std::vector<Out> decls;
  std::vector<const kivo_xmltree::TagAttr*> xmlns;
  std::unordered_set<std::string_view> needed;  // prefixes the written names use
  needed.insert(own);
  if (existing) {
    for (const auto& a : existing->attrs) {
      if (a.key.starts_with("xmlns")) {
        xmlns.push_back(&a);
        continue;
      }
      const auto local = kivo_xmltree::tree::local_name(a.key);
      if (in(leaf.drop_attrs, local) || is_set(local)) continue;
      // The value stays as written; a double quote (legal inside apostrophes) is
      // escaped so that the double-quoted form stays well-formed.
      std::string value;
      for (const char c : a.value) {
        if (c == '"')
          value += "&quot;";
        else
          value += c;
      }
      attrs.push_back({a.key, std::move(value)});
      needed.insert(prefix_of(a.key));
    }
  }
  // Declarations stay when a kept name needs them: dropping one would leave a
  // prefix unbound.
  for (const auto* a : xmlns) {
    const std::string_view key = a->key;
    const bool is_default = key == "xmlns";
    const bool is_prefixed = key.starts_with("xmlns:");
    if (!is_default && !is_prefixed) continue;
    const std::string_view declared = is_default ? std::string_view() : key.substr(6);
    if (!needed.contains(declared)) continue;
    std::string value;
    for (const char c : a->value) value += c == '"' ? std::string("&quot;") : std::string(1, c);
    decls.push_back({a->key, std::move(value)});
  }
  for (const auto& [local, value] : leaf.attrs)
    attrs.push_back({own.empty() ? std::string(local) : qn(own, local), kivo_xmltree::tree::escape_attr(value)});

  // A name missing from attr_order ranks as the list's size, so it sorts after every listed one in
  // its original order. With kFontOrder, "w:eastAsia" ranks 3 and an unlisted "w:foo" ranks 9.
  auto rank = [&](const Out& o) -> std::size_t {
    const auto local = kivo_xmltree::tree::local_name(o.key);
    const auto it = std::find(leaf.attr_order.begin(), leaf.attr_order.end(), local);
    return static_cast<std::size_t>(it - leaf.attr_order.begin());
  };
  std::stable_sort(attrs.begin(), attrs.end(), [&](const Out& a, const Out& b) { return rank(a) < rank(b); });

  std::string out = "<" + name;
  for (const auto* list : {&decls, &attrs})
    for (const auto& o : *list) out.append(" ").append(o.key).append("=\"").append(o.value).append("\"");
  out.append("/>");
  return out;
}

}  // namespace kivo_doc::defaults::rebuild
