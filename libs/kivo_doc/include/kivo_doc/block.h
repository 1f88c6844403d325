// Records of the block-object operations: where an inserted object landed and the
// table levels that hold a paragraph.
#pragma once

#include <cstdint>

#include "kivo_doc/node_ref.h"

namespace kivo_doc {

/// Where an inserted object's paragraphs are after the insertion.
struct InsertedLoc {
  std::uint64_t first = 0;  // flat index of its first paragraph
  std::uint64_t count = 0;  // number of its paragraphs
  insert::Uid uid = 0;      // of the inserted top node

  friend constexpr bool operator==(const InsertedLoc&, const InsertedLoc&) = default;
};

/// One table level holding a paragraph, outermost first: the table and the row and
/// cell indices of the paragraph's cell at that level.
struct TableLevel {
  insert::NodeRef table;
  std::uint64_t row = 0;
  std::uint64_t cell = 0;

  friend constexpr bool operator==(const TableLevel&, const TableLevel&) = default;
};

/// Whether an insertion at the end of the body adds an empty paragraph after the table.
enum class TrailingPara : std::uint8_t { No, Yes };

}  // namespace kivo_doc
