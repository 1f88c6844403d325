/*
 * Holds the page flow's cursor and snapshots of the flow. IdSet shares one set between copies and
 * copies it on insert. Cursor moves a y position down the page and breaks to the next page,
 * carrying reserved space forward. checkpoint records the flow state and the lengths of the output
 * so that restore can cut the output back to them.
 */
#include "viewer_layout/cursor_page.h"

#include <algorithm>

namespace viewer::layout::cursor_page {

bool IdSet::insert(std::int64_t id) {
  // The set is copied before inserting, so other IdSets that share the old set keep its contents.
  if (contains(id)) return false;
  auto next = m_ids ? std::make_shared<std::set<std::int64_t>>(*m_ids) : std::make_shared<std::set<std::int64_t>>();
  next->insert(id);
  m_ids = std::move(next);
  return true;
}

bool IdSet::same_ids(const IdSet& other) const {
  if (m_ids == other.m_ids) return true;
  if (size() != other.size()) return false;
  // Two empty sets match even when one of them holds no set at all.
  return size() == 0 || *m_ids == *other.m_ids;
}

Cursor Cursor::start(float top, float bottom) {
  Cursor c;
  c.y = c.top = top;
  c.bottom = c.full_bottom = bottom;
  return c;
}

void Cursor::page_break(std::vector<Page>& pages) {
  // A page with nothing placed on it is not broken again.
  if (!(y > top)) return;
  page += 1;
  if (page >= pages.size()) pages.emplace_back();
  y = top;
  reserved = 0.0f;
  bottom = full_bottom;
  // Carried space is reserved at the bottom of the new page, at most one page's height, and the
  // rest stays carried. Example: carrying 20000 on a page from 1440 to 15840 reserves 14400 and
  // carries 5600.
  if (carried > 0.0f) {
    const float take = std::min(carried, std::max(full_bottom - top, 0.0f));
    bottom = full_bottom - take;
    reserved = take;
    carried -= take;
  }
}

void Cursor::alloc_space(float h, std::vector<Page>& pages) {
  // The first allocation at a page top is always taken, even when it overflows the page.
  if (at_top) {
    at_top = false;
    if (h > 0.0f) y += h;
    return;
  }
  if (h <= 0.0f || y <= top) return;
  if (y + h <= bottom) {
    y += h;
    return;
  }
  // Space that does not fit breaks the page and is not added on the new page.
  page_break(pages);
}

FlowCk checkpoint(const FlowState& flow, const Laid& out) {
  FlowCk ck;
  ck.state = flow;
  ck.pages_len = out.pages.size();
  if (!out.pages.empty()) {
    const Page& last = out.pages.back();
    ck.glyphs_len = last.glyphs.size();
    ck.rects_len = last.rects.size();
    ck.images_len = last.images.size();
    ck.shapes_len = last.shapes.size();
  }
  ck.carets_len = out.carets.size();
  ck.markers_len = out.markers.size();
  ck.cells_len = out.cells.size();
  return ck;
}

namespace {

template <typename T>
void cut(std::vector<T>& v, std::uint64_t len) {
  if (v.size() > len) v.resize(static_cast<std::size_t>(len));
}

}  // namespace

void restore(const FlowCk& ck, FlowState& flow, Laid& out) {
  flow = ck.state;
  cut(out.pages, ck.pages_len);
  // Only the last page's contents were counted, so only those vectors are cut.
  if (!out.pages.empty()) {
    Page& last = out.pages.back();
    cut(last.glyphs, ck.glyphs_len);
    cut(last.rects, ck.rects_len);
    cut(last.images, ck.images_len);
    cut(last.shapes, ck.shapes_len);
  }
  cut(out.carets, ck.carets_len);
  cut(out.markers, ck.markers_len);
  cut(out.cells, ck.cells_len);
  // Sections begun after the checkpoint lose their first-page entries.
  cut(out.sect_first_page, ck.state.section + 1);
}

}  // namespace viewer::layout::cursor_page
