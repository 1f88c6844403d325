// Laying an edited document out again from the first changed item.
//
// The incremental pass resumes at the checkpoint taken before the first item of
// the dirty range, steps the new items, and as soon as the flow state equals an
// old checkpoint again (shifted by the change in item count) joins the untouched
// old tail to the new head. Its result always equals a full layout of the edited
// document; where that cannot be guaranteed it makes a full layout itself.
//
//   auto [laid, incremental] = layout_edit_incremental(engine, doc, doc.take_dirty(), std::move(old), hf, fn);
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "kivo_doc/view.h"
#include "viewer_layout/cursor_page.h"
#include "viewer_layout/engine.h"
#include "viewer_layout/hf_parts.h"
#include "viewer_layout/laid.h"
#include "viewer_layout/page_flow.h"

namespace kivo_doc {
class EditDoc;
}

namespace viewer::layout {

/// Keeps the engine's numbering and list definitions in step with the edit
/// document's numbering part; nothing happens while its revision is the one the
/// engine recorded last.
void sync_list_defs(Engine& engine, const kivo_doc::EditDoc& doc);

/// The flow items of an edit document's view, in order.
std::vector<cursor_page::FlowItem> flow_items_of_view(const kivo_doc::EditView& view);

/// What one incremental pass did, for diagnostics and tests.
struct IncrStats {
  std::uint64_t stepped = 0;  // items laid out again
  bool spliced = false;       // the old tail was joined
};

/// Lays the edited document out again after the changes of `dirty`, consuming the
/// old layout. Answers the layout and whether it was made incrementally (or the old
/// one kept because nothing changed); false means a full layout was made.
std::pair<Laid, bool> layout_edit_incremental(Engine& engine, const kivo_doc::EditDoc& doc,
                                              std::optional<kivo_doc::DirtyRange> dirty, Laid old,
                                              const hf_parts::HfParts& hf, std::optional<std::string_view> footnotes,
                                              IncrStats* stats = nullptr);

}  // namespace viewer::layout

namespace viewer::layout::incr {

/// The part of an old layout after its resume checkpoint. The caret lines, markers
/// and cells are the whole old lists (the flow lays out into lists of its own);
/// the bases are where the flow's entries go in them.
struct OldTail {
  Page resume_rest;                        // the resume page's lists after the recorded lengths
  std::vector<Page> pages;                 // the pages after the resume page
  std::vector<CaretLine> carets;
  std::vector<std::tuple<std::uint64_t, std::uint64_t, MarkerRun>> markers;
  std::vector<LaidCell> cells;
  std::uint64_t carets_base = 0, markers_base = 0, cells_base = 0;
  std::vector<std::uint64_t> sect_first_page;  // the whole old list
  bool had_checkboxes = false;                 // the old layout's flag
};

/// Splits an old layout at a checkpoint: `old` keeps the head pages, the rest is handed back.
OldTail split_at(Laid& old, const cursor_page::FlowCk& resume);

/// Joins the stepped flow to the old tail where the flow state met old checkpoint
/// `j`. `cks` is the old checkpoint list; the checkpoints `stepped` taken from item
/// `start` on take the place of the old ones from `start` to `j`.
Laid splice(cursor_page::Flow flow, const cursor_page::FlowEnv& env, std::vector<cursor_page::FlowCk> cks,
            std::vector<cursor_page::FlowCk> stepped, std::size_t start, std::size_t j,
            const cursor_page::FlowCk& resume, OldTail tail);

/// Whether the flow state equals an old checkpoint for joining: cursor (its page
/// aside), pending gap and border, section and text column, reserved footnotes,
/// list counters and floats relative to their pages.
bool state_meets(const cursor_page::FlowState& flow, const cursor_page::FlowCk& ck);

}  // namespace viewer::layout::incr
