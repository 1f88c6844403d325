// The editable main document part of an open Word package.
//
// EditDoc keeps the part's bytes as read, the XmlTree over them and the typed model
// built at load, and lays over them everything editing changed: the current
// paragraphs of every paragraph position (the slots), the block objects inserted
// beside the source tree, the deleted source objects, replacement bytes for changed
// source elements, the other editable parts, the undo and redo history and the
// dirty record for the layout. The source bytes never change; serialize() writes
// them again with the changed elements spliced in.
//
// Contract of every operation: it either refuses before changing anything
// (answering false or nothing) or records exactly one Step. Recording raises the
// revision by one and empties the redo stack unless keep_redo is set.
//
// Positions: a flat paragraph index counts the paragraphs of all live slots in slot
// order (body and table-cell paragraphs in document order); a slot is live unless it
// lies inside a deleted source table. Offsets count characters of the editing text
// (see para_edit.h).
//
// The operations of this class are spread over one source file per group:
// edit_doc.cpp (model and queries), history.cpp (recording, undo, redo),
// text_ops.cpp (typing, deleting, splitting, merging), effective.cpp (effective
// structure, slot rebuilding), dirty.cpp (dirty tracking), view.cpp (layout view),
// materialize.cpp and decompose.cpp (tables), serialize.cpp, hf_store.cpp,
// word_stats.cpp and sect_margins.cpp; block.cpp (block objects), table_insert.cpp
// (a new table at the caret), table_cmd/ (the table commands), selection/
// (selections, paste, clearing cells), breaks.cpp and move_para.cpp.
#pragma once

#include <algorithm>
#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

#include "kivo_doc/block.h"
#include "kivo_doc/checkbox.h"
#include "kivo_doc/defaults.h"
#include "kivo_doc/hr_insert.h"
#include "kivo_doc/effective.h"
#include "kivo_doc/find.h"
#include "kivo_doc/insert.h"
#include "kivo_doc/para_attrs_apply.h"
#include "kivo_doc/para_basics.h"
#include "kivo_doc/numbering_ops.h"
#include "kivo_doc/marks.h"
#include "kivo_doc/marks_patch.h"
#include "kivo_doc/marks_state.h"
#include "kivo_doc/para_attrs.h"
#include "kivo_doc/parts.h"
#include "kivo_doc/sect_margins.h"
#include "kivo_doc/selection.h"
#include "kivo_doc/slot.h"
#include "kivo_doc/step.h"
#include "kivo_doc/table_cmd.h"
#include "kivo_doc/tabs.h"
#include "kivo_doc/table_insert.h"
#include "kivo_doc/view.h"
#include "kivo_wml/model/document.h"
#include "kivo_wml/wml_part.h"
#include "kivo_xmltree/error.h"
#include "kivo_xmltree/tree.h"

namespace kivo_doc {

using insert::Uid;

namespace detail {

/// A paragraph-range change of one body slot, composed over the changes since the
/// last take: paragraphs [start, start + old_count) as they were before the first
/// of them became new_count paragraphs.
struct RefinedSpan {
  TopKey key;
  std::uint64_t start = 0;
  std::uint64_t old_count = 0;
  std::uint64_t new_count = 0;
};

/// What changed since the layout last looked.
struct DirtyAcc {
  std::optional<RefinedSpan> refined;
  std::map<TopKey, std::uint64_t> old_counts;  // layout items of each marked key before its first change
  TopKey min_key;
  TopKey max_key;
};

struct StatsMemo {
  std::uint64_t revision = 0;
  std::uint64_t words = 0;
  std::uint64_t paragraphs = 0;
};

struct SelectionMemo {
  DocPos start;
  DocPos end;
  std::uint64_t revision = 0;
  std::uint64_t words = 0;
};

/// A top-level item as take_dirty counts its layout items.
struct TopItem {
  enum class Kind : std::uint8_t {
    Para,     // a body paragraph: the paragraphs of slot `slot` (none when slot is npos)
    Object,   // a source table or alternate content: 1, or 0 when `id` is deleted
    One,      // an inserted table or the body's section properties: 1
  };
  TopKey key;
  Kind kind = Kind::One;
  std::uint64_t slot = 0;
  NodeId id{};
};

/// Where a source table, row or cell sits in the source body.
struct SrcNodeInfo {
  std::variant<const Node<model::Table>*, const Node<model::Row>*, const Node<model::Cell>*> node;
  NodeId parent = kNoNode;        // the enclosing table, row or cell; kNoNode for a top-level table
  std::uint32_t depth = 0;        // 1, 2, 3 for a top-level table, its rows and cells; 3 more per nesting
  std::uint64_t top_index = 0;    // source index of the top-level table that holds it
};

}  // namespace detail

/// The materialisation cursor: the slot of the next cell paragraph and its flat index.
struct MatCursor {
  std::uint64_t slot = 0;
  std::uint64_t flat = 0;
};

namespace insert::materialize_src {

/// Source ids whose tables the view must build from source plus overlay.
struct SrcTouchSet {
  std::unordered_set<NodeId> ids;

  /// Whether the table, one of its rows or cells, or a table nested in a cell is in the set.
  bool touches_table(const Node<model::Table>& table) const;
};

}  // namespace insert::materialize_src

using insert::materialize_src::SrcTouchSet;

/// Whether a cell's block items hold at least one paragraph and nothing but
/// paragraphs and valid tables (tables with rows, rows with cells, cells valid).
bool validate_cell(const std::vector<model::BodyEntry>& items);

class EditDoc {
public:
  using SlotParas = std::vector<Node<model::Paragraph>>;

  /// Parses the main part's bytes and builds the model and the first slots. The error
  /// of the parser or of the model builder, unchanged.
  [[nodiscard]] static std::expected<EditDoc, kivo_xmltree::XmlError> create(std::string bytes);

  EditDoc(EditDoc&&) noexcept = default;
  EditDoc& operator=(EditDoc&&) noexcept = default;
  // The source index points into the model; copies would point into the original.
  EditDoc(const EditDoc&) = delete;
  EditDoc& operator=(const EditDoc&) = delete;

  // --- The model and its paragraphs (edit_doc.cpp) ------------------------------------
  const kivo_xmltree::XmlTree& tree() const { return m_tree.tree; }
  /// The model as built from the source. Its body paragraphs hold only their ids:
  /// their content moved into the slots when the document was created.
  const Node<model::Document>& document() const { return m_doc; }
  const std::vector<EditSlot>& slots() const { return m_slots; }
  std::uint64_t revision() const { return m_revision; }

  /// The number of flat paragraphs.
  std::uint64_t para_count() const;
  /// The length in characters of flat paragraph `i`; nothing past the end.
  std::optional<std::uint32_t> para_len(std::uint64_t i) const;
  /// The editing text of flat paragraph `i`; nothing past the end.
  std::optional<std::string> para_text(std::uint64_t i) const;
  /// The editing texts of flat paragraphs first..last (inclusive; just `first` when
  /// last < first), stopping at the end of the document.
  std::vector<std::string> para_texts(std::uint64_t first, std::uint64_t last) const;

  /// False past the last slot; true for a body slot or a slot of an inserted table;
  /// otherwise whether its top-level source table is not deleted.
  bool slot_live(std::uint64_t s) const;
  /// Whether source body item `i` is a table or alternate content that is deleted.
  bool object_deleted_at(std::uint64_t i) const;
  /// Whether a selection may run from slot s to slot t: same container, and nothing
  /// but that container's paragraphs and deleted objects between them.
  bool slots_run_adjacent(std::uint64_t s, std::uint64_t t) const;

