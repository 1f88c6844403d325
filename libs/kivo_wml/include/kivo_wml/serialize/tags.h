// Start and end tags of regenerated elements, and their default names.
//
// A regenerated element keeps the qualified name its source element had, prefix
// included; an element without a readable source tag (one the editor made) gets a
// default name. A start tag carries the node's declarations first, then its typed
// attributes, then the attributes the model does not interpret.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kivo_xmltree/node.h"
#include "kivo_xmltree/tree.h"

namespace kivo_wml::model {
struct Paragraph;
struct Run;
struct Hyperlink;
struct SectPr;
namespace ppr {
struct PPr;
}
namespace rpr {
struct RPr;
}
}  // namespace kivo_wml::model

namespace kivo_wml::serialize {

/// A typed attribute to write: qualified name and unescaped value.
using TypedAttr = std::pair<std::string, std::string>;

/// Default names of the element types, by model type.
template <typename T>
struct DefaultName;
template <>
struct DefaultName<model::Paragraph> {
  static constexpr std::string_view value = "w:p";
};
template <>
struct DefaultName<model::Run> {
  static constexpr std::string_view value = "w:r";
};
template <>
struct DefaultName<model::Hyperlink> {
  static constexpr std::string_view value = "w:hyperlink";
};
template <>
struct DefaultName<model::ppr::PPr> {
  static constexpr std::string_view value = "w:pPr";
};
template <>
struct DefaultName<model::rpr::RPr> {
  static constexpr std::string_view value = "w:rPr";
};
template <>
struct DefaultName<model::SectPr> {
  static constexpr std::string_view value = "w:sectPr";
};

/// The source element's qualified name as written (invalid UTF-8 replaced), or
/// `default_name` when its start tag cannot be read (an id outside the tree included).
std::string tag_name(const kivo_xmltree::XmlTree& tree, kivo_xmltree::NodeId id, std::string_view default_name);

/// Appends "<name", the declarations, the typed attributes, the uninterpreted
/// attributes and ">" or "/>". Values and URIs are escaped for attributes.
void write_start_tag(std::string_view name, std::span<const kivo_xmltree::node::NsDecl> decls,
                     std::span<const TypedAttr> typed, std::span<const kivo_xmltree::node::Attr> attrs,
                     bool self_close, std::string& out);

/// Appends the start tag of a typed node under its source or default name and
/// returns the name written, for close_tag.
template <typename T>
std::string open_tag(const kivo_xmltree::XmlTree& tree, const kivo_xmltree::node::Node<T>& node, bool self_close,
                     std::string& out) {
  std::string name = tag_name(tree, node.id, DefaultName<T>::value);
  write_start_tag(name, node.xmlns_decls, {}, node.attrs, self_close, out);
  return name;
}

/// Appends "</name>".
void close_tag(std::string_view name, std::string& out);

/// The prefix of a written name: the text before its first colon; empty without one.
std::string_view name_prefix(std::string_view qname);

}  // namespace kivo_wml::serialize
