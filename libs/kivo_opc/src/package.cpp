/*
 * Provides the package layer over a raw ZIP: parts are looked up by name with any leading slash
 * ignored, a relationships part is decoded into Relationship records with a pull XML reader, and a
 * save with additions first registers each new part in [Content_Types].xml, then hands everything
 * to the raw archive writer. Edits to package XML locate the root element with find_root and
 * splice a new element before the root's end tag. When no root can be found, they fall back to
 * creating a root or to a plain byte search.
 */
#include "kivo_opc/package.h"

#include <fmt/format.h>

#include "bytes.h"
#include "text.h"
#include "kivo_xmlpull/pull.h"
#include "kivo_xmltree/tag.h"
#include "kivo_xmltree/writer.h"

namespace kivo_opc::package {

namespace {

using kivo_xmlpull::EventKind;

// Written only when a package XML part is built from nothing.
constexpr std::string_view kXmlDeclaration = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";
constexpr std::string_view kContentTypesName = "[Content_Types].xml";

// The local part of a qualified name: after the first colon, or the whole name.
std::string_view local_part(std::string_view qname) {
  const std::size_t colon = qname.find(':');
  // Only the first colon splits, so "a:b:c" gives "b:c".
  return colon == std::string_view::npos ? qname : qname.substr(colon + 1);
}

// The prefix of a qualified name with its colon ("r:"), or nothing.
std::string_view prefix_with_colon(std::string_view qname) {
  const std::size_t colon = qname.find(':');
  return colon == std::string_view::npos ? std::string_view() : qname.substr(0, colon + 1);
}

// "</Relationships>" -> "Relationships" (white space before ">" allowed).
std::string_view closing_tag_name(std::string_view closing_tag) {
  // E.g. "</ns:Types >" gives "ns:Types".
  if (closing_tag.starts_with("</")) closing_tag.remove_prefix(2);
  if (closing_tag.ends_with(">")) closing_tag.remove_suffix(1);
  while (!closing_tag.empty() && (closing_tag.back() == ' ' || closing_tag.back() == '\t' ||
                                  closing_tag.back() == '\n' || closing_tag.back() == '\r')) {
    closing_tag.remove_suffix(1);
  }
  return closing_tag;
}

// Where the root element of a package XML part stands.
struct Root {
  enum class State { Found, NoElement, Unreadable };
  // Unreadable is the default, so a bare Root{} means the reader failed or non-white text stood
  // outside the root.
  State state = State::Unreadable;
  std::string_view qname;
  std::uint32_t tag_start = 0;  // start or empty-element tag of the root
  std::uint32_t tag_end = 0;
  bool empty = false;           // written as an empty-element tag
  std::uint32_t end_tag = 0;    // first byte of the root's end tag (not empty)
};

// Walks the event stream once and returns at the first root-level empty tag, or at the end tag
// that brings the depth back to 0. Nested start tags are skipped through `inside`, so only the
// root's own positions are recorded.
Root find_root(std::string_view bytes) {
  kivo_xmlpull::Reader reader(bytes);
  Root root;
  bool inside = false;
  for (;;) {
    const auto ev = reader.next();
    if (!ev) return Root{};
    switch (ev->kind) {
      case EventKind::End:
        // Input ending inside the root, never closed, is Unreadable. Input with no element at all,
        // e.g. empty bytes or only a declaration and white space, is NoElement.
        root.state = inside ? Root::State::Unreadable : Root::State::NoElement;
        return root;
      case EventKind::EmptyTag:
      case EventKind::StartTag:
        if (inside) break;
        root.qname = ev->name;
        root.tag_start = ev->start;
        root.tag_end = ev->end;
        if (ev->kind == EventKind::EmptyTag) {
          root.empty = true;
          root.state = Root::State::Found;
          return root;
        }
        inside = true;
        break;
      case EventKind::Text:
      case EventKind::Reference:
      case EventKind::CData:
        // XML 1.0 section 2.1: only white space (and a leading byte-order mark) may stand
        // outside the root element.
        if (!inside) {
          // A reference or CDATA section outside the root makes the part unreadable, like
          // non-white text.
          if (ev->kind != EventKind::Text) return Root{};
          std::string_view text = bytes.substr(ev->start, ev->end - ev->start);
          // A byte-order mark is excused only at byte 0.
          if (ev->start == 0 && text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
          if (text.find_first_not_of(" \t\r\n") != std::string_view::npos) return Root{};
        }
        break;
      case EventKind::EndTag:
        // depth() reads 0 only once the root's own end tag has been consumed, so nested end tags
        // pass through.
        if (inside && reader.depth() == 0) {
          root.end_tag = ev->start;
          root.state = Root::State::Found;
          return root;
        }
        break;
      default:
        break;
    }
  }
}

// Prefix for an element added inside the root, so that it lands in the root's namespace.
std::string_view child_prefix(std::string_view bytes, std::string_view root_local) {
  const Root root = find_root(bytes);
  // E.g. a root "<p:Relationships>" gives "p:". The result is empty when the root is unprefixed,
  // not found, or has another local name.
  if (root.state != Root::State::Found || local_part(root.qname) != root_local) return {};
  return prefix_with_colon(root.qname);
}

// False for an unreadable part, so only a clean absence of elements counts.
bool holds_no_element(std::string_view bytes) { return find_root(bytes).state == Root::State::NoElement; }

}  // namespace

std::expected<Package, OpcError> Package::parse(std::string bytes) {
  auto zip = raw::RawZip::parse(std::move(bytes));
  if (!zip) return std::unexpected(std::move(zip.error()));
  return Package(std::move(*zip));
}

// Scans the entries in order and returns the first whose name equals the stripped name, so
// "/word/a.xml" and "word/a.xml" find the same entry.
const raw::Entry* Package::find(std::string_view name) const {
  const std::string_view wanted = detail::strip_slash(name);
  for (const raw::Entry& e : m_zip.entries()) {
    if (e.name == wanted) return &e;
  }
  return nullptr;
}

std::expected<std::string, OpcError> Package::part_bytes(std::string_view name) const {
  const raw::Entry* e = find(name);
  if (!e) return std::unexpected(OpcError::PartNotFound{std::string(name)});
  return m_zip.entry_bytes(e->index);
}

bool Package::has_part(std::string_view name) const { return find(name) != nullptr; }

std::expected<std::vector<Relationship>, OpcError> Package::relationships(std::string_view rels_name) const {
  std::vector<Relationship> out;
  // A missing relationships part is an empty list, not an error.
  if (!has_part(rels_name)) return out;
  KIVO_OPC_TRY(bytes, part_bytes(rels_name));
  auto fail = [&](std::uint64_t at, std::string message) {
    return std::unexpected(OpcError::Xml{std::string(rels_name), at, std::move(message)});
  };

  // A relationships part that cannot be read is an error: a silently shortened list
  // would lose images, headers or hyperlinks of the document without a word.
  kivo_xmlpull::Reader reader(bytes);
  bool seen_element = false;
  for (;;) {
    auto ev = reader.next();
    if (!ev) return fail(ev.error().at, std::move(ev.error().message));
    if (ev->kind == EventKind::End) {
      // Every failure carries the byte offset where reading stopped, with the end of input for
      // structural problems.
      if (reader.depth() != 0) return fail(bytes.size(), "end of input inside an open element");
      if (!seen_element) return fail(bytes.size(), "no root element");
      return out;
    }
    // Any element marks the root as seen, but only elements whose local name is Relationship are
    // read; a prefix such as "r:" is ignored.
    if (ev->kind != EventKind::StartTag && ev->kind != EventKind::EmptyTag) continue;
    seen_element = true;
    if (local_part(ev->name) != "Relationship") continue;

    Relationship rel;
    std::string_view target_mode;
    std::string decoded_mode;
    kivo_xmlpull::AttributeReader attrs(std::string_view(bytes).substr(ev->start, ev->end - ev->start),
                                        /*check_duplicates=*/true);
    while (auto attr = attrs.next()) {
      if (!*attr) return fail(ev->start, std::move(attr->error().message));
      const std::string_view key = (*attr)->key;
      // Namespace declarations are skipped before the local-part match, or "xmlns:Id" would be
      // taken as Id.
      if (key == "xmlns" || key.starts_with("xmlns:")) continue;
      const std::string_view local = local_part(key);
      std::string* field = nullptr;
      // Attribute prefixes are ignored too, so "x:Target" fills target, and a later attribute with
      // the same local name overwrites an earlier one.
      if (local == "Id") {
        field = &rel.id;
      } else if (local == "Type") {
        field = &rel.rel_type;
      } else if (local == "Target") {
        field = &rel.target;
      } else if (local == "TargetMode") {
        field = &decoded_mode;
      } else {
        continue;
      }
      // Values are read decoded, so that a target written with "&amp;" still finds its part.
      auto value = kivo_xmltree::tree::unescape_value((*attr)->value);
      if (!value) return fail(ev->start, fmt::format("attribute {} has an undecodable value", key));
      *field = std::move(*value);
    }
    // An exact, case-sensitive comparison with the decoded value; without TargetMode the
    // relationship is internal.
    rel.external = decoded_mode == "External";
    out.push_back(std::move(rel));
  }
}

std::expected<std::string, OpcError> Package::save_with_replacements_and_additions(
    std::span<const PartContent> replacements, std::span<const NewPart> additions,
    std::span<const std::string_view> removals) const {
  // Without additions the content-types part is not read or rewritten.
  if (additions.empty()) return m_zip.save_with_replacements_and_additions(replacements, {}, removals);
  const raw::Entry* types = nullptr;
  for (const raw::Entry& e : m_zip.entries()) {
    // Matched by exact name at the archive root, not through find.
    if (e.name == kContentTypesName) {
      types = &e;
      break;
    }
  }
  if (!types) return std::unexpected(OpcError::PartNotFound{std::string(kContentTypesName)});
  KIVO_OPC_TRY(content_types, m_zip.entry_bytes(types->index));
  std::string registered = std::move(content_types);
  for (const NewPart& part : additions) {
    // Each new part is registered in turn; a name already present leaves the text unchanged.
    registered = add_content_type_override(registered, part.name, part.content_type);
  }
  std::vector<PartContent> all_replacements(replacements.begin(), replacements.end());
  // The rewritten content-types part is sent as one more replacement, after the caller's
  // replacements.
  all_replacements.push_back({kContentTypesName, registered});
  std::vector<PartContent> added;
  added.reserve(additions.size());
  // Only the name and bytes go to the raw writer; the content type now lives in the registered
  // part.
  for (const NewPart& part : additions) added.push_back({part.name, part.bytes});
  return m_zip.save_with_replacements_and_additions(all_replacements, added, removals);
}

// Builds a whole new part when there is none or it holds no element. Otherwise it writes one
// element with the root's prefix and inserts it before the root's end tag.
std::string add_relationship(std::optional<std::string_view> current, std::string_view id, std::string_view type,
                             std::string_view target) {
  // Empty bytes would otherwise become a lone element, not a relationships part.
  if (!current || holds_no_element(*current)) {
    return fmt::format(R"({}<Relationships xmlns="{}"><Relationship Id="{}" Type="{}" Target="{}"/></Relationships>)",
                       kXmlDeclaration, relationships_namespace, escape_attr(id), escape_attr(type),
                       escape_attr(target));
  }
  const std::string element =
      fmt::format(R"(<{}Relationship Id="{}" Type="{}" Target="{}"/>)", child_prefix(*current, "Relationships"),
                  escape_attr(id), escape_attr(type), escape_attr(target));
  return insert_before_close(*current, "</Relationships>", element);
}

std::string add_content_type_override(std::string_view content_types, std::string_view part_name,
                                      std::string_view content_type) {
  std::string name;
  // E.g. "word/x.xml" becomes "/word/x.xml", the form written into PartName.
  if (!part_name.starts_with('/')) name = "/";
  name.append(part_name);
  const std::string escaped = escape_attr(name);
  // A textual search over the whole part, with no XML parse, for the escaped name inside
  // PartName="...".
  if (content_types.find(fmt::format(R"(PartName="{}")", escaped)) != std::string_view::npos) {
    return std::string(content_types);
  }
  if (holds_no_element(content_types)) {
    return fmt::format(R"({}<Types xmlns="{}"><Override PartName="{}" ContentType="{}"/></Types>)", kXmlDeclaration,
                       content_types_namespace, escaped, escape_attr(content_type));
  }
  const std::string element = fmt::format(R"(<{}Override PartName="{}" ContentType="{}"/>)",
                                          child_prefix(content_types, "Types"), escaped, escape_attr(content_type));
  return insert_before_close(content_types, "</Types>", element);
}

std::string insert_before_close(std::string_view bytes, std::string_view closing_tag, std::string_view insertion) {
  const std::string_view root_name = closing_tag_name(closing_tag);
  const Root root = find_root(bytes);
  std::string out;
  out.reserve(bytes.size() + insertion.size() + closing_tag.size() + 2 * root_name.size() + 5);
  // Local names are compared, so a root "<t:Types>" matches the closing tag "</Types>".
  if (root.state == Root::State::Found && local_part(root.qname) == local_part(root_name)) {
    if (!root.empty) {
      // The insertion follows any existing children, and the bytes after the end tag are kept.
      out.append(bytes.substr(0, root.end_tag));
      out.append(insertion);
      out.append(bytes.substr(root.end_tag));
      return out;
    }
    // <Types/> becomes <Types>insertion</Types> under the same qualified name.
    std::string_view tag = bytes.substr(root.tag_start, root.tag_end - root.tag_start);
    // tag_end lies past "/>", so "<Types />" becomes "<Types " and then "<Types >".
    tag.remove_suffix(2);  // "/>"
    out.append(bytes.substr(0, root.tag_start));
    out.append(tag);
    out += '>';
    out.append(insertion);
    out.append("</");
    out.append(root.qname);
    out += '>';
    out.append(bytes.substr(root.tag_end));
    return out;
  }
  if (root.state == Root::State::NoElement) {
    out.append(bytes);
    out += '<';
    // The new root is named by the closing tag as given, prefix included, after whatever bytes
    // came before, such as a declaration.
    out.append(root_name);
    out += '>';
    out.append(insertion);
    out.append(closing_tag);
    return out;
  }
  // Not readable as XML (or another root): the plain byte search.
  const std::size_t at = closing_tag.empty() ? std::string_view::npos : bytes.rfind(closing_tag);
  if (at == std::string_view::npos) {
    out.append(bytes);
    out.append(insertion);
    return out;
  }
  out.append(bytes.substr(0, at));
  out.append(insertion);
  out.append(bytes.substr(at));
  return out;
}

std::string escape_attr(std::string_view text) {
  std::string out;
  // The input size is only a lower bound; esc_attr appends the escaped text to out.
  out.reserve(text.size());
  kivo_xmltree::writer::esc_attr(text, out);
  return out;
}

}  // namespace kivo_opc::package