  /// Visits the live paragraphs of a slot span (both ends inclusive) as
  /// f(slot, index in slot, paragraph).
  template <typename F>
  void for_each_span_para(std::uint64_t first_slot, std::uint64_t first_para, std::uint64_t last_slot,
                          std::uint64_t last_para, F&& f) const {
    for (std::uint64_t s = first_slot; s <= last_slot && s < m_slots.size(); ++s) {
      if (!slot_live(s)) continue;
      const auto& paras = m_slots[s].paras;
      const std::uint64_t lo = s == first_slot ? std::min<std::uint64_t>(first_para, paras.size()) : 0;
      const std::uint64_t hi = s == last_slot ? std::min<std::uint64_t>(last_para + 1, paras.size()) : paras.size();
      for (std::uint64_t k = lo; k < hi; ++k) f(s, k, paras[k]);
    }
  }
  /// The first paragraph of a slot span whose paragraph properties carry run
  /// properties of the paragraph mark.
  const Node<model::Paragraph>* first_span_para_with_mark_rpr(std::uint64_t first_slot, std::uint64_t first_para,
                                                             std::uint64_t last_slot, std::uint64_t last_para) const;

  // --- Recording and history (history.cpp) ------------------------------------------
  /// Records one edit of declared paragraph ranges as one Step. `edit` gets the
  /// declared slots' paragraph lists, in the order of the ranges, and may replace the
  /// declared paragraphs by any number of paragraphs; it must leave the others alone.
  /// Ranges name distinct slots in increasing order and lie inside them (a broken
  /// contract stops the program).
  template <typename Edit>
  decltype(auto) mutate(std::span<const SlotRange> ranges, Edit&& edit) {
    auto record = mutate_begin(ranges);
    std::vector<SlotParas*> declared;
    declared.reserve(ranges.size());
    for (const auto& r : ranges) declared.push_back(&m_slots[r.slot].paras);
    const std::span<SlotParas* const> view(declared);
    if constexpr (std::is_void_v<std::invoke_result_t<Edit&, std::span<SlotParas* const>>>) {
      edit(view);
      mutate_end(ranges, std::move(record));
    } else {
      auto result = edit(view);
      mutate_end(ranges, std::move(record));
      return result;
    }
  }
  /// The ranges covering a span from paragraph `first_para` of slot `first_slot` to
  /// paragraph `last_para` of slot `last_slot`, both inclusive.
  std::vector<SlotRange> span_ranges(std::uint64_t first_slot, std::uint64_t first_para, std::uint64_t last_slot,
                                     std::uint64_t last_para) const;
  /// Applies one slot change in place; a second call undoes the first.
  void swap_change(SlotChange& change, bool reverting);
  /// Reverts the last step of the undo stack and returns it; nothing when the stack
  /// is empty or the step no longer fits the document (then nothing changes).
  std::optional<Step> revert_last_step();
  /// Reverts the last step and keeps it for redo; false when nothing was undone.
  bool undo();
  /// Applies the last undone step again; false when nothing was redone.
  bool redo();
  /// Reverts the last step and forgets it; true when a step was reverted.
  bool discard_last_step();
  std::size_t undo_len() const { return m_undo.size(); }
  std::size_t redo_len() const { return m_redo.size(); }
  /// While set, recording leaves the redo stack alone (the input method's provisional text).
  void set_keep_redo(bool keep) { m_keep_redo = keep; }

  // --- Text operations (text_ops.cpp) ------------------------------------------------
  /// Inserts `text` at (p, offset) with the run properties found there. Refused: a
  /// position past the end, an empty text, or a text holding a control character,
  /// U+061C, U+200B, U+200E, U+200F, U+2028 … U+202E, U+2066 … U+2069 or U+FEFF
  /// (TAB allowed; bytes that are not UTF-8 are refused too).
  bool insert_text(std::uint64_t p, std::uint32_t offset, std::string_view text);
  /// Deletes characters [from, to) of paragraph p; refused when from >= to or to is
  /// past the paragraph's length.
  bool delete_range(std::uint64_t p, std::uint32_t from, std::uint32_t to);
  /// Splits paragraph p at `offset`; a section break stays with the second part.
  bool split_para(std::uint64_t p, std::uint32_t offset);
  /// Merges paragraph p into p - 1; refused for p = 0 and across containers or live
  /// objects. A section break of either paragraph stays on the merged paragraph.
  bool merge_with_prev(std::uint64_t p);

  // --- Effective structure (effective.cpp) --------------------------------------------
  std::vector<effective::BodyEntry> effective_body() const;
  std::optional<std::vector<effective::RowEntry>> effective_rows(NodeRef table) const;
  std::optional<std::vector<effective::CellEntry>> effective_cells(NodeRef row) const;
  std::optional<std::vector<effective::CellItem>> effective_cell_body(NodeRef cell) const;
  /// Rebuilds the slots from the effective structure, carrying paragraphs over by
  /// slot key, and stores the regenerated bytes of changed source paragraphs.
  void rebuild_slots();

  // --- Dirty tracking and the layout view (dirty.cpp, view.cpp) -------------------
  /// Records that paragraphs [start, start + old_count) of slot `slot` (which held
  /// `count_before` paragraphs) became `new_count` paragraphs.
  void mark_dirty_span(std::uint64_t slot, std::uint64_t start, std::uint64_t old_count, std::uint64_t new_count,
                       std::uint64_t count_before);
  /// Marks top-level item `key`, which had `old_items` layout items, as changed.
  void mark_dirty_refined(TopKey key, std::uint64_t old_items, std::optional<DirtyRange> refinement);
  /// The layout items changed since the last take; nothing when nothing changed or
  /// when the marks cannot be mapped (the full-relayout flag is then set).
  std::optional<DirtyRange> take_dirty();
  /// The number of layout items source body item `i` yields now.
  std::uint64_t items_of_body_item(std::uint64_t i) const;
  bool full_relayout() const { return m_full_relayout; }
  void clear_full_relayout() { m_full_relayout = false; }
  /// The layout items, borrowing this document.
  EditView view() const;
  /// The part of view() for one table that is not materialised.
  MatCursor walk_table_for_view(NodeRef table, MatCursor cursor,
                                std::unordered_map<std::uint32_t, ParaMapEntry>& para_map) const;
  /// The live paragraph at flat index `n`.
  const Node<model::Paragraph>* para_node(std::uint64_t n) const;

