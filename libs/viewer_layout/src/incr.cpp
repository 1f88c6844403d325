/*
 * Lays an edited document out again while reusing the previous result. layout_edit_incremental
 * checks that the old checkpoints and section records still line up with the new items and the
 * DirtyRange. It resumes the flow from the checkpoint saved before the first changed item and
 * steps item by item. After the changed items, once the flow's state meets an old checkpoint
 * (state_meets), splice joins the new output with the old layout's remainder and shifts its page,
 * paragraph and list indexes. split_at first cuts the old layout at the resume point into a kept
 * head and an OldTail. Any mismatch falls back to a full layout, and only that case reports false.
 */
#include "viewer_layout/incr.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <type_traits>
#include <utility>
#include <variant>

#include "kivo_doc/edit_doc.h"
#include "kivo_numbering/numbering_part.h"

namespace viewer::layout {

namespace {

using cursor_page::FlowCk;
using cursor_page::FlowEnv;
using cursor_page::FlowItem;
using cursor_page::FlowItemKind;

// Marks a section record that has no carrier item; such a record never moves with an edit.
constexpr std::uint64_t kNoCarrier = std::numeric_limits<std::uint64_t>::max();

// Adds a signed shift to an unsigned index (two's complement wrap-around).
std::uint64_t shifted(std::uint64_t v, std::int64_t by) { return v + static_cast<std::uint64_t>(by); }

// Signed distance between two indexes; e.g. diff(3, 5) is -2, and shifted(5, -2) gives back 3
// through wrap-around.
std::int64_t diff(std::uint64_t a, std::uint64_t b) { return static_cast<std::int64_t>(a - b); }

// The section records of the old layout against the new environment's: any
// difference, a carrier moved, or a carrier inside the changed items forces a
// full layout.
bool same_sections(const std::vector<std::pair<std::uint64_t, sect::SectGeo>>& old_s,
                   const std::vector<std::pair<std::uint64_t, sect::SectGeo>>& new_s, const kivo_doc::DirtyRange& d) {
  if (old_s.size() != new_s.size()) return false;
  for (std::size_t k = 0; k < old_s.size(); ++k) {
    const auto& [oc, og] = old_s[k];
    const auto& [nc, ng] = new_s[k];
    if (!(og == ng)) return false;
    // With first 4, old_count 2 and new_count 3, carrier 3 must still be 3, carrier 5 forces a
    // full layout and carrier 9 must now be 10.
    std::uint64_t want = oc;
    if (oc == kNoCarrier) want = kNoCarrier;
    else if (oc < d.first) want = oc;
    else if (oc < d.first + d.old_count) return false;
    else want = oc + d.new_count - d.old_count;
    if (want != nc) return false;
  }
  return true;
}

// Moves the elements of `from` from `offset` onward to the end of `to`; an offset at or past the
// end moves nothing. The moved-from elements stay in `from`.
template <typename T>
void append_from(std::vector<T>& to, std::vector<T>& from, std::uint64_t offset) {
  if (offset >= from.size()) return;
  to.insert(to.end(), std::make_move_iterator(from.begin() + static_cast<std::ptrdiff_t>(offset)),
            std::make_move_iterator(from.end()));
}

// Cuts `v` down to `len` elements and answers the cut-off tail; when `len` is at least the size,
// `v` is unchanged and the tail is empty.
template <typename T>
std::vector<T> split_off(std::vector<T>& v, std::uint64_t len) {
  std::vector<T> rest;
  if (len >= v.size()) return rest;
  rest.assign(std::make_move_iterator(v.begin() + static_cast<std::ptrdiff_t>(len)), std::make_move_iterator(v.end()));
  v.resize(static_cast<std::size_t>(len));
  return rest;
}

// Puts `stepped` in place of entries [from, to) of `all` and answers the index after
// them; entries after the range move only when the counts differ.
template <typename T>
std::size_t replace_range(std::vector<T>& all, std::uint64_t from, std::uint64_t to, std::vector<T>& stepped) {
  // Both bounds are clamped to the vector. E.g. size 10, range [4, 6) and 3 stepped: 2 are moved
  // over entries 4 and 5, 1 is inserted at 6, and 7 is answered.
  const std::size_t a = static_cast<std::size_t>(std::min<std::uint64_t>(from, all.size()));
  const std::size_t b = static_cast<std::size_t>(std::clamp<std::uint64_t>(to, a, all.size()));
  const std::size_t k = stepped.size(), n = b - a;
  std::move(stepped.begin(), stepped.begin() + static_cast<std::ptrdiff_t>(std::min(k, n)),
            all.begin() + static_cast<std::ptrdiff_t>(a));
  if (k < n)
    all.erase(all.begin() + static_cast<std::ptrdiff_t>(a + k), all.begin() + static_cast<std::ptrdiff_t>(b));
  else if (k > n)
    all.insert(all.begin() + static_cast<std::ptrdiff_t>(b),
               std::make_move_iterator(stepped.begin() + static_cast<std::ptrdiff_t>(n)),
               std::make_move_iterator(stepped.end()));
  return a + k;
}

// For each of the four lists, appends the part of `from` that lies past the checkpoint's length.
void append_page_from(Page& to, Page& from, const FlowCk& at) {
  append_from(to.glyphs, from.glyphs, at.glyphs_len);
  append_from(to.rects, from.rects, at.rects_len);
  append_from(to.images, from.images, at.images_len);
  append_from(to.shapes, from.shapes, at.shapes_len);
}

}  // namespace

// Skips the work when the numbering part's change counter equals the last synced one; with no
// numbering part both are empty, which counts as equal once synced.
void sync_list_defs(Engine& engine, const kivo_doc::EditDoc& doc) {
  const kivo_doc::numbering_part::NumberingPartEdit* part = doc.numbering_part();
  const std::optional<std::uint64_t> revision =
      part ? std::optional<std::uint64_t>(part->change_counter) : std::nullopt;
  if (revision == engine.list_defs_synced) return;
  if (auto defs = doc.numbering_defs()) engine.list_defs = std::move(*defs);
  if (part) {
    const std::string bytes = part->serialize();
    // An empty serialization leaves the engine's parsed numbering as it was.
    if (!bytes.empty()) engine.numbering = kivo_numbering::NumberingPart::parse(bytes);
  }
  engine.list_defs_synced = revision;
}

// Items come out in view order, so index i stands for view item i. An owned table is referenced by
// address inside `view`, so the items are valid only while that view lives.
std::vector<FlowItem> flow_items_of_view(const kivo_doc::EditView& view) {
  using namespace kivo_doc::doc_item;
  std::vector<FlowItem> items;
  items.reserve(view.items.size());
  for (const kivo_doc::DocItem& d : view.items) {
    FlowItem it;
    std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          it.para = v.first_para;
          if constexpr (std::is_same_v<T, SrcTable>) {
            it.kind = FlowItemKind::Table;
            it.table = v.table;
          } else if constexpr (std::is_same_v<T, OwnedTable>) {
            it.kind = FlowItemKind::Table;
            it.table = &v.table;
          } else if constexpr (std::is_same_v<T, Para>) {
            it.kind = FlowItemKind::Paragraph;
            it.paragraph = v.para;
          } else if constexpr (std::is_same_v<T, kivo_doc::doc_item::SectPr>) {
            it.kind = FlowItemKind::SectPr;
            it.sect_pr = v.sect_pr;
          } else {
            // Every variant alternative must be handled; a new alternative fails to compile here.
            static_assert(std::is_same_v<T, kivo_doc::doc_item::AltContent>);
            it.kind = FlowItemKind::Other;
          }
        },
        d);
    items.push_back(it);
  }
  return items;
}

