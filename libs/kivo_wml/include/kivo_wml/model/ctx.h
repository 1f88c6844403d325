// The model-building context shared by every typed builder, and the common
// element-opening step.
//
// Contract of open(): when it returns a value it has pushed exactly one scope on
// ctx.scopes (the element's own declarations, possibly none); the caller pops it
// with ctx.scopes.pop() once it is done with the element and its children, before
// it returns. When it returns nothing, nothing was pushed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "kivo_mce/mce.h"
#include "kivo_xmltree/node.h"
#include "kivo_xmltree/tree.h"

namespace kivo_wml::model {

using kivo_xmltree::NodeId;
using kivo_xmltree::XmlTree;
using kivo_xmltree::node::Attr;
using kivo_xmltree::node::KeptChild;
using kivo_xmltree::node::Node;
using kivo_xmltree::node::NsDecl;
using kivo_xmltree::node::NsEnv;
using kivo_xmltree::node::QName;
using kivo_xmltree::node::SortedAttrs;
using kivo_xmltree::node::SourcePos;

struct SpanHash {
  std::size_t operator()(const kivo_mce::ByteSpan& s) const noexcept {
    return (static_cast<std::size_t>(s.first) << 32) ^ s.second;
  }
};

/// One build of a model over one tree.
struct Ctx {
  NsEnv scopes;                                    // namespace scopes of the elements being built
  std::vector<kivo_mce::AltContentBlock> blocks;   // the part's AlternateContent blocks
  const XmlTree* tree = nullptr;                   // read only during the build
  std::unordered_map<kivo_mce::ByteSpan, std::size_t, SpanHash> block_by_span;  // block span -> index in blocks
  kivo_mce::NamespaceSet understood;               // namespaces a Choice may require
  std::uint32_t table_depth = 0;                   // w:tbl elements being built around the current one

  /// A context over `tree` without AlternateContent blocks (every AlternateContent
  /// then reads as Chosen::Nothing) and with the understood set filled.
  static Ctx over(const XmlTree& tree);
};

/// The eight namespaces of a consumer of the main document part: W, r, a, pic, wp,
/// wp14, wps, wpg.
kivo_mce::NamespaceSet understood_namespaces();

/// An opened element: its resolved name and its resolved attributes.
struct Opened {
  QName name;
  SortedAttrs attrs;
};

/// Reads the element's start tag, pushes its declarations as a new scope and
/// resolves its name and attributes. Nothing (and no scope pushed) when the start
/// tag cannot be read.
std::optional<Opened> open(Ctx& ctx, NodeId id);

/// True when the name is the W element `local`.
bool is_w(const QName& name, std::string_view local);

/// True when nothing is left of an element's attributes: no attribute and no declaration.
inline bool nothing_left(const SortedAttrs& attrs) { return attrs.rest.empty() && attrs.xmlns_decls.empty(); }

/// The number of element children of `id`, to size item lists once.
std::size_t count_elem_children(const XmlTree& tree, NodeId id);

/// Walks the element children of `id`, counting every child for the positions.
/// Each readable child is opened and handed to `take(pos, child, opened)` with its
/// scope pushed; when `take` answers false, and when the start tag cannot be read,
/// the child becomes a kept child. The child's scope is popped after `take`.
template <typename Take>
void walk_children(Ctx& ctx, NodeId id, std::vector<KeptChild>& kept, Take&& take) {
  SourcePos pos = 0;
  for (const auto& child : ctx.tree->children(id)) {
    const SourcePos here = pos++;
    if (!child.is_elem()) continue;
    auto opened = open(ctx, child.node());
    if (!opened) {
      kept.emplace_back(here, child.node());
      continue;
    }
    const bool typed = take(here, child.node(), *opened);
    ctx.scopes.pop();
    if (!typed) kept.emplace_back(here, child.node());
  }
}

/// The all-or-nothing walk of a container typed as a whole: true when every element
/// child is readable and `take(pos, child, opened)` accepts it; stops at the first
/// refusal. Scopes are popped as in walk_children.
template <typename Take>
bool take_all_children(Ctx& ctx, NodeId id, Take&& take) {
  SourcePos pos = 0;
  for (const auto& child : ctx.tree->children(id)) {
    const SourcePos here = pos++;
    if (!child.is_elem()) continue;
    auto opened = open(ctx, child.node());
    if (!opened) return false;
    const bool ok = take(here, child.node(), *opened);
    ctx.scopes.pop();
    if (!ok) return false;
  }
  return true;
}

/// Wraps a value with what is left of its element's attributes.
template <typename T>
Node<T> make_node(T value, NodeId id, SortedAttrs&& attrs, std::vector<KeptChild> kept) {
  return Node<T>{std::move(value), id, std::move(attrs.rest), std::move(attrs.xmlns_decls), std::move(kept)};
}

}  // namespace kivo_wml::model
