// The block-object overlay: nodes created by editing, and the references that
// name source and new nodes alike.
//
// A new table is held decomposed: the table, each of its rows and each of its
// cells is an Insert of its own whose parent is the node above it; a new cell
// carries its paragraphs (each with its own Uid) in `paras`, and a table nested in
// a new cell is an Insert whose parent is that cell and whose `before` is the
// paragraph that follows it. Uids are handed out from 1 upward and never reused
// within one document.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "kivo_doc/node_ref.h"
#include "kivo_doc/table_patch.h"
#include "kivo_wml/model/box.h"
#include "kivo_wml/model/paragraph.h"
#include "kivo_wml/model/table.h"
#include "kivo_xmltree/tree.h"

namespace kivo_doc::insert {

namespace model = kivo_wml::model;
using kivo_xmltree::NodeId;
using kivo_xmltree::node::Node;

/// The node an Insert holds.
using InsertedNode = std::variant<Node<model::Table>, Node<model::Row>, Node<model::Cell>, Node<model::Paragraph>>;

/// One node created by editing.
struct Insert {
  std::vector<std::pair<Uid, Node<model::Paragraph>>> paras;  // a cell's paragraphs; empty otherwise
  InsertedNode node;
  NodeRef parent;                 // the body, a table (for a row), a row (for a cell) or a cell
  std::optional<NodeRef> before;  // the sibling it stands before; none: at the end of the parent
  Uid uid = 0;
};

/// The contents of slots by slot key, saved so that undo can hand them back.
using SavedBodies = std::vector<std::pair<NodeRef, std::vector<Node<model::Paragraph>>>>;

namespace obj_change {

/// A source block object deleted (or restored).
struct SourceDeleted {
  SavedBodies saved;           // the contents of every slot inside it
  std::uint64_t top_pos = 0;   // source index of the top-level item holding it
  NodeId id{};
  bool was_deleted = false;
  bool now_deleted = true;
};

/// One node inserted at `index` of the document's insert list.
struct Inserted {
  Insert insert;
  std::uint64_t index = 0;
};

/// One inserted node removed from `index` of the insert list.
struct Removed {
  Insert insert;
  SavedBodies saved;
  std::uint64_t index = 0;
};

/// A change of a table's grid and table properties (held on the heap: the records
/// are large and rare).
struct TablePr {
  model::Box<table_cmd::patch::TablePrChange> change;
};

/// A change of a row's properties.
struct RowPr {
  model::Box<table_cmd::patch::RowPrChange> change;
};

}  // namespace obj_change

/// A structural change recorded in a Step.
using ObjChange = std::variant<obj_change::SourceDeleted, obj_change::Inserted, obj_change::Removed,
                               obj_change::TablePr, obj_change::RowPr>;

}  // namespace kivo_doc::insert
