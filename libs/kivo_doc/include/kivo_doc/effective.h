// The effective structure: the source structure with inserted nodes placed and
// deleted ones left out. Entries borrow from the EditDoc and are valid until it
// changes.
#pragma once

#include <cstdint>

#include "kivo_doc/insert.h"
#include "kivo_doc/slot.h"
#include "kivo_wml/model/document.h"

namespace kivo_doc::effective {

enum class BodyKind : std::uint32_t {
  SrcParagraph = 0,
  SrcTable = 1,
  NewTable = 2,
  NewParagraph = 3,
  SectPr = 4,      // the body's own section properties
  AltContent = 5,  // block-level alternate content
};

struct BodyEntry {
  NodeRef node_ref;
  BodyKind kind = BodyKind::SrcParagraph;
  insert::Uid uid = 0;            // of an inserted object
  std::uint64_t top_pos = 0;
  TopOrd top_ord = kSourceOrd;
  const model::BodyItem* src = nullptr;      // a source item
  const insert::Insert* ins = nullptr;       // an inserted object

  TopKey top_key() const { return TopKey{top_pos, top_ord}; }
};

struct RowEntry {
  NodeRef ref;
  const Node<model::Row>* row = nullptr;  // the source row, or the inserted row's template
};

struct CellEntry {
  NodeRef ref;
  const Node<model::Cell>* cell = nullptr;
};

enum class CellItemKind : std::uint32_t { Paragraph = 0, SrcTable = 1, NewTable = 2 };

struct CellItem {
  NodeRef ref;
  CellItemKind kind = CellItemKind::Paragraph;
  insert::Uid uid = 0;                             // of an inserted table
  const Node<model::Paragraph>* para = nullptr;    // kind Paragraph
  const Node<model::Table>* table = nullptr;       // kinds SrcTable and NewTable
};

}  // namespace kivo_doc::effective
