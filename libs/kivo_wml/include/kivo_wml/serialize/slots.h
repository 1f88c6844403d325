// The element writer: typed items and kept children put back in source order.
//
// A container writer lists one slot per typed item and one per kept child;
// emit_slots sorts them stably by position and writes each: typed items from the
// model, kept children byte for byte from the tree. The writers only append to
// the caller's buffer and report nothing.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "kivo_wml/model/document.h"
#include "kivo_wml/model/paragraph.h"
#include "kivo_wml/model/run.h"
#include "kivo_wml/serialize/names.h"

namespace kivo_wml::serialize {

using kivo_xmltree::NodeId;
using kivo_xmltree::XmlTree;
using kivo_xmltree::node::Node;
using kivo_xmltree::node::SourcePos;

enum class EmitSlotKind : std::uint8_t {
  BodyEntry = 0,  // an item of a block container
  ParaEntry = 1,  // an item of a paragraph or hyperlink
  RunEntry = 2,   // an item of a run, written with the run's prefix
  RowEntry = 3,   // a row of a table
  CellEntry = 4,  // a cell of a row
  KeptEntry = 5,  // a kept child, copied from the tree
};

/// One entry of the list emit_slots writes. The model must not change while it exists.
struct EmitSlot {
  SourcePos pos = 0;
  EmitSlotKind kind = EmitSlotKind::KeptEntry;
  std::variant<std::monostate, const model::BodyItem*, const model::ParaItem*, const model::RunItem*,
               const Node<model::Row>*, const Node<model::Cell>*>
      item;
  NodeId node{};                // KeptEntry: the element to copy
  std::string_view prefix;      // RunEntry: prefix of the run's content elements (empty: unprefixed)
};

/// Writes every slot in source order (stable by position).
void emit_slots(const XmlTree& tree, std::vector<EmitSlot> slots, std::string& out);

/// Appends a complete paragraph element: properties first, then items and kept
/// children in source order.
void regen_paragraph(const XmlTree& tree, const Node<model::Paragraph>& paragraph, std::string& out);

/// Appends a complete run element.
void regen_run(const XmlTree& tree, const Node<model::Run>& run, std::string& out);

/// Appends the element as the tree holds it, invalid UTF-8 replaced by U+FFFD.
/// The id must be an element of the tree.
void push_node(const XmlTree& tree, NodeId node, std::string& out);

}  // namespace kivo_wml::serialize
