// Namespace declarations on raw start-tag bytes.
//
// Edited content may use a prefix that the part's root element does not declare
// yet. These helpers answer what a writer asks about declarations and make the two
// byte-level edits that fix a root start tag: inserting xmlns declarations and
// adding prefixes to the markup-compatibility Ignorable list (ECMA-376 Part 3
// §10.1.1), so that consumers that do not know a namespace may ignore it.
// Nothing here fails: input of an unexpected shape comes back unchanged, or false.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kivo_xmltree/node.h"
#include "kivo_xmltree/tag.h"
#include "kivo_xmltree/tree.h"

namespace kivo_xmltree::nsdecl {

enum class BindingKind : std::uint8_t {
  NotDeclared,  // no attribute xmlns:<prefix>
  Declared,     // declared; `uri` is its unescaped value
  Undecodable,  // declared, but the value does not unescape
};

/// What a tag's attributes say about one prefix.
struct Binding {
  BindingKind kind = BindingKind::NotDeclared;
  std::string uri;  // Declared only

  friend bool operator==(const Binding&, const Binding&) = default;
};

/// The first attribute named exactly "xmlns:<prefix>". The default namespace
/// (plain xmlns) is never found.
Binding xmlns_binding(std::span<const TagAttr> attrs, std::string_view prefix);

/// True when the tag carries xmlns:<prefix>, decodable or not.
bool prefix_declared(const ParsedTag& tag, std::string_view prefix);

/// True when "<prefix>:" occurs anywhere in the bytes (tags, values and text alike).
bool prefix_used_in(std::string_view bytes, std::string_view prefix);

/// True when the element's start tag declares `prefix` with another URI than `uri`
/// or with a value that does not decode; false when it cannot be lexed or does not
/// declare the prefix.
bool prefix_bound_to_other_uri(const XmlTree& tree, NodeId id, std::string_view prefix, std::string_view uri);

/// Inserts ` xmlns:p="uri"` for every pair, in order, right after "<" and the
/// qualified name of `name_len` bytes (at the end when the tag is shorter).
/// URIs are escaped for a double-quoted value. An empty list changes nothing.
std::string insert_namespace_decls(std::string tag, std::size_t name_len, const std::vector<node::NsDecl>& decls);

/// Appends every prefix that is not yet a token of the tag's first double-quoted
/// Ignorable="..." value (any prefix before Ignorable; quoted runs are skipped while
/// searching). When something is added the tokens are rejoined with single spaces.
/// Unchanged when there is no such attribute, the value is not UTF-8, or every
/// prefix is already listed. Never adds an Ignorable attribute.
std::string extend_mc_ignorable(std::string tag, const std::vector<std::string>& prefixes);

}  // namespace kivo_xmltree::nsdecl
