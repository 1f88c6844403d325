/*
 * Places a paragraph's lines across pages. place_para_flow first resolves properties and predicts
 * the page and y of the first line, so breaking wraps around that page's floats. It then places
 * anchored drawings, breaking again if asked, and reserves footnote space per line. Only then does
 * it move the shared cursor: a page break before, the gap, the border group, then place_lines.
 * place_lines runs a dry pass to count the lines that fit, applies widow control and page breaks,
 * and hands each line to emit_one. emit_one moves the cursor, draws the line and takes footnote
 * space off the page bottom.
 */
#include "viewer_layout/para_page.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <fmt/format.h>

#include "kivo_base/utf8.h"
#include "viewer_layout/anchors.h"
#include "viewer_layout/line/break.h"
#include "viewer_layout/line/emit.h"
#include "viewer_layout/para_border.h"

namespace viewer::layout::para_flow {

namespace {

using line::out::LineOut;

bool is_ws(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A line holding a page break and nothing else: no object, no checkbox and no
// text but white space (a lone tab is content).
bool only_break(const LineOut& l) {
  for (const auto& it : l.items) {
    if (it.object_height > 0.0f || it.checkbox) return false;
    // Checked before the white-space test, which a lone tab would otherwise pass.
    if (it.text == "\t") return false;
    if (!std::all_of(it.text.begin(), it.text.end(), is_ws)) return false;
  }
  return true;
}

// The part of the line that must fit above the bottom: an exact pitch whole,
// else the natural height (extra leading may hang below).
float need_of(const LineOut& l, const LinePitch& pitch) {
  const float p = pitch(l.height, l.object_height);
  // With height 240 and an auto pitch of 360, only 240 must fit.
  return pitch.exact() ? p : std::min(p, std::max(l.object_height, l.height));
}

// Takes a line's footnote space (with the separator when it is the page's
// first) from the bottom as far as there is room; answers what does not fit.
float take_reserve(float r, float separator, float y, float& bottom, float& reserved) {
  if (!(r > 0.0f)) return 0.0f;
  // The separator is charged only with the page's first reservation. Reserve 300, separator 100,
  // nothing reserved yet, bottom 10000 and y 9800 give want 400 and take 200. The bottom becomes
  // 9800 and 200 is returned to carry over.
  const float want = r + (reserved <= 0.0f ? separator : 0.0f);
  const float take = std::min(want, std::max(bottom - y, 0.0f));
  bottom -= take;
  reserved += take;
  return want - take;
}

// A line after one marked more_in_row shares that row's top and neither moves the cursor nor
// checks fit.
bool follows_in_row(const std::vector<LineOut>& lines, std::size_t k) { return k > 0 && lines[k - 1].more_in_row; }

void emit_one(const std::vector<LineOut>& lines, std::size_t k, float reserve, float separator, const LinePlace& lp,
              std::vector<Page>& pages, cursor_page::Cursor& cursor, std::vector<CaretLine>& carets,
              std::vector<std::tuple<std::uint64_t, std::uint64_t, MarkerRun>>& markers, float& row_top) {
  const LineOut& l = lines[k];
  const float p = lp.pitch(l.height, l.object_height);
  if (l.object_height > 0.0f && debug_flag("O5_DBG_IMG"))
    std::fputs(fmt::format("IMG page={} y={:.0f} adv={:.0f} img_h={:.0f} limit={:.0f} top={:.0f}\n", cursor.page + 1,
                           cursor.y, p, l.object_height, cursor.bottom, cursor.top)
                   .c_str(),
               stderr);
  // row_top carries the row's top between calls, so continuation lines are drawn at it.
  float top = row_top;
  if (!follows_in_row(lines, k)) {
    // A jump on the current page pushes the line down to at least its target y, never up.
    if (l.jump && l.jump->first == cursor.page) cursor.y = std::max(cursor.y, l.jump->second);
    // Breaks before a line that does not fit, except in a section carrier, for a break-only line,
    // or at the page top. At the page top an oversized line is placed rather than breaking again.
    if (!lp.section_carrier && !only_break(l) && cursor.y + need_of(l, lp.pitch) > cursor.bottom &&
        cursor.y > cursor.top)
      cursor.page_break(pages);
    top = cursor.y;
    cursor.y += p;
  }
  row_top = top;
  while (pages.size() <= cursor.page) pages.emplace_back();
  // Pages up to the cursor's are created on demand, since a break can move the cursor past the
  // last existing page.
  Page& page = pages[cursor.page];
  // A page of text mostly holds about as many glyphs as the one before it.
  if (page.glyphs.capacity() == 0 && cursor.page > 0) page.glyphs.reserve(pages[cursor.page - 1].glyphs.size() + 256);
  line::emit::emit_line(l, l.seg_x + lp.text_left, l.seg_width, lp.jc, top, page, lp.x0, lp.x0 + lp.width,
                        {lp.item, cursor.page, &carets});
  // The marker run is recorded, with item and page, only for the paragraph's first line.
  if (k == 0 && lp.marker)
    markers.emplace_back(lp.item, cursor.page,
                         num_marker::paint(*lp.marker, lp.x0, top, top + l.baseline, l.height, page));
  // Footnote space is taken below the line just placed; whatever does not fit is added to
  // cursor.carried.
  cursor.carried += take_reserve(reserve, separator, cursor.y, cursor.bottom, cursor.reserved);
  // A line ending in a page break moves on to a new page, unless the cursor is still at the page
  // top.
  if (l.page_break_after && cursor.y > cursor.top) cursor.page_break(pages);
}

}  // namespace

// Set when the environment variable exists and its value passes the UTF-8 check.
bool debug_flag(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr && kivo::utf8::is_utf8(v);
}

// Returns one footnote reservation per line, in line order.
std::vector<float> footnote_reservations(const std::vector<LineOut>& lines,
                                         std::span<const run_props::FootnoteMark> refs,
                                         cursor_page::IdSet& reserved, const FnState& fn) {
  std::vector<float> out(lines.size(), 0.0f);
  if (refs.empty() || lines.empty()) return out;
  std::vector<std::uint32_t> ends(lines.size(), 0);
  std::uint32_t prev = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // ends[i] is the end offset of line i's last item; an empty line inherits the previous line's
    // value.
    if (!lines[i].items.empty()) prev = lines[i].items.back().end;
    ends[i] = prev;
  }
  for (const auto& r : refs) {
    // The shared id set makes each footnote reserve only once, even if a later paragraph refers to
    // it again.
    if (!reserved.insert(r.id)) continue;
    // A reference is charged to the first line ending at or after its offset, else to the last
    // line. With ends 10, 25, 25, 40, offset 26 picks index 3.
    std::size_t at = lines.size() - 1;
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (ends[i] >= r.offset) {
        at = i;
        break;
      }
    // A footnote with no known height reserves nothing.
    if (auto h = fn.heights.find(r.id); h != fn.heights.end()) out[at] += h->second;
  }
  return out;
}

// reserve must hold one entry per line.
void place_lines(const std::vector<LineOut>& lines, const std::vector<float>& reserve, float separator,
                 const LinePlace& lp, std::vector<Page>& pages, cursor_page::Cursor& cursor,
                 std::vector<CaretLine>& carets,
                 std::vector<std::tuple<std::uint64_t, std::uint64_t, MarkerRun>>& markers) {
  const std::size_t n = lines.size();
  // Bounds the fit-and-break rounds; the loop at the end places whatever lines are left.
  std::size_t attempts = 2 * n + 4;
  std::size_t i = 0;
  float row_top = cursor.y;
  while (i < n && attempts > 0) {
    --attempts;
    // The dry pass works on copies, so measuring moves no cursor state.
    float y = cursor.y, bottom = cursor.bottom, reserved = cursor.reserved;
    std::size_t fit = 0;
    bool ended_at_break = false;
    for (std::size_t k = i; k < n; ++k) {
      const LineOut& l = lines[k];
      if (!follows_in_row(lines, k)) {
        if (l.jump && l.jump->first == cursor.page) y = std::max(y, l.jump->second);
        // Mirrors emit_one's fit test on the copied values.
        if (!lp.section_carrier && !only_break(l) && y + need_of(l, lp.pitch) > bottom && y > cursor.top) break;
        y += lp.pitch(l.height, l.object_height);
        take_reserve(reserve[k], separator, y, bottom, reserved);
      }
      ++fit;
      // A line that ends in a page break closes this page's share, and widow control is skipped.
      if (l.page_break_after) {
        ended_at_break = true;
        break;
      }
    }
    const std::size_t m = n - i;
    std::size_t place = fit;
    // Widow control: if exactly one line would be left for the next page, one more line goes with
    // it, and a page never keeps a single line alone. With five left and four fitting, three are
    // placed; with three left and two fitting, one and then none.
    if (fit < m && !ended_at_break && lp.widow_control) {
      if (m - place == 1) place = place > 0 ? place - 1 : 0;
      if (place <= 1) place = 0;
    }
    // With nothing to place, a page holding content is broken and the round retried. At the page
    // top at least one line is forced, so the loop progresses.
    if (place == 0) {
      if (cursor.y > cursor.top) {
        cursor.page_break(pages);
        continue;
      }
      place = std::max<std::size_t>(fit, 1);
    }
    // emit_one still checks each line and may break a page itself.
    for (std::size_t k = i; k < i + place && k < n; ++k)
      emit_one(lines, k, reserve[k], separator, lp, pages, cursor, carets, markers, row_top);
    i += place;
  }
  // No text is lost when the attempts run out: the rest go line by line, each
  // breaking the page where it does not fit.
  for (; i < n; ++i) emit_one(lines, i, reserve[i], separator, lp, pages, cursor, carets, markers, row_top);
}

// Returns the float request from anchor placement, or the default request when the paragraph has
// no anchors.
FloatRequest place_para_flow(Engine& engine, const kivo_xmltree::XmlTree& tree, const kivo_wml::model::Paragraph& para,
                             float x0, float width, FlowRefs flow, std::uint64_t item, bool section_carrier,
                             const sect::SectGeo& section) {
  cursor_page::Cursor& cur = flow.cursor;
  const ParaLayoutProps lp = para_layout_props(engine, tree, para);
  const kivo_style::ParaProps& pp = lp.props;
  std::optional<std::string_view> own;
  if (lp.style_id) own = *lp.style_id;
  std::optional<std::string> style_id = spacing_style_id(engine, lp);
  const std::string_view jc = justification(pp);

  std::optional<num_marker::MarkerPlan> marker;
  if (lp.numbered)
    if (auto lm = num_marker::advance(engine, flow.counters, pp.num_id, pp.ilvl))
      marker = num_marker::plan(engine, tree, para, own, *lm, lp);
  const FirstLine first = !lp.numbered ? FirstLine::Plain : marker ? FirstLine::PlannedMarker : FirstLine::UnplannedMarker;
  const HGeom hg = horizontal(pp, x0, width, first, marker ? marker->end : 0.0f);

  const std::vector<kivo_inline::TabStop> stops = tab_stops_of(pp.tabs);
  const run_props::ParaTokens pt = run_props::tokens_refs_anchors_of_para(engine, tree, own, para);
  const Props mark = run_props::para_mark_props(engine, tree, para, own);
  const LinePitch pitch(pp);

  // The top border's thickness and space count toward the first line's start only when no border
  // group is open.
  const float extra = !flow.pend_border && pp.borders.top ? para_border::thickness(*pp.borders.top) + pp.borders.top->space : 0.0f;
  // At the page top an autospaced before becomes zero.
  const float gap = gap_before(lp, style_id, flow.pend_gap, cur.at_top ? GapPlace::PaginatedAtTop : GapPlace::Paginated);

  // Where the first line will start, without moving the cursor yet.
  std::uint64_t p = cur.page;
  float s = cur.y;
  // A page break before moves the start to the next page's top, but only when the cursor is below
  // the top.
  if (pp.page_break_before && cur.y > cur.top) {
    p = cur.page + 1;
    s = cur.top;
  } else {
    const float e = extra + gap;
    // At the page top the gap still applies, clamped at zero.
    if (cur.at_top) {
      s = cur.y + std::max(e, 0.0f);
    } else if (e > 0.0f && cur.y > cur.top) {
      s = cur.y + e;
      // A gap that pushes past the bottom predicts the next page, except in a section carrier.
      if (!section_carrier && s > cur.bottom) {
        p = cur.page + 1;
        s = cur.top;
      }
    }
  }

  line::LineGeom geom;
  geom.pitch = [&pitch](float h, float o) { return pitch(h, o); };
  // Breaking consults the floats on the predicted page, so wrapping follows where the lines will
  // land.
  geom.page = p;
  geom.floats = &flow.floats;
  geom.rest_width = hg.width;
  geom.first_width = hg.first_width;
  geom.first_x = hg.first_offset;
  geom.origin_x = hg.text_left;
  geom.top = s;
  const line::BreakParams params{stops, hg.left, width, justify_flag(engine, pp)};
  std::vector<line::AnchorSpot> anchors;
  std::vector<LineOut> lines = line::break_lines(engine, pt.tokens, geom, mark, params, anchors);

  // Anchored drawings go where the first breaking met them; a new float that
  // wraps text means the lines are broken again around it.
  FloatRequest request;
  if (!pt.anchors.empty()) {
    const float first_pitch = lines.empty() ? 0.0f : pitch(lines.front().height, lines.front().object_height);
    // Anchors are placed from the first line's predicted page, y and pitch.
    const anchors::Outcome placed = anchors::place_anchors(engine, tree, pt.anchors, anchors,
                                                           {p, s, first_pitch, x0, width, &section}, flow.pages,
                                                           flow.floats);
    request = placed.rewind;
    // The anchor spots are cleared so the second breaking, with the same geometry, collects them
    // afresh.
    if (placed.rebreak) {
      anchors.clear();
      lines = line::break_lines(engine, pt.tokens, geom, mark, params, anchors);
    }
  }

  // Computed after any rebreak, so reservations follow the final lines; the shared id set is
  // updated here, before any line is placed.
  const std::vector<float> reserve = footnote_reservations(lines, pt.footnotes, flow.reserved_footnotes, engine.fn_state);

  // Writes a diagnostic line to stderr; befe recomputes the before spacing for display only.
  if (debug_flag("O5_DBG_FLOW")) {
    const auto opt_num = [](std::optional<float> v) { return v ? fmt::format("Some({})", *v) : std::string("None"); };
    const auto opt_word = [](const std::optional<std::string>& v) {
      return v ? fmt::format("Some(\"{}\")", *v) : std::string("None");
    };
    const float befe = pp.before_autospacing ? (cur.at_top ? 0.0f : 280.0f) : pp.space_before;
    std::fputs(fmt::format("FLOW p=Some({}) y={:.0f} gap={:.0f} lines={} befe={:.0f} aft={:.0f} line={}/{}\n", item,
                           cur.y, gap, lines.size(), befe, pp.space_after, opt_num(pp.line), opt_word(pp.line_rule))
                   .c_str(),
               stderr);
  }

  // Cursor moves start here, after all measuring is done.
  if (pp.page_break_before) cur.page_break(flow.pages);
  if (section_carrier) {
    // A section carrier adds the gap directly, without alloc_space, and only when at_top is set or
    // the cursor is below the top; it then clears at_top.
    if (gap > 0.0f && (cur.at_top || cur.y > cur.top)) {
      cur.at_top = false;
      cur.y += gap;
    }
  } else {
    cur.alloc_space(gap, flow.pages);
  }
  // Runs after the gap and before the lines, so a new group's top rule sits above the first line
  // and pushes it down.
  para_border::enter(flow.pend_border, pp.borders, pp.ind_left, pp.ind_right, pp.hanging, x0, width, cur, flow.pages);

  LinePlace place{pitch, pp.widow_control, section_carrier, item, jc, x0, width, hg.text_left,
                  marker ? &*marker : nullptr};
  place_lines(lines, reserve, engine.fn_state.separator, place, flow.pages, cur, flow.carets, flow.markers);
  // Stores after spacing for the next paragraph's gap.
  flow.pend_gap = record_after(lp, std::move(style_id));
  return request;
}

}  // namespace viewer::layout::para_flow
