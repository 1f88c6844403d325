// The bands of the window: toolbar row, status bar, side panes, rulers,
// document scrollbars and the start screen.
#include <algorithm>
#include <cmath>
#include <string>

#include "kivo_ui/scrollbar.h"
#include "kivo_ui/slider.h"
#include "kivo_ui/widget.h"
#include "parts.h"
#include "viewer_chrome_model/ruler.h"
#include "viewer_i18n/format.h"
#include "viewer_i18n/para.h"
#include "viewer_i18n/prefs.h"
#include "viewer_i18n/strings.h"

namespace viewer::ui::chrome::detail {

using kivo_ui::frame::IconId;
using kivo_ui::frame::ToolId;
using kivo_ui::frame::ids::Side;
using kivo_ui::frame::ids::StatusPart;
using kivo_ui::widget::Button;
using kivo_ui::widget::Label;

// Converts the measure library's design line height for this text size into window pixels through
// px(), so every row height below scales with the UI.
float line_h(TextSize size, const TextMeasure& m) { return m.px(kivo_ui::measure::ui_line_height_design(size)); }
// Looks up the localized string table for the snapshot's language on every call, so a language
// switch shows up on the next build with no cached text.
const i18n::Strings& texts(const UiState& ui) { return i18n::strings::get(ui.lang); }
// True only when the snapshot has a hover target and it equals `id`; with no hover target nothing
// counts as hovered.
bool hovered(const UiState& ui, const WidgetId& id) { return ui.hover && *ui.hover == id; }

namespace {

// Toolbar slots, in row order.
struct Slot {
  // Button slots are squares as wide as the toolbar's inner height, Separator slots are 1 logical
  // px lines, and Combo slots take their logical width from `width`.
  enum class Kind : std::uint8_t { Button, Separator, Combo } kind;
  ToolId tool{};
  IconId icon{};
  float width = 0;  // combos: logical px
};
constexpr Slot btn(ToolId t, IconId i) { return {Slot::Kind::Button, t, i, 0}; }
constexpr Slot sep() { return {Slot::Kind::Separator, {}, {}, 0}; }
constexpr Slot combo(ToolId t, float w) { return {Slot::Kind::Combo, t, {}, w}; }

// Row order is drawing order from left to right. fit_toolbar cuts from the end, so the tools
// listed last are the first to move into the overflow list when the window narrows.
constexpr Slot kSlots[] = {
    btn(ToolId::Undo, IconId::Undo), btn(ToolId::Redo, IconId::Redo), sep(),
    combo(ToolId::ParaStyleCombo, 140), sep(), combo(ToolId::FontCombo, 168),
    btn(ToolId::SizeDown, IconId::TextDecrease), combo(ToolId::SizeCombo, 64), btn(ToolId::SizeUp, IconId::TextIncrease),
    sep(), btn(ToolId::Bold, IconId::Bold), btn(ToolId::Italic, IconId::Italic),
    btn(ToolId::Underline, IconId::Underline), btn(ToolId::Strike, IconId::Strikethrough),
    btn(ToolId::Superscript, IconId::Superscript), btn(ToolId::Subscript, IconId::Subscript), sep(),
    btn(ToolId::TextColor, IconId::ColorText), btn(ToolId::Highlight, IconId::ColorFill), sep(),
    btn(ToolId::AlignLeft, IconId::AlignLeft), btn(ToolId::AlignCenter, IconId::AlignCenter),
    btn(ToolId::AlignRight, IconId::AlignRight), btn(ToolId::AlignJustify, IconId::AlignJustify), sep(),
    combo(ToolId::LineSpacingCombo, 64), btn(ToolId::IndentDec, IconId::IndentDecrease),
    btn(ToolId::IndentInc, IconId::IndentIncrease), sep(), btn(ToolId::Numbering, IconId::ListNumbered),
    btn(ToolId::NumberingArrow, IconId::ChevronDown), btn(ToolId::Bullets, IconId::ListBulleted),
    btn(ToolId::BulletsArrow, IconId::ChevronDown), btn(ToolId::Checkbox, IconId::Checkbox),
    btn(ToolId::Table, IconId::TableChart), btn(ToolId::Multilevel, IconId::ListMultilevel),
};
// Fails the build whenever the slot table changes length, so the change has to update this count
// as well.
static_assert(std::size(kSlots) == 36);

// Width of one slot in window pixels: `bw` for a button, 1 logical px for a separator, the stored
// logical width for a combo. For example, at scale 1.5 the font combo is 168 × 1.5 = 252 px.
float slot_width(const Slot& s, float bw, const TextMeasure& m) {
  switch (s.kind) {
    case Slot::Kind::Button: return bw;
    case Slot::Kind::Separator: return m.px(1);
    case Slot::Kind::Combo: return m.px(s.width);
  }
  // Reached only for a Kind value outside the three enumerators; such a slot takes no width.
  return 0;
}
// Space after a slot: 8 logical px after a separator and 4 after any other slot. count_fitting and
// place_toolbar both add it, so the fitted positions and the drawn positions match.
float slot_gap(const Slot& s, const TextMeasure& m) { return m.px(s.kind == Slot::Kind::Separator ? 8 : 4); }

// Counts how many slots from the start of the row fit in `avail`. A slot fits when its own right
// edge is at or before `avail`; the gap after it does not have to fit. The count stops at the
// first slot that misses, and later narrower slots are not tried. Example at scale 1 with avail 70
// and bw 32: Undo covers 0..32 (x becomes 36), Redo covers 36..68 (x becomes 72), the separator
// would end at 73 > 70, so the result is 2.
std::size_t count_fitting(float avail, float bw, const TextMeasure& m) {
  float x = 0;
  std::size_t n = 0;
  for (const Slot& s : kSlots) {
    float w = slot_width(s, bw, m);
    // The negated comparison also stops on a NaN width or NaN `avail`, which yields fewer slots
    // instead of positions that cannot be computed.
    if (!(x + w <= avail)) break;
    x += w + slot_gap(s, m);
    ++n;
  }
  return n;
}

// Whether a tool's state can change the document: every tool needs an editable
// document, except history which follows the document's own undo list.
bool tool_enabled(const UiState& ui) { return ui.doc_caps && ui.doc_caps->editable; }

// Decides whether a tool is drawn in the On style. marks[0..5] are read for bold, italic,
// underline, strike, superscript and subscript in that order. Alignment tools compare against the
// paragraph's alignment. Any tool with no state, and every tool when there is no format info, is
// off.
bool tool_active(ToolId t, const UiState& ui) {
  if (!ui.format) return false;
  const auto& marks = ui.format->marks;
  using binding::action::Jc;
  switch (t) {
    case ToolId::Bold: return marks[0];
    case ToolId::Italic: return marks[1];
    case ToolId::Underline: return marks[2];
    case ToolId::Strike: return marks[3];
    case ToolId::Superscript: return marks[4];
    case ToolId::Subscript: return marks[5];
    case ToolId::AlignLeft: return ui.format->align == Jc::Left;
    case ToolId::AlignCenter: return ui.format->align == Jc::Center;
    case ToolId::AlignRight: return ui.format->align == Jc::Right;
    // Justify is on when the paragraph alignment is Jc::Both.
    case ToolId::AlignJustify: return ui.format->align == Jc::Both;
    default: return false;
  }
}

// The overflow button stays enabled even when the document cannot be edited. A disabled button
// never shows hover, even when it is the hover target.
void draw_tool_button(Frame& f, RectPx r, ToolId tool, IconId icon, const UiState& ui, const TextMeasure& m) {
  WidgetId id{wid::Tool{tool}};
  bool enabled = tool_enabled(ui) || tool == ToolId::Overflow;
  Button b{.id = id, .content = icon};
  b.enabled = enabled;
  b.hovered = enabled && hovered(ui, id);
  b.style = tool_active(tool, ui) ? kivo_ui::widget::ButtonStyle::On : kivo_ui::widget::ButtonStyle::Flat;
  b.radius = m.px(6);
  // The two color tools carry a color bar only when format info exists; the bar shows the current
  // text color or the current highlight.
  if (tool == ToolId::TextColor && ui.format) b = b.with_color_bar(ui.format->color);
  if (tool == ToolId::Highlight && ui.format) b = b.with_color_bar(ui.format->highlight);
  b.draw(f, r, m);
}

// Picks the text shown in a combo. The no_value string is used whenever the format info or the
// specific value is missing. For the paragraph style combo, a heading shows its localized heading
// name by level, otherwise the stored style name. With no style at all, the combo shows the body
// name, or no_value when the selection mixes styles.
std::string combo_label(ToolId tool, const UiState& ui) {
  const auto& t = texts(ui);
  const std::string& none = t.ui.no_value;
  if (!ui.format) return none;
  const auto& fi = *ui.format;
  switch (tool) {
    case ToolId::FontCombo: return fi.font.value_or(none);
    case ToolId::SizeCombo: return fi.size_half_pt ? i18n::prefs::size_label(*fi.size_half_pt, ui.lang) : none;
    case ToolId::LineSpacingCombo: return fi.line_spacing.value_or(none);
    case ToolId::ParaStyleCombo:
      if (fi.para_style) return fi.heading ? i18n::para::heading_name(fi.heading_level, ui.lang) : *fi.para_style;
      return fi.mixed_styles ? none : t.para.body;
    default: return none;
  }
}

// The hit area is registered even when the combo is disabled, so the pointer still lands on it;
// only the hover fill and the text colors depend on `enabled`.
void draw_combo_box(Frame& f, RectPx r, ToolId tool, const UiState& ui, const TextMeasure& m) {
  WidgetId id{wid::Tool{tool}};
  bool enabled = tool_enabled(ui);
  bool hov = enabled && hovered(ui, id);
  f.hit_area(r, id);
  f.rect(r, hov ? ColorTok::ControlHover : ColorTok::ControlBackground, m.px(6));
  f.border(r, ColorTok::ControlBorder, m.px(1), m.px(6));
  // The chevron square is at most 20 logical px and never taller than the box. It sits 4 px in
  // from the right edge.
  float chev = std::min(r.height(), m.px(20));
  RectPx icon{r.x1 - chev - m.px(4), r.y0, r.x1 - m.px(4), r.y1};
  f.icon(icon, IconId::ChevronDown, enabled ? ColorTok::TextMuted : ColorTok::TextDisabled);
  // The label runs from 8 px inside the left edge to 2 px before the chevron. The max() turns a
  // box that is too narrow into an empty rectangle instead of an inverted one, and draw_elided
  // shortens the label to fit.
  RectPx text{r.x0 + m.px(8), r.y0, std::max(r.x0 + m.px(8), icon.x0 - m.px(2)), r.y1};
  std::string label = combo_label(tool, ui);
  Label{label, enabled ? ColorTok::Text : ColorTok::TextDisabled, TextSize::LabelLarge}
      .draw_elided(f, text, texts(ui).ui.ellipsis, m);
}

}  // namespace

// First tries the whole row. If every slot fits, no overflow button is drawn and the overflow list
// stays empty. Otherwise it reserves room for the square overflow button and its 4 px gap, counts
// again, and sends every non-separator slot after the cut to the overflow list in row order.
ToolbarFit fit_toolbar(float inner_w, float bw, const TextMeasure& m) {
  ToolbarFit fit;
  std::size_t all = count_fitting(inner_w, bw, m);
  if (all == std::size(kSlots)) {
    fit.visible = all;
    return fit;
  }
  std::size_t n = count_fitting(inner_w - bw - m.px(4), bw, m);
  while (n > 0 && kSlots[n - 1].kind == Slot::Kind::Separator) --n;
  fit.visible = n;
  for (std::size_t i = n; i < std::size(kSlots); ++i)
    if (kSlots[i].kind != Slot::Kind::Separator) fit.overflow.push_back(kSlots[i].tool);
  fit.overflow_button = !fit.overflow.empty();
  return fit;
}

// The toolbar band comes from the top of `area`. When the band does not fit, nothing is drawn and
// `area` is left whole. Inside the band there is a bottom hairline, then insets of 12 logical px
// left and right and 8 px top and bottom, each capped at half the extent. Buttons are squares as
// wide as the remaining height.
void place_toolbar(Frame& f, RectPx& area, const UiState& ui, const TextMeasure& m) {
  auto band = cut_top(area, band::toolbar(m));
  if (!band) return;
  f.rect(*band, ColorTok::ToolbarBackground, 0);
  // The hairline is clamped to the band height so it never reaches above the band.
  float hair = std::min(m.px(1), band->height());
  f.rect({band->x0, band->y1 - hair, band->x1, band->y1}, ColorTok::BorderSubtle, 0);
  RectPx inner{band->x0, band->y0, band->x1, band->y1 - hair};
  float ix = std::min(m.px(12), inner.width() / 2), iy = std::min(m.px(8), inner.height() / 2);
  inner = {inner.x0 + ix, inner.y0 + iy, inner.x1 - ix, inner.y1 - iy};
  // When the insets use up the band, the function returns before set_overflow, and the frame gets
  // no overflow list from the toolbar.
  if (!valid(inner)) return;
  float bw = inner.height();
  ToolbarFit fit = fit_toolbar(inner.width(), bw, m);
  float x = inner.x0;
  for (std::size_t i = 0; i < fit.visible; ++i) {
    const Slot& s = kSlots[i];
    switch (s.kind) {
      case Slot::Kind::Button:
        draw_tool_button(f, {x, inner.y0, x + bw, inner.y1}, s.tool, s.icon, ui, m);
        break;
      case Slot::Kind::Separator: {
        float in = std::min(m.px(4), inner.height() / 2);
        RectPx r{x, inner.y0 + in, x + m.px(1), inner.y1 - in};
        if (valid(r)) f.rect(r, ColorTok::Border, 0);
        break;
      }
      case Slot::Kind::Combo:
        draw_combo_box(f, {x, inner.y0, x + m.px(s.width), inner.y1}, s.tool, ui, m);
        break;
    }
    // Each slot advances x by the same width plus gap that count_fitting used, so every slot the
    // fit accepted ends inside the inner row.
    x += slot_width(s, bw, m) + slot_gap(s, m);
  }
  // The overflow button is a bw square at the right end of the inner row, clear of the last
  // visible slot because fit_toolbar kept bw + 4 px free for it.
  if (fit.overflow_button)
    draw_tool_button(f, {inner.x1 - bw, inner.y0, inner.x1, inner.y0 + bw}, ToolId::Overflow, IconId::MoreHorizontal,
                     ui, m);
  f.set_overflow(std::move(fit.overflow));
}

namespace {

// The free span of the status bar. x0 grows as cells are placed on the left and x1 shrinks as
// cells are placed on the right. g is the gap between neighbours. The *_used flags say whether the
// next cell on that side needs a gap, so the first cell on each side sits flush against the inset.
struct Row {
  float x0, y0, x1, y1, g;
  bool left_used = false, right_used = false;
};

// The whole cell is both the hit area and the hover fill. The text is inset 4 logical px, and
// max() keeps the inner rectangle from inverting in a very narrow cell.
void draw_cell(Frame& f, RectPx r, std::string_view text, ColorTok tok, StatusPart part, const UiState& ui,
               const TextMeasure& m) {
  WidgetId id{wid::Status{part}};
  if (hovered(ui, id)) f.rect(r, ColorTok::ElementHover, m.px(4));
  f.hit_area(r, id);
  float in = m.px(4);
  RectPx inner{r.x0 + in, r.y0, std::max(r.x0 + in, r.x1 - in), r.y1};
  Label{text, tok, TextSize::LabelSmall}.draw_at_x(f, inner, inner.x0, m);
}

// A disabled zoom button keeps its hit area but shows no hover. Its icon is 65 % of the cell's
// smaller side, centered in the cell.
void draw_zoom_button(Frame& f, RectPx r, StatusPart part, IconId icon, bool enabled, const UiState& ui,
                      const TextMeasure& m) {
  WidgetId id{wid::Status{part}};
  if (enabled && hovered(ui, id)) f.rect(r, ColorTok::ElementHover, m.px(4));
  f.hit_area(r, id);
  float side = std::max(0.0f, 0.65f * std::min(r.width(), r.height()));
  float cx = (r.x0 + r.x1) / 2, cy = (r.y0 + r.y1) / 2;
  f.icon({cx - side / 2, cy - side / 2, cx + side / 2, cy + side / 2}, icon,
         enabled ? ColorTok::TextMuted : ColorTok::TextDisabled);
}

// Places the zoom controls at the right end of the row; a zoom of 0 means none are shown. The
// total width is two row-high square buttons, a 56 px slider track, a 6 px spacer, the text width,
// and 8 px of cell padding. Example at scale 1 with row height 20 and text 40 px: 40 + 56 + 6 + 40
// + 8 = 150 px.
void place_zoom_group(Frame& f, Row& row, std::uint32_t zoom, const UiState& ui, const TextMeasure& m) {
  if (zoom == 0) return;
  std::string text = i18n::format::fill(texts(ui).ui.status_zoom, {{"zoom", std::to_string(zoom)}});
  float tw = text.empty() ? 0 : m.measure_px(text, TextSize::LabelSmall);
  float h = row.y1 - row.y0;
  float w = 2 * h + m.px(56) + m.px(6) + tw + m.px(8);
  float gap = row.right_used ? row.g : 0;
  // The whole group is skipped when it does not fit after the gap, and also when its width is not
  // positive or is NaN.
  if (!(w > 0) || !(gap + w <= row.x1 - row.x0)) return;
  float right = row.x1 - gap, left = right - w;
  row.right_used = true;
  row.x1 = left;
  // Clips each piece to the group's own span, so rounding in the sub-widths never spills past
  // `left` or `right`.
  auto clip = [&](RectPx r) { return RectPx{std::max(r.x0, left), r.y0, std::min(r.x1, right), r.y1}; };
  // Zoom out is enabled only above 50 % and zoom in only below 300 %, the same bounds the slider
  // below uses with its step of 5.
  draw_zoom_button(f, clip({left, row.y0, left + h, row.y1}), StatusPart::ZoomOut, IconId::ZoomOut, zoom > 50, ui, m);
  draw_zoom_button(f, clip({right - h, row.y0, right, row.y1}), StatusPart::ZoomIn, IconId::ZoomIn, zoom < 300, ui, m);
  RectPx track = clip({left + h, row.y0, left + h + m.px(56), row.y1});
  WidgetId slider_id{wid::Status{StatusPart::ZoomSlider}};
  kivo_ui::slider::Slider{50, 300, static_cast<double>(zoom), 5, true}.draw(f, track, slider_id, m);
  // The slider track also becomes a hit area under the slider's id, after the slider is drawn.
  f.hit_area(track, slider_id);
  RectPx cell = clip({track.x1 + m.px(6), row.y0, right - h, row.y1});
  draw_cell(f, cell, text, ColorTok::TextMuted, StatusPart::Zoom, ui, m);
}

// The fill shows both the shown state and the hover state. The icon switches to the active
// foreground color while the pane it toggles is shown.
void place_toggle(Frame& f, RectPx r, Side side, const UiState& ui, const TextMeasure& m) {
  bool shown = side == Side::Left ? ui.sidebars.left.shown : ui.sidebars.right.shown;
  WidgetId id{wid::SidebarToggle{side}};
  f.state_fill(r, shown, hovered(ui, id), ColorTok::ElementHover, m.px(4));
  f.hit_area(r, id);
  float s = std::max(0.0f, 0.65f * std::min(r.width(), r.height()));
  float cx = (r.x0 + r.x1) / 2, cy = (r.y0 + r.y1) / 2;
  f.icon({cx - s / 2, cy - s / 2, cx + s / 2, cy + s / 2}, side == Side::Left ? IconId::SidebarLeft : IconId::SidebarRight,
         shown ? ColorTok::ElementActiveForeground : ColorTok::TextMuted);
}

}  // namespace

// The status band comes from the bottom of `area`, with a hairline along its top and a 12 px inset
// on each side. The pane toggles appear only when a document exists and a row-high square fits:
// the left one first, then the right one if room remains. Next comes the zoom group on the right,
// then the text cells in order.
void place_status_bar(Frame& f, RectPx& area, const UiState& ui, const TextMeasure& m) {
  auto band = cut_bottom(area, band::status_bar(m));
  if (!band) return;
  f.rect(*band, ColorTok::StatusBarBackground, 0);
  float hair = std::min(m.px(1), band->height());
  f.rect({band->x0, band->y0, band->x1, band->y0 + hair}, ColorTok::BorderSubtle, 0);
  Row row{band->x0, band->y0 + hair, band->x1, band->y1, m.px(12)};
  float in = std::min(row.g, (row.x1 - row.x0) / 2);
  row.x0 += in;
  row.x1 -= in;
  float h = row.y1 - row.y0;
  // Both toggles are squares of the row height; the right toggle is placed only if a second square
  // still fits after the left one.
  if (ui.doc_caps && h > 0 && h <= row.x1 - row.x0) {
    place_toggle(f, {row.x0, row.y0, row.x0 + std::min(h, row.x1 - row.x0), row.y1}, Side::Left, ui, m);
    row.x0 += h;
    row.left_used = true;
    if (h <= row.x1 - row.x0) {
      place_toggle(f, {row.x1 - h, row.y0, row.x1, row.y1}, Side::Right, ui, m);
      row.x1 -= h;
      row.right_used = true;
    }
  }
  place_zoom_group(f, row, ui.status.zoom_pct, ui, m);

  const auto& t = texts(ui);
  struct Cell {
    std::string text;
    bool right;
    StatusPart part;
    ColorTok tok;
  };
  std::vector<Cell> cells;
  const auto& st = ui.status;
  // Page cell shows the current page and the total, filled into the localized template.
  if (st.page)
    cells.push_back({i18n::format::fill(t.ui.status_page, {{"n", std::to_string(st.page->first)},
                                                           {"total", std::to_string(st.page->second)}}),
                     false, StatusPart::PageNumber, ColorTok::TextMuted});
  if (st.doc_name)
    cells.push_back({st.dirty ? *st.doc_name + " " + t.app.unsaved_mark : *st.doc_name, false, StatusPart::FileName,
                     ColorTok::TextMuted});
  // The read-only cell is the only one drawn in the error color.
  if (st.read_only) cells.push_back({t.ui.status_read_only, false, StatusPart::ReadOnly, ColorTok::Error});
  if (st.words) {
    // With a selection, the cell shows selected and total words; otherwise it shows words and
    // paragraphs, and the paragraph count is 0 when it is unknown.
    std::string text =
        st.words->selected
            ? i18n::format::fill(t.ui.status_word_count_selection, {{"selected", std::to_string(*st.words->selected)},
                                                                    {"words", std::to_string(st.words->words)}})
            : i18n::format::fill(t.ui.status_word_count,
                                 {{"words", std::to_string(st.words->words)},
                                  {"paragraphs", std::to_string(st.words->paragraphs.value_or(0))}});
    cells.push_back({std::move(text), false, StatusPart::WordCount, ColorTok::TextMuted});
  }
  if (st.table_pos) {
    const auto& p = *st.table_pos;
    // The template with totals is used only when both the row count and the column count are
    // known.
    std::string text =
        p.rows && p.cols
            ? i18n::format::fill(t.cmd.table.status_pos, {{"row", std::to_string(p.row)},
                                                          {"rows", std::to_string(*p.rows)},
                                                          {"col", std::to_string(p.col)},
                                                          {"cols", std::to_string(*p.cols)}})
            : i18n::format::fill(t.cmd.table.status_pos_no_total,
                                 {{"row", std::to_string(p.row)}, {"col", std::to_string(p.col)}});
    cells.push_back({std::move(text), false, StatusPart::TablePos, ColorTok::TextMuted});
  }
  // The language cell is the only right-side cell. It shows the English name for Lang::En and the
  // Vietnamese name for every other language.
  cells.push_back({ui.lang == kivo_ui::lang::Lang::En ? t.prefs.english : t.prefs.vietnamese, true,
                   StatusPart::Language, ColorTok::TextMuted});

  // A cell is its text width plus 8 px, matching the 4 px that draw_cell insets on each side.
  for (const Cell& c : cells) {
    float w = m.measure_px(c.text, TextSize::LabelSmall) + m.px(8);
    float gap = (c.right ? row.right_used : row.left_used) ? row.g : 0;
    // continue rather than break: a cell that does not fit is skipped, but a later, shorter cell
    // may still fit in the span that is left.
    if (!(w > 0) || !(gap + w <= row.x1 - row.x0)) continue;
    RectPx r;
    if (c.right) {
      r = {row.x1 - gap - w, row.y0, row.x1 - gap, row.y1};
      row.x1 = r.x0;
      row.right_used = true;
    } else {
      r = {row.x0 + gap, row.y0, row.x0 + gap + w, row.y1};
      row.x0 = r.x1;
      row.left_used = true;
    }
    draw_cell(f, r, c.text, c.tok, c.part, ui, m);
  }
}

// Each pane has a 6 px grip on the edge that faces the document: the left edge of the right pane
// and the right edge of the left pane. The grip is the splitter's hit area. While the splitter is
// hovered, the grip gets the dragged state layer and its 1 px edge line uses the stronger border
// color.
void draw_pane(Frame& f, RectPx pane, Side side, const UiState& ui, const TextMeasure& m) {
  if (!valid(pane)) return;
  f.rect(pane, ColorTok::PanelBackground, 0);
  float g = std::min(pane.width(), m.px(6));
  RectPx grip = side == Side::Right ? RectPx{pane.x0, pane.y0, pane.x0 + g, pane.y1}
                                    : RectPx{pane.x1 - g, pane.y0, pane.x1, pane.y1};
  RectPx content = side == Side::Right ? RectPx{grip.x1, pane.y0, pane.x1, pane.y1}
                                       : RectPx{pane.x0, pane.y0, grip.x0, pane.y1};
  WidgetId splitter{wid::Splitter{side}};
  bool active = hovered(ui, splitter);
  f.hit_area(grip, splitter);
  if (active) f.state_layer(grip, ColorTok::Text, kivo_ui::theme::scale::State::Dragged, 0);
  float lw = std::min(m.px(1), g);
  // The edge line lies on the document side of the grip, so it marks the boundary between the pane
  // and the pages.
  RectPx edge = side == Side::Left ? RectPx{grip.x1 - lw, grip.y0, grip.x1, grip.y1}
                                   : RectPx{grip.x0, grip.y0, grip.x0 + lw, grip.y1};
  f.rect(edge, active ? ColorTok::Border : ColorTok::BorderSubtle, 0);

  const auto& t = texts(ui);
  auto coming_soon = [&](RectPx r) {
    Label{t.sidebar.coming_soon, ColorTok::TextMuted, TextSize::LabelSmall}.draw_centered(f, r, m);
  };
  // The right pane has a title row of 16 px plus one line, a hairline, and a placeholder below.
  // When the content is not taller than the title row, only the background and the grip are drawn.
  if (side == Side::Right) {
    float title_h = m.px(16) + line_h(TextSize::LabelLarge, m);
    if (!(title_h < content.height())) return;
    RectPx title{content.x0 + m.px(12), content.y0, content.x1 - m.px(12), content.y0 + title_h};
    Label{t.sidebar.right_title, ColorTok::Text, TextSize::LabelLarge}.draw(f, title, m);
    f.rect({content.x0, title.y1, content.x1, title.y1 + m.px(1)}, ColorTok::BorderSubtle, 0);
    coming_soon({title.x0, title.y1 + m.px(1), title.x1, content.y1});
    return;
  }
  // Left pane: the tab strip, then the tab's content.
  float strip_h = m.px(34);
  // The left pane needs more than its 34 px tab strip; otherwise it stops after the grip.
  if (!(strip_h < content.height())) return;
  RectPx strip{content.x0, content.y0, content.x1, content.y0 + strip_h};
  f.rect(strip, ColorTok::PanelBackground, 0);
  // There are three tabs, in the order outline, pages, find. The last tab ends exactly at the
  // strip's right edge, so division rounding leaves no gap.
  const std::string* labels[] = {&t.sidebar.tab_outline, &t.sidebar.tab_pages, &t.find.tab};
  float tab_w = std::max(0.0f, strip.width() / 3);
  std::size_t sel = ui.sidebars.tab;
  for (std::size_t i = 0; i < 3; ++i) {
    RectPx r{strip.x0 + tab_w * i, strip.y0, i == 2 ? strip.x1 : strip.x0 + tab_w * (i + 1), strip.y1};
    WidgetId id{wid::SidebarTab{static_cast<kivo_ui::frame::ids::SidebarPane>(i)}};
    Button b{.id = id, .content = std::string_view(*labels[i])};
    b.hovered = hovered(ui, id);
    // The selected tab gets the accent foreground and a 2 px accent underline at its bottom.
    if (i == sel) b.fg = ColorTok::Accent;
    b.draw(f, r, m);
    if (i == sel) f.rect({r.x0, r.y1 - std::min(m.px(2), strip_h), r.x1, r.y1}, ColorTok::Accent, 0);
  }
  float line = std::min(m.px(1), content.y1 - strip.y1);
  f.rect({content.x0, strip.y1, content.x1, strip.y1 + line}, ColorTok::BorderSubtle, 0);
  RectPx rest{content.x0 + m.px(12), strip.y1 + line, content.x1 - m.px(12), content.y1};
  // Only the find tab (index 2) has real content. Any other value of `tab`, including one out of
  // range, shows the placeholder; an out-of-range value highlights no tab.
  if (sel == 2) {
    draw_find_panel(f, rest, ui, m);
    return;
  }
  coming_soon(rest);
}

// The ruler thickness t must be strictly smaller than both extents of `area`; otherwise nothing is
// drawn and `area` is unchanged. One strip runs across the whole top and one down the left below
// it, and `area` loses t from its top and its left. The corner square is the tab-kind box.
void place_rulers(Frame& f, RectPx& area, const UiState& ui, const TextMeasure& m) {
  float t = band::ruler(m);
  if (!valid(area) || !(t < area.width()) || !(t < area.height())) return;
  float x0 = area.x0, y0 = area.y0, x1 = area.x1, y1 = area.y1, cx = x0 + t, cy = y0 + t;
  f.rect({x0, y0, x1, cy}, ColorTok::RulerBody, 0);
  f.rect({x0, cy, cx, y1}, ColorTok::RulerBody, 0);
  area.x0 = cx;
  area.y0 = cy;
  // Hit areas exist only when the ruler is at least 10 px thick, and each ruler strip gets its hit
  // area only when it is at least 10 px long.
  if (t >= 10) {
    RectPx box{x0, y0, cx, cy};
    f.hit_area(box, WidgetId{wid::RulerTabBox{}});
    // The corner glyph is 6 px smaller than the ruler thickness, but never smaller than 4 px.
    float size = std::max(t - 6, 4.0f);
    ruler::draw_tab_glyph(f, (x0 + cx) / 2, (y0 + cy) / 2, size, ui.tab_kind, ColorTok::RulerMarker);
    if (x1 - cx >= 10) f.hit_area({cx, y0, x1, cy}, WidgetId{wid::RulerH{}});
    if (y1 - cy >= 10) f.hit_area({x0, cy, cx, y1}, WidgetId{wid::RulerV{}});
  }
  // With no ruler model, only the empty ruler bodies, the corner glyph and the hit areas remain.
  if (!ui.ruler) return;
  RectPx hb{x0, y0, x1, cy}, vb{x0, cy, cx, y1};
  using namespace ruler::item;
  using kivo_ui::frame::ids::HandleKind;
  // Tick lengths for size 0, 1 and 2. Larger sizes are treated as 2, and every tick is clamped to
  // the ruler's thickness.
  const float tick_len[3] = {4, 7, 12};
  // Every handle's hit area is widened to at least 10 px along its ruler, centered on the marker
  // and clamped to the ruler's span. For example, a 4 px marker centered at x = 100 gets a hit
  // span of 95..105. The marker itself is drawn at its own rectangle.
  auto handle_hit = [&](RectPx r, const kivo_ui::frame::ids::Handle& h, bool vertical) {
    RectPx hit = r;
    if (vertical) {
      float c = (r.y0 + r.y1) / 2, half = std::max(r.height() / 2, 5.0f);
      hit.y0 = std::max(c - half, cy);
      hit.y1 = std::min(c + half, y1);
    } else {
      float c = (r.x0 + r.x1) / 2, half = std::max(r.width() / 2, 5.0f);
      hit.x0 = std::max(c - half, x0);
      hit.x1 = std::min(c + half, x1);
    }
    if (!hit.is_empty()) f.hit_area(hit, WidgetId{wid::RulerHandle{h}});
    f.rect(r, ColorTok::RulerMarker, 1);
  };
  std::optional<RectPx> dragged;
  // Items are drawn in the order the ruler model returns them, so later bands and markers paint
  // over earlier ticks.
  for (const auto& it : ruler::items(*ui.ruler, hb, vb, ui.lang)) {
    if (const auto* k = std::get_if<Tick>(&it)) {
      float len = std::min(tick_len[std::min<std::uint8_t>(k->size, 2)], hb.height());
      // Horizontal ticks are 1 px wide, centered on x, and rise from the ruler's bottom edge; a
      // number, when present, is drawn 2 px right of the tick and 2 px above the bottom.
      f.rect({k->x - 0.5f, hb.y1 - len, k->x + 0.5f, hb.y1}, ColorTok::RulerTick, 0);
      if (k->number)
        f.push(kivo_ui::frame::draw::Text{*k->number, k->x + 2, hb.y1 - 2, TextSize::LabelSmall, ColorTok::RulerLabel});
    } else if (const auto* v = std::get_if<VTick>(&it)) {
      float len = std::min(tick_len[std::min<std::uint8_t>(v->size, 2)], vb.width());
      // Vertical ticks grow rightward from the left edge of the vertical ruler.
      f.rect({x0, v->y - 0.5f, x0 + len, v->y + 0.5f}, ColorTok::RulerTick, 0);
    } else if (const auto* b = std::get_if<Band>(&it)) {
      f.rect(b->rect, b->margin ? ColorTok::RulerBand : ColorTok::RulerBody, 0);
    } else if (const auto* vb2 = std::get_if<VBand>(&it)) {
      f.rect(vb2->rect, vb2->margin ? ColorTok::RulerBand : ColorTok::RulerBody, 0);
    } else if (const auto* mk = std::get_if<Marker>(&it)) {
      auto k2 = mk->handle.kind;
      // Top and bottom margin handles and row handles sit on the vertical ruler, so their hit
      // areas are widened vertically; all other markers are widened horizontally.
      handle_hit(mk->rect, mk->handle, k2 == HandleKind::MarginT || k2 == HandleKind::MarginB || k2 == HandleKind::Row);
      // Keeps the rectangle of the handle being dragged; if several items match, the last one
      // wins.
      if (ui.ruler_drag && ui.ruler_drag->handle == mk->handle) dragged = mk->rect;
    } else if (const auto* cb = std::get_if<ColBox>(&it)) {
      kivo_ui::frame::ids::Handle h{HandleKind::Col, static_cast<std::size_t>(cb->id)};
      handle_hit(cb->rect, h, false);
      if (ui.ruler_drag && ui.ruler_drag->handle == h) dragged = cb->rect;
    } else if (const auto* rb = std::get_if<RowBox>(&it)) {
      kivo_ui::frame::ids::Handle h{HandleKind::Row, static_cast<std::size_t>(rb->id)};
      handle_hit(rb->rect, h, true);
      if (ui.ruler_drag && ui.ruler_drag->handle == h) dragged = rb->rect;
    } else if (const auto* tm = std::get_if<TabMark>(&it)) {
      // Tab marks use a fixed 10 px wide hit box from y0 + 7 to y0 + 14, clamped to the ruler.
      // Their glyph is size 7 at y0 + 10.5. These numbers are not scaled with px().
      RectPx hit{std::max(tm->x - 5, x0), y0 + 7, std::min(tm->x + 5, x1), y0 + 14};
      if (!hit.is_empty()) f.hit_area(hit, WidgetId{wid::RulerHandle{{HandleKind::Tab, tm->index}}});
      ruler::draw_tab_glyph(f, tm->x, y0 + 10.5f, 7, tm->kind, ColorTok::RulerMarker);
    }
  }
  // The drag highlight and value tooltip appear only when the dragged handle was found among this
  // frame's items. The tooltip is anchored 6 px below and right of the handle, and the window
  // rectangle is passed to the tooltip as well.
  if (ui.ruler_drag && dragged) {
    std::string text = ruler::drag_display_text(ui.ruler_drag->handle, ui.ruler_drag->value, *ui.ruler, ui.lang);
    f.state_layer(*dragged, ColorTok::RulerMarker, kivo_ui::theme::scale::State::Dragged, 1);
    ruler::draw_drag_tooltip(f, dragged->x1 + 6, dragged->y1 + 6, text, m, f.window);
  }
}

// Legacy bars reserve a strip of width b on the right and at the bottom, each on its own. Overlay
// bars reserve nothing. The document scroll viewport is registered after any strips are removed,
// so it covers only the pages.
void place_scrollbars(Frame& f, RectPx& area, const UiState& ui, const TextMeasure& m) {
  using kivo_ui::scrollbar::ScrollerStyle;
  using kivo_ui::frame::ScrollId;
  using kivo_ui::frame::scroll::ScrollKind;
  using kivo_ui::frame::Orient;
  bool legacy = ui.scroller == ScrollerStyle::Legacy;
  float b = band::scrollbar(m);
  // A strip is only reserved, and its track only drawn, where the viewport is
  // more than three bar widths across.
  bool right = false, bottom = false;
  if (legacy) {
    // A side gets a strip only when the area is more than three bar widths across on that axis.
    // Example: with b = 10, an area 25 px wide gets no right bar.
    if (3 * b < area.width()) {
      area.x1 -= b;
      right = true;
    }
    if (3 * b < area.height()) {
      area.y1 -= b;
      bottom = true;
    }
  }
  auto metrics = kivo_ui::scrollbar::ScrollMetrics::from_measure(m);
  kivo_ui::scrollbar::Tracks tracks;
  if (valid(area) && legacy) {
    tracks = kivo_ui::scrollbar::tracks(area, ScrollerStyle::Legacy, metrics);
    // The tracks helper can return both tracks; the ones whose strip was not reserved are dropped
    // here.
    if (!right) tracks.vertical.reset();
    if (!bottom) tracks.horizontal.reset();
    if (tracks.vertical) f.rect(*tracks.vertical, ColorTok::SurfaceBackground, 0);
    if (tracks.horizontal) f.rect(*tracks.horizontal, ColorTok::SurfaceBackground, 0);
    // The corner square sits just beyond the shrunk area at its bottom-right, where the two strips
    // meet.
    RectPx corner{area.x1, area.y1, area.x1 + b, area.y1 + b};
    if (right && bottom && valid(corner)) f.rect(corner, ColorTok::SurfaceBackground, 0);
  }
  // Without document scroll info, legacy tracks are still painted, but no scroll records or thumbs
  // are added.
  if (!ui.doc_scroll) return;
  auto [ch, cw, sx, sy] = *ui.doc_scroll;
  ScrollId id = ScrollId::of(ScrollKind::Document);
  f.set_scroll_viewport(id, area);
  f.set_scroll_content_h(id, ch);
  f.set_scroll_content_w(id, cw);
  if (!legacy) {
    if (!ui.overlay_bars_shown || !valid(area)) return;
    // Overlay thumbs are drawn only while the overlay bars are shown; begin_overlay sends the
    // thumbs into the overlay part of the frame.
    f.begin_overlay();
    tracks = kivo_ui::scrollbar::tracks(area, ScrollerStyle::Overlay, metrics);
  }
  // Draws a thumb only when the content is larger than the viewport and every value is finite. The
  // length is track × viewport / content, at least 18 px and at most the track. The position is
  // offset / (content − viewport) of the free travel, clamped to 0..1. Example: track 300,
  // viewport 300, content 900, offset 300 gives length 100, travel 200, fraction 0.5, so the thumb
  // starts 100 px down.
  auto thumb = [&](std::optional<RectPx> track, Orient o, float v, float c, float off) {
    if (!track) return;
    bool vert = o == Orient::Vertical;
    float t = vert ? track->height() : track->width();
    if (!std::isfinite(v) || !std::isfinite(c) || !std::isfinite(t) || !(0 < v && v < c) || !(t > 0)) return;
    float len = std::min(std::max(m.px(18), t * v / c), t);
    float travel = std::max(t - len, 0.0f);
    float frac = std::isfinite(off) ? std::clamp(off / (c - v), 0.0f, 1.0f) : 0.0f;
    RectPx r = *track;
    if (vert) {
      r.y0 = track->y0 + travel * frac;
      r.y1 = r.y0 + len;
    } else {
      r.x0 = track->x0 + travel * frac;
      r.x1 = r.x0 + len;
    }
    // The corner radius is half the thumb's smaller side, which rounds the ends fully. The thumb
    // rectangle is then recorded for the document scroll id.
    f.rect(r, ColorTok::Border, std::min(r.width(), r.height()) / 2);
    f.set_scroll_thumb(id, o, r);
  };
  thumb(tracks.vertical, Orient::Vertical, area.height(), ch, sy);
  thumb(tracks.horizontal, Orient::Horizontal, area.width(), cw, sx);
}

namespace {

// One row of a start-screen table: the main area with its three columns and,
// while the row is hovered or its menu is open, the action button at its end.
void table_row(Frame& f, RectPx row, const WidgetId& id, const state::HomeRow& r, IconId action_icon,
               std::optional<WidgetId> action, const UiState& ui, const TextMeasure& m) {
  // The action button is a square of the row height, or of the width if the row is narrower, at
  // the row's right end; the main area stops at its left edge.
  RectPx main = row;
  std::optional<RectPx> button;
  if (action) {
    float side = std::min(row.height(), row.width());
    button = RectPx{row.x1 - side, row.y0, row.x1, row.y1};
    main.x1 = button->x0;
  }
  if (hovered(ui, id)) f.rect(main, ColorTok::ElementHover, m.px(8));
  f.hit_area(main, id);
  float w = main.width();
  // The columns take 7/12, 3/12 and 2/12 of the main width. Example with w = 600: name 350 px,
  // modified 150 px, size 100 px.
  RectPx name{main.x0, main.y0, main.x0 + w * 7 / 12, main.y1};
  RectPx modified{name.x1, main.y0, main.x0 + w * 10 / 12, main.y1};
  RectPx size{modified.x1, main.y0, main.x1, main.y1};
  RectPx nc{name.x0 + m.px(12), name.y0, std::max(name.x0 + m.px(12), name.x1 - m.px(12)), name.y1};
  float icon_side = std::min(nc.height(), nc.width());
  // The file icon cell is a square of the name column's smaller side, centered vertically.
  RectPx icon_cell{nc.x0, nc.y0 + (nc.height() - icon_side) / 2, nc.x0 + icon_side, nc.y0 + (nc.height() + icon_side) / 2};
  float is = 0.65f * icon_side;
  float cx = (icon_cell.x0 + icon_cell.x1) / 2, cy = (icon_cell.y0 + icon_cell.y1) / 2;
  // Missing files get a muted icon and a muted name.
  f.icon({cx - is / 2, cy - is / 2, cx + is / 2, cy + is / 2}, IconId::Document, r.missing ? ColorTok::TextMuted : ColorTok::Accent);
  // The pin badge is 55 % of the icon cell and moves up and left by 15 % of its own size, clamped
  // so it stays inside the row's top-left corner. The pin glyph fills 65 % of the badge.
  if (r.pinned) {
    float k = 0.55f * icon_side;
    float bx = std::max(icon_cell.x0 - 0.15f * k, row.x0), by = std::max(icon_cell.y0 - 0.15f * k, row.y0);
    float ps = 0.65f * k;
    f.icon({bx + (k - ps) / 2, by + (k - ps) / 2, bx + (k + ps) / 2, by + (k + ps) / 2}, IconId::Pin, ColorTok::Accent);
  }
  float tx = icon_cell.x1 + m.px(8);
  // The name is drawn only when there is room right of the icon, and it is elided to the column.
  if (tx < nc.x1)
    Label{r.name, r.missing ? ColorTok::TextMuted : ColorTok::Text, TextSize::BodyMedium}.draw_elided(
        f, {tx, nc.y0, nc.x1, nc.y1}, texts(ui).ui.ellipsis, m);
  auto cell = [&](RectPx c, std::string_view text, bool right) {
    RectPx in{c.x0 + m.px(12), c.y0, c.x1 - m.px(12), c.y1};
    if (text.empty() || !valid(in)) return;
    float x = in.x0;
    // The size column is right-aligned, and falls back to the left edge when the text is wider
    // than the column.
    if (right) x = std::max(in.x0, in.x1 - m.measure_px(text, TextSize::LabelSmall));
    Label{text, ColorTok::TextMuted, TextSize::LabelSmall}.draw_at_x(f, in, x, m);
  };
  cell(modified, r.modified, false);
  cell(size, r.size, true);
  // The button is drawn only when the caller passes an action, which lets each list decide when
  // the action shows.
  if (button) {
    if (hovered(ui, *action)) f.rect(*button, ColorTok::ElementHover, m.px(8));
    f.hit_area(*button, *action);
    float bs = 0.65f * std::min(button->width(), button->height());
    float bx = (button->x0 + button->x1) / 2, by = (button->y0 + button->y1) / 2;
    f.icon({bx - bs / 2, by - bs / 2, bx + bs / 2, by + bs / 2}, action_icon, ColorTok::TextMuted);
  }
}

// The rows of one list in `rows` (first row `top`), with dotted rules between
// them and the thin scroll thumb at the right.
template <class RowFn>
void list_rows(Frame& f, RectPx rows, float content_x0, float content_x1, std::size_t n, std::size_t top,
               const TextMeasure& m, RowFn row_fn) {
  // Each row is 20 px plus one body line high, with a 1 px rule between rows. v is how many rows
  // fit, (height + g) / (R + g), with a small tolerance for float error. Example: a height of
  // exactly 3R + 2g gives v = 3.
  float R = m.px(20) + line_h(TextSize::BodyMedium, m), g = m.px(1);
  float hr = rows.height();
  std::size_t v = 0;
  if (std::isfinite(hr) && std::isfinite(R) && hr >= R) v = static_cast<std::size_t>(std::floor((hr + g + 0.001f) / (R + g)));
  // `first` is clamped so the last screen stays full. Example: n = 10, v = 4, top = 8 gives first
  // = 6 and shows rows 6..9.
  std::size_t first = std::min(n > v ? n - v : 0, top);
  std::size_t last = std::min(first + v, n);
  // Nothing is drawn for an empty range. Indices above 65535 are not drawn, since the callers
  // narrow row indices to 16 bits.
  if (first >= last || first > 65535) return;
  float y = rows.y0;
  for (std::size_t j = first; j < last && j <= 65535; ++j) {
    float need = (j == first ? 0 : g) + R;
    // Stops before a row that would overflow the bottom by more than 0.01 px.
    if (y + need > rows.y1 + 0.01f) break;
    if (j != first) {
      f.dotted_rule({content_x0, y, content_x1, y + g}, ColorTok::BorderSubtle);
      y += g;
    }
    row_fn(j, y, R);
    y += R;
  }
  float t = m.px(3);
  // The 3 px thumb appears only when some rows, but not all of them, are visible.
  if (v == 0 || v >= n || !valid(rows) || !(t > 0) || !(t < rows.width())) return;
  float H = rows.height();
  // The thumb length is v/n of the height, at least four thumb widths, and at most the height. Its
  // top follows first/n and is clamped so the thumb ends at the bottom edge. Example: H = 400, n =
  // 20, v = 5, first = 10 gives length 100 and a top at y0 + 200.
  float len = std::min(H, std::max(4 * t, v * H / n));
  float thumb_top = std::min(rows.y0 + first * H / n, rows.y1 - len);
  f.rect({rows.x1 - t, thumb_top, rows.x1, thumb_top + len}, ColorTok::Border, t / 2);
}

}  // namespace

void place_home(Frame& f, RectPx area, const UiState& ui, const TextMeasure& m) {
  if (!valid(area)) return;
  using kivo_ui::frame::ids::NavItem;
  const auto& t = texts(ui);
  // Navigation column at the left, the page of the selected item beside it.
  float nav_w = std::min(m.px(220), area.width() / 3);
  RectPx nav{area.x0, area.y0, area.x0 + nav_w, area.y1};
  f.rect(nav, ColorTok::SurfaceBackground, 0);
  struct NavRow {
    NavItem item;
    const std::string* label;
  };
  const NavRow rows[] = {{NavItem::Home, &t.home.nav_home},
                         {NavItem::New, &t.home.nav_new},
                         {NavItem::Open, &t.home.nav_open},
                         {NavItem::Prefs, &t.home.nav_prefs}};
  // Navigation rows are at least 36 px high, and the loop stops at the first row that no longer
  // fits. The Home item is always drawn in the On style on this screen.
  float rh = std::max(line_h(TextSize::LabelLarge, m), m.px(36));
  float y = nav.y0 + m.px(12);
  for (const NavRow& r : rows) {
    if (y + rh > nav.y1) break;
    RectPx rr{nav.x0 + m.px(8), y, nav.x1 - m.px(8), y + rh};
    if (!valid(rr)) break;
    WidgetId id{wid::Nav{r.item}};
    Button b{.id = id, .content = std::string_view(*r.label)};
    b.hovered = hovered(ui, id);
    b.centered = false;
    b.insets = std::pair{m.px(12), m.px(12)};
    b.style = r.item == NavItem::Home ? kivo_ui::widget::ButtonStyle::On : kivo_ui::widget::ButtonStyle::Flat;
    b.draw(f, rr, m);
    y += rh + m.px(4);
  }
  // The page is inset 32 px on both sides, 24 px at the top and 16 px at the bottom. It needs room
  // for more than the title line, or nothing is drawn below it.
  RectPx page{nav.x1 + m.px(32), area.y0 + m.px(24), area.x1 - m.px(32), area.y1 - m.px(16)};
  if (!valid(page)) return;
  float th = line_h(TextSize::TitleLarge, m);
  if (!(th < page.height())) return;
  Label{t.app.app_name, ColorTok::Text, TextSize::TitleLarge}.draw(f, {page.x0, page.y0, page.x1, page.y0 + th}, m);

  // The two tables share the height below the title.
  const float R = m.px(20) + line_h(TextSize::BodyMedium, m), g = m.px(1);
  // A section header is 24 px of space, a small title line, and 8 px below it.
  const float Hd = m.px(24) + line_h(TextSize::TitleSmall, m) + m.px(8);
  const float desc = line_h(TextSize::LabelSmall, m);
  std::size_t n_rec = ui.home_recovered ? ui.home_recovered->size() : 0;
  std::size_t n_rct = ui.home_recent ? ui.home_recent->size() : 0;
  auto rows_h = [&](std::size_t n) { return n == 0 ? 0.0f : n * R + (n - 1) * g; };
  // The drafts section is absent (height 0) when nothing was recovered, and it adds a description
  // line. The recent section always keeps its header plus one row-high line (column headers or the
  // empty message), plus a rule when it has rows.
  auto drafts_h = [&](std::size_t n) { return n_rec == 0 ? 0.0f : Hd + desc + rows_h(n); };
  auto recent_h = [&](std::size_t n) { return Hd + R + (n_rct > 0 ? g : 0) + rows_h(n); };
  float top = page.y0 + th;
  float A = std::max(0.0f, page.y1 - top);
  float want_d = drafts_h(n_rec), want_r = recent_h(n_rct);
  // The minimum height of each section shows at most two of its rows.
  float min_d = drafts_h(std::min<std::size_t>(n_rec, 2)), min_r = recent_h(std::min<std::size_t>(n_rct, 2));
  float hd, hr;
  // When both sections fit whole, each gets its full height. Otherwise, if both minimums fit, each
  // gets its minimum plus a share of the leftover in proportion to the extra it wants. Example: A
  // = 500, want/min of 300/150 and 400/200 leave 150 to split 150:200, giving about 214.3 and
  // 285.7. In the last case, recent gets its minimum first and drafts gets what is left.
  if (want_d + want_r <= A) {
    hd = want_d;
    hr = want_r;
  } else if (min_d + min_r <= A) {
    float extra_d = want_d - min_d, extra_r = want_r - min_r, rest = A - min_d - min_r;
    float sum = extra_d + extra_r;
    hd = min_d + (sum > 0 ? rest * extra_d / sum : 0);
    hr = min_r + (sum > 0 ? rest * extra_r / sum : 0);
  } else {
    hr = std::min(A, min_r);
    hd = std::min(min_d, A - hr);
  }
  using kivo_ui::frame::ScrollId;
  using kivo_ui::frame::scroll::HomeList;
  float cx0 = page.x0, cx1 = page.x1;
  // The drafts section is drawn only at its minimum height or more. top still moves down by hd, so
  // the recent section starts below that space either way.
  if (n_rec > 0 && hd > 0 && hd >= min_d - 0.01f) {
    RectPx sec{cx0, top, cx1, top + hd};
    // The scroll viewport covers the whole drafts section, including its header.
    f.set_scroll_viewport(ScrollId::home(HomeList::Recovered), sec);
    float ty = sec.y0 + m.px(24);
    float tsh = line_h(TextSize::TitleSmall, m);
    Label{t.home.recovered, ColorTok::Text, TextSize::TitleSmall}.draw(f, {cx0, ty, cx1, ty + tsh}, m);
    float dy = ty + tsh + m.px(8);
    Label{t.home.recovered_desc, ColorTok::TextMuted, TextSize::LabelSmall}.draw(
        f, {cx0 + m.px(12), dy, cx1 - m.px(12), dy + desc}, m);
    RectPx rows_area{cx0, dy + desc, cx1, sec.y1};
    list_rows(f, rows_area, cx0, cx1, n_rec, ui.home_recovered_top, m, [&](std::size_t j, float y0, float h) {
      auto idx = static_cast<std::uint16_t>(j);
      WidgetId id{wid::Recovered{idx}};
      WidgetId del{wid::RecoveredDelete{idx}};
      std::optional<WidgetId> action;
      // The delete button appears only while the row or its button is hovered.
      if (hovered(ui, id) || hovered(ui, del)) action = del;
      table_row(f, {cx0, y0, cx1, y0 + h}, id, (*ui.home_recovered)[j], IconId::Delete, action, ui, m);
    });
  }
  top += hd;
  // The recent section needs at least a header and one row.
  if (!(hr > 0) || hr < Hd + R - 0.01f) return;
  RectPx sec{cx0, top, cx1, top + hr};
  float ty = sec.y0 + m.px(24);
  float tsh = line_h(TextSize::TitleSmall, m);
  Label{t.home.recent, ColorTok::Text, TextSize::TitleSmall}.draw(f, {cx0, ty, cx1, ty + tsh}, m);
  float hy = ty + tsh + m.px(8);
  // With no recent files, a message takes the place of the column headers and no scroll viewport
  // is registered.
  if (n_rct == 0) {
    Label{t.home.no_recent, ColorTok::TextMuted, TextSize::BodyMedium}.draw_at_x(f, {cx0, hy, cx1, hy + R},
                                                                                cx0 + m.px(12), m);
    return;
  }
  f.set_scroll_viewport(ScrollId::home(HomeList::Recent), sec);
  // The recent table is at most 760 px wide. Headers, the header rule and the rows all use the
  // same width, so the columns line up.
  float T = std::min(cx1 - cx0, m.px(760));
  auto header = [&](float x0, float x1, std::string_view text, bool right) {
    RectPx in{x0 + m.px(12), hy, x1 - m.px(12), hy + R};
    if (!valid(in)) return;
    float x = right ? std::max(in.x0, in.x1 - m.measure_px(text, TextSize::LabelSmall)) : in.x0;
    Label{text, ColorTok::TextMuted, TextSize::LabelSmall}.draw_at_x(f, in, x, m);
  };
  header(cx0, cx0 + T * 7 / 12, t.home.col_name, false);
  header(cx0 + T * 7 / 12, cx0 + T * 10 / 12, t.home.col_modified, false);
  header(cx0 + T * 10 / 12, cx0 + T, t.home.col_size, true);
  float ly = hy + R;
  // The rule under the headers is clipped to the section's bottom.
  f.rect({cx0, ly, cx0 + T, std::min(ly + m.px(1), sec.y1)}, ColorTok::BorderSubtle, 0);
  RectPx rows_area{cx0, ly + m.px(1), cx1, sec.y1};
  list_rows(f, rows_area, cx0, cx1, n_rct, ui.home_recent_top, m, [&](std::size_t j, float y0, float h) {
    auto idx = static_cast<std::uint16_t>(j);
    WidgetId id{wid::Recent{idx}};
    WidgetId menu_id{wid::RecentMenuIcon{idx}};
    std::optional<WidgetId> action;
    // The menu button also stays while this row's menu is open, even after the pointer leaves the
    // row.
    if (hovered(ui, id) || hovered(ui, menu_id) || ui.recent_menu_open == j) action = menu_id;
    table_row(f, {cx0, y0, cx0 + T, y0 + h}, id, (*ui.home_recent)[j], IconId::MoreVertical, action, ui, m);
  });
}

}  // namespace viewer::ui::chrome::detail
