// What the layout reads of an EditDoc: the layout items and the dirty range.
//
// A layout item is one live body-level paragraph, one top-level table, the body's
// own section properties, or one block-level alternate-content item. A view
// borrows the EditDoc: no edit may happen while it lives.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <variant>
#include <vector>

#include "kivo_wml/model/document.h"
#include "kivo_xmltree/node.h"

namespace kivo_doc {

namespace model = kivo_wml::model;

/// What take_dirty yields: items [first, first + old_count) of the previous layout
/// became items [first, first + new_count) of the current view.
struct DirtyRange {
  std::uint64_t first = 0;
  std::uint64_t old_count = 0;
  std::uint64_t new_count = 0;

  friend constexpr bool operator==(const DirtyRange&, const DirtyRange&) = default;
};

/// Per-paragraph word counts over the live paragraphs in flat order.
struct WordCountCache {
  std::vector<std::uint32_t> per_para;  // words, plus 1 for a paragraph holding a checkbox
  std::uint64_t total_words = 0;
  std::uint64_t paras_with_words = 0;   // non-zero entries
};

namespace doc_item {
/// A source table that the overlay does not touch, borrowed.
struct SrcTable {
  const kivo_xmltree::node::Node<model::Table>* table = nullptr;
  std::uint64_t first_para = 0;
};
/// A table built from source plus overlay, owned by the view.
struct OwnedTable {
  kivo_xmltree::node::Node<model::Table> table;
  std::uint64_t first_para = 0;
};
/// One live paragraph, borrowed from its slot.
struct Para {
  const kivo_xmltree::node::Node<model::Paragraph>* para = nullptr;
  std::uint64_t first_para = 0;
};
/// The body's section properties (the replacement when a change made one).
struct SectPr {
  const kivo_xmltree::node::Node<model::SectPr>* sect_pr = nullptr;
  std::uint64_t first_para = 0;  // the index the next paragraph has
};
struct AltContent {
  const model::AltContent* alt = nullptr;
  std::uint64_t first_para = 0;
};
}  // namespace doc_item

using DocItem = std::variant<doc_item::SrcTable, doc_item::OwnedTable, doc_item::Para, doc_item::SectPr,
                             doc_item::AltContent>;

/// The live paragraphs of one paragraph inside a table.
struct ParaMapEntry {
  std::uint64_t first_flat = 0;
  const std::vector<kivo_xmltree::node::Node<model::Paragraph>>* paras = nullptr;
};

struct EditView {
  std::vector<DocItem> items;
  /// By the source paragraph's NodeId, or for a new paragraph by para_map_key of its Uid.
  std::unordered_map<std::uint32_t, ParaMapEntry> para_map;
};

/// The para_map key of a new paragraph: 4294967294 - uid, or 0 for uid 4294967295.
constexpr std::uint32_t para_map_key(std::uint32_t uid) { return uid == 0xFFFFFFFFu ? 0 : 0xFFFFFFFEu - uid; }

}  // namespace kivo_doc
