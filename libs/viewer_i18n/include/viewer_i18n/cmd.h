// The table texts of the document window: why a table command or a table insertion
// was refused, the table-size picker's label and the table position of the status
// bar. Numbers in these texts are plain digits.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "kivo_doc/table_cmd.h"
#include "kivo_doc/table_insert.h"
#include "viewer_i18n/records.h"

namespace viewer::i18n::cmd {

/// The refusal text of a table command; refused_too_many_cols with {max} = the
/// limit the refusal carries.
std::string refusal(const Table& texts, const kivo_doc::table_cmd::TableCmdRefused& refused);

/// The refusal text of a table insertion.
const std::string& insert_refusal(const Table& texts, kivo_doc::table_anchor::TableInsertRefused refused);

/// A cell of the table-size picker, both counted from 1.
struct PickerCell {
  std::uint32_t rows = 1;
  std::uint32_t cols = 1;
};

/// size_label for the hovered cell, size_hint when none is hovered.
std::string picker_label(const Table& texts, std::optional<PickerCell> hovered);

/// The caret cell's place, counted from 1, and its table's size when the document
/// view holds the table with a column grid.
struct TablePos {
  std::uint32_t row = 1;
  std::uint32_t col = 1;
  std::optional<std::uint32_t> rows;  // with cols: both or neither
  std::optional<std::uint32_t> cols;
};

/// status_pos with the totals, status_pos_no_total without them.
std::string status_pos(const Table& texts, const TablePos& pos);

}  // namespace viewer::i18n::cmd
