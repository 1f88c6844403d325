// The text and default alignment of a cell value.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "kivo_sml/calc_value.h"
#include "kivo_sml/text_fmt.h"

namespace kivo_sml::display {

enum class DisplayAlign : std::uint8_t { Left = 0, Right = 1, Center = 2 };

/// Nothing for Empty and the empty text; texts left, numbers right (through the
/// code), booleans and errors centred. A text value is handed on shared, not copied.
/// `dates` is the workbook's date system (Workbook::date_system); it has no default,
/// so that no caller shows the dates of a 1904 workbook four years off.
std::optional<std::pair<SharedText, DisplayAlign>> cell_display_in(const calc::CalcValue& value,
                                                                   std::optional<std::string_view> code,
                                                                   const NumLocale& locale, DateSystem dates);

/// The same with the default NumLocale.
std::optional<std::pair<SharedText, DisplayAlign>> cell_display(const calc::CalcValue& value,
                                                                std::optional<std::string_view> code,
                                                                DateSystem dates);

}  // namespace kivo_sml::display
