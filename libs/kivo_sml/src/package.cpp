/*
 * EntryIndex decodes each zip entry name as UTF-8 and maps the decoded name to the entry's
 * position. read_relationships uses this index to find a relationships part, reads its bytes,
 * parses them as XML, and collects each Relationship child of the root.
 */
#include "package.h"

#include "kivo_opc/error.h"
#include "kivo_xmltree/tree.h"
#include "unicode.h"

namespace kivo_sml::pkg {

EntryIndex::EntryIndex(const kivo_opc::raw::RawZip& zip) {
  m_names.reserve(zip.entries().size());
  for (const auto& e : zip.entries()) {
    std::string decoded;
    for (std::size_t i = 0; i < e.name.size();) uni::append_utf8(decoded, uni::next_char(e.name, i));
    m_names.push_back(std::move(decoded));
  }
  // The keys are string_views into m_names, so the map is built only after m_names is complete.
  // try_emplace keeps the first position when two entries decode to the same name.
  for (std::size_t i = 0; i < m_names.size(); ++i) m_index.try_emplace(m_names[i], i);
}

std::optional<std::size_t> EntryIndex::find(std::string_view name) const {
  auto it = m_index.find(name);
  if (it == m_index.end()) return std::nullopt;
  return it->second;
}

std::expected<std::vector<Rel>, SmlError> read_relationships(const kivo_opc::raw::RawZip& zip, const EntryIndex& index,
                                                             std::string_view part) {
  std::vector<Rel> out;
  auto e = index.find(part);
  // A missing part gives an empty list, not an error.
  if (!e) return out;
  auto data = zip.entry_bytes(*e);
  if (!data) return std::unexpected(SmlError::from_opc(data.error()));
  auto tree = kivo_xmltree::XmlTree::parse(std::move(*data));
  if (!tree) {
    // A parse failure is reported as an Opc error carrying the part name and the parse position.
    return std::unexpected(SmlError::from_opc(
        kivo_opc::error::OpcError(kivo_opc::error::OpcError::Xml{std::string(part), tree.error().at, tree.error().display_text()})));
  }
  auto root = tree->root();
  if (!root) return out;
  for (const auto& c : tree->children(*root)) {
    if (!c.is_elem()) continue;
    auto tag = tree->read_tag(c.node());
    if (!tag || tag->local_name() != "Relationship") continue;
    Rel r;
    r.id = tag->attr("Id").value_or("");
    r.type = tag->attr("Type").value_or("");
    r.target = tag->attr("Target").value_or("");
    // Only the exact value "External" marks the target external; absent attributes become empty
    // strings.
    r.external = tag->attr("TargetMode").value_or("") == "External";
    out.push_back(std::move(r));
  }
  return out;
}

}  // namespace kivo_sml::pkg
