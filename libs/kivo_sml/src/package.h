// The package services the workbook reader and the save use: entry lookup by
// decoded name and the relationships of a part.
#pragma once

#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "kivo_opc/raw.h"
#include "kivo_sml/error.h"

namespace kivo_sml::pkg {

/// Entry names decoded as UTF-8 with invalid sequences replaced, for exact lookup.
class EntryIndex {
public:
  explicit EntryIndex(const kivo_opc::raw::RawZip& zip);
  std::optional<std::size_t> find(std::string_view name) const;
  const std::vector<std::string>& names() const { return m_names; }

private:
  std::vector<std::string> m_names;
  std::unordered_map<std::string_view, std::size_t> m_index;
};

struct Rel {
  std::string id;
  std::string type;
  std::string target;  // as written
  bool external = false;
};

/// The relationships of a relationships part; empty when the part is missing, Opc
/// when it cannot be read or parsed.
[[nodiscard]] std::expected<std::vector<Rel>, SmlError> read_relationships(const kivo_opc::raw::RawZip& zip,
                                                                           const EntryIndex& index,
                                                                           std::string_view part);

}  // namespace kivo_sml::pkg

namespace kivo_sml::workbook {
/// A target of xl/_rels/workbook.xml.rels as a part name ("worksheets/a.xml" gives
/// "xl/worksheets/a.xml").
std::string resolve_workbook_target(std::string_view target);
}
