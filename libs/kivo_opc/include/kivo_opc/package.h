// The Open Packaging Conventions view of a parsed archive (ECMA-376 Part 2): parts by
// name, the relationships of a part, and saving with replaced and added parts, where
// every added part gets its content type registered in "[Content_Types].xml".
//
// The helpers below edit the two package XML parts as text: everything they do not
// insert stays byte for byte.
#pragma once

#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kivo_opc/error.h"
#include "kivo_opc/raw.h"

namespace kivo_opc::package {

using error::OpcError;
using raw::PartContent;

/// ECMA-376 Part 2, namespaces of relationships parts and of "[Content_Types].xml".
inline constexpr std::string_view relationships_namespace =
    "http://schemas.openxmlformats.org/package/2006/relationships";
inline constexpr std::string_view content_types_namespace =
    "http://schemas.openxmlformats.org/package/2006/content-types";

/// One Relationship element; attribute values decoded, missing ones empty.
struct Relationship {
  std::string id;        // "Id"
  std::string rel_type;  // "Type"
  std::string target;    // "Target", exactly as written apart from its references, never resolved
  bool external = false; // TargetMode is exactly "External"
  friend bool operator==(const Relationship&, const Relationship&) = default;
};

/// A part to add; the caller keeps the bytes alive during the save.
struct NewPart {
  std::string_view name;          // one leading "/" is ignored
  std::string_view bytes;
  std::string_view content_type;  // registered as an Override in "[Content_Types].xml"
};

class Package {
public:
  /// A package over an archive that is already parsed.
  explicit Package(raw::RawZip zip) : m_zip(std::move(zip)) {}

  /// RawZip::parse of the bytes.
  [[nodiscard]] static std::expected<Package, OpcError> parse(std::string bytes);

  const raw::RawZip& zip() const { return m_zip; }

  /// Content of the first entry with that name (one leading "/" ignored). PartNotFound
  /// carries the name as given; read errors of RawZip::entry_bytes pass through.
  [[nodiscard]] std::expected<std::string, OpcError> part_bytes(std::string_view name) const;

  /// Whether an entry has that name (one leading "/" ignored).
  bool has_part(std::string_view name) const;

  /// The Relationship elements of a relationships part (such as
  /// "word/_rels/document.xml.rels") in document order, matched by local name at any
  /// depth. A part that does not exist gives an empty list. A part that is not
  /// well-formed (including a malformed or repeated attribute or an undecodable value
  /// in a Relationship element) gives Xml, never a shortened list.
  [[nodiscard]] std::expected<std::vector<Relationship>, OpcError> relationships(std::string_view rels_name) const;

  std::string save_unmodified() const { return m_zip.save_unmodified(); }

  [[nodiscard]] std::expected<std::string, OpcError> save_with_replacements(
      std::span<const PartContent> replacements) const {
    return m_zip.save_with_replacements_and_additions(replacements, {});
  }

  /// Adds the new parts and registers their content types; a package with additions
  /// but without "[Content_Types].xml" gives PartNotFound for it. Relationships to the
  /// new parts are the caller's (add_relationship, passed as a replacement or addition).
  /// The removed parts are left out of the archive as RawZip's save describes; their
  /// relationships and content-type overrides are the caller's to drop.
  [[nodiscard]] std::expected<std::string, OpcError> save_with_replacements_and_additions(
      std::span<const PartContent> replacements, std::span<const NewPart> additions,
      std::span<const std::string_view> removals = {}) const;

private:
  const raw::Entry* find(std::string_view name) const;

  raw::RawZip m_zip;
};

/// The relationships part with one more `<Relationship Id="" Type="" Target=""/>`
/// element (no TargetMode, id not checked for uniqueness), inserted before the end tag
/// of the root. Without current bytes, or with bytes holding no element, a new part
/// with the XML declaration and a Relationships root in the package relationships
/// namespace. A prefixed root gets a prefixed element.
std::string add_relationship(std::optional<std::string_view> current, std::string_view id, std::string_view type,
                             std::string_view target);

/// "[Content_Types].xml" with an Override for the part ("/" added in front when
/// missing), unchanged when its PartName attribute text already occurs. Bytes holding
/// no element give a new Types part.
std::string add_content_type_override(std::string_view content_types, std::string_view part_name,
                                      std::string_view content_type);

/// `insertion` placed just before the end tag of the root element when the root's
/// local name is that of `closing_tag` (e.g. "</Relationships>"), whatever its prefix;
/// an empty-element root is opened and closed around it. Bytes holding no element get
/// a root element of that name around the insertion. When the bytes cannot be read as
/// XML: before the last occurrence of `closing_tag` itself, else appended at the end.
std::string insert_before_close(std::string_view bytes, std::string_view closing_tag, std::string_view insertion);

/// Attribute text for double quotes: '"', '&', '<', '>' as entity references, and tab,
/// line feed and carriage return as character references so they survive reading.
/// The apostrophe is copied unchanged.
std::string escape_attr(std::string_view text);

}  // namespace kivo_opc::package
