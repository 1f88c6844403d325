// Selections: what a selection covers in the editable document, and what replaces it.
//
// A selection is planned before anything changes. It either lies in one container
// (the body between block objects, or one table cell) or runs across top-level body
// items, swallowing every block object between its ends and a table at one end when
// it begins exactly at that table's start or ends exactly at its end. Every other
// shape is refused. Paragraphs after the first one of a selection may not carry a
// section break: merging keeps only the first paragraph's properties.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "kivo_doc/breaks.h"
#include "kivo_doc/slot.h"
#include "kivo_wml/model/paragraph.h"
#include "kivo_wml/model/run.h"

namespace kivo_doc::selection {

/// The two ends of a selection in document order (paragraph first, then offset).
inline std::pair<DocPos, DocPos> ordered_ends(DocPos anchor, DocPos focus) {
  return anchor <= focus ? std::pair{anchor, focus} : std::pair{focus, anchor};
}

/// What a current body item is to a selection.
enum class ItemClass : std::uint8_t {
  Paragraph = 0,  // a source or inserted body paragraph
  Object = 1,     // a table or block-level alternate content
  SectPr = 2,     // the body's own section properties
};

/// One current body item, in document order.
struct BodyItemRef {
  NodeRef node;
  std::uint64_t position = 0;  // the item key's position
  TopOrd order = kSourceOrd;   // the item key's rank
  ItemClass item_class = ItemClass::Paragraph;

  TopKey key() const { return TopKey{position, order}; }
};

/// The selection lies in one container: paragraph `start_index` of slot
/// `start_slot` to paragraph `end_index` of slot `end_slot`.
struct InContainer {
  std::uint64_t start_slot = 0;
  std::uint64_t start_index = 0;
  std::uint64_t end_slot = 0;
  std::uint64_t end_index = 0;
  std::uint32_t start_len = 0;  // the start paragraph's length before the edit
};

/// The selection runs across top-level body items. At most one end is a whole table.
struct AcrossItems {
  bool starts_in_para = true;    // false: it begins at the start of a table, consumed whole
  std::uint64_t start_slot = 0;  // for a consumed table: its first paragraph
  std::uint64_t start_index = 0;
  std::uint32_t start_offset = 0;
  bool ends_in_para = true;      // false: it ends at the end of a table, consumed whole
  std::uint64_t end_slot = 0;
  std::uint64_t end_index = 0;
  std::uint32_t end_offset = 0;
  std::vector<std::uint64_t> whole_para_slots;  // body paragraphs strictly between the ends
  std::vector<NodeRef> whole_objects;           // a consumed end table first, then those between
};

using SelectionPlan = std::variant<InContainer, AcrossItems>;

/// What replaces a selection, borrowed for the call.
struct SelectionInsert {
  enum class Kind : std::uint8_t { Nothing, Text, Break };
  Kind kind = Kind::Nothing;
  std::string_view text;                          // Kind::Text
  breaks::BreakKind break_kind = breaks::BreakKind::Line;  // Kind::Break

  static SelectionInsert nothing() { return {}; }
  static SelectionInsert typed(std::string_view text) { return {Kind::Text, text, breaks::BreakKind::Line}; }
  static SelectionInsert line_break(breaks::BreakKind kind) { return {Kind::Break, {}, kind}; }
};

/// The owned copy of a SelectionInsert that an edit carries into its recording.
struct OwnedInsert {
  SelectionInsert::Kind kind = SelectionInsert::Kind::Nothing;
  std::string text;
  breaks::BreakKind break_kind = breaks::BreakKind::Line;

  static OwnedInsert from(const SelectionInsert& insert);
  /// Puts the insert into `para` at `offset`: text is typed with `r_pr`, a break goes
  /// into a fresh run carrying `r_pr`; nothing drops them.
  void apply(kivo_xmltree::node::Node<kivo_wml::model::Paragraph>& para, std::uint32_t offset,
             std::optional<kivo_xmltree::node::Node<kivo_wml::model::RPr>> r_pr) const;
};

/// A break run item of that kind: type "page" for a page break, no type for a line
/// break, never a clear attribute.
kivo_wml::model::RunItem break_item(breaks::BreakKind kind);

using SlotParas = std::vector<kivo_xmltree::node::Node<kivo_wml::model::Paragraph>>;

/// Empties the middle of an in-container span and hands back the rest of its last
/// paragraph: `slots` are the declared slots in order and `n` the position of the end
/// slot among them. The end paragraph (index `end_index` of slot n) is taken out with
/// its first `end_offset` characters deleted; the paragraphs after the start paragraph
/// (index `start_index` of slot 0) and before the end paragraph are removed. An end
/// index past its slot, or a start behind the end in one slot, stops the program.
kivo_xmltree::node::Node<kivo_wml::model::Paragraph> take_tail(std::span<SlotParas* const> slots, std::size_t n,
                                                               std::uint64_t start_index, std::uint64_t end_index,
                                                               std::uint32_t end_offset);

}  // namespace kivo_doc::selection
