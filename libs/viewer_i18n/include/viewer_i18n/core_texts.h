// Texts composed from pieces of the core sections: the tooltips of the size steps
// and toasts, the tabs dialog's names and its line of further rows, and the colour
// lists' names of the palette grid.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "viewer_i18n/records.h"
#include "viewer_i18n/strings.h"

namespace viewer::i18n {

/// Tooltip functions of the size list's step buttons and a toast's close button:
/// the text of the set of the language they are given.
std::string_view tt_size_step_down(Lang lang);
std::string_view tt_size_step_up(Lang lang);
std::string_view tt_toast_close(Lang lang);

}  // namespace viewer::i18n

namespace viewer::i18n::tabs_dialog {

/// The name of a tab-stop alignment by its position: left, center, right, decimal,
/// bar (0 to 4); none beyond.
const std::string* kind_name(const TabsDialog& texts, std::uint8_t kind);

/// The name of a leader by its position: none, dot, hyphen, underscore (0 to 3).
const std::string* leader_name(const TabsDialog& texts, std::uint8_t leader);

/// A control under the rows: "label: value", the value "—" when no row is selected.
std::string control(std::string_view label, const std::string* value);

/// The line under the rows for `n` further tab stops (plural by `lang`, {n} in
/// plain digits); none when n is 0.
std::optional<std::string> more_rows(const TabsDialog& texts, Lang lang, std::uint64_t n);

}  // namespace viewer::i18n::tabs_dialog

namespace viewer::i18n::color {

/// The label of a palette grid cell: shade_name with the name of the column's base
/// colour (columns 0 to 9: light grey, grey, red, orange, yellow, green, teal, blue,
/// purple, pink), `lighter` with 3, 2, 1 for rows 0 to 2 (from the palest) and
/// `darker` with 1, 2, 3 for rows 3 to 5. None outside the grid.
std::optional<std::string> shade_name(const Color& texts, unsigned column, unsigned row);

/// The last row of an open colour list: `more` while nothing is typed, else
/// `custom` with the typed code in upper case.
std::string last_row(const Color& texts, std::string_view typed);

}  // namespace viewer::i18n::color