  // --- Tables: decomposition and materialisation (decompose.cpp, materialize.cpp) ---
  Uid decompose_table(Node<model::Table> table, NodeRef parent, std::optional<NodeRef> before,
                      std::vector<insert::Insert>& out);
  Uid decompose_row(Node<model::Row> row, NodeRef parent, std::optional<NodeRef> before,
                    std::vector<insert::Insert>& out);
  Uid decompose_cell(Node<model::Cell> cell, NodeRef parent, std::optional<NodeRef> before,
                     std::vector<insert::Insert>& out);
  std::pair<Node<model::Table>, MatCursor> materialize_src_table(
      const Node<model::Table>& table, MatCursor cursor,
      std::unordered_map<std::uint32_t, ParaMapEntry>& para_map) const;
  std::pair<Node<model::Table>, MatCursor> materialize_new_table(
      Uid uid, MatCursor cursor, std::unordered_map<std::uint32_t, ParaMapEntry>& para_map) const;
  std::pair<Node<model::Row>, MatCursor> materialize_row(Uid uid, MatCursor cursor,
                                                         std::unordered_map<std::uint32_t, ParaMapEntry>& para_map) const;
  std::pair<Node<model::Cell>, MatCursor> materialize_cell(
      Uid uid, MatCursor cursor, std::unordered_map<std::uint32_t, ParaMapEntry>& para_map) const;
  void materialize_cell_item(const effective::CellItem& item, MatCursor& cursor,
                             std::unordered_map<std::uint32_t, ParaMapEntry>& para_map,
                             std::vector<model::BodyEntry>& out) const;

  /// Puts source object `id` (held by top-level source item `top_pos`) into the
  /// deleted state or takes it out again, marking the item dirty.
  void set_object_deleted(std::uint64_t top_pos, NodeId id, bool deleted);

  // --- Block objects (block.cpp) --------------------------------------------------------
  // Operations that record one Step answer where the inserted object's paragraphs
  // are now; a refusal (nothing or false) changes nothing.

  /// Inserts a table at position `pos` of non_sect_body_items; refused without a
  /// body, past the end, next to another table, or when the table is not valid (a
  /// row without cells, a cell without a paragraph). At the end of the body the
  /// table goes before the section properties, followed by an empty paragraph.
  std::optional<InsertedLoc> insert_table(std::uint64_t pos, Node<model::Table> table);
  /// Inserts a table at item `index` of a cell's effective body: only between
  /// paragraphs (or into an empty body); at the end it gets an empty paragraph after it.
  std::optional<InsertedLoc> insert_table_in_cell(NodeRef cell, std::uint64_t index, Node<model::Table> table);
  /// Inserts a row before effective row `index` of a table (at the end for their number).
  std::optional<InsertedLoc> insert_row(NodeRef table, std::uint64_t index, Node<model::Row> row);
  /// Inserts a node under `parent` before `before` (at the end without one).
  std::optional<InsertedLoc> insert_node(NodeRef parent, std::optional<NodeRef> before, insert::InsertedNode node);
  /// Removes a row; refused for the only row of its table.
  bool remove_row(NodeRef row);
  /// Removes a table, a source one by marking it deleted.
  bool remove_table(NodeRef table);

  // Batch forms: they change the overlay without recording a Step; the caller ends
  // the batch with finish_batch_step_with.

  /// Checks the node and its parent, then adds its records to the overlay: the top
  /// node's Uid and one Inserted change per record. Refused (nothing changed) for an
  /// invalid node, a parent that is missing, deleted or of the wrong kind, and for
  /// tables that would nest deeper than the model types (kMaxTableDepth).
  std::optional<std::pair<Uid, std::vector<insert::ObjChange>>> insert_node_no_step(NodeRef parent,
                                                                                   std::optional<NodeRef> before,
                                                                                   insert::InsertedNode node);
  /// Removes an inserted node or marks a source table, row, cell or block-level
  /// alternate content deleted. Refused when it is missing or already deleted.
  std::optional<std::vector<insert::ObjChange>> remove_node_no_step(NodeRef node);
  /// Records the changes as one Step, rebuilds the slots and asks for a full relayout.
  void finish_batch_step_with(std::vector<SlotChange> changes, std::vector<insert::ObjChange> obj_changes);
  /// (flat index of the first paragraph, paragraph count) of the node `uid` in `slots`.
  static std::optional<std::pair<std::uint64_t, std::uint64_t>> locate_inserted(const std::vector<EditSlot>& slots,
                                                                                Uid uid);

  // Guards and look-ups.

  /// Whether insert_table at `pos` would be accepted.
  bool insert_table_editable(std::uint64_t pos) const;
  /// The number of non_sect_body_items; 0 without a body.
  std::uint64_t body_len() const;
  /// The effective body without its section properties and without source
  /// paragraphs merged away: what insert positions count. Nothing without a body.
  std::optional<std::vector<effective::BodyEntry>> non_sect_body_items() const;
  /// The position among non_sect_body_items of body paragraph `n`.
  std::optional<std::uint64_t> body_pos_of_para(std::uint64_t n) const;
  /// The innermost cell holding paragraph `n`; nothing in the body.
  std::optional<NodeRef> cell_ref_of(std::uint64_t n) const;
  /// The table levels holding paragraph `n`, outermost first; nothing in the body.
  std::optional<std::vector<TableLevel>> table_path_of(std::uint64_t n) const;
  std::optional<NodeRef> owner_row_of_cell(NodeRef cell) const;
  std::optional<NodeRef> owner_table_of_row(NodeRef row) const;

  // --- New tables at the caret (table_insert.cpp, block.cpp) ------------------------------
  /// Whether the style sheet defines `id`, added definitions included; false
  /// without a styles part.
  bool has_style(std::string_view id) const;
  /// Inserts a table after body paragraph `p`, splitting it at `offset` when the
  /// offset lies inside it: (flat index of the table's first paragraph, its Uid).
  std::optional<std::pair<std::uint64_t, Uid>> insert_table_split_at(std::uint64_t p, std::uint32_t offset,
                                                                     Node<model::Table> table);
  /// Inserts a table under `parent` before `before`, optionally followed by an empty
  /// paragraph, as one Step.
  std::optional<InsertedLoc> insert_table_closing_container(NodeRef parent, std::optional<NodeRef> before,
                                                            Node<model::Table> table, TrailingPara trailing);
  /// Adds an empty paragraph under `parent` before `before` and its changes to `changes`.
  void push_trailing_para(NodeRef parent, std::optional<NodeRef> before, std::vector<insert::ObjChange>& changes);
  /// insert_node_no_step of a table after making sure of the default table style;
  /// the style definition added is taken back when the insertion refuses.
  std::optional<std::pair<Uid, std::vector<insert::ObjChange>>> with_table_normal(NodeRef parent,
                                                                                 std::optional<NodeRef> before,
                                                                                 Node<model::Table> table);

  // --- Table commands (table_cmd/) ------------------------------------------------------
  /// Runs a table command at the caret's paragraph `p`: the new caret's flat
  /// paragraph index, or the refusal (nothing changed).
  table_cmd::TableCmdResult table_cmd(std::uint64_t p, const table_cmd::TableCmd& command);
  /// MergedCells when a cell of the table carries gridSpan or vMerge.
  std::optional<table_cmd::TableCmdRefused> refuse_if_merged(NodeRef table) const;
  /// (1, span) for a horizontally merged cell at the caret; nothing otherwise.
  std::optional<std::pair<std::uint64_t, std::uint64_t>> split_cell_plan(std::uint64_t p) const;
  /// Whether every row of the caret's table covers exactly the grid's columns;
  /// nothing outside a table or without a grid.
  std::optional<bool> table_cell_identity_is_consistent(std::uint64_t p) const;
  /// The flat index of the first paragraph of a table, row, cell or paragraph.
  std::optional<std::uint64_t> first_flat_para_of(NodeRef node) const;
  /// The first paragraph directly in `cell` (not in a table nested in it).
  static const Node<model::Paragraph>* first_live_para_of(const std::vector<EditSlot>& slots, NodeRef cell);
  /// Copies of a cell's current paragraphs; nothing when it holds a table or no paragraph.
  std::optional<std::vector<Node<model::Paragraph>>> live_paragraphs_of_cell(NodeRef cell) const;
  /// The items of the container (the body, or the enclosing cell) of the table that
  /// holds paragraph `p`.
  std::expected<std::vector<NodeRef>, table_cmd::TableCmdRefused> table_container_siblings(NodeRef table,
                                                                                          std::uint64_t p) const;

