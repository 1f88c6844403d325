// Tables whose cells are simple (no cell spans columns or takes part in a vertical
// merge), for checks that run table commands.
#pragma once

#include <cstdint>
#include <optional>

#include "kivo_wml/model/document.h"
#include "kivo_xmltree/tree.h"

namespace kivo_doc {
class EditDoc;
}

namespace viewer::table_target {

/// Whether no cell of the table's own rows sets gridSpan or vMerge (nested tables aside).
bool is_clean(const kivo_wml::model::Table& table);
/// The flat paragraph index the first clean top-level table carries.
std::optional<std::uint64_t> first_clean_table_caret(const kivo_doc::EditDoc& doc);
/// The flat paragraph index of the first top-level table when it is clean.
std::optional<std::uint64_t> first_table_caret_if_clean(const kivo_doc::EditDoc& doc);
/// The node id of the first paragraph in the first cell of the first clean table
/// nested in `table`, depth first; none at depth 32 or more.
std::optional<kivo_xmltree::NodeId> first_clean_nested_id_at(const kivo_wml::model::Table& table, std::uint32_t depth);

}  // namespace viewer::table_target
