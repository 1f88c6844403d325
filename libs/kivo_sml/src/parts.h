// Part lookups that the workbook reader and the save share.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "kivo_opc/package.h"
#include "kivo_sml/error.h"

namespace kivo_sml::workbook {

inline constexpr std::string_view workbook_part = "xl/workbook.xml";
inline constexpr std::string_view workbook_rels_part = "xl/_rels/workbook.xml.rels";

/// The bytes of a part; none when the package has no part of that name, Opc when it
/// cannot be read.
[[nodiscard]] std::expected<std::optional<std::string>, SmlError> optional_part(const kivo_opc::package::Package& package,
                                                                                std::string_view name);

/// A target of xl/_rels/workbook.xml.rels as a part name ("worksheets/a.xml" gives
/// "xl/worksheets/a.xml").
std::string resolve_workbook_target(std::string_view target);

}  // namespace kivo_sml::workbook