  // Grids and properties of tables.
  /// The widths of the effective grid's columns (twips; unreadable 0, at most 31680).
  std::optional<std::vector<std::uint32_t>> read_grid_widths(NodeRef table) const;
  const Node<model::TblGrid>* table_grid_ref(NodeRef table) const;
  const Node<model::TblPr>* table_tbl_pr_ref(NodeRef table) const;
  std::optional<std::pair<const Node<model::TblGrid>*, const Node<model::TblPr>*>> table_pr_refs(NodeRef table) const;
  /// The grid with every row's cells, refused unless the grid and every row have `n` columns.
  std::expected<table_cmd::EffectiveGrid, table_cmd::TableCmdRefused> effective_grid(NodeRef table,
                                                                                    std::uint64_t n) const;
  /// The width between the page margins of the last section (9071 when unknown).
  std::uint32_t table_text_width_twips() const;
  /// A change of a table's grid and properties, with the current values as old ones.
  table_cmd::patch::TablePrChange table_pr_change_for(NodeRef table, Node<model::TblGrid> new_grid,
                                                      Node<model::TblPr> new_tbl_pr) const;
  /// The grid edited by `edit` and tblW set to the sum of `widths` when `set_width`
  /// or when it is in twips already; MalformedTable without grid or properties.
  std::expected<table_cmd::patch::TablePrChange, table_cmd::TableCmdRefused> build_table_pr_change_for_new_widths(
      NodeRef table, std::span<const std::uint32_t> widths, table_cmd::patch::GridEdit edit, bool set_width) const;
  void apply_table_pr_change(const table_cmd::patch::TablePrChange& change);
  void apply_row_pr_change(const table_cmd::patch::RowPrChange& change);

  // --- Serialisation (serialize.cpp) --------------------------------------------------
  /// The bytes of the main part: the source with every changed element spliced in.
  std::string serialize() const;
  /// The part with `patches` spliced in, declaring on the document element the
  /// namespaces that the new bytes use and the part does not declare.
  std::string finish_serialize(const kivo_xmltree::PatchMap& patches) const;
  /// The new children of source container `c`, grouped before the source child they
  /// precede (no anchor: after the last child).
  std::vector<kivo_xmltree::AnchoredItem> direct_inserts_bytes(NodeId c) const;
  void regen_new_table(Uid uid, std::string& out) const;
  void regen_new_row(Uid uid, std::string& out) const;
  void regen_new_cell(Uid uid, std::string& out) const;
  /// Appends the source element as the tree holds it, without patches.
  void push_verbatim(NodeId id, std::string& out) const;
  /// Whether the element is deleted or lies inside a deleted table, row or cell.
  bool pid_under_a_deleted_table(NodeId id) const;

  // --- Header and footer parts (hf_store.cpp) -----------------------------------------
  parts::HfStore& hf_store() { return m_parts.hf; }
  const parts::HfStore& hf_store() const { return m_parts.hf; }
  std::vector<std::string> hf_part_names() const;
  /// The current bytes of the part of exactly that name; null when there is none.
  parts::SharedBytes hf_part(std::string_view name) const;
  /// (name, bytes) of every current part that is new or whose bytes differ from the
  /// loaded ones, in name order.
  std::vector<std::pair<std::string, std::string>> modified_hf_parts() const;
  /// Records a change of the header and footer parts (already in place) as one Step.
  void push_hf_only_step(parts::HfMap before, parts::HfMap after);

  // --- Find and replace (find/) -------------------------------------------------------
  /// Every match of `query` in the live paragraphs, with the current revision. With a
  /// selection (anchor and focus in either order) only the hits lying wholly inside
  /// it; a collapsed selection keeps none. A pattern that does not compile finds nothing.
  find::FindResults find_all(const find::FindQuery& query,
                             std::optional<std::pair<DocPos, DocPos>> selection = std::nullopt) const;
  /// One flag per live paragraph in flat order: whether it lies in a table cell.
  std::vector<bool> para_in_table_flags() const;
  /// Replaces every hit by `replacement` (adapted to each match's case when
  /// `preserve_case`) as one Step. Refused, with nothing changed: hits of another
  /// revision, a replacement the editor refuses, no hit that can be replaced.
  std::expected<find::ReplaceOutcome, find::ReplaceRefused> replace_all(const find::FindResults& results,
                                                                        std::string_view replacement,
                                                                        bool preserve_case);
  /// replace_all, and with a query the header and footer parts as well, edited in
  /// their bytes; one Step holds both. Answers (body, headers and footers).
  std::expected<std::pair<find::ReplaceOutcome, find::ReplaceOutcome>, find::ReplaceRefused>
  replace_all_with_headers(const find::FindResults& results, std::string_view replacement, bool preserve_case,
                           const std::optional<find::FindQuery>& query);

  // --- Word statistics (word_stats.cpp) -------------------------------------------------
  /// (words, paragraphs with a word or a checkbox) of the live paragraphs.
  std::pair<std::uint64_t, std::uint64_t> word_stats() const;
  /// The words between two carets, in either order.
  std::uint64_t word_count_in_selection(DocPos anchor, DocPos focus) const;
  /// One flag per live paragraph of first..last (inclusive; fewer at the end):
  /// whether one of the paragraph's own items is a checkbox.
  std::vector<bool> checkbox_flags(std::uint64_t first, std::uint64_t last) const;

  // --- Sections (sect_margins.cpp) -----------------------------------------------------
  /// The margins of section `index`: paragraph sections first, the body's last; zeros
  /// past the end or for a section without margins.
  sect_margins::Margins sect_margins(std::uint64_t index) const;

  // --- Styles, paragraph formatting, tab stops, rules, defaults and page setup ----------
  // (styles/attach.cpp, para_attrs_apply.cpp, tabs.cpp, hr_insert.cpp, defaults/apply.cpp, sect_margins.cpp)
  /// Attaches the styles part. The parse error leaves the sheet as it was; bytes that
  /// are no usable styles part leave the document without a sheet (false). History
  /// steps that carry style-sheet changes cannot apply to another sheet: when the
  /// sheet is replaced or dropped they are discarded, with the rest of the history.
  [[nodiscard]] std::expected<bool, kivo_xmltree::XmlError> attach_styles(std::string bytes);
  /// The sheet's bytes now, changed or not; nothing without a sheet.
  std::optional<std::string> styles_xml_now() const;
  /// The sheet's bytes when it was changed; what a save writes.
  std::optional<std::string> serialize_styles() const;
  const styles::StylesPart* styles_part() const { return m_parts.styles ? &*m_parts.styles : nullptr; }
  /// The sheet's style id for heading `level` when the sheet defines it.
  std::optional<std::string> heading_style_id(std::uint8_t level) const;
  /// The heading level of a paragraph style id: the sheet's heading map, else the
  /// "Heading{n}" form.
  std::optional<para_attrs::HeadingLevel> heading_level_of(std::string_view id) const;

