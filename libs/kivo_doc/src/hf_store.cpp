// The header and footer parts, held as bytes.
#include "kivo_doc/edit_doc.h"

namespace kivo_doc {

namespace parts {

// The same shared buffer goes into loaded and current. loaded keeps the bytes as first loaded, for
// comparison, while current is later repointed. The name is copied into loaded before it is moved
// into current.
void HfStore::add_loaded(std::string name, std::string bytes) {
  auto shared = std::make_shared<const std::string>(std::move(bytes));
  loaded[name] = shared;
  current[std::move(name)] = std::move(shared);
}

std::vector<std::string> HfStore::names() const {
  std::vector<std::string> out;
  out.reserve(current.size());
  for (const auto& [name, bytes] : current) out.push_back(name);
  return out;
}

}  // namespace parts

std::vector<std::string> EditDoc::hf_part_names() const { return m_parts.hf.names(); }

// Returns null when no part has that name.
parts::SharedBytes EditDoc::hf_part(std::string_view name) const {
  auto it = m_parts.hf.current.find(std::string(name));
  return it == m_parts.hf.current.end() ? nullptr : it->second;
}

// A part is reported when it has no loaded counterpart, when either pointer is null, or when the
// bytes differ. A null current part is reported with empty bytes.
std::vector<std::pair<std::string, std::string>> EditDoc::modified_hf_parts() const {
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& [name, bytes] : m_parts.hf.current) {
    auto it = m_parts.hf.loaded.find(name);
    const bool same = it != m_parts.hf.loaded.end() && it->second && bytes && *it->second == *bytes;
    if (!same) out.emplace_back(name, bytes ? *bytes : std::string());
  }
  return out;
}

// Records a step that holds only the header and footer maps. Unlike push_step, it clears redo
// unconditionally. It bumps the revision, so results found earlier are refused as stale.
void EditDoc::push_hf_only_step(parts::HfMap before, parts::HfMap after) {
  m_full_relayout = true;
  Step step;
  step.hf_parts.emplace(parts::PartsState{std::move(before), std::nullopt},
                        parts::PartsState{std::move(after), std::nullopt});
  m_undo.push_back(std::move(step));
  m_redo.clear();  // whatever keep_redo says
  ++m_revision;
}

}  // namespace kivo_doc
