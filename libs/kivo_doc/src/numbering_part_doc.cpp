// The numbering part of an EditDoc: attaching it, its effective definitions, and
// what saving asks of it.
#include "kivo_base/ascii.h"
#include "kivo_doc/edit_doc.h"

namespace kivo_doc {

namespace {

// Part names are stored and compared without a leading slash.
std::string_view without_slash(std::string_view name) {
  if (name.starts_with('/')) name.remove_prefix(1);
  return name;
}

}  // namespace

// On a parse failure the part is flagged as unreadable, and any part attached earlier stays in
// place. An empty part_name leaves loaded_name unset, so part_name() falls back to
// new_part_name().
std::expected<void, kivo_xmltree::XmlError> EditDoc::attach_numbering(std::string bytes, std::string_view part_name) {
  auto part = numbering_part::NumberingPartEdit::load(std::move(bytes));
  if (!part) {
    m_numbering_unreadable = true;
    return std::unexpected(part.error());
  }
  m_parts.numbering = std::move(*part);
  m_parts.numbering_place.loaded_name =
      part_name.empty() ? std::nullopt : std::optional<std::string>(without_slash(part_name));
  m_numbering_unreadable = false;
  return {};
}

// Supplies the main part and the names already taken, which new_part_name and target_of use.
void EditDoc::set_package_parts(std::string main_part, std::vector<std::string> part_names) {
  m_parts.numbering_place.main_part = std::string(without_slash(main_part));
  m_parts.numbering_place.taken = std::move(part_names);
}

std::optional<kivo_numbering::ListDefs> EditDoc::numbering_defs() const {
  if (!m_parts.numbering) return std::nullopt;
  return m_parts.numbering->defs();
}

// "word/styles.xml" must match exactly. The numbering part's name is compared ignoring ASCII case,
// and any other name gives nullopt.
std::optional<std::string> EditDoc::serialize_part(std::string_view name) const {
  if (without_slash(name) == "word/styles.xml") return styles_xml_now();
  if (!m_parts.numbering) return std::nullopt;
  if (!kivo::ascii_iequals(without_slash(name), m_parts.numbering_place.part_name())) return std::nullopt;
  return m_parts.numbering->serialize();
}

// Gives nullopt when there is no numbering part or when it has no additions.
std::optional<std::string> EditDoc::numbering_xml_if_modified() const {
  if (!m_parts.numbering || !m_parts.numbering->has_additions()) return std::nullopt;
  return m_parts.numbering->serialize();
}

// Only a part created here and not loaded, marked by new_part, is reported, under the name
// new_part_name chooses.
std::vector<numbering_part::NewPart> EditDoc::new_parts() const {
  std::vector<numbering_part::NewPart> out;
  if (m_parts.numbering && m_parts.numbering->new_part)
    out.push_back({m_parts.numbering_place.new_part_name(), m_parts.numbering->serialize(),
                   std::string(numbering_part::kContentType)});
  return out;
}

std::vector<numbering_part::NewRelationship> EditDoc::new_parts_relationships() const {
  std::vector<numbering_part::NewRelationship> out;
  if (m_parts.numbering && m_parts.numbering->new_part) {
    const auto& place = m_parts.numbering_place;
    // The relationship target points at the same name that new_parts reports, written relative to
    // the main part where possible.
    out.push_back({place.target_of(place.new_part_name()), std::string(numbering_part::kRelType)});
  }
  return out;
}

}  // namespace kivo_doc