std::pair<Laid, bool> layout_edit_incremental(Engine& engine, const kivo_doc::EditDoc& doc,
                                              std::optional<kivo_doc::DirtyRange> dirty, Laid old,
                                              const hf_parts::HfParts& hf, std::optional<std::string_view> footnotes,
                                              IncrStats* stats) {
  IncrStats scratch;
  IncrStats& st = stats ? *stats : scratch;
  // Stats are reset on every call, whether or not the caller passed a place for them.
  st = IncrStats{};
  // Without a dirty range the old layout is returned as is and counts as incremental.
  if (!dirty) return {std::move(old), true};
  sync_list_defs(engine, doc);
  engine.images = hf.images;
  const kivo_doc::EditView view = doc.view();
  const std::vector<FlowItem> items = flow_items_of_view(view);
  const auto full = [&] {
    return std::pair<Laid, bool>{
        cursor_page::layout_items_full(engine, doc.tree(), items, &view.para_map, hf, footnotes), false};
  };

  const kivo_doc::DirtyRange d = *dirty;
  const std::uint64_t n_old = old.checkpoints.size();
  const std::uint64_t n_new = items.size();
  // Each test is written so that no term can wrap around.
  if (n_old + d.new_count != n_new + d.old_count || d.first >= n_old || d.new_count > n_new - std::min(d.first, n_new) ||
      d.old_count > n_old - d.first)
    return full();

  const FlowEnv env = cursor_page::env_build(engine, doc.tree(), items, &view.para_map, hf, footnotes, false);
  if (!same_sections(old.sections, env.sections, d)) return full();

  // Copied, because the checkpoint list is moved away below.
  const FlowCk resume = old.checkpoints[d.first];
  const auto& held = resume.state.floats.boxes();
  // A saved float marked rewind cannot be resumed from this checkpoint.
  if (std::any_of(held.begin(), held.end(), [](const floats::FloatBox& b) { return b.rewind; })) return full();
  if (resume.state.section >= old.sect_first_page.size()) return full();

  // The old checkpoints become the new list: the stepped ones replace those of
  // the changed items in place, so an edit that keeps the item count moves none.
  std::vector<FlowCk> cks = std::move(old.checkpoints);
  incr::OldTail tail = incr::split_at(old, resume);
  std::vector<FlowCk> stepped;

  cursor_page::Flow flow(env);
  flow.out = std::move(old);
  // The flow's output starts as the old head; sections and checkpoints are cleared so that only
  // what is set here ends up in them.
  flow.out.sections.clear();
  flow.out.checkpoints.clear();
  flow.state = resume.state;

  for (std::uint64_t i = d.first; i < n_new; ++i) {
    flow.state.para = items[i].para;
    if (i >= d.first + d.new_count) {
      // Maps a new item index to the old one past the edit, e.g. first 4, old_count 2, new_count
      // 3: new item 7 is old item 6.
      const std::uint64_t j = i - d.new_count + d.old_count;
      // A meeting also needs the section to have an entry in the old section first pages, which
      // splice continues from.
      if (j < cks.size() && incr::state_meets(flow.state, cks[j]) && flow.state.section < tail.sect_first_page.size()) {
        st.spliced = true;
        return {incr::splice(std::move(flow), env, std::move(cks), std::move(stepped), d.first, j, resume,
                             std::move(tail)),
                true};
      }
    }
    ++st.stepped;
    // Recorded before stepping, so checkpoint i holds the state in which item i starts.
    FlowCk ck = cursor_page::checkpoint(flow.state, flow.out);
    // The flow's caret lines, markers and cells hold only what it laid out itself.
    ck.carets_len += tail.carets_base;
    ck.markers_len += tail.markers_base;
    ck.cells_len += tail.cells_base;
    stepped.push_back(std::move(ck));
    // A true answer from step gives up and lays out everything.
    if (flow.step(engine, doc.tree(), env, i, items[i])) return full();
  }
  // No meeting point was found: every old checkpoint from `first` on is replaced, and each old
  // list keeps its entries up to the resume base, followed by the flow's.
  replace_range(cks, d.first, cks.size(), stepped);
  flow.out.checkpoints = std::move(cks);
  replace_range(tail.carets, tail.carets_base, tail.carets.size(), flow.out.carets);
  replace_range(tail.markers, tail.markers_base, tail.markers.size(), flow.out.markers);
  replace_range(tail.cells, tail.cells_base, tail.cells.size(), flow.out.cells);
  flow.out.carets = std::move(tail.carets);
  flow.out.markers = std::move(tail.markers);
  flow.out.cells = std::move(tail.cells);
  return {flow.finish(env), true};
}

}  // namespace viewer::layout

