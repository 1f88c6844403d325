// Everything drawn over the bars and the document: row menu and confirmation
// of the start screen, the update panel, the number dialogs, the tab-stops
// dialog, the context menu, the tooltip and the toasts.
#include <algorithm>
#include <cmath>
#include <string>

#include "kivo_ui/color_picker.h"
#include "kivo_ui/dialog.h"
#include "kivo_ui/text_field.h"
#include "kivo_ui/widget.h"
#include "parts.h"
#include "viewer_chrome/toast.h"
#include "viewer_chrome_model/context_menu.h"
#include "viewer_chrome_model/panel_text.h"
#include "viewer_chrome_model/ruler.h"
#include "viewer_i18n/format.h"
#include "viewer_i18n/strings.h"

namespace viewer::ui::chrome::detail {

using kivo_ui::frame::IconId;
using kivo_ui::widget::Button;
using kivo_ui::widget::Label;

// Puts a w×h panel (shrunk to the bounds) under the anchor, or above it when it would pass the
// bottom, and right-aligns it to the anchor when it would pass the right edge, then clamps it
// inside the bounds. With bounds y 0..600, an anchor at y 500..550 and h = 100, the panel goes to
// y 400..500.
RectPx panel_rect(RectPx bounds, RectPx anchor, float w, float h) {
  w = std::min(w, bounds.width());
  h = std::min(h, bounds.height());
  float y = anchor.y1;
  if (anchor.y1 + h > bounds.y1) y = std::max(bounds.y0, anchor.y0 - h);
  float x = anchor.x0;
  if (anchor.x0 + w > bounds.x1) x = anchor.x1 - w;
  x = std::clamp(x, bounds.x0, std::max(bounds.x0, bounds.x1 - w));
  y = std::clamp(y, bounds.y0, std::max(bounds.y0, bounds.y1 - h));
  return {x, y, x + w, y + h};
}

namespace {

// Each side moves in by `d`, but by at most half the size, so the result never turns inside out; a
// 10 px wide rectangle inset by 20 collapses to its centre line.
RectPx inset(RectPx r, float d) {
  float dx = std::min(d, std::max(r.width(), 0.0f) / 2), dy = std::min(d, std::max(r.height(), 0.0f) / 2);
  return {r.x0 + dx, r.y0 + dy, r.x1 - dx, r.y1 - dy};
}

// The size is first capped to the window, so the result always lies inside it.
RectPx centred(RectPx window, float w, float h) {
  w = std::min(w, window.width());
  h = std::min(h, window.height());
  float x = window.x0 + (window.width() - w) / 2, y = window.y0 + (window.height() - h) / 2;
  return {x, y, x + w, y + h};
}

// Opens the overlay layer and dims the whole window; callers draw their panel after it.
void scrim(Frame& f, RectPx window) {
  f.begin_overlay();
  f.rect(window, ColorTok::Scrim, 0);
}

// A text button as wide as its label plus 16 s on each side, ending at `right`.
RectPx text_button(Frame& f, float right, RectPx row, const WidgetId& id, std::string_view label, bool accent,
                   const UiState& ui, const TextMeasure& m) {
  // Right-aligned at `right` but never starting left of the row. The rectangle is returned so the
  // next button can be placed to its left.
  float w = m.measure_px(label, TextSize::LabelLarge) + m.px(32);
  RectPx r{std::max(row.x0, right - w), row.y0, right, row.y1};
  Button b{.id = id, .content = label};
  if (accent) b.fill = std::pair{ColorTok::Accent, ColorTok::AccentForeground};
  b.radius = m.px(8);
  b.hovered = hovered(ui, id);
  b.draw(f, r, m);
  return r;
}

// A dialog of the toolkit with the scrim, panel, title and buttons drawn;
// returns the body rectangle.
std::optional<RectPx> draw_dialog(Frame& f, RectPx window, const kivo_ui::dialog::Dialog& d, const UiState& ui,
                                  const TextMeasure& m) {
  // The toolkit lays out the dialog; buttons not marked cancel get the accent fill. Buttons are
  // paired by index up to the shorter of the two lists.
  if (!valid(window)) return std::nullopt;
  auto lay = d.layout(window, m);
  scrim(f, window);
  f.floating_panel(lay.panel, m.px(12));
  Label{d.title, ColorTok::Text, TextSize::TitleSmall}.draw_at_x(f, lay.title, lay.title.x0, m);
  for (std::size_t i = 0; i < lay.buttons.size() && i < d.buttons.size(); ++i) {
    const auto& db = d.buttons[i];
    Button b{.id = db.id, .content = db.label};
    if (!db.cancel) b.fill = std::pair{ColorTok::Accent, ColorTok::AccentForeground};
    b.radius = m.px(8);
    b.hovered = hovered(ui, db.id);
    b.draw(f, lay.buttons[i], m);
  }
  return lay.body;
}

// Each row is at least 32 px tall, with 8 px between rows: a label of up to `label_w`, then a
// field identified as FieldId{i}. A row that starts at or below the body bottom ends the loop, but
// a row that only runs past it is still drawn.
template <std::size_t N, class FieldId>
void draw_field_rows(Frame& f, RectPx body, const std::array<kivo_textline::TextLine, N>& lines,
                     const std::array<const std::string*, N>& labels, float label_w, const UiState& ui,
                     const TextMeasure& m) {
  float r = std::max(m.px(32), line_h(TextSize::LabelLarge, m));
  float y = body.y0;
  for (std::size_t i = 0; i < N; ++i, y += r + m.px(8)) {
    if (y >= body.y1) break;
    RectPx row{body.x0, y, body.x1, y + r};
    RectPx label{row.x0, row.y0, std::min(row.x1, row.x0 + label_w), row.y1};
    RectPx field{label.x1, row.y0, row.x1, row.y1};
    Label{*labels[i], ColorTok::Text, TextSize::BodyMedium}.draw_at_x(f, label, label.x0, m);
    WidgetId id{FieldId{static_cast<std::uint8_t>(i)}};
    f.hit_area(field, id);
    kivo_ui::text_field::FieldLook look;
    look.focused = ui.focus && *ui.focus == id;
    look.caret_on = ui.caret_visible;
    kivo_ui::text_field::TextField{lines[i]}.draw(f, field, look, m);
  }
}

}  // namespace

namespace {
// Hue, saturation and value of a colour, for the picker's square and strip.
kivo_ui::color_picker::Hsv to_hsv(kivo_ui::frame::Rgb c) {
  // Hue is in degrees in [0, 360), saturation and value in [0, 1]. The +6 under fmod keeps hue
  // non-negative when blue exceeds green. Pure red gives h = 60·fmod(0 + 6, 6) = 0 with s = v = 1;
  // greys have d = 0 and black has mx = 0, and both get hue and saturation 0.
  float r = c.r / 255.0f, g = c.g / 255.0f, b = c.b / 255.0f;
  float mx = std::max({r, g, b}), mn = std::min({r, g, b}), d = mx - mn;
  float h = 0;
  if (d > 0) {
    if (mx == r) h = 60 * std::fmod((g - b) / d + 6, 6.0f);
    else if (mx == g) h = 60 * ((b - r) / d + 2);
    else h = 60 * ((r - g) / d + 4);
  }
  return {h, mx > 0 ? d / mx : 0, mx};
}
}  // namespace

// Anchored to the rectangle this frame recorded for the picker's anchor widget, or to a zero-size
// point at the area's top-left when that widget was not drawn. The picker takes the top 210 px of
// the 274×260 panel, and each part it reports gets a hit area. Without a parsable current colour
// it starts from a default HSV value.
void place_color_picker(Frame& f, RectPx window, RectPx area, const UiState& ui, const TextMeasure& m) {
  if (!ui.color_picker) return;
  const auto& cp = *ui.color_picker;
  RectPx anchor{area.x0, area.y0, area.x0, area.y0};
  if (auto r = f.widget_rect(cp.anchor)) anchor = *r;
  RectPx panel = panel_rect(window, anchor, m.px(274), m.px(260));
  if (!valid(panel)) return;
  f.begin_overlay();
  f.floating_panel(panel, m.px(12));
  RectPx c = inset(panel, m.px(10));
  RectPx picker_area{c.x0, c.y0, c.x1, std::min(c.y1, c.y0 + m.px(210))};
  if (!valid(picker_area)) return;
  kivo_ui::color_picker::Hsv hsv;
  if (cp.current)
    if (auto rgb = kivo_ui::color_picker::parse_hex(*cp.current)) hsv = to_hsv(*rgb);
  kivo_ui::text_field::FieldLook look;
  // The hex field is always drawn focused while the picker is open.
  look.focused = true;
  look.caret_on = ui.caret_visible;
  auto geom = kivo_ui::color_picker::ColorPicker{cp.hex, cp.recent, hsv}.draw(f, picker_area, look, m);
  // Swatch indices are 8 bits, so at most 256 get hit areas.
  for (std::size_t i = 0; i < geom.standard.size() && i < 256; ++i)
    f.hit_area(geom.standard[i], WidgetId{wid::PickerStandard{static_cast<std::uint8_t>(i)}});
  for (std::size_t i = 0; i < geom.recent.size() && i < 256; ++i)
    f.hit_area(geom.recent[i], WidgetId{wid::PickerRecent{static_cast<std::uint8_t>(i)}});
  f.hit_area(geom.sv, WidgetId{wid::PickerSv{}});
  f.hit_area(geom.hue, WidgetId{wid::PickerHue{}});
  f.hit_area(geom.hex, WidgetId{wid::PickerHex{}});
  RectPx ok{c.x0, picker_area.y1 + m.px(6), c.x1, std::min(c.y1, picker_area.y1 + m.px(30))};
  if (!valid(ok)) return;
  WidgetId ok_id{wid::PickerApply{}};
  Button b{.id = ok_id, .content = std::string_view(texts(ui).ui.ok)};
  b.hovered = hovered(ui, ok_id);
  b.draw(f, ok, m);
}

void place_recent_menu(Frame& f, RectPx window, const UiState& ui, const TextMeasure& m) {
  // Only on the start screen (no document capabilities), for a valid recent row whose menu icon
  // was drawn in this frame.
  if (ui.doc_caps || !ui.recent_menu_open || !ui.home_recent) return;
  std::size_t row = *ui.recent_menu_open;
  if (row >= ui.home_recent->size()) return;
  auto anchor = f.widget_rect(WidgetId{wid::RecentMenuIcon{static_cast<std::uint16_t>(row)}});
  if (!anchor) return;
  const auto& t = texts(ui).home;
  struct Item {
    const std::string* text;
    IconId icon;
    ColorTok tok;
  };
  // The first entry reads Pin or Unpin from the row's pinned flag; Delete is drawn in the error
  // colour.
  const Item items[5] = {{(*ui.home_recent)[row].pinned ? &t.recent_unpin : &t.recent_pin, IconId::Pin, ColorTok::Text},
                         {&t.recent_share, IconId::Share, ColorTok::Text},
                         {&t.recent_open_folder, IconId::FolderOpen, ColorTok::Text},
                         {&t.recent_remove, IconId::RemoveFromList, ColorTok::Text},
                         {&t.recent_delete, IconId::Delete, ColorTok::Error}};
  // Entries are at least 36 px tall.
  float ih = std::max(line_h(TextSize::LabelLarge, m), m.px(36));
  float widest = 0;
  for (const Item& it : items) widest = std::max(widest, m.measure_px(*it.text, TextSize::LabelLarge));
  // The icon column is the icon side (65% of the entry height) plus a 12 px gap.
  float icon_col = 0.65f * ih + m.px(12);
  // At least 220 px; otherwise the widest label plus the icon column and 14 px on each side.
  float w = std::max(m.px(220), widest + icon_col + m.px(28));
  float h = 5 * ih + m.px(8);
  RectPx panel = panel_rect(window, *anchor, w, h);
  if (!valid(panel)) return;
  f.begin_overlay();
  f.floating_panel(panel, m.px(12));
  float y = panel.y0 + m.px(4);
  for (std::uint8_t i = 0; i < 5; ++i, y += ih) {
    // An entry is cut at the panel bottom when the bounds shortened the panel.
    RectPx r{panel.x0, y, panel.x1, std::min(y + ih, panel.y1)};
    WidgetId id{wid::RecentMenuItem{i}};
    if (hovered(ui, id)) f.rect(r, ColorTok::ElementHover, m.px(4));
    f.hit_area(r, id);
    float side = 0.65f * ih;
    float cy = (r.y0 + r.y1) / 2;
    f.icon({r.x0 + m.px(14), cy - side / 2, r.x0 + m.px(14) + side, cy + side / 2}, items[i].icon, items[i].tok);
    float tx = r.x0 + m.px(14) + icon_col;
    Label{*items[i].text, items[i].tok, TextSize::LabelLarge}.draw_at_x(f, {tx, r.y0, r.x1, r.y1}, tx, m);
  }
}

namespace {
// The body broken at spaces into at most two lines of `width`, trimmed at the
// break; what does not fit the second line is cut.
std::vector<std::string> two_lines(std::string_view text, float width, const TextMeasure& m) {
  std::string one(text);
  std::vector<std::string> out;
  // The text is passed as a one-element span; only the first two wrapped lines are kept, and a
  // line of nothing but spaces becomes empty.
  auto wrapped = update_panel::wrap_lines(std::span(&one, 1), width, TextSize::BodyMedium, m);
  for (auto& l : wrapped) {
    if (out.size() == 2) break;
    auto b = l.find_first_not_of(' ');
    auto e = l.find_last_not_of(' ');
    out.push_back(b == std::string::npos ? std::string() : l.substr(b, e - b + 1));
  }
  return out;
}
}  // namespace

// Height: 20 px padding, title, 16 px, two body lines, 16 px, a 36 px button row and 20 px
// padding, in a 380 px panel. The panel is recorded as an overlay region, which place_toasts reads
// to keep toasts off it.
void place_confirm(Frame& f, RectPx window, const UiState& ui, const TextMeasure& m) {
  if (!ui.confirm || !valid(window)) return;
  const auto& t = texts(ui);
  scrim(f, window);
  float L1 = line_h(TextSize::TitleSmall, m), L2 = line_h(TextSize::LabelLarge, m);
  float h = m.px(20) + L1 + m.px(16) + 2 * L2 + m.px(16) + m.px(36) + m.px(20);
  RectPx panel = centred(window, m.px(380), h);
  f.rect(panel, ColorTok::DialogBackground, m.px(12));
  f.overlay_region(panel);
  RectPx c = inset(panel, m.px(20));
  Label{t.home.confirm_delete_title, ColorTok::Text, TextSize::TitleSmall}.draw_at_x(
      f, {c.x0, c.y0, c.x1, c.y0 + L1}, c.x0, m);
  std::string name;
  // DeleteRecovered takes the name from the recovered list, every other kind from the recent list;
  // a missing list or out-of-range index leaves the name empty.
  const auto& list = ui.confirm->kind == state::ConfirmKind::DeleteRecovered ? ui.home_recovered : ui.home_recent;
  if (list && ui.confirm->index < list->size()) name = (*list)[ui.confirm->index].name;
  const std::string& tmpl = ui.confirm->kind == state::ConfirmKind::DeleteRecovered
                                ? t.home.confirm_delete_recovered_body
                                : ui.confirm->kind == state::ConfirmKind::DeleteTheme ? t.home.confirm_delete_theme_body
                                                                                      : t.home.confirm_delete_recent_body;
  std::string body = i18n::format::fill(tmpl, {{"name", name}});
  float y = c.y0 + L1 + m.px(16);
  // The width is kept at least 1 px for wrapping.
  for (const auto& l : two_lines(body, std::max(c.width(), 1.0f), m)) {
    Label{l, ColorTok::TextMuted, TextSize::BodyMedium}.draw_at_x(f, {c.x0, y, c.x1, y + L2}, c.x0, m);
    y += L2;
  }
  RectPx row{c.x0, std::max(c.y0, c.y1 - m.px(36)), c.x1, c.y1};
  // The accent button uses the Delete label; Cancel sits 8 px to its left.
  RectPx ok = text_button(f, row.x1, row, WidgetId{wid::ConfirmOk{}}, t.home.recent_delete, true, ui, m);
  text_button(f, ok.x0 - m.px(8), row, WidgetId{wid::ConfirmCancel{}}, t.ui.cancel, false, ui, m);
}

// Builds a title, body lines, a cap on wrapped lines and up to two buttons from the panel's state
// (ready, installing, what's new, or the about view in the final branch), then draws them in a
// centred 440 px panel over a scrim.
void place_update_panel(Frame& f, RectPx window, const UiState& ui, const TextMeasure& m) {
  namespace up = state::update;
  if (std::holds_alternative<up::Hidden>(ui.update_panel) || !valid(window)) return;
  const auto& t = texts(ui).update;
  std::string title;
  std::vector<std::string> lines;
  std::size_t limit = 1;
  const std::string* primary = nullptr;
  const std::string* secondary = nullptr;
  auto with_version = [](const std::string& tmpl, const std::string& v) {
    return i18n::format::fill(tmpl, {{"version", v}});
  };
  if (const auto* r = std::get_if<up::Ready>(&ui.update_panel)) {
    title = with_version(t.ready_title, r->version);
    // At most five notes, plus an ellipsis line when there are more, within a cap of six wrapped
    // lines.
    for (std::size_t i = 0; i < r->notes.size() && i < 5; ++i) lines.push_back(r->notes[i]);
    if (r->notes.size() > 5) lines.push_back("…");
    limit = 6;
    primary = &t.install_restart;
    secondary = &t.later;
  } else if (const auto* in = std::get_if<up::Installing>(&ui.update_panel)) {
    // Installing shows only its title; with no primary button the drawing stops after the text.
    title = with_version(t.installing, in->version);
  } else if (const auto* wn = std::get_if<up::WhatsNew>(&ui.update_panel)) {
    title = with_version(t.whats_new_title, wn->version);
    std::size_t n = wn->notes.size();
    // A window of up to ten notes from the scroll position, pulled back so the last window is
    // full. With 25 notes and scroll 20, start = min(20, 15) = 15, showing notes 15 to 24.
    std::size_t start = std::min(wn->scroll, n > 10 ? n - 10 : 0);
    for (std::size_t i = start; i < n && i < start + 10; ++i) lines.push_back(wn->notes[i]);
    limit = 10;
    primary = &t.close;
  } else {
    // Two fixed lines and two buttons.
    title = t.about_title;
    lines = {with_version(t.about_version, "0.1.7"), t.about_copyright};
    limit = 2;
    primary = &t.check_now;
    secondary = &t.close;
  }
  scrim(f, window);
  // The panel width less 20 px of padding on each side.
  float wrap_w = std::max(m.px(440) - m.px(40), 1.0f);
  auto wrapped = update_panel::wrap_lines(lines, wrap_w, TextSize::BodyMedium, m);
  // At least one line is reserved even when there is no body text.
  std::size_t n = std::clamp<std::size_t>(wrapped.size(), 1, limit);
  float L1 = line_h(TextSize::TitleSmall, m), L2 = line_h(TextSize::LabelLarge, m);
  float h = m.px(20) + L1 + m.px(12) + n * L2 + m.px(12) + m.px(36) + m.px(20);
  RectPx panel = centred(window, m.px(440), h);
  f.rect(panel, ColorTok::DialogBackground, m.px(12));
  f.overlay_region(panel);
  RectPx c = inset(panel, m.px(20));
  Label{title, ColorTok::Text, TextSize::TitleSmall}.draw_at_x(f, {c.x0, c.y0, c.x1, c.y0 + L1}, c.x0, m);
  RectPx row{c.x0, std::max(c.y0, c.y1 - m.px(36)), c.x1, c.y1};
  float y = c.y0 + L1 + m.px(12);
  float stop = row.y0 - m.px(12);
  // Lines stop 12 px above the button row as well as at the cap.
  for (std::size_t i = 0; i < wrapped.size() && i < n && y + L2 <= stop + 0.01f; ++i, y += L2)
    Label{wrapped[i], ColorTok::TextMuted, TextSize::BodyMedium}.draw_at_x(f, {c.x0, y, c.x1, y + L2}, c.x0, m);
  if (!primary) return;
  RectPx p = text_button(f, row.x1, row, WidgetId{wid::UpdatePrimary{}}, *primary, true, ui, m);
  if (secondary) text_button(f, p.x0 - m.px(8), row, WidgetId{wid::UpdateSecondary{}}, *secondary, false, ui, m);
}

namespace {
// A dialog of labelled number fields with Cancel and OK.
template <std::size_t N, class FieldId>
void number_dialog(Frame& f, RectPx window, std::string_view title, float body_w, float label_w,
                   std::vector<kivo_ui::dialog::DialogButton> buttons, const std::array<kivo_textline::TextLine, N>& lines,
                   const std::array<const std::string*, N>& labels, const UiState& ui, const TextMeasure& m) {
  // The body holds N rows of at least 32 px with 8 px between them; the fields are drawn only when
  // the dialog produced a body.
  float r = std::max(m.px(32), line_h(TextSize::LabelLarge, m));
  kivo_ui::dialog::Dialog d;
  d.title = title;
  d.body_w = body_w;
  d.body_h = N * r + (N - 1) * m.px(8);
  d.buttons = std::move(buttons);
  auto body = draw_dialog(f, window, d, ui, m);
  if (body) draw_field_rows<N, FieldId>(f, *body, lines, labels, label_w, ui, m);
}
}  // namespace

// Four fields, identified by index in the order of the labels.
void place_para_dialog(Frame& f, RectPx window, const UiState& ui, const TextMeasure& m) {
  if (!ui.para_dialog) return;
  const auto& t = texts(ui);
  const auto& p = t.para;
  number_dialog<4, wid::ParaDialogField>(
      f, window, p.para_dialog_title, m.px(280), m.px(150),
      {{WidgetId{wid::ParaDialogCancel{}}, t.ui.cancel, true}, {WidgetId{wid::ParaDialogOk{}}, t.ui.ok, false}},
      ui.para_dialog->lines,
      {&p.para_dialog_line, &p.para_dialog_space_before, &p.para_dialog_space_after, &p.para_dialog_indent}, ui, m);
}

// Six fields: four margins, then paper width and height.
void place_page_custom(Frame& f, RectPx window, const UiState& ui, const TextMeasure& m) {
  if (!ui.page_custom) return;
  const auto& t = texts(ui);
  const auto& p = t.prefs;
  number_dialog<6, wid::PageCustomField>(
      f, window, p.page_custom_title, m.px(300), m.px(180),
      {{WidgetId{wid::PageCustomCancel{}}, t.ui.cancel, true}, {WidgetId{wid::PageCustomOk{}}, t.ui.ok, false}},
      ui.page_custom->lines,
      {&p.page_custom_margin_top, &p.page_custom_margin_bottom,
       &p.page_custom_margin_left, &p.page_custom_margin_right, &p.page_custom_paper_w, &p.page_custom_paper_h},
      ui, m);
}

namespace {
// Any kind without its own case, Left included, shows the left text.
const std::string& kind_text(kivo_inline::TabKind k, const i18n::tabs_dialog::TabsDialog& t) {
  using kivo_inline::TabKind;
  switch (k) {
    case TabKind::Center: return t.kind_center;
    case TabKind::Right: return t.kind_right;
    case TabKind::Decimal: return t.kind_decimal;
    case TabKind::Bar: return t.kind_bar;
    default: return t.kind_left;
  }
}
// Leader codes 1 to 3 map to dot, hyphen and underscore; any other value shows none.
const std::string& leader_text(std::uint8_t l, const i18n::tabs_dialog::TabsDialog& t) {
  switch (l) {
    case 1: return t.leader_dot;
    case 2: return t.leader_hyphen;
    case 3: return t.leader_underscore;
    default: return t.leader_none;
  }
}
}  // namespace

// How many list rows fit once the dialog's fixed parts are taken from the window height: 40 px
// padding, title, two 16 px gaps, the 36 px button row and the two control rows. Held between 3
// and 20, and 3 when the figure is not finite. With 28 px rows and 200 px left, 7 rows fit. Uses
// the same row sizes as place_tabs_dialog.
std::size_t tabs_rows_fit(float window_h, const TextMeasure& m) {
  float r = std::max(m.px(32), line_h(TextSize::LabelLarge, m));
  float q = std::max(m.px(28), line_h(TextSize::LabelLarge, m));
  float controls = 2 * r + 2 * m.px(6);
  float avail = window_h - (m.px(40) + line_h(TextSize::TitleSmall, m) + m.px(16) + m.px(16) + m.px(36)) - controls;
  float fit = std::isfinite(avail) && q > 0 ? std::floor(avail / q) : 3;
  return static_cast<std::size_t>(std::clamp(fit, 3.0f, 20.0f));
}

void place_tabs_dialog(Frame& f, RectPx window, const UiState& ui, const TextMeasure& m) {
  if (!ui.tabs_dialog) return;
  const auto& all = texts(ui);
  const auto& t = all.tabs_dialog;
  const auto& rows = ui.tabs_dialog->rows;
  float r = std::max(m.px(32), line_h(TextSize::LabelLarge, m));
  float q = std::max(m.px(28), line_h(TextSize::LabelLarge, m));
  float controls = 2 * r + 2 * m.px(6);
  std::size_t fit = tabs_rows_fit(window.height(), m);
  std::size_t n = rows.size();
  // When the list overflows, one row slot goes to the "more" line; an empty list still keeps one
  // row for its empty text.
  std::size_t shown = n > fit ? fit - 1 : n;
  float list_h = n == 0 ? q : q * shown + (n > fit ? q : 0);
  kivo_ui::dialog::Dialog d;
  d.title = t.title;
  d.body_w = m.px(280);
  d.body_h = list_h + controls;
  d.buttons = {{WidgetId{wid::TabsDialogRemove{}}, t.remove, false}, {WidgetId{wid::TabsDialogOk{}}, t.ok, false}};
  auto body = draw_dialog(f, window, d, ui, m);
  if (!body) return;
  std::size_t sel = ui.tabs_dialog->selected.value_or(0);
  // Shifts the visible window only when the selection falls past it, making the selected row the
  // last one shown. With fit = 5 (shown = 4) and selection 6, start = 3 and rows 3 to 6 show.
  std::size_t start = sel >= shown ? sel + 1 - shown : 0;
  float y = body->y0;
  // Without ruler state, positions are shown in centimetres.
  ruler::Unit unit = ui.ruler ? ui.ruler->unit : ruler::Unit::Cm;
  // Rows and controls that would reach below the body (a window lower than the
  // dialog wants) are left out.
  auto fits = [&](float h) { return y + h <= body->y1 + 0.01f; };
  for (std::size_t i = start; i < start + shown && i < n && fits(q); ++i, y += q) {
    RectPx row{body->x0, y, body->x1, y + q};
    if (ui.tabs_dialog->selected == i) f.rect(row, ColorTok::ElementSelected, m.px(4));
    // Row indices above 65535 share the last id.
    f.hit_area(row, WidgetId{wid::TabsDialogRow{static_cast<std::uint16_t>(std::min<std::size_t>(i, 65535))}});
    ruler::draw_tab_glyph(f, row.x0 + q / 2, (row.y0 + row.y1) / 2, q * 0.5f, rows[i].kind, ColorTok::RulerMarker);
    // Positions are stored in twips and shown in the ruler unit with two decimals, in the current
    // language's format.
    std::string pos = i18n::format::decimal2(rows[i].pos / ruler::twips_per_unit(unit), ui.lang) + " " +
                      std::string(ruler::unit_name(unit));
    Label{pos, ColorTok::Text, TextSize::BodyMedium}.draw_at_x(f, row, row.x0 + q + m.px(4), m);
  }
  if (n > fit && fits(q)) {
    // The count of rows not shown picks the plural form and fills the text.
    std::string more = i18n::format::fill(i18n::pick(t.more_rows, ui.lang, n - shown), {{"n", std::to_string(n - shown)}});
    Label{more, ColorTok::TextMuted, TextSize::BodyMedium}.draw_at_x(f, {body->x0, y, body->x1, y + q}, body->x0, m);
    y += q;
  } else if (n == 0 && fits(q)) {
    Label{t.empty, ColorTok::TextMuted, TextSize::BodyMedium}.draw_at_x(f, {body->x0, y, body->x1, y + q}, body->x0, m);
    y += q;
  }
  // With no selection the controls describe row 0; with no rows they show the no-value text.
  const state::TabRow* cur = sel < n ? &rows[sel] : nullptr;
  y += m.px(6);
  if (!fits(r)) return;
  tabs_dialog::draw_control(f, {body->x0, y, body->x1, y + r}, t.kind_label,
                            cur ? kind_text(cur->kind, t) : all.ui.no_value, WidgetId{wid::TabsDialogKind{}}, m);
  y += r + m.px(6);
  if (!fits(r)) return;
  tabs_dialog::draw_control(f, {body->x0, y, body->x1, y + r}, t.leader_label,
                            cur ? leader_text(cur->leader, t) : all.ui.no_value, WidgetId{wid::TabsDialogLeader{}}, m);
}

// The menu is anchored at a point: the click position. The editing list may use the whole window;
// any other list stays within the document area. Items without a label function show "?".
void place_context_menu(Frame& f, RectPx window, RectPx doc_area, const UiState& ui, const TextMeasure& m) {
  if (!ui.context_menu) return;
  auto items = context_menu::items_for(ui);
  if (items.empty()) return;
  const auto& t = texts(ui);
  std::vector<std::string> labels;
  float widest = 0;
  float h = m.px(8);
  float ih = line_h(TextSize::LabelLarge, m) + m.px(12);
  for (const auto& it : items) {
    std::string label;
    if (it.kind == context_menu::Item::Kind::Command) {
      auto fn = it.cmd ? menu::label_of(*it.cmd) : std::nullopt;
      label = fn ? (*fn)(t) : "?";
      widest = std::max(widest, m.measure_px(label, TextSize::LabelLarge));
      h += ih;
    } else {
      h += m.px(1) + m.px(8);
    }
    // Kept index-aligned with the items; separators get an empty label.
    labels.push_back(std::move(label));
  }
  float w = std::max(m.px(160), widest + m.px(24));
  const auto& cm = *ui.context_menu;
  RectPx bounds = cm.list == state::ContextList::Editing ? window : doc_area;
  RectPx panel = panel_rect(bounds, {cm.x, cm.y, cm.x, cm.y}, w, h);
  if (!valid(panel)) return;
  f.begin_overlay();
  f.floating_panel(panel, m.px(12));
  float y = panel.y0 + m.px(4);
  for (std::size_t i = 0; i < items.size(); ++i) {
    // A panel cut to the bounds shows only the rows that fit.
    float need = items[i].kind == context_menu::Item::Kind::Separator ? m.px(1) + m.px(8) : ih;
    if (y + need > panel.y1 + 0.5f) break;
    if (items[i].kind == context_menu::Item::Kind::Separator) {
      float rh = m.px(1) + m.px(8);
      float cy = y + rh / 2;
      f.rect({panel.x0 + m.px(12), cy - m.px(1) / 2, panel.x1 - m.px(12), cy + m.px(1) / 2}, ColorTok::BorderSubtle, 0);
      y += rh;
      continue;
    }
    RectPx row{panel.x0, y, panel.x1, y + ih};
    y += ih;
    bool enabled = items[i].enabled;
    // The highlight follows the focused index, and only while the menu's highlight flag is set.
    if (enabled && cm.highlighted && cm.focused == i) f.rect(row, ColorTok::ElementHover, m.px(4));
    // Disabled items and items past index 255 get no hit area.
    if (enabled && i < 256) f.hit_area(row, WidgetId{wid::ContextMenuItem{static_cast<std::uint8_t>(i)}});
    RectPx lr{row.x0 + m.px(12), row.y0, row.x1 - m.px(12), row.y1};
    Label{labels[i], enabled ? ColorTok::Text : ColorTok::TextMuted, TextSize::LabelLarge}.draw_at_x(f, lr, lr.x0, m);
  }
}

// Fallback texts for ids that carry no tooltip key of their own: the toast close button and the
// toolbar tools. Any other id has none.
std::optional<std::string> tooltip_text(const WidgetId& id, const UiState& ui) {
  const auto& t = texts(ui);
  if (std::holds_alternative<wid::ToastClose>(id)) return t.ui.toast_close;
  const auto* tool = std::get_if<wid::Tool>(&id);
  if (!tool) return std::nullopt;
  using kivo_ui::frame::ToolId;
  const auto& mn = t.menu;
  // Shortcuts are written in the key handler's own terms, whatever the platform.
  auto with_keys = [&](const std::string& name, std::string_view keys) {
    return i18n::format::fill(t.ui.tooltip_with_shortcut, {{"name", name}, {"keys", std::string(keys)}});
  };
  switch (tool->tool) {
    case ToolId::Undo: return with_keys(mn.edit_undo, "Ctrl+Z");
    case ToolId::Redo: return with_keys(mn.edit_redo, "Ctrl+Shift+Z");
    case ToolId::ParaStyleCombo: return t.para.style;
    case ToolId::FontCombo: return t.ui.tooltip_font;
    case ToolId::SizeCombo: return t.ui.tooltip_size;
    case ToolId::SizeDown: return with_keys(mn.format_smaller, "Ctrl+[");
    case ToolId::SizeUp: return with_keys(mn.format_larger, "Ctrl+]");
    case ToolId::Bold: return with_keys(mn.format_bold, "Ctrl+B");
    case ToolId::Italic: return with_keys(mn.format_italic, "Ctrl+I");
    case ToolId::Underline: return with_keys(mn.format_underline, "Ctrl+U");
    case ToolId::Strike: return with_keys(mn.format_strike, "Ctrl+Shift+X");
    case ToolId::Superscript: return mn.format_superscript;
    case ToolId::Subscript: return mn.format_subscript;
    case ToolId::TextColor: return t.ui.tooltip_text_color;
    case ToolId::Highlight: return t.ui.tooltip_highlight;
    case ToolId::AlignLeft: return with_keys(mn.format_align_left, "Ctrl+L");
    case ToolId::AlignCenter: return with_keys(mn.format_align_center, "Ctrl+E");
    case ToolId::AlignRight: return with_keys(mn.format_align_right, "Ctrl+R");
    case ToolId::AlignJustify: return with_keys(mn.format_justify, "Ctrl+J");
    case ToolId::LineSpacingCombo: return t.para.line_spacing;
    case ToolId::IndentDec: return t.para.indent_decrease;
    case ToolId::IndentInc: return t.para.indent_increase;
    case ToolId::Numbering:
    case ToolId::NumberingArrow: return mn.format_list_numbering;
    case ToolId::Bullets:
    case ToolId::BulletsArrow: return mn.format_list_bullets;
    case ToolId::Checkbox: return mn.format_list_checkbox;
    case ToolId::Table: return t.cmd.table.insert_table;
    case ToolId::Multilevel: return mn.format_list_multilevel;
    case ToolId::Overflow: return t.para.more;
    default: return std::nullopt;
  }
}

// A tooltip key registered in this frame for the target wins and is called with the current
// language; otherwise the text comes from tooltip_text. Lines after the third are joined onto the
// third, and each line is then elided to the width. The tip goes 6 px under its anchor, or above
// it when it would pass the window bottom, and is dropped when neither fits. It is centred on the
// anchor and clamped inside the window.
void place_tooltip(Frame& f, const UiState& ui, const TextMeasure& m) {
  if (!ui.tooltip_target) return;
  std::optional<std::string> text;
  if (auto key = f.tooltip_of(*ui.tooltip_target)) text = std::string((*key)(ui.lang));
  if (!text) text = tooltip_text(*ui.tooltip_target, ui);
  if (!text || text->empty()) return;
  auto anchor = f.widget_rect(*ui.tooltip_target);
  if (!anchor) return;
  RectPx W = f.window;
  // At most 320 px wide, and at most the window width; the text width leaves 8 px of padding on
  // each side.
  float cap = std::min(W.width(), m.px(320));
  float ww = std::max(cap - m.px(16), 1.0f);
  auto lines = update_panel::wrap_lines(std::span(&*text, 1), ww, TextSize::LabelSmall, m);
  if (lines.size() > 3) {
    for (std::size_t i = 3; i < lines.size(); ++i) lines[2] += " " + lines[i];
    lines.resize(3);
  }
  const std::string& ell = texts(ui).ui.ellipsis;
  float widest = 0;
  for (auto& l : lines) {
    if (m.measure_px(l, TextSize::LabelSmall) > ww) l = kivo_ui::widget::elide(l, ww, TextSize::LabelSmall, ell, m);
    widest = std::max(widest, m.measure_px(l, TextSize::LabelSmall));
  }
  float L4 = line_h(TextSize::LabelSmall, m);
  float pw = std::min(cap, m.px(16) + widest);
  float ph = m.px(8) + lines.size() * L4;
  float y = anchor->y1 + m.px(6);
  if (y + ph > W.y1) {
    y = anchor->y0 - m.px(6) - ph;
    if (y < W.y0) return;
  }
  float x = anchor->x0 + (anchor->width() - pw) / 2;
  x = std::clamp(x, W.x0, std::max(W.x0, W.x1 - pw));
  RectPx panel{x, y, x + pw, y + ph};
  if (!valid(panel)) return;
  f.begin_overlay();
  f.floating_panel(panel, m.px(4));
  RectPx area{panel.x0 + m.px(8), panel.y0 + m.px(4), panel.x1 - m.px(8), panel.y1 - m.px(4)};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    float ty = area.y0 + i * L4;
    Label{lines[i], ColorTok::Text, TextSize::LabelSmall}.draw_at_x(f, {area.x0, ty, area.x1, std::min(ty + L4, area.y1)},
                                                                    area.x0, m);
  }
}

