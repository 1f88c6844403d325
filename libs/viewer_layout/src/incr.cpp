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

constexpr std::uint64_t kNoCarrier = std::numeric_limits<std::uint64_t>::max();

// Adds a signed shift to an unsigned index (two's complement wrap-around).
std::uint64_t shifted(std::uint64_t v, std::int64_t by) { return v + static_cast<std::uint64_t>(by); }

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
    std::uint64_t want = oc;
    if (oc == kNoCarrier) want = kNoCarrier;
    else if (oc < d.first) want = oc;
    else if (oc < d.first + d.old_count) return false;
    else want = oc + d.new_count - d.old_count;
    if (want != nc) return false;
  }
  return true;
}

template <typename T>
void append_from(std::vector<T>& to, std::vector<T>& from, std::uint64_t offset) {
  if (offset >= from.size()) return;
  to.insert(to.end(), std::make_move_iterator(from.begin() + static_cast<std::ptrdiff_t>(offset)),
            std::make_move_iterator(from.end()));
}

template <typename T>
std::vector<T> split_off(std::vector<T>& v, std::uint64_t len) {
  std::vector<T> rest;
  if (len >= v.size()) return rest;
  rest.assign(std::make_move_iterator(v.begin() + static_cast<std::ptrdiff_t>(len)), std::make_move_iterator(v.end()));
  v.resize(static_cast<std::size_t>(len));
  return rest;
}

void append_page_from(Page& to, Page& from, const FlowCk& at) {
  append_from(to.glyphs, from.glyphs, at.glyphs_len);
  append_from(to.rects, from.rects, at.rects_len);
  append_from(to.images, from.images, at.images_len);
  append_from(to.shapes, from.shapes, at.shapes_len);
}

}  // namespace

void sync_list_defs(Engine& engine, const kivo_doc::EditDoc& doc) {
  const kivo_doc::numbering_part::NumberingPartEdit* part = doc.numbering_part();
  const std::optional<std::uint64_t> revision =
      part ? std::optional<std::uint64_t>(part->change_counter) : std::nullopt;
  if (revision == engine.list_defs_synced) return;
  if (auto defs = doc.numbering_defs()) engine.list_defs = std::move(*defs);
  if (part) {
    const std::string bytes = part->serialize();
    if (!bytes.empty()) engine.numbering = kivo_numbering::NumberingPart::parse(bytes);
  }
  engine.list_defs_synced = revision;
}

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
  st = IncrStats{};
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

  const FlowCk resume = old.checkpoints[d.first];
  const auto& held = resume.state.floats.boxes();
  if (std::any_of(held.begin(), held.end(), [](const floats::FloatBox& b) { return b.rewind; })) return full();
  if (resume.state.section >= old.sect_first_page.size()) return full();

  std::vector<FlowCk> old_cks = std::move(old.checkpoints);
  incr::OldTail tail = incr::split_at(old, resume);
  std::vector<FlowCk> new_cks;
  new_cks.reserve(n_new);
  new_cks.insert(new_cks.end(), std::make_move_iterator(old_cks.begin()),
                 std::make_move_iterator(old_cks.begin() + static_cast<std::ptrdiff_t>(d.first)));

  cursor_page::Flow flow(env);
  flow.out = std::move(old);
  flow.out.sections.clear();
  flow.out.checkpoints.clear();
  flow.state = resume.state;

  for (std::uint64_t i = d.first; i < n_new; ++i) {
    flow.state.para = items[i].para;
    if (i >= d.first + d.new_count) {
      const std::uint64_t j = i - d.new_count + d.old_count;
      if (j < old_cks.size() && incr::state_meets(flow.state, old_cks[j]) &&
          flow.state.section < tail.sect_first_page.size()) {
        st.spliced = true;
        return {incr::splice(std::move(flow), env, std::move(new_cks), std::move(old_cks), j, resume, std::move(tail)),
                true};
      }
    }
    ++st.stepped;
    new_cks.push_back(cursor_page::checkpoint(flow.state, flow.out));
    if (flow.step(engine, doc.tree(), env, i, items[i])) return full();
  }
  flow.out.checkpoints = std::move(new_cks);
  return {flow.finish(env), true};
}

}  // namespace viewer::layout

namespace viewer::layout::incr {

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
  const std::uint64_t pages_len = std::max<std::uint64_t>(resume.pages_len, 1);
  tail.pages = split_off(old.pages, pages_len);
  if (old.pages.size() == pages_len) {
    Page& page = old.pages.back();
    tail.resume_rest.glyphs = split_off(page.glyphs, resume.glyphs_len);
    tail.resume_rest.rects = split_off(page.rects, resume.rects_len);
    tail.resume_rest.images = split_off(page.images, resume.images_len);
    tail.resume_rest.shapes = split_off(page.shapes, resume.shapes_len);
  }
  tail.carets = split_off(old.carets, resume.carets_len);
  tail.markers = split_off(old.markers, resume.markers_len);
  tail.cells = split_off(old.cells, resume.cells_len);
  tail.sect_first_page = old.sect_first_page;
  if (old.sect_first_page.size() > resume.state.section + 1)
    old.sect_first_page.resize(static_cast<std::size_t>(resume.state.section + 1));
  return tail;
}