namespace viewer::layout::incr {

// Everything the flow state carries must match except the page index; floats are compared relative
// to each cursor's page. A match on another page can therefore still be spliced with a page shift.
bool state_meets(const cursor_page::FlowState& flow, const FlowCk& ck) {
  const cursor_page::FlowState& old = ck.state;
  const cursor_page::Cursor& a = flow.cursor;
  const cursor_page::Cursor& b = old.cursor;
  if (!(a.y == b.y && a.top == b.top && a.bottom == b.bottom && a.full_bottom == b.full_bottom &&
        a.reserved == b.reserved && a.carried == b.carried && a.at_top == b.at_top))
    return false;
  if (!(flow.pend_gap == old.pend_gap) || !(flow.pend_border == old.pend_border)) return false;
  if (flow.section != old.section || !(flow.text_left == old.text_left) || !(flow.text_width == old.text_width))
    return false;
  if (!flow.reserved_footnotes.same_ids(old.reserved_footnotes) || flow.counters.counts != old.counters.counts)
    return false;
  return floats::FloatCtx::same_relative(flow.floats, a.page, old.floats, b.page);
}

OldTail split_at(Laid& old, const FlowCk& resume) {
  OldTail tail;
  // At least one page stays in the head, even for a checkpoint that recorded none.
  const std::uint64_t pages_len = std::max<std::uint64_t>(resume.pages_len, 1);
  tail.pages = split_off(old.pages, pages_len);
  // When the resume page is the head's last page, its content past the checkpoint's lengths moves
  // to resume_rest.
  if (old.pages.size() == pages_len) {
    Page& page = old.pages.back();
    tail.resume_rest.glyphs = split_off(page.glyphs, resume.glyphs_len);
    tail.resume_rest.rects = split_off(page.rects, resume.rects_len);
    tail.resume_rest.images = split_off(page.images, resume.images_len);
    tail.resume_rest.shapes = split_off(page.shapes, resume.shapes_len);
  }
  // The lists move over whole; the flow starts its own and the two are joined again.
  tail.carets_base = std::min<std::uint64_t>(resume.carets_len, old.carets.size());
  tail.markers_base = std::min<std::uint64_t>(resume.markers_len, old.markers.size());
  tail.cells_base = std::min<std::uint64_t>(resume.cells_len, old.cells.size());
  tail.carets = std::move(old.carets);
  tail.markers = std::move(old.markers);
  tail.cells = std::move(old.cells);
  old.carets.clear();
  old.markers.clear();
  old.cells.clear();
  // The tail keeps all section first pages; the head keeps only those up to the resume section.
  tail.sect_first_page = old.sect_first_page;
  tail.had_checkboxes = old.has_checkboxes;
  if (old.sect_first_page.size() > resume.state.section + 1)
    old.sect_first_page.resize(static_cast<std::size_t>(resume.state.section + 1));
  return tail;
}

Laid splice(cursor_page::Flow flow, const FlowEnv& env, std::vector<FlowCk> cks, std::vector<FlowCk> stepped,
            std::size_t start, std::size_t j, const FlowCk& resume, OldTail tail) {
  Laid& out = flow.out;
  // Ensures a last page exists to append to.
  if (out.pages.empty()) out.pages.emplace_back();
  // Copied, because `cks` is rewritten below.
  const FlowCk at = cks[j];  // checkpoint j as the old layout recorded it
  const std::uint64_t p = at.pages_len;
  const std::uint64_t r = resume.pages_len;
  // E.g. checkpoint j recorded 5 pages and the flow now has 6, giving a shift of +1 for everything
  // later.
  const std::int64_t page_shift = diff(out.pages.size(), p);
  const std::int64_t para_shift = diff(flow.state.para, at.state.para);

  // 1. Pages.
  Page& last = out.pages.back();
  // Lengths before any old content is appended, compared with checkpoint j's below.
  const std::uint64_t last_glyphs = last.glyphs.size(), last_rects = last.rects.size();
  const std::uint64_t last_images = last.images.size(), last_shapes = last.shapes.size();
  // The meeting page is the resume page, whose old rest sits in resume_rest, indexed from resume's
  // lengths. E.g. resume at 40 glyphs and j at 55 appends from glyph 15.
  if (p <= r) {
    FlowCk from;
    from.glyphs_len = at.glyphs_len - std::min(at.glyphs_len, resume.glyphs_len);
    from.rects_len = at.rects_len - std::min(at.rects_len, resume.rects_len);
    from.images_len = at.images_len - std::min(at.images_len, resume.images_len);
    from.shapes_len = at.shapes_len - std::min(at.shapes_len, resume.shapes_len);
    append_page_from(last, tail.resume_rest, from);
    out.pages.insert(out.pages.end(), std::make_move_iterator(tail.pages.begin()),
                     std::make_move_iterator(tail.pages.end()));
  } else {
    // Tail pages start at old page r, so old page p - 1 is tail page p - r - 1, e.g. r 3 and p 6
    // give tail page 2; its content past j's lengths joins the last page.
    const std::uint64_t k = p - r - 1;  // old page p - 1 among the tail pages
    if (k < tail.pages.size()) {
      append_page_from(last, tail.pages[k], at);
      out.pages.insert(out.pages.end(), std::make_move_iterator(tail.pages.begin() + static_cast<std::ptrdiff_t>(k + 1)),
                       std::make_move_iterator(tail.pages.end()));
    }
  }

  // 2 to 4. Caret lines, markers and cells: the stepped ones in place of the old
  // ones up to the meeting point, the later ones moved by the shifts.
  const std::uint64_t carets0 = tail.carets_base + out.carets.size();
  // Where the stepped entries end once placed after the kept base; old index at.carets_len and the
  // others map to these.
  const std::uint64_t markers0 = tail.markers_base + out.markers.size();
  const std::uint64_t cells0 = tail.cells_base + out.cells.size();
  // Old entries from the base up to checkpoint j's length are swapped for the flow's; the answer
  // is the first old entry after them.
  const std::size_t carets_after = replace_range(tail.carets, tail.carets_base, at.carets_len, out.carets);
  const std::size_t markers_after = replace_range(tail.markers, tail.markers_base, at.markers_len, out.markers);
  const std::size_t cells_after = replace_range(tail.cells, tail.cells_base, at.cells_len, out.cells);
  if (page_shift != 0 || para_shift != 0) {
    for (std::size_t k = carets_after; k < tail.carets.size(); ++k) {
      CaretLine& l = tail.carets[k];
      l.page = shifted(l.page, page_shift);
      l.para = shifted(l.para, para_shift);
    }
    for (std::size_t k = markers_after; k < tail.markers.size(); ++k) {
      auto& [para, page, run] = tail.markers[k];
      // A marker without a paragraph keeps kNoIndex.
      if (para != kNoIndex) para = shifted(para, para_shift);
      page = shifted(page, page_shift);
    }
    for (std::size_t k = cells_after; k < tail.cells.size(); ++k) {
      LaidCell& c = tail.cells[k];
      if (c.paras) c.paras = std::pair{shifted(c.paras->first, para_shift), shifted(c.paras->second, para_shift)};
      c.table = shifted(c.table, para_shift);
      c.page = shifted(c.page, page_shift);
    }
  }
  out.carets = std::move(tail.carets);
  out.markers = std::move(tail.markers);
  out.cells = std::move(tail.cells);

  // 5. Checkpoints: the stepped ones take the place of those of the changed items;
  // the old ones from j on move by the shifts. Floats keep their place relative to
  // the cursor, so their page indexes move with it.
  const std::int64_t d_glyphs = diff(last_glyphs, at.glyphs_len), d_rects = diff(last_rects, at.rects_len);
  // How much longer the meeting page and the lists are now than at checkpoint j, e.g. 30 glyphs on
  // the last page against j's 25 adds 5 to later checkpoints on that page.
  const std::int64_t d_images = diff(last_images, at.images_len), d_shapes = diff(last_shapes, at.shapes_len);
  const std::int64_t d_carets = diff(carets0, at.carets_len), d_markers = diff(markers0, at.markers_len);
  const std::int64_t d_cells = diff(cells0, at.cells_len);
  // k is the number of stepped checkpoints now in place.
  const std::size_t k = replace_range(cks, start, j, stepped) - start;
  // With no shift, only the checkpoints on the meeting page change (their last-page lengths).
  const bool same_page_only = page_shift == 0 && para_shift == 0 && d_carets == 0 && d_markers == 0 && d_cells == 0;
  for (std::size_t idx = start + k; idx < cks.size(); ++idx) {
    FlowCk& ck = cks[idx];
    // Stops at the first checkpoint off the meeting page.
    if (same_page_only && ck.pages_len != p) break;
    ck.state.cursor.page = shifted(ck.state.cursor.page, page_shift);
    ck.state.para = shifted(ck.state.para, para_shift);
    // Only checkpoints on the meeting page measured their lengths on the page that gained content.
    if (ck.pages_len == p) {
      ck.glyphs_len = shifted(ck.glyphs_len, d_glyphs);
      ck.rects_len = shifted(ck.rects_len, d_rects);
      ck.images_len = shifted(ck.images_len, d_images);
      ck.shapes_len = shifted(ck.shapes_len, d_shapes);
    }
    ck.pages_len = shifted(ck.pages_len, page_shift);
    ck.carets_len = shifted(ck.carets_len, d_carets);
    ck.markers_len = shifted(ck.markers_len, d_markers);
    ck.cells_len = shifted(ck.cells_len, d_cells);
    // as_const avoids the mutable boxes(), which would create or copy the list just to test for
    // emptiness.
    if (page_shift != 0 && !std::as_const(ck.state.floats).boxes().empty())
      for (floats::FloatBox& b : ck.state.floats.boxes()) b.page = shifted(b.page, page_shift);
  }

  // 6. Section first pages.
  for (std::size_t k = static_cast<std::size_t>(at.state.section) + 1; k < tail.sect_first_page.size(); ++k)
    out.sect_first_page.push_back(shifted(tail.sect_first_page[k], page_shift));

  // 7. The layout.
  out.checkpoints = std::move(cks);
  // Sections come from the new environment; same_sections already required them to match.
  out.sections = env.sections;
  // After this, checkpoints, sections and page size are set; checkbox presence is checked next.
  out.page_wh = {trunc_sat(env.page_w), trunc_sat(env.page_h)};
  // Without a checkbox in the old layout only the stepped lines can hold one.
  out.has_checkboxes = tail.had_checkboxes
                           ? out.scan_checkboxes()
                           : std::any_of(out.carets.begin() + static_cast<std::ptrdiff_t>(std::min<std::uint64_t>(tail.carets_base, carets0)),
                                         out.carets.begin() + static_cast<std::ptrdiff_t>(carets0), [](const CaretLine& l) {
                                           // Without a checkbox in the old layout only the stepped
                                           // caret lines are scanned; a line counts when any
                                           // item's checked value is not 2.
                                           return std::any_of(l.items.begin(), l.items.end(),
                                                              [](const CaretItem& it) { return it.checked != 2; });
                                         });
  // `out` is a reference into `flow`, so it is moved explicitly.
  return std::move(out);
}

}  // namespace viewer::layout::incr
