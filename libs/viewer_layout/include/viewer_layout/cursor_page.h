// The page cursor of the flow and the checkpoints taken before each top-level item.
//
// The cursor knows the current page, its text area and the footnote space that
// must be kept free at the bottom of this and the following pages. A checkpoint
// copies all flow state that is not output plus the lengths of every output
// list, so that the flow can be set back to the moment before an item.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "kivo_numbering/counter.h"
#include "viewer_layout/floats.h"
#include "viewer_layout/laid.h"
#include "viewer_layout/para_border.h"
#include "viewer_layout/pend_gap.h"

namespace viewer::layout::cursor_page {

struct Cursor {
  std::uint64_t page = 0;
  float y = 0.0f;            // the next block starts here
  float top = 0.0f;          // text area top of the current page
  float bottom = 0.0f;       // full_bottom less reserved
  float full_bottom = 0.0f;  // text area bottom before reservations
  float reserved = 0.0f;     // kept free on the current page
  float carried = 0.0f;      // still to keep free on the following pages
  bool at_top = true;        // no gap consumed yet in this flow

  /// A cursor at the top of page 0 of a text area.
  static Cursor start(float top, float bottom);

  /// Ends the current page when something was placed on it (y > top) and opens
  /// the next one (appending a page when there is none yet), moving carried space
  /// into this page's reservation. An empty page is never left behind.
  void page_break(std::vector<Page>& pages);
  /// Consumes a vertical gap: the first gap of a flow is always kept; a gap at the
  /// top of a page is dropped; a gap that does not fit breaks the page and is dropped.
  void alloc_space(float h, std::vector<Page>& pages);

  friend bool operator==(const Cursor&, const Cursor&) = default;
};

/// Footnote ids whose space is reserved. Copies (the flow's checkpoints) share
/// one set until one of them adds an id.
class IdSet {
public:
  bool contains(std::int64_t id) const { return m_ids && m_ids->contains(id); }
  /// Adds the id; false when it was there already.
  bool insert(std::int64_t id);
  std::size_t size() const { return m_ids ? m_ids->size() : 0; }
  bool shares_with(const IdSet& other) const { return m_ids && m_ids == other.m_ids; }
  /// Whether both hold the same ids (an empty set equals no set).
  bool same_ids(const IdSet& other) const;

private:
  std::shared_ptr<const std::set<std::int64_t>> m_ids;
};

/// The flow state that is not output.
struct FlowState {
  floats::FloatCtx floats;
  PendGap pend_gap;
  para_border::PendBorder pend_border;
  Cursor cursor;
  IdSet reserved_footnotes;
  kivo_numbering::Counters counters;
  std::uint64_t para = 0;
  std::uint64_t section = 0;
  float text_left = 0.0f;
  float text_width = 0.0f;
};

/// A checkpoint: the flow state before an item and the output lengths then. The
/// float list and the reserved footnotes are shared with the flow until it changes them.
struct FlowCk {
  FlowState state;                 // a copy, owned
  std::uint64_t pages_len = 0;
  std::uint64_t glyphs_len = 0, rects_len = 0, images_len = 0, shapes_len = 0;  // of the last page
  std::uint64_t carets_len = 0;
  std::uint64_t markers_len = 0;
  std::uint64_t cells_len = 0;
};

/// Takes a checkpoint of the flow and its output so far.
FlowCk checkpoint(const FlowState& flow, const Laid& out);

/// Sets the flow back to a checkpoint: state from copies of the checkpoint's
/// values, output lists cut to the recorded lengths (a shorter list keeps its
/// length), section first pages cut to section + 1 entries.
void restore(const FlowCk& ck, FlowState& flow, Laid& out);

}  // namespace viewer::layout::cursor_page
