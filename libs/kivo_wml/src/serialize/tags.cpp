/*
 * Appends XML markup to a caller's string: start tags with namespace declarations and attributes,
 * end tags, and self-closed leaf elements. ChildNames holds the element prefix and the attribute
 * prefix for child elements; under() builds one from a parent's prefix. Every attribute value goes
 * through esc_attr, but names are appended as given and are not escaped. Nothing here tracks
 * nesting, so callers must pair open_w with close_w, or write_start_tag with close_tag, using the
 * same names.
 */
#include "kivo_wml/serialize/tags.h"

#include "kivo_base/utf8.h"
#include "kivo_wml/ns.h"
#include "kivo_wml/serialize/names.h"
#include "kivo_xmltree/writer.h"

namespace kivo_wml::serialize {

using kivo_xmltree::writer::esc_attr;

// If read_tag yields nothing, default_name is returned instead; otherwise the tag name is
// converted to UTF-8 lossily.
std::string tag_name(const kivo_xmltree::XmlTree& tree, kivo_xmltree::NodeId id, std::string_view default_name) {
  if (auto tag = tree.read_tag(id)) return kivo::utf8::to_utf8_lossy(tag->name);
  return std::string(default_name);
}

// Writes namespace declarations first, then typed attributes, then generic attributes, each group
// in span order; a declaration with an empty prefix becomes a default `xmlns=`.
void write_start_tag(std::string_view name, std::span<const kivo_xmltree::node::NsDecl> decls,
                     std::span<const TypedAttr> typed, std::span<const kivo_xmltree::node::Attr> attrs,
                     bool self_close, std::string& out) {
  out += '<';
  out += name;
  for (const auto& d : decls) {
    out += d.prefix.empty() ? " xmlns" : " xmlns:";
    out += d.prefix;
    out += "=\"";
    esc_attr(d.uri, out);
    out += '"';
  }
  for (const auto& [qname, value] : typed) {
    out += ' ';
    out += qname;
    out += "=\"";
    esc_attr(value, out);
    out += '"';
  }
  for (const auto& a : attrs) {
    out += ' ';
    if (!a.name.prefix.empty()) {
      out += a.name.prefix;
      out += ':';
    }
    out += a.name.local;
    out += "=\"";
    esc_attr(a.value, out);
    out += '"';
  }
  out += self_close ? "/>" : ">";
}

void close_tag(std::string_view name, std::string& out) {
  out += "</";
  out += name;
  out += '>';
}

// Returns the text before the first colon, so "w:tbl" gives "w"; a name with no colon gives an
// empty view.
std::string_view name_prefix(std::string_view qname) {
  const auto colon = qname.find(':');
  return colon == std::string_view::npos ? std::string_view() : qname.substr(0, colon);
}

// Elements keep the parent's prefix even when it is empty, but attributes always get one, "w" by
// default, because an unprefixed attribute is in no namespace.
ChildNames ChildNames::under(std::string_view prefix) {
  ChildNames n;
  n.elem_prefix = std::string(prefix);
  n.attr_prefix = prefix.empty() ? std::string("w") : std::string(prefix);
  return n;
}

std::string ChildNames::elem(std::string_view local) const {
  if (elem_prefix.empty()) return std::string(local);
  std::string s;
  s.reserve(elem_prefix.size() + 1 + local.size());
  s += elem_prefix;
  s += ':';
  s += local;
  return s;
}

// Unlike elem, this always adds a prefix: under "" it turns "val" into "w:val".
std::string ChildNames::attr(std::string_view local) const {
  std::string s;
  s.reserve(attr_prefix.size() + 1 + local.size());
  s += attr_prefix;
  s += ':';
  s += local;
  return s;
}

namespace {

void open_leaf_name(std::string_view prefix, std::string_view local, std::string& out) {
  out += '<';
  if (!prefix.empty()) {
    out += prefix;
    out += ':';
  }
  out += local;
}

// With an empty qname_prefix, local is written unchanged; leaf relies on this to pass full
// qualified names.
void write_attr(std::string_view qname_prefix, std::string_view local, std::string_view value, std::string& out) {
  out += ' ';
  if (!qname_prefix.empty()) {
    out += qname_prefix;
    out += ':';
  }
  out += local;
  out += "=\"";
  esc_attr(value, out);
  out += '"';
}

}  // namespace

// The attribute qnames are written as given, and no prefix is added.
void leaf(std::string_view prefix, std::string_view local, std::span<const TypedAttr> attrs, std::string& out) {
  open_leaf_name(prefix, local, out);
  for (const auto& [qname, value] : attrs) write_attr({}, qname, value, out);
  out += "/>";
}

void leaf_w(const ChildNames& names, std::string_view local, std::span<const LocalAttr> attrs, std::string& out) {
  open_leaf_name(names.elem_prefix, local, out);
  // Binds attr_prefix to ns::W on this element so its prefixed attributes resolve; this is skipped
  // when there are no attributes, since nothing would use the binding.
  if (names.declare_attr_prefix && !attrs.empty()) write_attr("xmlns", names.attr_prefix, ns::W, out);
  for (const auto& [name, value] : attrs) write_attr(names.attr_prefix, name, value, out);
  out += "/>";
}

void open_w(const ChildNames& names, std::string_view local, std::string& out) {
  open_leaf_name(names.elem_prefix, local, out);
  out += '>';
}

// Must get the same names and local as the matching open_w, or the end tag will not match.
void close_w(const ChildNames& names, std::string_view local, std::string& out) {
  out += "</";
  if (!names.elem_prefix.empty()) {
    out += names.elem_prefix;
    out += ':';
  }
  out += local;
  out += '>';
}

}  // namespace kivo_wml::serialize
