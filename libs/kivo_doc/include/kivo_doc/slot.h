// Paragraph positions of the edited document.
//
// A slot is one paragraph position of the effective document (a body paragraph
// or a paragraph of a table cell, nested tables included) with the paragraphs it
// currently holds: one at first, several after a split, none after a merge. Slots
// stand in document order and are rebuilt after every structural change; history
// records find them by key.
#pragma once

#include <compare>
#include <cstdint>
#include <vector>

#include "kivo_doc/insert.h"

namespace kivo_doc {

using insert::NodeRef;
using kivo_xmltree::NodeId;
using kivo_xmltree::node::Node;
namespace model = kivo_wml::model;

/// The id of a node that has no source element.
inline constexpr NodeId kNoNode{0xFFFFFFFFu};

/// The rank part of a top-level item key. Source items carry kSourceOrd; inserted
/// objects count 0, 1, 2 … among the inserted objects before the same source item,
/// wide enough that no number of insertions makes two keys equal.
using TopOrd = std::uint32_t;
inline constexpr TopOrd kSourceOrd = 0xFFFFFFFFu;

/// The key of a top-level item: a source body item at index i has (i, kSourceOrd);
/// an inserted object has the index of the next source item and its rank among the
/// inserted objects before it. Key order is document order.
struct TopKey {
  std::uint64_t pos = 0;
  TopOrd ord = kSourceOrd;

  friend constexpr auto operator<=>(const TopKey&, const TopKey&) = default;
};

/// One table level of a cell paragraph's position.
struct CellStep {
  std::uint64_t top_pos = 0;  // of the outermost table (the same in every step of a path)
  TopOrd top_ord = kSourceOrd;
  std::uint64_t row = 0;      // among the effective rows of this level's table
  std::uint64_t cell = 0;     // among the effective cells of that row

  friend constexpr bool operator==(const CellStep&, const CellStep&) = default;
};

/// The same level as node references.
struct CellLink {
  NodeRef table;
  NodeRef row;
  NodeRef cell;

  friend constexpr bool operator==(const CellLink&, const CellLink&) = default;
};

struct EditSlot {
  std::vector<Node<model::Paragraph>> paras;  // the current paragraphs at this position
  std::vector<CellStep> path;                 // the cells holding it, outermost first; empty in the body
  std::uint64_t index = 0;      // body: its top_pos; cell: index among the effective items of its cell
  std::uint64_t top_pos = 0;    // of the top-level item holding the slot
  TopOrd top_ord = kSourceOrd;
  std::vector<CellLink> cells;  // the cells of `path` as references
  NodeRef key;                  // the paragraph's own reference
  NodeId source_id = kNoNode;   // the source paragraph, kNoNode for a new one

  TopKey top_key() const { return TopKey{top_pos, top_ord}; }
};

/// A caret position: flat paragraph index over all live paragraphs and an offset
/// in characters of that paragraph's editing text.
struct DocPos {
  std::uint64_t para = 0;
  std::uint32_t offset = 0;

  friend constexpr auto operator<=>(const DocPos&, const DocPos&) = default;
};

/// One declared paragraph range of an edit: `count` paragraphs of slot `slot` from `start`.
struct SlotRange {
  std::uint64_t slot = 0;
  std::uint64_t start = 0;
  std::uint64_t count = 0;

  friend constexpr bool operator==(const SlotRange&, const SlotRange&) = default;
};

}  // namespace kivo_doc
