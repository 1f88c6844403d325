// Support for typed models built over an XmlTree.
//
// A typed model interprets only part of an element. Whatever it does not read
// must survive a save unchanged, so every typed element is held in a Node<T> that
// keeps, beside the typed value, the element's id, its uninterpreted attributes,
// its own namespace declarations and the child elements the model did not know.
//
// Building a node, given an element id and the builder's NsEnv:
//   1. lex the start tag (XmlTree::read_tag); when that fails, push nothing and
//      build nothing;
//   2. env.push(tag_ns_decls(tag)) — even when empty, so the tag's own
//      declarations apply to its own name and attributes;
//   3. SortedAttrs attrs = sort_attrs(tag, env);
//   4. QName name = element_qname(tag.name, env);
//   5. attrs.take(uri, local) for every attribute the model reads;
//   6. walk the children: understood ones become (SourcePos, item) pairs, other
//      element children go to `kept`; text and markup spans keep their positions free;
//   7. Node{value, id, std::move(attrs.rest), std::move(attrs.xmlns_decls), kept};
//   8. env.pop().
// Nothing here fails: bytes that are not UTF-8 are decoded with U+FFFD, values
// whose references do not decode stay as their raw text, unbound prefixes resolve
// to the empty URI (nsverify::find_unbound_prefix checks saved output for those).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kivo_xmltree/tag.h"
#include "kivo_xmltree/tree.h"

namespace kivo_xmltree::node {

/// Order key of a model item or kept child among its parent's children. At build
/// time it is the index of the source child in the parent's `children` (spans
/// counted like elements); edits may shift keys, so afterwards it only orders.
/// Writers sort items and kept children together by it, stable, ascending.
using SourcePos = std::uint32_t;

/// The namespace that the prefix xml is always bound to (Namespaces in XML 1.0 §3).
inline constexpr std::string_view kXmlNamespace = "http://www.w3.org/XML/1998/namespace";

/// A resolved qualified name.
struct QName {
  std::string uri;     // namespace bound to the prefix; empty for no prefix (attributes) or an unbound one
  std::string local;   // local name
  std::string prefix;  // prefix as written; empty when the name has none

  friend bool operator==(const QName&, const QName&) = default;
};

/// One namespace declaration; the default namespace has the empty prefix.
struct NsDecl {
  std::string prefix;
  std::string uri;

  friend bool operator==(const NsDecl&, const NsDecl&) = default;
};

/// One attribute with its name resolved and its value decoded.
struct Attr {
  QName name;
  std::string value;  // unescaped; the raw text when its references do not decode

  friend bool operator==(const Attr&, const Attr&) = default;
};

/// A child element the model did not interpret: its position and its id.
using KeptChild = std::pair<SourcePos, NodeId>;

/// The stack of namespace scopes while a model is built; one scope per open element.
struct NsEnv {
  std::vector<std::vector<NsDecl>> scopes;  // innermost last; declarations in written order

  /// Opens a scope (may be empty).
  void push(std::vector<NsDecl> scope);
  /// Closes the innermost scope; nothing when there is none.
  void pop();
  /// The URI bound to `prefix`: innermost scope first, within a scope the last
  /// declaration first. The empty prefix finds the default namespace. An undeclared
  /// xml gives kXmlNamespace; any other undeclared prefix gives nothing.
  /// The view lives as long as the scope that holds it.
  std::optional<std::string_view> resolve(std::string_view prefix) const;

  friend bool operator==(const NsEnv&, const NsEnv&) = default;
};

/// One attribute of a tag that is not a namespace declaration, before resolution.
struct CollectedAttr {
  std::string_view key;  // qualified name as written
  std::string value;     // decoded as for tag_ns_decls
};

/// The attributes of one start tag after resolution; a builder takes what it reads.
struct SortedAttrs {
  std::vector<NsDecl> xmlns_decls;  // the tag's own declarations (tag_ns_decls)
  std::vector<Attr> rest;           // every other attribute, in written order

  /// Resolves `collected` against `env` and appends them to `rest`. The default
  /// namespace never applies to attributes; a key is split at its first colon (a
  /// second colon stays in the local name; a leading colon gives no prefix);
  /// an unbound prefix gives the empty URI and keeps the prefix.
  void resolve_rest(std::vector<CollectedAttr> collected, const NsEnv& env);

  /// Removes the first attribute of `rest` with exactly this URI and local name
  /// (the prefix plays no part) and returns its value; nothing when there is none.
  std::optional<std::string> take(std::string_view uri, std::string_view local);

  friend bool operator==(const SortedAttrs&, const SortedAttrs&) = default;
};

/// A typed model value with everything of its element the model does not read.
/// A plain value: copying copies everything.
template <typename T>
struct Node {
  T value;
  NodeId id{};
  std::vector<Attr> attrs;          // uninterpreted attributes, in written order
  std::vector<NsDecl> xmlns_decls;  // the element's own declarations, in written order
  std::vector<KeptChild> kept;      // uninterpreted child elements, in source order

  friend bool operator==(const Node&, const Node&) = default;
};

/// The tag's namespace declarations in written order: xmlns gives the empty prefix,
/// xmlns:p gives p. Prefixes are decoded from UTF-8 with U+FFFD for invalid
/// sequences; values are unescaped, or kept raw (decoded the same way) when their
/// references do not decode.
std::vector<NsDecl> tag_ns_decls(const ParsedTag& tag);

/// The tag's declarations and its other attributes resolved against `env`, which
/// must already hold the tag's own scope. A key such as xmlnsfoo is an ordinary
/// attribute.
SortedAttrs sort_attrs(const ParsedTag& tag, const NsEnv& env);

/// An element name resolved against `env`: split at the first colon; the prefix,
/// empty included (the default namespace), is looked up as NsEnv::resolve does;
/// no binding gives the empty URI. Invalid UTF-8 is replaced by U+FFFD.
QName element_qname(std::string_view qname, const NsEnv& env);

}  // namespace kivo_xmltree::node

namespace kivo_xmltree {
using node::Node;
using node::NsEnv;
using node::QName;
using node::SortedAttrs;
using node::SourcePos;
}  // namespace kivo_xmltree