Laid splice(cursor_page::Flow flow, const FlowEnv& env, std::vector<FlowCk> new_cks, std::vector<FlowCk> old_cks,
            std::size_t j, const FlowCk& resume, OldTail tail) {
  Laid& out = flow.out;
  if (out.pages.empty()) out.pages.emplace_back();
  const FlowCk at = old_cks[j];  // checkpoint j as the old layout recorded it
  const std::uint64_t p = at.pages_len;
  const std::uint64_t r = resume.pages_len;
  const std::int64_t page_shift = diff(out.pages.size(), p);
  const std::int64_t para_shift = diff(flow.state.para, at.state.para);

  // 1. Pages.
  Page& last = out.pages.back();
  const std::uint64_t last_glyphs = last.glyphs.size(), last_rects = last.rects.size();
  const std::uint64_t last_images = last.images.size(), last_shapes = last.shapes.size();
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
    const std::uint64_t k = p - r - 1;  // old page p - 1 among the tail pages
    if (k < tail.pages.size()) {
      append_page_from(last, tail.pages[k], at);
      out.pages.insert(out.pages.end(), std::make_move_iterator(tail.pages.begin() + static_cast<std::ptrdiff_t>(k + 1)),
                       std::make_move_iterator(tail.pages.end()));
    }
  }

  // 2 to 4. Caret lines, markers and cells after the meeting point.
  const std::uint64_t carets0 = out.carets.size(), markers0 = out.markers.size(), cells0 = out.cells.size();
  const std::uint64_t skip_carets = at.carets_len - std::min(at.carets_len, resume.carets_len);
  for (std::uint64_t k = skip_carets; k < tail.carets.size(); ++k) {
    CaretLine& l = tail.carets[k];
    l.page = shifted(l.page, page_shift);
    l.para = shifted(l.para, para_shift);
    out.carets.push_back(std::move(l));
  }
  const std::uint64_t skip_markers = at.markers_len - std::min(at.markers_len, resume.markers_len);
  for (std::uint64_t k = skip_markers; k < tail.markers.size(); ++k) {
    auto& [para, page, run] = tail.markers[k];
    if (para != kNoIndex) para = shifted(para, para_shift);
    page = shifted(page, page_shift);
    out.markers.push_back(std::move(tail.markers[k]));
  }
  const std::uint64_t skip_cells = at.cells_len - std::min(at.cells_len, resume.cells_len);
  for (std::uint64_t k = skip_cells; k < tail.cells.size(); ++k) {
    LaidCell& c = tail.cells[k];
    if (c.paras) c.paras = std::pair{shifted(c.paras->first, para_shift), shifted(c.paras->second, para_shift)};
    c.table = shifted(c.table, para_shift);
    c.page = shifted(c.page, page_shift);
    out.cells.push_back(std::move(c));
  }

  // 5. Checkpoints: the old ones from j on, moved by the shifts. Floats keep their
  // place relative to the cursor, so their page indexes move with it.
  const std::int64_t d_glyphs = diff(last_glyphs, at.glyphs_len), d_rects = diff(last_rects, at.rects_len);
  const std::int64_t d_images = diff(last_images, at.images_len), d_shapes = diff(last_shapes, at.shapes_len);
  const std::int64_t d_carets = diff(carets0, at.carets_len), d_markers = diff(markers0, at.markers_len);
  const std::int64_t d_cells = diff(cells0, at.cells_len);
  new_cks.reserve(new_cks.size() + (old_cks.size() - j));
  for (std::size_t k = j; k < old_cks.size(); ++k) {
    FlowCk ck = std::move(old_cks[k]);
    ck.state.cursor.page = shifted(ck.state.cursor.page, page_shift);
    ck.state.para = shifted(ck.state.para, para_shift);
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
    if (page_shift != 0 && !std::as_const(ck.state.floats).boxes().empty())
      for (floats::FloatBox& b : ck.state.floats.boxes()) b.page = shifted(b.page, page_shift);
    new_cks.push_back(std::move(ck));
  }

  // 6. Section first pages.
  for (std::size_t k = static_cast<std::size_t>(at.state.section) + 1; k < tail.sect_first_page.size(); ++k)
    out.sect_first_page.push_back(shifted(tail.sect_first_page[k], page_shift));

  // 7. The layout.
  out.checkpoints = std::move(new_cks);
  out.sections = env.sections;
  out.page_wh = {trunc_sat(env.page_w), trunc_sat(env.page_h)};
  out.has_checkboxes = out.scan_checkboxes();
  return std::move(out);
}

}  // namespace viewer::layout::incr