  /// (slot, index in the slot) of the live paragraphs of a span, in order.
  std::vector<std::pair<std::uint64_t, std::uint64_t>> span_para_locs(const marks::SlotSpan& span) const;
  /// The kept property elements of the span's paragraphs that `attrs` replaces, with
  /// what the model understands of them.
  para_attrs::DemotedMap ppr_demoted(const marks::SlotSpan& span, const para_attrs::ParaAttrs& attrs) const;
  /// Applies paragraph attributes to every paragraph of a selection as one Step; a
  /// heading style missing from the sheet is added with it. False when nothing is
  /// requested, first-line and hanging are both given, a line spacing is no finite
  /// number, the selection does not plan, nothing would change, or a heading is
  /// asked for without a sheet. `body_size` (half-points) is the resolved body text size.
  bool apply_para_attrs(std::uint64_t anchor_para, std::uint32_t anchor_offset, std::uint64_t focus_para,
                        std::uint32_t focus_offset, para_attrs::ParaAttrs attrs,
                        std::optional<std::uint32_t> body_size);
  /// Makes `stops` the effective tab stops of every paragraph of a selection, with
  /// "clear" stops for what the style chain would add, as one Step. False when the
  /// selection does not plan or nothing would change.
  bool set_tabs(std::uint64_t anchor_para, std::uint32_t anchor_offset, std::uint64_t focus_para,
                std::uint32_t focus_offset, std::vector<tabs::TabStopSet> stops);
  /// Turns trigger paragraph `p` into a bottom border of the paragraph above it (of
  /// itself when it is the first paragraph) and removes its text, as one Step.
  hr_insert::HrOutcome apply_hr_autoformat(std::uint64_t p, autoformat::HrKind kind);
  /// Gives the paragraphs of a selection a single thin bottom border.
  hr_insert::HrOutcome insert_horizontal_rule(std::uint64_t start_para, std::uint32_t start_offset,
                                              std::uint64_t end_para, std::uint32_t end_offset);
  /// Applies document defaults (styles and every section's page) as one Step; false
  /// when nothing applies or nothing changes.
  bool apply_doc_defaults(const defaults::DocDefaults& d, std::optional<std::uint32_t> body_size);

  /// The body's final section properties: the replacement, else the source's last.
  std::optional<Node<model::SectPr>> final_sect_pr() const;
  /// Paragraph sections plus the final one.
  std::uint64_t sect_count() const;
  /// Sets the margins of section `index` as one Step; false past the last section or
  /// when the bytes would not change.
  bool set_sect_margins(std::uint64_t index, sect_margins::Margins margins);
  /// Puts a copy of `node` into that paragraph's properties as its section
  /// properties (kept sectPr elements removed at save). Records nothing; the indexes
  /// must be valid.
  void write_sect_pr_into_ppr(std::uint64_t slot, std::uint64_t para, const Node<model::SectPr>& node);
  /// The replacement bytes held for a source element.
  std::optional<std::string> replacement_of(NodeId id) const;
  // --- Selections, breaks, paste, clearing cells, moving paragraphs (selection/, breaks.cpp, move_para.cpp) ---
  // Carets are (flat paragraph, offset) pairs; anchor and focus may come in either
  // order. Each operation plans first and, when it refuses, changes nothing.

  /// What the selection from (start_para, start_offset) to (end_para, end_offset),
  /// ends already ordered, covers; nothing when it cannot be edited: an end missing,
  /// an offset past its paragraph, a section break on a paragraph after the first,
  /// ends in one table but not one cell, a table end that is not the table's very
  /// start or end, both ends in tables, section properties between the ends.
  std::optional<selection::SelectionPlan> plan_selection(std::uint64_t start_para, std::uint32_t start_offset,
                                                         std::uint64_t end_para, std::uint32_t end_offset) const;
  /// Whether the selection can be edited; a collapsed one whenever its paragraph exists.
  bool selection_editable(std::uint64_t anchor_para, std::uint32_t anchor_offset, std::uint64_t focus_para,
                          std::uint32_t focus_offset) const;
  /// The current body items in document order; empty without a body.
  std::vector<selection::BodyItemRef> body_item_refs() const;
  /// (found, index of the first slot whose key is not less than `key`).
  static std::pair<bool, std::uint64_t> first_slot_of_item(const std::vector<EditSlot>& slots, TopKey key);
  /// (found, index of the last slot whose key is not greater than `key`); (false, 0)
  /// when every key is greater.
  static std::pair<bool, std::uint64_t> last_slot_of_item(const std::vector<EditSlot>& slots, TopKey key);
  /// Removes what the selection covers and puts `insert` in its place as one Step.
  /// Refused: a text holding a character insert_text refuses, nothing to insert at a
  /// collapsed caret, a collapsed break where there is no paragraph or offset, and
  /// every refusal of plan_selection.
  bool edit_selection(std::uint64_t anchor_para, std::uint32_t anchor_offset, std::uint64_t focus_para,
                      std::uint32_t focus_offset, const selection::SelectionInsert& insert);
  bool delete_selection(std::uint64_t anchor_para, std::uint32_t anchor_offset, std::uint64_t focus_para,
                        std::uint32_t focus_offset);
  bool replace_selection(std::uint64_t anchor_para, std::uint32_t anchor_offset, std::uint64_t focus_para,
                         std::uint32_t focus_offset, std::string_view text);
  /// Puts a break of `kind` in place of the selection (at a collapsed caret: there).
  bool insert_break(std::uint64_t anchor_para, std::uint32_t anchor_offset, std::uint64_t focus_para,
                    std::uint32_t focus_offset, breaks::BreakKind kind);
  /// Inserts a page break at the caret and splits the paragraph right after it; a
  /// section break stays with the second part. Refused past the last paragraph or
  /// past the paragraph's length.
  bool insert_page_break_and_split(std::uint64_t para, std::uint32_t offset);
  /// Pastes lines over the selection, one paragraph per line, as one Step. Refused:
  /// no lines, a refused character in any line, and for two lines or more a selection
  /// that does not lie in one container.
  bool paste_selection(std::uint64_t anchor_para, std::uint32_t anchor_offset, std::uint64_t focus_para,
                       std::uint32_t focus_offset, std::span<const std::string> lines);
  /// Whether paste_selection of `line_count` lines would be accepted (characters aside).
  bool paste_editable(std::uint64_t anchor_para, std::uint32_t anchor_offset, std::uint64_t focus_para,
                      std::uint32_t focus_offset, std::size_t line_count) const;
  /// Empties the cells that the blocks name, each block (first, last flat paragraph)
  /// covering whole slots of one cell, as one Step: a block's first paragraph stays
  /// without its text, the others go. Refused (nothing changed) for an empty list or
  /// any block that is not such a span.
  bool clear_cell_blocks(std::span<const std::pair<std::uint64_t, std::uint64_t>> blocks);
  /// Exchanges paragraph `para` with the next (down) or previous one inside its
  /// container, as one Step, and asks for a full relayout. Refused at the ends and
  /// where the neighbour lies in another container or beyond a live block object.
  bool move_para(std::uint64_t para, bool down);

private:
  /// Whether a paragraph of flat first..last (inclusive) carries a section break.
  bool any_section_break(std::uint64_t first, std::uint64_t last) const;
  /// The declared ranges of an in-container selection: the start slot from the start
  /// paragraph, every live slot between whole, the end slot up to the end paragraph.
  std::vector<SlotRange> in_container_ranges(const selection::InContainer& plan) const;
  bool insert_break_at(std::uint64_t para, std::uint32_t offset, breaks::BreakKind kind);
  void edit_in_container(const selection::InContainer& plan, std::uint32_t start_offset, std::uint32_t end_offset,
                         const selection::OwnedInsert& insert, std::optional<Node<model::RPr>> r_pr);
  void edit_across_items(const selection::AcrossItems& plan, const selection::OwnedInsert& insert,
                         std::optional<Node<model::RPr>> r_pr);

