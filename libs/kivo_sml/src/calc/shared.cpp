/*
 * Maps, for each sheet, a shared-formula index to its master: the first cell in the sheet's
 * iteration order whose shared formula has non-blank text. find looks a master up by sheet and
 * index.
 */
#include "kivo_sml/calc/shared.h"

#include "kivo_sml/workbook.h"
#include "unicode.h"

namespace kivo_sml::calc::kivo::shared {

SharedIndex SharedIndex::build(const workbook::Workbook& wb) {
  SharedIndex index;
  index.m_sheets.resize(wb.sheets.size());
  for (std::size_t s = 0; s < wb.sheets.size(); ++s) {
    auto& masters = index.m_sheets[s];
    for (const auto& [addr, cell] : wb.sheets[s].cells) {
      if (!cell.formula) continue;
      const auto* shared = cell.formula->kind.get<FormulaKind::Shared>();
      if (!shared || uni::trim(cell.formula->text).empty()) continue;
      // try_emplace keeps the first master found for each index and ignores later ones.
      masters.try_emplace(shared->si, Master{addr, cell.formula->text});
    }
  }
  return index;
}

const Master* SharedIndex::find(std::size_t sheet, std::uint32_t si) const {
  // An unknown sheet gives null, just like an unknown index.
  if (sheet >= m_sheets.size()) return nullptr;
  const auto it = m_sheets[sheet].find(si);
  return it == m_sheets[sheet].end() ? nullptr : &it->second;
}

}  // namespace kivo_sml::calc::kivo::shared
