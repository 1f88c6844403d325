/*
 * Tracks which namespace prefixes are in force where regenerated WordprocessingML is written, so
 * writers can choose element and attribute names. Bindings come in two layers. The first is frames
 * pushed by enter and leave for the elements being written, searched innermost first. Under them
 * lie the declarations of the source ancestors of the outermost regenerated element, found by a
 * binary-search descent through the tree and cached on first use. resolve and prefix_bound_to
 * search both layers, and free_prefix, new_element_name and child_names build on them.
 */
#include "serialize/scope.h"

#include <algorithm>

#include "kivo_wml/ns.h"

namespace kivo_wml::serialize::detail {

namespace {

/// The last element child whose id is at most `target` (element ids grow along a
/// child list, a subtree's ids directly follow its root's).
std::optional<NodeId> last_elem_at_or_before(std::span<const kivo_xmltree::Child> cs, NodeId target) {
  std::optional<NodeId> best;
  std::size_t lo = 0, hi = cs.size();
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    std::size_t j = mid;
    while (j < cs.size() && !cs[j].is_elem()) ++j;
    // A mid that lands on non-element children is moved forward to the next element. If that
    // element lies at or past hi, or its id exceeds target, the answer is left of mid. Example:
    // children [text, e3, e5, text, e9] with target 7. Mid 2 finds e5, so best is 5 and lo is 3.
    // Mid 4 finds e9 > 7, so hi is 4. Mid 3 skips to index 4, which equals hi, so hi is 3. The
    // result is e5.
    if (j >= hi || cs[j].node() > target) {
      hi = mid;
    } else {
      best = cs[j].node();
      lo = j + 1;
    }
  }
  return best;
}

}  // namespace

std::vector<NodeId> ancestors_of(const XmlTree& tree, NodeId id) {
  std::vector<NodeId> path;
  // An id past the tree's elements has no ancestors.
  if (id.value >= tree.elems().size()) return path;
  auto at = last_elem_at_or_before(tree.top(), id);
  // At each level, the last element with id at most `id` is the child whose subtree holds `id`,
  // because subtree ids follow their root. The descent stops on reaching `id` itself, so `id` is
  // never in the path.
  while (at && *at != id) {
    path.push_back(*at);
    at = last_elem_at_or_before(tree.children(*at), id);
  }
  // If some level had no qualifying child, `id` was never reached, so the partial path is dropped.
  if (!at) path.clear();
  return path;
}

void Scope::enter(std::span<const NsDecl> decls, std::string_view name) {
  // Only the span is stored, not the declarations, so the list must stay alive until the matching
  // leave(). The name's prefix is copied.
  m_frames.push_back(Frame{decls, std::string(name_prefix(name))});
}

void Scope::leave() {
  if (!m_frames.empty()) m_frames.pop_back();
}

const std::vector<std::vector<NsDecl>>& Scope::ancestors() const {
  // The result is cached in the mutable member, so later const calls reuse it.
  if (m_ancestors) return *m_ancestors;
  std::vector<NodeId> path;
  // The outer element's own declarations are not included here; they arrive through enter(). When
  // outer is not in the tree, the root element stands in, and with no root there is no ancestor
  // layer.
  if (m_outer.value < m_tree.elems().size())
    path = ancestors_of(m_tree, m_outer);
  else if (auto root = m_tree.root())
    path.push_back(*root);
  auto& out = m_ancestors.emplace();
  for (NodeId a : path) {
    // An unreadable tag still gets an empty list, keeping one entry per ancestor.
    if (auto tag = m_tree.read_tag(a))
      out.push_back(kivo_xmltree::node::tag_ns_decls(*tag));
    else
      out.emplace_back();
  }
  return out;
}