  mutable std::uint64_t m_find_slot_hint = 0;  // where find_slot starts its search

public:
  // --- Lists and the numbering part (numbering_ops.cpp, numbering_ops/, numbering_part_doc.cpp) ---
  /// The selection's paragraphs on the slots; nothing when an end lies past the last
  /// paragraph or its offset past its paragraph's end, or the ends lie in different
  /// containers.
  std::optional<numbering_ops::ParaSpan> plan_list_span(std::uint64_t anchor_para, std::uint32_t anchor_offset,
                                                        std::uint64_t focus_para, std::uint32_t focus_offset) const;
  /// The numbering reference written in the style's own paragraph properties (the
  /// first style element of that id that names a list other than 0); basedOn is not
  /// followed. Nothing without a style sheet.
  std::optional<numbering_ops::ListRef> style_direct_num_pr(std::string_view style_id) const;
  /// The list of flat paragraph `p`: its own reference, else its style's; nothing for
  /// a paragraph outside any list (an own numId 0 hides the style's list) or past
  /// the end.
  std::optional<numbering_ops::ListRef> list_of(std::uint64_t p) const;
  /// The kept children of the span's paragraph properties with one of these local names.
  numbering_ops::KeptSet demoted_tags_in_range(std::uint64_t first_slot, std::uint64_t first_para,
                                               std::uint64_t last_slot, std::uint64_t last_para,
                                               std::span<const std::string_view> names) const;
  /// The numId to put paragraphs into. A gallery item adds a new abstract definition
  /// and list instance (creating the numbering part when the document has none and
  /// its part was not unreadable); the caller records a Step next, which takes them.
  /// Nothing for an item out of range, an existing list the part does not hold, or
  /// ids run out.
  std::optional<std::int64_t> resolve_list_choice(const numbering_ops::ListChoice& choice);
  /// Puts every paragraph of the selection into one list at `level` (above 8: 8),
  /// dropping their own indentation.
  bool apply_numbering(std::uint64_t anchor_para, std::uint32_t anchor_offset, std::uint64_t focus_para,
                       std::uint32_t focus_offset, const numbering_ops::ListChoice& choice, std::uint8_t level);
  /// Takes the list items of the selection out of their lists; false when none is one.
  bool remove_numbering(std::uint64_t anchor_para, std::uint32_t anchor_offset, std::uint64_t focus_para,
                        std::uint32_t focus_offset);
  /// Moves every paragraph of the selection `delta` levels (kept within 0..8); false
  /// when a paragraph is not a list item or nothing would change.
  bool change_level(std::uint64_t anchor_para, std::uint32_t anchor_offset, std::uint64_t focus_para,
                    std::uint32_t focus_offset, std::int8_t delta);
  /// The gallery item the document's list `num_id` was made from, by its formats and
  /// level texts.
  std::optional<numbering_ops::TemplateId> template_of(std::int64_t num_id) const;
  /// Deletes the first `n` characters of paragraph `p` (the typed trigger) and makes
  /// it an item of the chosen list at level 0 without its own indentation.
  bool autoformat_apply(std::uint64_t p, std::uint32_t n, const numbering_ops::ListChoice& choice);
  /// Backspace at the start of paragraph `p`: a list item leaves its list keeping its
  /// level's left indent; another paragraph with a positive left indent of its own
  /// moves 360 twips left. False when neither applies.
  bool backspace_unlist(std::uint64_t p);

