// Inserting a new table at the caret.
//
// A table goes before or after the caret's paragraph, or splits it in two when the
// caret stands inside it (body only); inside a table cell it goes only at a
// paragraph boundary. The insertion is one Step; a refusal changes nothing, the
// style sheet and the pending style definitions included.
#pragma once

#include <cstdint>
#include <expected>

#include "kivo_doc/table_new.h"

namespace kivo_doc {
class EditDoc;
}

namespace kivo_doc::table_anchor {

/// Why a table cannot be inserted at the caret.
enum class TableInsertRefused : std::uint8_t {
  HasSelection = 0,        // the caller reports a selection
  AdjacentTable = 1,       // it would stand next to another table, or the insertion refused
  Malformed = 2,           // the caret names no usable place
  MidParagraphInCell = 3,  // in a table cell, the caret is not at a paragraph boundary
};

/// Inserts a new table built from `request` at (p, offset): the flat index of the
/// table's first paragraph, or why not.
[[nodiscard]] std::expected<std::uint64_t, TableInsertRefused> insert_table_at_caret(EditDoc& doc, std::uint64_t p,
                                                                                     std::uint32_t offset,
                                                                                     bool has_selection,
                                                                                     const table_new::TableSpec& request);

/// Whether the caret admits a table (the insertion may still refuse in a cell).
bool table_insert_editable(const EditDoc& doc, std::uint64_t p, std::uint32_t offset);

/// Inserts `table` at position `q` of the body items other than the section
/// properties, refusing next to another table.
[[nodiscard]] std::expected<std::uint64_t, TableInsertRefused> finish_body_insert(
    EditDoc& doc, std::uint64_t q, table_new::Node<table_new::model::Table> table);

}  // namespace kivo_doc::table_anchor
