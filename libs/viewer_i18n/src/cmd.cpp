/*
 * Turns table-command outcomes into display texts from a Table record. Refusal reasons are mapped
 * case by case, while the size picker and the status position fill placeholders with plain decimal
 * numbers from fmt. An enum value outside the listed cases stops the program with a panic.
 */
#include "viewer_i18n/cmd.h"

#include <fmt/format.h>

#include "kivo_base/panic.h"
#include "viewer_i18n/format.h"

namespace viewer::i18n::cmd {

std::string refusal(const Table& texts, const kivo_doc::table_cmd::TableCmdRefused& refused) {
  using kivo_doc::table_cmd::Refusal;
  // Only TooManyCols fills a placeholder: {max} gets refused.limit in plain digits, so a limit of
  // 63 gives "63". The other cases return a copy of their text.
  switch (refused.code) {
    case Refusal::NotInCell: return texts.refused_not_in_cell;
    case Refusal::MergedCells: return texts.refused_merged_cells;
    case Refusal::TooManyCols:
      return format::fill(texts.refused_too_many_cols, {{"max", fmt::format("{}", refused.limit)}});
    case Refusal::MalformedTable: return texts.refused_malformed;
    case Refusal::InvalidRegion: return texts.refused_invalid_region;
    case Refusal::ColumnTooNarrow: return texts.refused_column_too_narrow;
  }
  // Reached only when refused.code is none of the listed enumerators, such as a value cast from an
  // out-of-range integer.
  kivo::panicf("cmd::refusal: lý do từ chối {} không có", static_cast<int>(refused.code));
}

// Returns a reference into texts, so the result lives only as long as texts does. Malformed shares
// refused_malformed with refusal's MalformedTable case.
const std::string& insert_refusal(const Table& texts, kivo_doc::table_anchor::TableInsertRefused refused) {
  using kivo_doc::table_anchor::TableInsertRefused;
  switch (refused) {
    case TableInsertRefused::HasSelection: return texts.refused_has_selection;
    case TableInsertRefused::AdjacentTable: return texts.refused_adjacent_table;
    case TableInsertRefused::Malformed: return texts.refused_malformed;
    case TableInsertRefused::MidParagraphInCell: return texts.refused_mid_paragraph_in_cell;
  }
  kivo::panicf("cmd::insert_refusal: lý do từ chối {} không có", static_cast<int>(refused));
}

std::string picker_label(const Table& texts, std::optional<PickerCell> hovered) {
  // With no hovered cell the static size_hint is shown. A cell of 3 rows and 4 columns fills
  // size_label with rows=3 and cols=4.
  if (!hovered) return texts.size_hint;
  return format::fill(texts.size_label,
                      {{"rows", fmt::format("{}", hovered->rows)}, {"cols", fmt::format("{}", hovered->cols)}});
}

std::string status_pos(const Table& texts, const TablePos& pos) {
  const std::string row = fmt::format("{}", pos.row);
  const std::string col = fmt::format("{}", pos.col);
  // The form with totals needs both rows and cols. If either is absent, both totals are dropped.
  if (pos.rows && pos.cols) {
    const std::string rows = fmt::format("{}", *pos.rows);
    const std::string cols = fmt::format("{}", *pos.cols);
    return format::fill(texts.status_pos, {{"row", row}, {"rows", rows}, {"col", col}, {"cols", cols}});
  }
  return format::fill(texts.status_pos_no_total, {{"row", row}, {"col", col}});
}

}  // namespace viewer::i18n::cmd
