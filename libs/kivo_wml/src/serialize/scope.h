// The namespace scope at the place a regenerated element is written.
//
// A writer must know which prefixes are bound where its output lands: the
// relationship id of a hyperlink takes the prefix bound to the relationships
// namespace, generated W attributes under an unprefixed parent take a prefix bound
// to W, and a kept child is a twin of a typed field only when it is in W. The
// scope is made of the declarations of the regenerated elements being written
// (pushed by the writers, innermost last) over those of the source ancestors of
// the outermost one, read from the tree on first need. An element the editor made
// has no source ancestors; the root element's declarations stand in for them.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kivo_wml/serialize/names.h"
#include "kivo_xmltree/node.h"
#include "kivo_xmltree/tree.h"

namespace kivo_wml::serialize::detail {

using kivo_xmltree::NodeId;
using kivo_xmltree::XmlTree;
using kivo_xmltree::node::NsDecl;

/// Strict ancestors of `id`, outermost first; empty for a top-level element or an id
/// outside the tree.
std::vector<NodeId> ancestors_of(const XmlTree& tree, NodeId id);

class Scope {
public:
  /// `outer` is the outermost element being regenerated.
  Scope(const XmlTree& tree, NodeId outer) : m_tree(tree), m_outer(outer) {}

  const XmlTree& tree() const { return m_tree; }

  /// Enters a regenerated element written under `name` with its declarations; the
  /// span must outlive the matching leave().
  void enter(std::span<const NsDecl> decls, std::string_view name);
  void leave();

  /// The URI bound to `prefix` (empty: the default namespace) where the next
  /// child is written.
  std::optional<std::string_view> resolve(std::string_view prefix) const;
  /// A non-empty prefix bound to `uri` and not shadowed, innermost first.
  std::optional<std::string> prefix_bound_to(std::string_view uri) const;
  /// A prefix to declare for `uri`: `base` when it is unbound, else base1, base2 …
  std::string free_prefix(std::string_view base) const;

  /// The name for an element without a readable source tag: `local` under the
  /// prefix of the enclosing written element, or at the outermost level under a
  /// prefix bound to W (w first; unprefixed when only the default namespace is W).
  std::string new_element_name(std::string_view local) const;
  /// The source name of `id`, or new_element_name(local).
  std::string element_name(NodeId id, std::string_view local) const;

  /// Names of generated children of the innermost entered element.
  ChildNames child_names() const;
  /// Names of generated children under a parent written with `elem_prefix`.
  ChildNames child_names(std::string_view elem_prefix) const;

private:
  struct Frame {
    std::span<const NsDecl> decls;
    std::string prefix;
  };
  const std::vector<std::vector<NsDecl>>& ancestors() const;

  const XmlTree& m_tree;
  NodeId m_outer;
  std::vector<Frame> m_frames;
  mutable std::optional<std::vector<std::vector<NsDecl>>> m_ancestors;  // outermost first
};

/// Enters on construction, leaves on destruction.
class Entered {
public:
  Entered(Scope& scope, std::span<const NsDecl> decls, std::string_view name) : m_scope(scope) {
    m_scope.enter(decls, name);
  }
  ~Entered() { m_scope.leave(); }
  Entered(const Entered&) = delete;
  Entered& operator=(const Entered&) = delete;

private:
  Scope& m_scope;
};

}  // namespace kivo_wml::serialize::detail
