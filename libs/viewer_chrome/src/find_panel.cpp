// The find-and-replace panel in the Find tab of the left pane.
#include <algorithm>
#include <cmath>
#include <string>

#include "kivo_ui/text_field.h"
#include "kivo_ui/widget.h"
#include "parts.h"
#include "viewer_chrome_model/find_fields.h"
#include "viewer_i18n/format.h"
#include "viewer_i18n/strings.h"

namespace viewer::ui::chrome::detail {

using find_panel::FindView;
using kivo_ui::frame::IconId;
using kivo_ui::frame::ids::FindPart;
using kivo_ui::frame::ids::FindPartKind;
using kivo_ui::widget::Button;
using kivo_ui::widget::ButtonStyle;
using kivo_ui::widget::Label;

namespace {

// Tooltips are functions of the language so that they follow a language switch.
template <std::string i18n::find::Find::*Text>
std::string_view tip(kivo_ui::lang::Lang lang) {
  // Each instantiation is a separate function of the language that reads one member of the find
  // strings, so its address can be stored as a tooltip key and called later with whatever language
  // is current at that time.
  return i18n::strings::get(lang).find.*Text;
}

// The value defaults to 0 for single parts; group headers pass the group index and per-hit parts
// pass the hit id, so several parts of one kind get distinct ids.
WidgetId find_id(FindPartKind k, std::uint32_t v = 0) { return WidgetId{wid::Find{FindPart{k, v}}}; }

// Nothing is drawn for an invalid rectangle. `selected` picks the On style, which the toggles use
// to show an active query option; a null radius leaves the button's own default.
void find_button(Frame& f, RectPx r, WidgetId id, kivo_ui::widget::ButtonContent content, kivo_ui::frame::TooltipKey tt,
                 bool selected, std::optional<float> radius, const UiState& ui, const TextMeasure& m) {
  if (!valid(r)) return;
  Button b{.id = id, .content = content};
  b.tooltip = tt;
  b.style = selected ? ButtonStyle::On : ButtonStyle::Flat;
  b.radius = radius;
  b.hovered = hovered(ui, id);
  b.draw(f, r, m);
}

// Only the kind of the focused part is compared, never its value.
bool focused_on(const FindView& v, FindPartKind k) { return v.focus && v.focus->kind == k; }

}  // namespace

// Lays the sections out top to bottom by advancing `y`: query row, replace row, More button,
// advanced box, summary, then the results list in whatever height is left. Each section is drawn
// only when its height fits in the remaining space, and a skipped section does not advance `y`.
void draw_find_panel(Frame& f, RectPx area, const UiState& ui, const TextMeasure& m) {
  if (!valid(area)) return;
  // With no find state the panel still draws, from a default view; it is static so the reference
  // taken below stays valid.
  static const FindView kEmpty;
  const FindView& v = ui.find ? *ui.find : kEmpty;
  const auto& t = texts(ui).find;
  const float L = area.x0, R = area.x1;
  // Content starts 8 px below the top of the area.
  float y = area.y0 + m.px(8);
  // Recomputed on every call because `y` moves as sections are placed.
  auto left = [&] { return area.y1 - y; };

  // Query row.
  float qh = find_panel::fields::field_row_h(v.find_line, R - L - m.px(24), m.px(66), m);
  // The row height comes from the query text wrapped into the width left after the 24 px indent,
  // with 66 px kept for the three toggles. The test is strict, so a row that exactly fills the
  // rest is left out.
  if (qh < left()) {
    // The 18 px chevron keeps to the first 28 px even when the field grows to several lines; it
    // points down while the replace row is open.
    find_button(f, {L, y, L + m.px(18), y + std::min(qh, m.px(28))}, find_id(FindPartKind::Expand),
                v.replace_open ? IconId::ChevronDown : IconId::ChevronRight, &tip<&i18n::find::Find::tt_expand>, false,
                std::nullopt, ui, m);
    // The 24 px indent is the 18 px chevron plus a 6 px gap.
    RectPx field{L + m.px(24), y, R, y + qh};
    // The frame splits the field into the text area and the 66 px strip kept for the toggles.
    auto rects = find_panel::fields::field_frame(f, field, find_id(FindPartKind::FindField), m.px(66), m);
    kivo_ui::text_field::FieldLook look{t.placeholder, focused_on(v, FindPartKind::FindField), v.caret_on};
    kivo_ui::text_field::TextField(v.find_line, 5).draw(f, rects.text, look, m);
    RectPx strip = rects.reserved;
    // Caps the strip at 28 px so the toggles stay at the top of a multi-line field.
    strip.y1 = std::min(strip.y1, strip.y0 + m.px(28));
    // The third button ends at `strip.x1` rather than `x0 + 3 * bw`, so rounding never leaves a
    // gap on the right.
    float bw = strip.width() / 3;
    find_button(f, {strip.x0, strip.y0, strip.x0 + bw, strip.y1}, find_id(FindPartKind::ToggleCase),
                std::string_view(t.toggle_case), &tip<&i18n::find::Find::tt_case>, v.query.match_case, m.px(4), ui, m);
    find_button(f, {strip.x0 + bw, strip.y0, strip.x0 + 2 * bw, strip.y1}, find_id(FindPartKind::ToggleWord),
                std::string_view(t.toggle_word), &tip<&i18n::find::Find::tt_word>, v.query.whole_word, m.px(4), ui, m);
    find_button(f, {strip.x0 + 2 * bw, strip.y0, strip.x1, strip.y1}, find_id(FindPartKind::ToggleMarks),
                std::string_view(t.toggle_marks), &tip<&i18n::find::Find::tt_marks>, v.query.ignore_diacritics,
                m.px(4), ui, m);
    y = field.y1 + m.px(8);
  }

  // Replace row.
  if (v.replace_open) {
    // B is the Replace-all button width: its label plus 8 px on each side.
    float B = m.px(16) + m.measure_px(t.replace_all_label, TextSize::LabelLarge);
    // The replace text wraps in the width left after the 24 px indent, a 6 px gap and the button,
    // with 22 px kept for the keep-case toggle.
    float rh = find_panel::fields::field_row_h(v.replace_line, R - L - m.px(30) - B, m.px(22), m);
    if (rh < left()) {
      RectPx field{L + m.px(24), y, R - B - m.px(6), y + rh};
      // On a narrow panel the field can be empty; the Replace-all button is still drawn and `y`
      // still advances past the row.
      if (valid(field)) {
        auto rects = find_panel::fields::field_frame(f, field, find_id(FindPartKind::ReplaceField), m.px(22), m);
        kivo_ui::text_field::FieldLook look{t.replace_placeholder, focused_on(v, FindPartKind::ReplaceField), v.caret_on};
        kivo_ui::text_field::TextField(v.replace_line, 5).draw(f, rects.text, look, m);
        RectPx strip = rects.reserved;
        strip.y1 = std::min(strip.y1, strip.y0 + m.px(28));
        find_button(f, strip, find_id(FindPartKind::ToggleKeepCase), std::string_view(t.toggle_keep_case),
                    &tip<&i18n::find::Find::tt_keep_case>, v.keep_case, m.px(4), ui, m);
      }
      // `std::max(L, ...)` keeps the button from starting left of the panel when B is wider than
      // the panel.
      find_button(f, {std::max(L, R - B), y, R, y + std::min(rh, m.px(28))}, find_id(FindPartKind::ReplaceAll),
                  std::string_view(t.replace_all_label), &tip<&i18n::find::Find::tt_replace_all>, false, m.px(8), ui, m);
      y += rh + m.px(8);
    }
  }

  // More button.
  if (left() > m.px(22)) {
    // A 22 px square at the right edge, drawn only while more than 22 px remain; `y` then moves 26
    // px, the button plus a 4 px gap.
    find_button(f, {std::max(L, R - m.px(22)), y, R, y + m.px(22)}, find_id(FindPartKind::More),
                v.advanced_open ? IconId::ChevronDown : IconId::MoreHorizontal, &tip<&i18n::find::Find::tt_more>,
                false, std::nullopt, ui, m);
    y += m.px(26);
  }

  // Advanced box.
  if (v.advanced_open) {
    // One entry of the advanced box: a body line plus 4 px.
    float e = m.px(4) + line_h(TextSize::BodyMedium, m);
    // Four entries (the title and three scopes), the small note line and 16 px of padding. For
    // example, with 20 px body lines and 16 px small lines, e = 24 and bh = 96 + 16 + 16 = 128.
    float bh = 4 * e + line_h(TextSize::LabelSmall, m) + m.px(16);
    if (bh < left()) {
      RectPx box{L, y, R, y + bh};
      f.border(box, ColorTok::BorderSubtle, m.px(1), m.px(8));
      // `x1` never falls below `x0`; when they meet, the scope buttons below are skipped but their
      // rows still take height.
      float x0 = L + m.px(8), x1 = std::max(x0, R - m.px(8));
      float ry = y + m.px(4);
      Label{t.advanced_title, ColorTok::Text, TextSize::LabelLarge}.draw_at_x(f, {x0, ry, x1, ry + e}, x0, m);
      ry += e;
      struct Scope {
        const std::string* label;
        FindPartKind id;
        find_panel::Scope scope;
        kivo_ui::frame::TooltipKey tt;
      };
      const Scope scopes[] = {
          {&t.scope_all, FindPartKind::ScopeAll, find_panel::Scope::Document, &tip<&i18n::find::Find::tt_scope_all>},
          {&t.scope_selection, FindPartKind::ScopeSelection, find_panel::Scope::Selection,
           &tip<&i18n::find::Find::tt_scope_selection>},
          {&t.scope_no_hf, FindPartKind::ScopeNoHf, find_panel::Scope::NoHeaders, &tip<&i18n::find::Find::tt_scope_no_hf>}};
      for (const Scope& s : scopes) {
        WidgetId id = find_id(s.id);
        Button b{.id = id, .content = std::string_view(*s.label)};
        b.tooltip = s.tt;
        // Only the scope equal to the view's current scope is shown On.
        b.style = v.scope == s.scope ? ButtonStyle::On : ButtonStyle::Flat;
        b.size = TextSize::BodyMedium;
        b.centered = false;
        b.hovered = hovered(ui, id);
        if (x1 > x0) b.draw(f, {x0, ry, x1, ry + e}, m);
        ry += e;
      }
      float nh = line_h(TextSize::LabelSmall, m);
      Label{t.regex_soon, ColorTok::TextMuted, TextSize::LabelSmall}.draw_elided(f, {x0, ry, x1, ry + nh}, "…", m);
      y = box.y1 + m.px(8);
    }
  }

  // Summary line.
  std::string summary;
  // Picks the first that applies: a replace result, a capped count, the total with its page count,
  // or the no-results text. The last is used only when the query is non-empty; otherwise the
  // summary stays empty and its line is skipped.
  auto num = [](std::uint64_t n) { return std::to_string(n); };
  if (v.replaced)
    summary = i18n::format::fill(t.replaced, {{"n", num(v.replaced->first)}, {"total", num(v.replaced->second)}});
  else if (v.capped)
    summary = i18n::format::fill(t.summary_capped, {{"n", num(*v.capped)}, {"total", num(v.total)}});
  else if (v.total > 0)
    summary = i18n::format::fill(t.summary, {{"n", num(v.total)}, {"pages", num(v.groups.size())}});
  else if (!v.query.text.empty())
    summary = t.none;
  float sh = m.px(4) + line_h(TextSize::LabelLarge, m);
  // An empty summary takes no height.
  if (!summary.empty() && sh < left()) {
    Label{summary, ColorTok::TextMuted, TextSize::LabelLarge}.draw_elided(f, {L, y, R, y + sh}, "…", m);
    y += sh + m.px(8);
  }

  // Results list: a row per group and per hit of an expanded group.
  struct Row {
    // Index into `v.groups`; a row with no hit index is that group's header row.
    std::size_t group;
    std::optional<std::size_t> hit;
  };
  std::vector<Row> rows;
  // Flattens the groups into list rows: each header, followed by its hits only when the group is
  // expanded. Groups A (expanded, two hits) and B (collapsed) give rows A, A0, A1, B.
  for (std::size_t g = 0; g < v.groups.size(); ++g) {
    rows.push_back({g, std::nullopt});
    if (v.groups[g].expanded)
      for (std::size_t h = 0; h < v.groups[g].hits.size(); ++h) rows.push_back({g, h});
  }
  RectPx list{L, y, R, area.y1};
  // With nothing to list, the scroll viewport is never registered for this frame.
  if (rows.empty() || !valid(list)) return;
  // Every row has the same height, so row i starts at i * r within the content.
  const float r = m.px(8) + line_h(TextSize::BodyMedium, m);
  using kivo_ui::frame::ScrollId;
  using kivo_ui::frame::scroll::ScrollKind;
  const ScrollId sid = ScrollId::of(ScrollKind::FindResults);
  f.set_scroll_viewport(sid, list);
  const float content_h = rows.size() * r;
  f.set_scroll_content_h(sid, content_h);
  // When the list is wider than 30 px, its right 10 px are kept as the scrollbar track.
  float rows_x1 = list.width() > m.px(30) ? R - m.px(10) : R;
  // Scroll offset in pixels from the top of the content.
  float top = 0;
  // An explicit scroll position wins over following the selection.
  if (v.scroll_to) {
    top = *v.scroll_to;
  } else if (v.selected) {
    // Scrolls only as far as needed to bring the bottom of the selected hit's row into view. With
    // r = 28 and a 100 px list, a hit at row 5 gives row_top = 140 and top = 168 − 100 = 68. Hits
    // in collapsed groups have no row and are not found, so top stays 0.
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (rows[i].hit && v.groups[rows[i].group].hits[*rows[i].hit].id == *v.selected) {
        float row_top = i * r;
        if (row_top + r > list.height()) top = row_top + r - list.height();
        break;
      }
  }
  // A non-finite offset becomes 0, and the offset is held between 0 and the overflow of the
  // content, which is 0 when everything fits.
  top = std::clamp(std::isfinite(top) ? top : 0.0f, 0.0f, std::max(0.0f, content_h - list.height()));
  // The first row at least partly in view; `ry` is where it starts, above the list top by the part
  // scrolled off. For example, top = 50 and r = 28 give first = 1 and ry = list.y0 − 22.
  std::size_t first = static_cast<std::size_t>(top / r);
  float ry = list.y0 - (top - first * r);
  for (std::size_t i = first; i < rows.size() && ry < list.y1; ++i, ry += r) {
    // The 0.01 px slack stops rounding from dropping a row that fits exactly.
    if (ry < list.y0 - 0.01f || ry + r > list.y1 + 0.01f) continue;  // only whole rows are drawn
    RectPx row{L, ry, rows_x1, ry + r};
    const auto& group = v.groups[rows[i].group];
    if (!rows[i].hit) {
      // The group index is narrowed to 32 bits to serve as the part value.
      WidgetId id = find_id(FindPartKind::Group, static_cast<std::uint32_t>(rows[i].group));
      std::string label = i18n::format::fill(t.group_page, {{"n", num(group.page)}});
      Button b{.id = id, .content = std::string_view(label)};
      b.tooltip = &tip<&i18n::find::Find::tt_group>;
      b.centered = false;
      // Insets keep the label clear of the 18 px chevron column on the left and the 26 px count
      // badge on the right.
      b.insets = std::pair{m.px(18), m.px(26)};
      b.hovered = hovered(ui, id);
      b.draw(f, row, m);
      // The chevron is 65% of the smaller of the column width and the row height, centred in the
      // 18 px column.
      float is = 0.65f * std::min(m.px(18), row.height());
      float cy = (row.y0 + row.y1) / 2;
      f.icon({row.x0 + (m.px(18) - is) / 2, cy - is / 2, row.x0 + (m.px(18) + is) / 2, cy + is / 2},
             group.expanded ? IconId::ChevronDown : IconId::ChevronRight, ColorTok::TextMuted);
      // The badge narrows on a tight row and is skipped when there is no width left past the
      // chevron column.
      float bw = std::min(m.px(26), row.width() - m.px(18));
      if (bw > 0) {
        float bh = line_h(TextSize::LabelSmall, m);
        RectPx badge{row.x1 - bw, cy - bh / 2, row.x1, cy + bh / 2};
        // A radius of half the height makes the badge a pill.
        f.rect(badge, ColorTok::ElementSelected, badge.height() / 2);
        Label{num(group.hits.size()), ColorTok::Text, TextSize::LabelSmall}.draw_centered(f, badge, m);
      }
      continue;
    }
    const auto& hit = group.hits[*rows[i].hit];
    RectPx rest = row;
    // The selected hit gives its right 44 px to two equal buttons, replace and exclude, keyed by
    // the hit id, and fills the rest of the row as active.
    if (v.selected && *v.selected == hit.id) {
      float bx = std::max(row.x0, row.x1 - m.px(44));
      float half = (row.x1 - bx) / 2;
      find_button(f, {bx, row.y0, bx + half, row.y1}, find_id(FindPartKind::ReplaceHit, hit.id), IconId::Redo,
                  &tip<&i18n::find::Find::tt_replace_hit>, false, std::nullopt, ui, m);
      find_button(f, {bx + half, row.y0, row.x1, row.y1}, find_id(FindPartKind::ExcludeHit, hit.id), IconId::Close,
                  &tip<&i18n::find::Find::tt_exclude_hit>, false, std::nullopt, ui, m);
      rest.x1 = bx;
      f.rect(rest, ColorTok::ElementActive, 0);
    }
    // Read-only hits get no hit area of their own.
    if (!hit.read_only && valid(rest)) f.hit_area(rest, find_id(FindPartKind::Hit, hit.id));
    float tx0 = rest.x0 + m.px(10), tx1 = rest.x1 - m.px(10);
    // Read-only hits show a note at the right end of the text area: its measured width but at
    // least 70 px, and never more than leaves 20 px for the hit text.
    if (hit.read_only && tx1 - tx0 >= m.px(20)) {
      float nw = std::min(std::max(m.measure_px(t.readonly_hf, TextSize::LabelSmall), m.px(70)), tx1 - tx0 - m.px(20));
      RectPx note{tx1 - nw, row.y0, tx1, row.y1};
      std::string text = find_panel::results::elide_within(t.readonly_hf, nw, m);
      Label{text, ColorTok::TextMuted, TextSize::LabelSmall}.draw_at_x(f, note, note.x0, m);
      tx1 = note.x0;
    }
    float width = tx1 - tx0;
    // Also catches a NaN width.
    if (!(width > 0)) continue;
    // The matched text gets the width first, then the text before it gets what is left, then the
    // text after, so the match is the last part to be cut.
    std::string match = find_panel::results::elide_within(hit.matched, width, m);
    float mw = m.measure_px(match, TextSize::BodyMedium);
    std::string before = find_panel::results::elide_within(hit.before, width - mw, m);
    float bw = before.empty() ? 0 : m.measure_px(before, TextSize::BodyMedium);
    std::string after = find_panel::results::elide_within(hit.after, width - mw - bw, m);
    float lh = line_h(TextSize::BodyMedium, m);
    // Centres the line box in the row, then moves down to the baseline by the toolkit's baseline
    // ratio.
    float base = row.y0 + (r - lh) / 2 + kivo_ui::measure::kBaselineRatio * lh;
    float x = tx0;
    if (!before.empty()) f.push(kivo_ui::frame::draw::Text{before, x, base, TextSize::BodyMedium, ColorTok::TextMuted});
    x += bw;
    if (!match.empty()) {
      // The highlight covers exactly the matched text, one line tall.
      f.rect({x, row.y0 + (r - lh) / 2, x + mw, row.y0 + (r + lh) / 2}, ColorTok::ElementSelected, m.px(2));
      f.push(kivo_ui::frame::draw::Text{match, x, base, TextSize::BodyMedium, ColorTok::Text});
    }
    x += mw;
    if (!after.empty()) f.push(kivo_ui::frame::draw::Text{after, x, base, TextSize::BodyMedium, ColorTok::TextMuted});
  }
  // The thumb of the results list.
  if (rows_x1 < R && content_h > list.height()) {
    // The thumb is drawn only when a track was kept and the content is taller than the list.
    RectPx track{rows_x1, list.y0, R, list.y1};
    auto metrics = kivo_ui::scrollbar::ScrollMetrics::from_measure(m);
    // When the toolkit returns no thumb, none is drawn and none is registered.
    if (auto th = kivo_ui::scrollbar::thumb_rect(track, content_h, list.height(), top, metrics)) {
      f.rect(*th, ColorTok::Border, th->width() / 2);
      f.set_scroll_thumb(sid, kivo_ui::frame::Orient::Vertical, *th);
    }
  }
}

}  // namespace viewer::ui::chrome::detail