std::optional<std::string_view> Scope::resolve(std::string_view prefix) const {
  // Each list is scanned from the back, so a later declaration of the same prefix on one element
  // wins.
  auto search = [&](std::span<const NsDecl> decls) -> std::optional<std::string_view> {
    for (auto it = decls.rbegin(); it != decls.rend(); ++it)
      if (it->prefix == prefix) return std::string_view(it->uri);
    return std::nullopt;
  };
  for (auto it = m_frames.rbegin(); it != m_frames.rend(); ++it)
    if (auto uri = search(it->decls)) return uri;
  const auto& anc = ancestors();
  for (auto it = anc.rbegin(); it != anc.rend(); ++it)
    if (auto uri = search(*it)) return uri;
  // The xml prefix is bound without any declaration. This is reached only when nothing declares
  // it.
  if (prefix == "xml") return ns::XML;
  return std::nullopt;
}

std::optional<std::string> Scope::prefix_bound_to(std::string_view uri) const {
  // `seen` holds every prefix already met, innermost first, so an outer binding of a prefix
  // redeclared deeper is shadowed. Example: inner a→X and outer a→W; searching W skips the outer
  // a.
  std::vector<std::string_view> seen;
  std::optional<std::string> found;
  auto search = [&](std::span<const NsDecl> decls) {
    for (auto it = decls.rbegin(); it != decls.rend(); ++it) {
      if (std::find(seen.begin(), seen.end(), it->prefix) != seen.end()) continue;
      seen.push_back(it->prefix);
      // The empty prefix is recorded so it still shadows, but it is never returned.
      if (!it->prefix.empty() && it->uri == uri) {
        found = it->prefix;
        return true;
      }
    }
    return false;
  };
  for (auto it = m_frames.rbegin(); it != m_frames.rend(); ++it)
    if (search(it->decls)) return found;
  const auto& anc = ancestors();
  for (auto it = anc.rbegin(); it != anc.rend(); ++it)
    if (search(*it)) return found;
  return std::nullopt;
}

std::string Scope::free_prefix(std::string_view base) const {
  std::string p(base);
  // Example: with w and w1 bound, it tries w, then w1, and returns w2.
  for (unsigned n = 1; resolve(p); ++n) p = std::string(base) + std::to_string(n);
  return p;
}

std::string Scope::new_element_name(std::string_view local) const {
  std::string prefix;
  // Inside a written element, the child copies the innermost element's prefix, which may be empty.
  // At the outermost level, w is preferred if bound to W, then any prefix bound to W. Otherwise
  // the name is bare only when the default namespace is W.
  if (!m_frames.empty()) {
    prefix = m_frames.back().prefix;
  } else if (resolve("w") == ns::W) {
    prefix = "w";
  } else if (auto p = prefix_bound_to(ns::W)) {
    prefix = *p;
  } else if (resolve("") != ns::W) {
    prefix = "w";  // nothing binds W here: the caller declares w on the part's root
  }
  if (prefix.empty()) return std::string(local);
  return prefix + ":" + std::string(local);
}

std::string Scope::element_name(NodeId id, std::string_view local) const {
  if (id.value < m_tree.elems().size()) {
    // An empty source name falls back to a generated one.
    auto name = tag_name(m_tree, id, {});
    if (!name.empty()) return name;
  }
  return new_element_name(local);
}

ChildNames Scope::child_names() const {
  // With no element entered, children are named under w.
  return child_names(m_frames.empty() ? std::string_view("w") : std::string_view(m_frames.back().prefix));
}

ChildNames Scope::child_names(std::string_view elem_prefix) const {
  // Under a prefixed parent, both children and their attributes take the parent's prefix.
  if (!elem_prefix.empty()) return ChildNames::under(elem_prefix);
  ChildNames names;
  // Under an unprefixed parent, elements stay bare, but attributes need a prefix bound to W, since
  // unprefixed attributes are in no namespace. If none is bound, a fresh prefix is chosen and
  // declare_attr_prefix asks the caller to declare it.
  names.elem_prefix.clear();
  if (auto p = prefix_bound_to(ns::W)) {
    names.attr_prefix = *p;
  } else {
    names.attr_prefix = free_prefix("w");
    names.declare_attr_prefix = true;
  }
  return names;
}

}  // namespace kivo_wml::serialize::detail