namespace {
std::string_view toast_close_tip(kivo_ui::lang::Lang lang) { return i18n::strings::get(lang).ui.toast_close; }
}  // namespace

// Stacks toasts down from the top-right of the content area, or of the window when there is no
// valid content area. Each toast moves below any overlay region drawn earlier in this frame that
// it would overlap. Success toasts leave room for the failures still to come.
void place_toasts(Frame& f, const UiState& ui, const TextMeasure& m) {
  if (ui.toasts.empty()) return;
  RectPx area = valid(f.content) ? f.content : f.window;
  if (!valid(area)) return;
  f.begin_overlay();
  // A copy taken before the loop, so toasts added below are not in it; toasts keep off each other
  // through `y` alone.
  const std::vector<RectPx> avoid = f.overlay_regions;
  // At most 60% of the area width and at most 480 px. E is the fixed part of a toast: 16 px
  // padding, an 8 px gap, the 24 px close button and 16 px padding, 64 in all.
  float K = std::max(std::min(0.6f * area.width(), m.px(480)), 0.0f);
  float E = m.px(64);
  float L2 = line_h(TextSize::LabelLarge, m);
  // A line plus 20 px, at least 34 px, and 34 px when the line height is NaN.
  float H = std::isnan(L2) ? m.px(34) : std::max(L2 + m.px(20), m.px(34));
  float y = area.y0 + m.px(12);
  float right = area.x1 - m.px(12);
  const std::string& ell = texts(ui).ui.ellipsis;
  // Toast indices are 8 bits, so at most 256 are handled.
  const std::size_t count = std::min<std::size_t>(ui.toasts.size(), 256);
  // Counts the failures; inside the loop it is decremented so it holds the failures after the
  // current toast.
  std::size_t errors_left = 0;
  for (std::size_t i = 0; i < count; ++i) errors_left += ui.toasts[i].error;
  bool success_stopped = false;
  for (std::size_t i = 0; i < count; ++i) {
    const auto& toast = ui.toasts[i];
    if (toast.error) --errors_left;
    // A failure must stay readable: success messages give way to the failures
    // after them, so a full stack never pushes a failure off the screen.
    if (success_stopped && !toast.error) continue;
    ColorTok bg = toast.error ? ColorTok::Error : ColorTok::ToastBackground;
    ColorTok fg = toast.error ? ColorTok::ErrorForeground : ColorTok::ToastForeground;
    std::string text = kivo_ui::widget::elide(toast.text, std::max(K - E, 0.0f), TextSize::LabelLarge, ell, m);
    float tw = text.empty() ? 0 : m.measure_px(text, TextSize::LabelLarge);
    float w = std::max(E, std::min(K, tw + E));
    RectPx r{right - w, y, right, y + H};
    // Each pass moves the toast 8 px below the first region it overlaps. There are at most one
    // more passes than regions, so the loop always ends.
    for (std::size_t k = 0; k <= avoid.size(); ++k) {
      auto hit = std::find_if(avoid.begin(), avoid.end(), [&](const RectPx& o) {
        return !o.is_empty() && o.x0 < r.x1 && r.x0 < o.x1 && o.y0 < r.y1 && r.y0 < o.y1;
      });
      if (hit == avoid.end()) break;
      float top = hit->y1 + m.px(8);
      r = {r.x0, top, r.x1, top + H};
    }
    // A success toast must leave room below it for every failure still to come. With two failures
    // left and H = 34, it keeps 84 px.
    float reserve = toast.error ? 0 : errors_left * (H + m.px(8));
    bool inside = valid(r) && r.x0 >= area.x0 && r.y0 >= area.y0 && r.x1 <= area.x1 && r.y1 + reserve <= area.y1;
    if (!inside) {
      if (toast.error) break;  // nothing later can fit lower down
      // After the first success that does not fit, later successes are skipped, but later failures
      // are still tried.
      success_stopped = true;
      continue;
    }
    f.shadow(r, m.px(4));
    f.rect(r, bg, m.px(4));
    f.border(r, ColorTok::Border, m.px(1), m.px(4));
    // Recorded so overlays drawn after the toasts can keep off them.
    f.overlay_region(r);
    auto idx = static_cast<std::uint8_t>(i);
    f.hit_area(r, WidgetId{wid::Toast{idx}});
    float tl = r.x0 + m.px(16);
    float xr = std::max(tl, r.x1 - m.px(16));
    RectPx close{std::max(tl, xr - m.px(24)), r.y0, xr, r.y1};
    RectPx tr{tl, r.y0, std::max(tl, close.x0 - m.px(8)), r.y1};
    Label{text, fg, TextSize::LabelLarge}.draw_at_x(f, tr, tl, m);
    WidgetId cid{wid::ToastClose{idx}};
    Button b{.id = cid, .content = IconId::Close};
    b.fg = fg;
    b.tooltip = &toast_close_tip;
    b.hovered = hovered(ui, cid);
    b.draw(f, close, m);
    y = r.y1 + m.px(8);
  }
}

}  // namespace viewer::ui::chrome::detail

namespace viewer::ui::toast {

// Failures have no lifetime and stay until dismissed; successes last kSuccessLifetimeMs.
std::optional<std::uint64_t> lifetime_ms(const state::ToastView& toast) {
  if (toast.error) return std::nullopt;
  return kSuccessLifetimeMs;
}

bool still_shown(const state::ToastView& toast, std::uint64_t raised_ms, std::uint64_t now_ms) {
  auto life = lifetime_ms(toast);
  // A clock reading earlier than the raise time counts as still shown, which also keeps the
  // unsigned subtraction from wrapping.
  return !life || now_ms < raised_ms || now_ms - raised_ms < *life;
}

}  // namespace viewer::ui::toast