  /// Attaches the package's numbering part (`part_name`: its name in the package,
  /// when known). On a parse error the document keeps what it had, and no numbering
  /// part is created for it later.
  [[nodiscard]] std::expected<void, kivo_xmltree::XmlError> attach_numbering(std::string bytes,
                                                                             std::string_view part_name = {});
  /// Names the main part and every part of the package, so that a new numbering
  /// part is placed beside the main part under a free name.
  void set_package_parts(std::string main_part, std::vector<std::string> part_names);
  const numbering_part::NumberingPartEdit* numbering_part() const {
    return m_parts.numbering ? &*m_parts.numbering : nullptr;
  }
  bool numbering_unreadable() const { return m_numbering_unreadable; }
  /// The effective list definitions, loaded and added; nothing without a numbering part.
  std::optional<kivo_numbering::ListDefs> numbering_defs() const;
  /// The current bytes of the numbering part by its name (one leading "/" ignored,
  /// ASCII case ignored); nothing for another name or without the part.
  std::optional<std::string> serialize_part(std::string_view name) const;
  /// The numbering part's bytes when definitions were added to it.
  std::optional<std::string> numbering_xml_if_modified() const;
  /// The numbering part when the program created it.
  std::vector<numbering_part::NewPart> new_parts() const;
  /// The relationship from the main part to each new part.
  std::vector<numbering_part::NewRelationship> new_parts_relationships() const;

public:
  // --- Character formatting, paragraph attributes read, checkboxes (marks/, para_attrs_read.cpp, checkbox/) ---
  // A selection is an anchor and a focus (flat paragraph, offset) in either order.
  /// The span of the selection's paragraphs; nothing when an end lies past the
  /// last live paragraph or past its paragraph's length, or when the ends lie in
  /// different containers.
  std::optional<marks::SlotSpan> plan_marks(std::uint64_t anchor_para, std::uint32_t anchor_offset,
                                            std::uint64_t focus_para, std::uint32_t focus_offset) const;
  /// Whether formatting the selection may change the document (plan_marks answers).
  bool marks_editable(std::uint64_t anchor_para, std::uint32_t anchor_offset, std::uint64_t focus_para,
                      std::uint32_t focus_offset) const;
  /// The toolbar state of the selection: per counted run the facts `facts` gives.
  /// A collapsed selection counts the run typing there would make; runs of zero
  /// length never count. The empty state when the selection cannot be planned.
  marks::state::MarksState marks_in(std::uint64_t anchor_para, std::uint32_t anchor_offset, std::uint64_t focus_para,
                                    std::uint32_t focus_offset, const marks::state::FactsFn& facts) const;
  /// The fact `fact` gives for every paragraph of the selection when they all agree;
  /// nothing when they differ or the selection cannot be planned.
  std::optional<std::uint32_t> para_facts_in(std::uint64_t anchor_para, std::uint32_t anchor_offset,
                                             std::uint64_t focus_para, std::uint32_t focus_offset,
                                             const std::function<std::uint32_t(const Node<model::Paragraph>&)>& fact) const;
  /// Calls `visit` with (direct style id, run, length) for every run of paragraph
  /// p, zero-length runs included; no call past the last live paragraph.
  void visit_runs_in_para(
      std::uint64_t p,
      const std::function<void(std::optional<std::string_view>, const Node<model::Run>&, std::uint32_t)>& visit) const;
  /// The source byte range of the element anchoring paragraph p's slot; nothing for
  /// a slot without a source element or one whose tags were rewritten.
  std::optional<std::pair<std::uint32_t, std::uint32_t>> anchor_span(std::uint64_t p) const;
  /// The kept run-property children in the span's paragraphs that `marks` replaces.
  marks::DemotedRefs demoted_refs(const marks::SlotSpan& span, const marks::RunMarks& marks) const;
  /// Applies the marks to the selected characters as one Step (to the paragraph
  /// mark of an empty paragraph for a caret at its start). Refused: empty or
  /// invalid marks, a selection plan_marks refuses, any other collapsed caret.
  bool apply_run_marks(std::uint64_t anchor_para, std::uint32_t anchor_offset, std::uint64_t focus_para,
                       std::uint32_t focus_offset, const marks::RunMarks& marks);
  /// Types `text` at (p, offset) as a run of its own carrying the inherited run
  /// properties with the marks over them, as one Step. Empty marks type as
  /// insert_text does; refused as insert_text refuses, and for invalid marks.
  bool insert_text_with_marks(std::uint64_t p, std::uint32_t offset, std::string_view text,
                              const marks::RunMarks& marks);
  /// The attributes paragraph p sets directly; nothing past the last live paragraph.
  std::optional<para_attrs::ParaAttrsRead> para_attrs_direct(std::uint64_t p) const;
  /// Whether one of paragraph p's own items is a checkbox.
  bool has_checkbox(std::uint64_t p) const;
  /// Puts a new unticked checkbox and a space at the start of paragraph p. Refused
  /// when it holds one already or the root binds w14 to another namespace.
  bool insert_checkbox(std::uint64_t p);
  /// Removes the first checkbox of paragraph p, with the strike its ticking put there.
  bool remove_checkbox(std::uint64_t p);
  /// Ticks or unticks checkbox k of paragraph p, striking or unstriking the paragraph.
  bool toggle_checkbox(std::uint64_t p, std::size_t k);
  /// Splits paragraph p at `offset`; the second part starts with a new unticked
  /// checkbox and loses its runs' strike.
  bool split_para_with_checkbox(std::uint64_t p, std::uint32_t offset);
  /// Adds checkboxes to the selection's paragraphs, or removes them when the first
  /// paragraph holds one, as one Step.
  bool toggle_checkbox_range(std::uint64_t anchor_para, std::uint32_t anchor_offset, std::uint64_t focus_para,
                             std::uint32_t focus_offset);
  /// Checkboxes whose paragraph had struck text of its own when they were ticked:
  /// unticking them leaves the strike alone. Not part of any Step.
  const std::unordered_set<checkbox::CheckboxKey>& kept_strike_keys() const { return m_kept_strike_keys; }
  /// The ids in use: every "id" element's value in the main part's source, the
  /// header and footer parts, and every new checkbox id in the slots.
  std::unordered_set<std::int32_t> existing_ids_live() const;

private:
  bool apply_marks_to_empty_paragraph_mark(std::uint64_t p, std::uint32_t offset, const marks::RunMarks& marks);
  /// Whether the document element binds w14 to a namespace other than Word 2010's.
  bool w14_bound_elsewhere() const;
  /// The span's ranges over its live slots only, so that a deleted table inside
  /// the span is neither recorded nor edited.
  std::vector<SlotRange> live_span_ranges(const marks::SlotSpan& span) const;
  /// The lengths of the span's live paragraphs, in order.
  std::vector<std::uint32_t> span_lens(const marks::SlotSpan& span) const;
  /// Records the span's live paragraphs as one Step, calling
  /// edit(paragraph, ordinal among the span's live paragraphs) for each.
  void mutate_span(const marks::SlotSpan& span,
                   const std::function<void(Node<model::Paragraph>&, std::size_t)>& edit);
  /// Records paragraph `index` of slot `slot` alone as one Step.
  void mutate_one(std::uint64_t slot, std::uint64_t index, const std::function<void(SlotParas&)>& edit);
  bool checkbox_range_remove(const marks::SlotSpan& span);
  bool checkbox_range_add(const marks::SlotSpan& span);

private:
  EditDoc(kivo_wml::WmlPart tree, Node<model::Document> doc);

  struct MutateRecord {
    std::vector<SlotChange> changes;
    std::vector<std::uint64_t> count_before;
  };
  struct FlatLoc {
    std::uint64_t slot = 0;
    std::uint64_t index = 0;  // in the slot's paras
  };

  MutateRecord mutate_begin(std::span<const SlotRange> ranges);
  void mutate_end(std::span<const SlotRange> ranges, MutateRecord record);
  void push_step(Step step);

  /// The slot and index of flat paragraph `p`; nothing past the end.
  std::optional<FlatLoc> locate(std::uint64_t p) const;
  /// The flat index of the first paragraph of slot `s` (live slots before it).
  std::uint64_t flat_of_slot(std::uint64_t s) const;
  std::optional<std::uint64_t> find_slot(NodeRef key) const;
  const std::vector<model::BodyEntry>* source_items() const;
  const detail::SrcNodeInfo* src_info(NodeId id) const;
  const insert::Insert* find_insert(Uid uid) const;
  /// The table, row or cell a reference names, when it is one of type T.
  template <typename T>
  const Node<T>* container(NodeRef ref) const;
  void index_source();

  /// The marking itself, without touching the flat index (mark_dirty_span keeps
  /// that exact; every other caller may have changed which slots are live).
  void mark_dirty_core(TopKey key, std::uint64_t old_items, std::optional<DirtyRange> refinement);

  // Lookup indexes. Both are caches over the slots, extended on demand and cut back
  // where a change may have made them wrong: every change of a slot's paragraph
  // count is followed by mark_dirty_span of that slot, every other structural
  // change by mark_dirty_refined, set_object_deleted or rebuild_slots.
  /// Extends the flat prefix so that entries 0..upto (upto <= slots) are known.
  void extend_flat_index(std::uint64_t upto) const;
  /// Slots after `slot` may have other flat indices now.
  void flat_index_changed_after(std::uint64_t slot) const;
  /// The top-level items as take_dirty counts them, built when missing.
  void ensure_top_items() const;
  /// The number of layout items before top-level entry `idx`.
  std::uint64_t layout_items_before(std::size_t idx) const;
  std::uint64_t top_item_count(std::size_t idx) const;
  /// Drops both indexes.
  void invalidate_indexes() const;


  // Block objects and table commands.
  /// Changes made by a batch, with what undoing them before any Step must restore.
  struct Batch {
    std::vector<insert::ObjChange> changes;
    std::optional<detail::DirtyAcc> dirty_before;
    std::size_t pending_before = 0;
  };
  Batch begin_batch() const;
  bool batch_insert(Batch& batch, NodeRef parent, std::optional<NodeRef> before, insert::InsertedNode node,
                    Uid* uid = nullptr);
  bool batch_remove(Batch& batch, NodeRef node);
  /// Takes back every change of a batch that will not become a Step.
  void abandon_batch(Batch& batch);
  insert::SavedBodies saved_bodies_of(NodeRef node) const;
  /// The container of a table, row or cell of type T (a row's table, a cell's row).
  template <typename T>
  std::optional<NodeRef> owner_of(NodeRef ref) const;
  InsertedLoc located(Uid uid) const;
  std::optional<NodeRef> body_sect_pr_ref() const;
  /// ensure_table_normal with its additions pending; the count before.
  std::size_t begin_table_normal();
  void end_table_normal(std::size_t count_before, bool accepted);

