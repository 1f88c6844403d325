// Building the new package of a save and proving it before anything is written.
#include <string>
#include <unordered_set>
#include <vector>

#include <fmt/format.h>

#include "entries.h"
#include "kivo_doc/edit_doc.h"
#include "kivo_xmltree/nsverify.h"
#include "kivo_xmltree/tree.h"
#include "viewer_docio/doc_load.h"
#include "viewer_docio/save.h"

namespace viewer::save::verify {

namespace {

using kivo_opc::error::OpcError;
using kivo_opc::package::Package;
using kivo_opc::raw::PartContent;
using kivo_opc::raw::RawZip;

using doc_load::kMainPart;
using doc_load::kMainRels;
constexpr std::string_view kStylesPart = "word/styles.xml";
constexpr std::string_view kNumberingPart = "word/numbering.xml";

/// A part the save writes: replaced or added.
struct Written {
  std::string name;
  std::string bytes;
  std::string content_type;  // additions only: a replaced part keeps its registration
};

std::string_view without_slash(std::string_view name) {
  if (name.starts_with('/')) name.remove_prefix(1);
  return name;
}

/// The main part's relationships with one more for each new part, ids the lowest free.
std::expected<std::string, SaveError> relationships_with(
    const Package& source, const std::vector<kivo_doc::numbering_part::NewRelationship>& to_add) {
  const auto refuse = [](std::string detail) {
    return std::unexpected(SaveError::Relationships{std::string(kMainRels), std::move(detail)});
  };
  // Writing a relationships part without the links the document has, or with an id
  // it already uses, would break the document: without a readable part, refuse.
  if (!source.has_part(kMainRels)) return refuse("the part is missing");
  auto bytes = source.part_bytes(kMainRels);
  if (!bytes) return refuse(bytes.error().display_text());
  auto rels = source.relationships(kMainRels);
  if (!rels) return refuse(rels.error().display_text());
  std::vector<std::string> used;
  used.reserve(rels->size());
  for (auto& r : *rels) used.push_back(std::move(r.id));
  std::vector<std::string> taken;
  std::string current = std::move(*bytes);
  for (const auto& rel : to_add) {
    taken.push_back(lowest_free_rid(used, taken));
    current = kivo_opc::package::add_relationship(current, taken.back(), rel.rel_type, rel.target);
  }
  return current;
}

/// The XML check of one part of the new archive.
std::expected<void, SaveError> check_xml(std::string_view name, std::string_view bytes) {
  auto tree = kivo_xmltree::XmlTree::parse(std::string(bytes));
  if (!tree)
    return std::unexpected(SaveError::InvalidXml{std::string(name), fmt::format("cannot parse: {}", tree.error())});
  if (auto message = kivo_xmltree::nsverify::find_unbound_prefix(bytes))
    return std::unexpected(SaveError::InvalidXml{std::string(name), std::move(*message)});
  return {};
}

bool is_xml_name(std::string_view name) { return name.ends_with(".xml") || name.ends_with(".rels"); }

}  // namespace

std::string lowest_free_rid(std::span<const std::string> used, std::span<const std::string> taken) {
  std::unordered_set<std::string_view> in_use(used.begin(), used.end());
  in_use.insert(taken.begin(), taken.end());
  // At most in_use.size() numbers are taken, so one of the first size + 1 is free.
  for (std::uint64_t n = 1;; ++n) {
    std::string id = fmt::format("rId{}", n);
    if (!in_use.contains(id)) return id;
  }
}

std::expected<void, SaveError> verify_xml_part_is_word_safe(const Package& package, std::string_view name) {
  auto bytes = package.part_bytes(name);
  if (!bytes) return std::unexpected(SaveError::MissingPart{std::move(bytes.error())});
  return check_xml(name, *bytes);
}

std::expected<RawZip, SaveError> verified_package(const kivo_doc::EditDoc& edit, const Package& source) {
  std::vector<Written> replacements;
  replacements.push_back({std::string(kMainPart), edit.serialize(), {}});
  if (auto styles = edit.serialize_styles()) replacements.push_back({std::string(kStylesPart), std::move(*styles), {}});

  // New parts and the relationships to them come in pairs; one without the other
  // would leave a dangling link or an unreachable part.
  auto new_parts = edit.new_parts();
  const auto new_rels = edit.new_parts_relationships();
  if (new_parts.size() != new_rels.size()) {
    const std::string name =
        new_parts.size() > new_rels.size() ? new_parts[new_rels.size()].name : new_rels[new_parts.size()].target;
    return std::unexpected(SaveError::UnpairedPart{name});
  }
  std::vector<Written> typed;
  std::vector<Written> additions;
  std::vector<kivo_doc::numbering_part::NewRelationship> rels_to_add;
  for (std::size_t i = 0; i < new_parts.size(); ++i) {
    auto& part = new_parts[i];
    const std::string name(without_slash(part.name));
    if (source.has_part(name)) {
      typed.push_back({name, std::move(part.bytes), std::move(part.content_type)});
    } else {
      additions.push_back({name, std::move(part.bytes), std::move(part.content_type)});
      rels_to_add.push_back(new_rels[i]);
    }
  }
  for (auto& [name, bytes] : edit.modified_hf_parts()) {
    if (name == kStylesPart || name == kNumberingPart || name == kMainPart) continue;
    typed.push_back({std::move(name), std::move(bytes), {}});
  }
  // A numbering part the program created travels as a new part with its own bytes.
  const auto* numbering = edit.numbering_part();
  if (numbering && !numbering->new_part)
    if (auto bytes = edit.numbering_xml_if_modified())
      replacements.push_back({std::string(kNumberingPart), std::move(*bytes), {}});
  for (auto& t : typed) replacements.push_back(std::move(t));
  if (!additions.empty()) {
    auto rels = relationships_with(source, rels_to_add);
    if (!rels) return std::unexpected(std::move(rels.error()));
    replacements.push_back({std::string(kMainRels), std::move(*rels), {}});
  }

  std::vector<PartContent> reps;
  reps.reserve(replacements.size());
  for (const auto& r : replacements) reps.push_back({r.name, r.bytes});
  std::expected<std::string, OpcError> built;
  if (additions.empty()) {
    built = source.zip().save_with_replacements_and_additions(reps, {});
  } else {
    std::vector<kivo_opc::package::NewPart> adds;
    adds.reserve(additions.size());
    for (const auto& a : additions) adds.push_back({a.name, a.bytes, a.content_type});
    built = source.save_with_replacements_and_additions(reps, adds);
  }
  if (!built) return std::unexpected(SaveError::Build{std::move(built.error())});

  auto zip = RawZip::parse(std::move(*built));
  if (!zip) return std::unexpected(SaveError::ReadBack{std::move(zip.error())});

  // Every written part must read back exactly as written, and every written XML part
  // must be one that Word opens.
  const auto same_as_written = [&](const Written& w) -> std::expected<void, SaveError> {
    const auto* entry = docio::entry_of_part(*zip, w.name);
    if (!entry) return std::unexpected(SaveError::MissingPart{OpcError::PartNotFound{w.name}});
    auto bytes = zip->entry_bytes(entry->index);
    if (!bytes) return std::unexpected(SaveError::MissingPart{std::move(bytes.error())});
    if (*bytes != w.bytes) return std::unexpected(SaveError::PartMismatch{w.bytes.size(), bytes->size()});
    return {};
  };
  for (const auto* list : {&replacements, &additions})
    for (const auto& w : *list)
      if (auto ok = same_as_written(w); !ok) return std::unexpected(std::move(ok.error()));
  // The parts read back equal the bytes written, so those are checked.
  for (const auto& r : replacements)
    if (is_xml_name(r.name))
      if (auto ok = check_xml(r.name, r.bytes); !ok) return std::unexpected(std::move(ok.error()));
  for (const auto& a : additions)
    if (a.content_type.find("xml") != std::string::npos || is_xml_name(a.name))
      if (auto ok = check_xml(a.name, a.bytes); !ok) return std::unexpected(std::move(ok.error()));
  return std::move(*zip);
}

}  // namespace viewer::save::verify
