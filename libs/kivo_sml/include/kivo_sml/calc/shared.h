// Shared formulas: the master cell of every shared group, per sheet.
//
// The master of a group is the first cell of its sheet, in address order, that
// holds a shared formula with the group's id and a text that is not blank. Every
// other cell of that sheet with the id and a blank text is a member, wherever it
// lies: the range the master declares is not used.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "kivo_sml/addr.h"

namespace kivo_sml::workbook {
class Workbook;
}

namespace kivo_sml::calc::kivo::shared {

struct Master {
  CellAddr addr;
  std::string text;  ///< the master's formula text as stored (not trimmed)
};

class SharedIndex {
public:
  /// Never fails; a workbook without shared formulas gives empty maps.
  static SharedIndex build(const workbook::Workbook& wb);

  /// The master of group `si` on sheet `sheet`; null when there is none.
  const Master* find(std::size_t sheet, std::uint32_t si) const;

private:
  std::vector<std::map<std::uint32_t, Master>> m_sheets;
};

}  // namespace kivo_sml::calc::kivo::shared
