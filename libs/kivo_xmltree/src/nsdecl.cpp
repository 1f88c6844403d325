/*
 * Reads and edits namespace declarations on raw start tags. xmlns_binding finds an xmlns:prefix
 * attribute and reports whether it is missing, decodes to a URI, or cannot be decoded, and the
 * prefix predicates build on it. insert_namespace_decls and extend_mc_ignorable take a tag's bytes
 * by value and return an edited copy. When there is nothing to do, they return the input
 * unchanged.
 */
#include "kivo_xmltree/nsdecl.h"

#include <algorithm>

#include <fmt/core.h>

#include "kivo_base/utf8.h"
#include "kivo_xmltree/writer.h"

namespace kivo_xmltree::nsdecl {

// The key is matched exactly, so only the prefixed form is found: an empty prefix searches for
// "xmlns:", not the default "xmlns". The first matching attribute wins.
Binding xmlns_binding(std::span<const TagAttr> attrs, std::string_view prefix) {
  const std::string name = fmt::format("xmlns:{}", prefix);
  const auto it = std::ranges::find_if(attrs, [&](const TagAttr& a) { return a.key == name; });
  if (it == attrs.end()) return {};
  if (auto uri = tree::unescape_value(it->value)) return {BindingKind::Declared, std::move(*uri)};
  return {BindingKind::Undecodable, {}};
}

bool prefix_declared(const ParsedTag& tag, std::string_view prefix) {
  return xmlns_binding(tag.attrs, prefix).kind != BindingKind::NotDeclared;
}

// A plain substring search for the prefix followed by a colon anywhere in the bytes, including
// text and attribute values. No names are parsed.
bool prefix_used_in(std::string_view bytes, std::string_view prefix) {
  return bytes.find(fmt::format("{}:", prefix)) != std::string_view::npos;
}

// An unreadable tag counts as no conflict. An undecodable value counts as a conflict, since its
// URI cannot be compared. The final return covers values outside the three enumerators.
bool prefix_bound_to_other_uri(const XmlTree& tree, NodeId id, std::string_view prefix, std::string_view uri) {
  const auto tag = tree.read_tag(id);
  if (!tag) return false;
  const Binding binding = xmlns_binding(tag->attrs, prefix);
  switch (binding.kind) {
    case BindingKind::NotDeclared: return false;
    case BindingKind::Declared: return binding.uri != uri;
    case BindingKind::Undecodable: return true;
  }
  return true;
}

// name_len is the byte length of the element name after '<', and the declarations go right after
// it. Example: "<w:p>" with name_len 3 gets them inserted before '>'. If name_len reaches the tag
// length, they are appended at the end. Prefixes are inserted unescaped.
std::string insert_namespace_decls(std::string tag, std::size_t name_len, const std::vector<node::NsDecl>& decls) {
  if (decls.empty()) return tag;
  std::string insertion;
  for (const node::NsDecl& decl : decls) {
    insertion += " xmlns:";
    insertion += decl.prefix;
    insertion += "=\"";
    // The namespaces callers add are fixed URIs with nothing to escape; escaping
    // still keeps a stray quotation mark from breaking the tag.
    writer::esc_attr(decl.uri, insertion);
    insertion += '"';
  }
  const std::size_t at = name_len < tag.size() ? name_len + 1 : tag.size();
  tag.insert(at, insertion);
  return tag;
}

// Extends the first attribute whose name ends in Ignorable, such as mc:Ignorable, but only when
// its value is double-quoted. Values are compared as raw bytes, without unescaping. Example: "w14
// w15" with prefixes w15 and wp14 becomes "w14 w15 wp14"; white space collapses only when
// something is added. A missing attribute, a non-UTF-8 value or nothing new returns the tag
// unchanged.
std::string extend_mc_ignorable(std::string tag, const std::vector<std::string>& prefixes) {
  constexpr std::string_view kPattern = "Ignorable=\"";
  // Find the attribute outside quoted values, so that a value containing the
  // pattern is not mistaken for it.
  std::size_t value_start = std::string::npos;
  char quote = 0;
  for (std::size_t i = 0; i < tag.size(); ++i) {
    const char c = tag[i];
    if (quote != 0) {
      if (c == quote) quote = 0;
      continue;
    }
    if (std::string_view(tag).substr(i, kPattern.size()) == kPattern) {
      value_start = i + kPattern.size();
      break;
    }
    // Either quote character opens a value, and the text is skipped until the same character
    // closes it.
    if (c == '"' || c == '\'') quote = c;
  }
  if (value_start == std::string::npos) return tag;
  // The value ends at the next double quote. An unterminated value leaves the tag as it was.
  const std::size_t value_end = tag.find('"', value_start);
  if (value_end == std::string::npos) return tag;
  const std::string_view value = std::string_view(tag).substr(value_start, value_end - value_start);
  if (!kivo::utf8::is_utf8(value)) return tag;

  // The token views point into tag and into prefixes, and both outlive the join below.
  std::vector<std::string_view> tokens = kivo::utf8::split_white_space(value);
  const std::size_t existing = tokens.size();
  for (const std::string& prefix : prefixes) {
    // An empty token could not be read back as a list entry.
    if (prefix.empty() || std::ranges::find(tokens, std::string_view(prefix)) != tokens.end()) continue;
    tokens.push_back(prefix);
  }
  if (tokens.size() == existing) return tag;

  std::string joined;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (i > 0) joined += ' ';
    joined += tokens[i];
  }
  std::string out;
  out.reserve(tag.size() + joined.size());
  out.append(tag, 0, value_start);
  out += joined;
  out.append(tag, value_end);
  return out;
}

}  // namespace kivo_xmltree::nsdecl