  table_cmd::TableCmdResult table_insert_row(NodeRef table, NodeRef row, table_cmd::RowSide side);
  table_cmd::TableCmdResult table_delete_row(NodeRef table, NodeRef row);
  table_cmd::TableCmdResult table_insert_col(NodeRef table, NodeRef row, NodeRef cell, table_cmd::ColSide side);
  table_cmd::TableCmdResult table_delete_col(NodeRef table, NodeRef row, NodeRef cell);
  table_cmd::TableCmdResult table_delete_table(NodeRef table, std::uint64_t p);
  table_cmd::TableCmdResult table_merge_cells(NodeRef table, std::pair<std::uint64_t, std::uint64_t> anchor,
                                              std::uint64_t rows, std::uint64_t cols);
  table_cmd::TableCmdResult table_split_cell(NodeRef table, NodeRef row, NodeRef cell, std::uint64_t rows,
                                             std::uint64_t cols);
  table_cmd::TableCmdResult split_cell_into_rows(NodeRef table, NodeRef row, NodeRef cell, std::uint64_t n);
  table_cmd::TableCmdResult split_cell_into_columns(NodeRef table, NodeRef row, NodeRef cell, std::uint64_t m);
  table_cmd::TableCmdResult table_set_col_width(NodeRef table, std::uint64_t col, std::uint32_t twips,
                                                std::uint64_t p);
  table_cmd::TableCmdResult table_set_row_height(NodeRef table, std::uint64_t row, std::uint32_t twips,
                                                 table_cmd::HeightRule rule, std::uint64_t p);
  /// The cell that encloses the table holding paragraph `p`, or nothing for the body.
  std::expected<std::optional<NodeRef>, table_cmd::TableCmdRefused> table_container(NodeRef table,
                                                                                  std::uint64_t p) const;
  /// The items of a cell's body, or of the body (non_sect_body_items) for nothing.
  std::optional<std::vector<NodeRef>> container_items(std::optional<NodeRef> cell) const;
  table_cmd::patch::RowPrChange row_pr_change_for(NodeRef row, Node<model::TrPr> new_tr_pr) const;
  /// The row's properties as they stand: patched, else its own; nothing when none.
  std::optional<Node<model::TrPr>> current_row_props(NodeRef row) const;
  void revert_table_pr_change(const table_cmd::patch::TablePrChange& change);
  void revert_row_pr_change(const table_cmd::patch::RowPrChange& change);
  static void renumber_grid(Node<model::TblGrid>& grid);
  /// The namespace declarations of a source cell and its row (or of a row): content
  /// copied out of them into new cells of the same table keeps its prefixes bound.
  std::vector<kivo_xmltree::node::NsDecl> container_decls(NodeRef ref) const;
  template <typename T>
  void carry_scope(Node<T>& node, NodeRef from) const;
  /// A copy of a cell's properties, declarations carried.
  std::optional<Node<model::TcPr>> cell_props_copy(NodeRef cell) const;
  /// A new empty paragraph with the properties of the cell's first paragraph.
  Node<model::Paragraph> empty_para_like(NodeRef cell) const;

  bool step_fits(const Step& step, bool reverting) const;
  void apply_obj_change_redo(const insert::ObjChange& change);
  void revert_obj_change(const insert::ObjChange& change);

  std::uint64_t live_para_count() const;

  /// Visits the live paragraphs with flat indices first..last (inclusive; just
  /// `first` when last < first), stopping at the end of the document.
  template <typename F>
  void for_each_flat(std::uint64_t first, std::uint64_t last, F&& f) const {
    if (last < first) last = first;
    const auto loc = locate(first);
    if (!loc) return;
    std::uint64_t want = last - first + 1;
    for (std::uint64_t s = loc->slot; s < m_slots.size() && want > 0; ++s) {
      if (!slot_live(s)) continue;
      const auto& paras = m_slots[s].paras;
      for (std::uint64_t k = s == loc->slot ? loc->index : 0; k < paras.size() && want > 0; ++k, --want) f(paras[k]);
    }
  }

  /// The prefix of the elements this part's writer adds ("" for the default namespace).
  const std::string& w_prefix() const { return m_w_prefix; }

  kivo_wml::WmlPart m_tree;
  Node<model::Document> m_doc;
  bool m_body_paras_taken = false;  // the body paragraphs of m_doc moved into their slots
  std::vector<EditSlot> m_slots;
  std::vector<Step> m_undo;
  std::vector<Step> m_redo;
  std::vector<std::pair<std::string, std::string>> m_pending_styles;
  std::vector<insert::Insert> m_inserts;
  insert::SavedBodies m_pending_bodies;
  parts::PartMap m_parts;
  std::optional<Node<model::SectPr>> m_body_sect_pr;
  bool m_numbering_created = false;
  std::optional<numbering_part::NumberingAdded> m_pending_numbering;
  kivo_xmltree::PatchMap m_patches;
  std::unordered_set<NodeId> m_deleted;
  std::unordered_set<std::uint64_t> m_touched_slots;
  std::unordered_map<NodeId, std::pair<Node<model::TblGrid>, Node<model::TblPr>>> m_table_props;
  std::unordered_map<NodeId, Node<model::TrPr>> m_row_props;
  std::unordered_set<NodeId> m_new_row_props;
  std::unordered_set<checkbox::CheckboxKey> m_kept_strike_keys;  // see kept_strike_keys()
  std::uint64_t m_revision = 0;
  mutable std::optional<detail::StatsMemo> m_stats_memo;
  mutable std::optional<detail::SelectionMemo> m_selection_memo;
  mutable std::optional<WordCountCache> m_word_cache;
  Uid m_next_uid = 0;
  bool m_keep_redo = false;
  bool m_numbering_unreadable = false;
  bool m_full_relayout = false;
  std::optional<detail::DirtyAcc> m_dirty;

  std::unordered_map<NodeId, detail::SrcNodeInfo> m_src_index;  // every source table, row and cell

  // m_flat_prefix[t]: the flat index of slot t's first paragraph, known for t <= m_flat_known.
  mutable std::vector<std::uint64_t> m_flat_prefix{0};
  mutable std::uint64_t m_flat_known = 0;
  // The top-level items in key order, with the slot of each paragraph, and the number
  // of layout items before each (known for entries 0..m_top_known).
  mutable std::vector<detail::TopItem> m_top_items;
  mutable bool m_top_valid = false;
  mutable std::vector<std::uint64_t> m_top_prefix{0};
  mutable std::size_t m_top_known = 0;
  std::string m_w_prefix{"w"};    // prefix the part binds to WordprocessingML on its root
  bool m_root_binds_w = false;    // the root element binds WordprocessingML (prefix or default)

  friend struct EditDocInternals;  // tests reach the overlay through it
  friend std::expected<std::uint64_t, table_anchor::TableInsertRefused> table_anchor::insert_table_at_caret(
      EditDoc&, std::uint64_t, std::uint32_t, bool, const table_new::TableSpec&);
  friend bool table_anchor::table_insert_editable(const EditDoc&, std::uint64_t, std::uint32_t);
};

}  // namespace kivo_doc
