/*
 * Draws the chart inspector: a pane cut off the right of the caller's rectangle, with a grip, a
 * header with a title and a close button, then two tabs, and either a placeholder or the setup
 * rows. The row helpers all cut from the top of one shared body rectangle and return false when
 * their row does not fit. place stops at the first false, so rows below the pane's bottom are
 * simply absent. Widgets get Inspector ids with an index: fields 0 for the data range, 1 for the x
 * range and 2 upward for the series; checks 0 for aggregate, 1 for the header row and 2 for the
 * label column.
 */
#include "viewer_sheet_chrome/chart_panel.h"

#include <algorithm>
#include <string>

#include <unicode/unistr.h>

#include "kivo_ui/choice.h"
#include "kivo_ui/widget.h"
#include "viewer_i18n/sheet.h"
#include "viewer_sheet_chrome/toolbar.h"

namespace viewer::ui::sheet::chart_panel {

namespace {

using kivo_ui::frame::ColorTok;
using kivo_ui::frame::IconId;
using kivo_ui::frame::ids::InspectorPart;
using kivo_ui::frame::ids::InspectorPartKind;
using kivo_ui::measure::TextSize;
namespace wid = kivo_ui::frame::ids::wid;

// An inspector widget id from a part kind and a small index, 0 by default.
WidgetId inspector(InspectorPartKind kind, std::uint8_t value = 0) { return wid::Inspector{InspectorPart{kind, value}}; }

bool hovered_is(const Context& ctx, const WidgetId& id) { return ctx.hovered && *ctx.hovered == id; }

// Upper-cases the UTF-8 text through ICU in the default locale, so non-ASCII letters are converted
// too.
std::string upper(std::string_view text) {
  std::string out;
  icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())))
      .toUpper()
      .toUTF8String(out);
  return out;
}

/// Cuts a row of height h when `body` is valid and taller than h.
std::optional<RectPx> row(RectPx& body, float h) {
  // The body must be strictly taller than h: a 28 px body gives no 28 px row. The negated
  // comparison also rejects a NaN height.
  if (!body.is_finite() || body.is_empty() || !(h < body.height())) return std::nullopt;
  return body.cut_top(h);
}

// Moves the top down, but never past the bottom, so a gap can empty the body without inverting it.
void gap(RectPx& body, float h) { body.y0 = std::min(body.y1, body.y0 + h); }

// A 12 px gap, then a 1 px rule; false when the rule does not fit.
bool divider(Frame& frame, RectPx& body, const TextMeasure& m) {
  gap(body, m.px(12));
  const auto line = row(body, m.px(1));
  if (!line) return false;
  frame.rect(*line, ColorTok::BorderSubtle, 0);
  return true;
}

}  // namespace

bool group_title(Frame& frame, RectPx& body, std::string_view title, const TextMeasure& m) {
  // 10 px above, a 252/15 px line and 4 px below; the text is inset by 14 px at each side.
  const auto r = row(body, m.px(10) + m.px(252.0f / 15.0f) + m.px(4));
  if (!r) return false;
  const std::string text = upper(title);
  const RectPx inner{r->x0 + m.px(14), r->y0 + m.px(10), r->x1 - m.px(14), r->y1 - m.px(4)};
  kivo_ui::widget::Label{text, ColorTok::TextMuted, TextSize::LabelSmall}.draw_elided(frame, inner, "…", m);
  return true;
}

bool field(Frame& frame, RectPx& body, const Context& ctx, std::uint8_t index, std::string_view text) {
  const auto& m = ctx.measure;
  const auto r = row(body, m.px(28));
  if (!r) return false;
  const RectPx f{r->x0 + m.px(14), r->y0, r->x1 - m.px(14), r->y1};
  // The row is used up and counts as placed even when the 14 px insets leave no box to draw.
  if (f.is_empty()) return true;
  frame.rect(f, ColorTok::WindowBackground, m.px(8));
  frame.border(f, ColorTok::Border, m.px(1), m.px(8));
  kivo_ui::widget::Button b;
  b.id = inspector(InspectorPartKind::Field, index);
  // An empty-content button over the drawn box gives the field its hit area and hover highlight.
  b.content = std::string_view();
  b.radius = m.px(8);
  b.hovered = hovered_is(ctx, b.id);
  b.draw(frame, f, m);
  const RectPx t{f.x0 + m.px(8), f.y0, f.x1 - m.px(8), f.y1};
  if (!t.is_empty()) kivo_ui::widget::Label{text, ColorTok::Text, TextSize::BodyMedium}.draw_elided(frame, t, "…", m);
  return true;
}

bool checkbox(Frame& frame, RectPx& body, const Context& ctx, std::uint8_t index, std::string_view label, bool state) {
  const auto& m = ctx.measure;
  const auto r = row(body, m.px(24));
  if (!r) return false;
  kivo_ui::choice::Checkbox c;
  c.id = inspector(InspectorPartKind::Check, index);
  c.label = label;
  c.hovered = hovered_is(ctx, c.id);
  c.state = state ? kivo_ui::choice::CheckState::On : kivo_ui::choice::CheckState::Off;
  c.draw(frame, RectPx{r->x0 + m.px(14), r->y0, r->x1 - m.px(14), r->y1}, m);
  return true;
}

bool add_series(Frame& frame, RectPx& body, const Context& ctx) {
  const auto& m = ctx.measure;
  const auto r = row(body, m.px(28));
  if (!r) return false;
  const std::string& text = ctx.texts.sheet.chart_add_series;
  const RectPx inner{r->x0 + m.px(14), r->y0, r->x1 - m.px(14), r->y1};
  // The label plus 8 px on each side, capped at the inner width and never negative.
  const float w = std::min(m.measure_px(text, TextSize::LabelLarge) + 2 * m.px(8), std::max(inner.width(), 0.0f));
  kivo_ui::widget::Button b;
  b.id = inspector(InspectorPartKind::AddSeries);
  b.content = std::string_view(text);
  b.fg = ColorTok::Accent;
  b.centered = false;
  b.insets = std::pair{m.px(8), m.px(8)};
  b.hovered = hovered_is(ctx, b.id);
  b.draw(frame, RectPx{inner.x0, inner.y0, inner.x0 + w, inner.y1}, m);
  return true;
}

bool swatches(Frame& frame, RectPx& body, const Context& ctx, std::uint8_t selected) {
  const auto& m = ctx.measure;
  const float side = m.px(22), margin = m.px(3);
  // A 22 px swatch with 3 px above and below; the margin leaves room for the selection ring.
  const auto r = row(body, side + 2 * margin);
  if (!r) return false;
  const auto& list = i18n::sheet::chart_swatches();
  float x = r->x0 + m.px(14);
  for (std::size_t i = 0; i < list.size(); ++i) {
    const RectPx sw{x, r->y0 + margin, x + side, r->y0 + margin + side};
    // Stops at the first swatch that passes the right inset, with 0.5 px of slack.
    if (sw.x1 > r->x1 - m.px(14) + 0.5f) break;
    const WidgetId id = inspector(InspectorPartKind::Swatch, static_cast<std::uint8_t>(i));
    kivo_ui::widget::Button b;
    b.id = id;
    b.content = std::string_view();
    b.radius = m.px(4);
    b.tooltip = list[i].tooltip;
    // The button registers the hit area and tooltip, and the swatch is then drawn over it with its
    // hover state.
    b.draw(frame, sw, m);
    frame.swatch(sw, list[i].hex, false, hovered_is(ctx, id), m);
    // The ring lies one margin outside the swatch; a `selected` value past the list draws none.
    if (i == selected)
      frame.border(RectPx{sw.x0 - margin, sw.y0 - margin, sw.x1 + margin, sw.y1 + margin}, ColorTok::Accent, m.px(2),
                   m.px(4) + margin);
    x = sw.x1 + m.px(8);
  }
  return true;
}

void place(Frame& frame, RectPx& r, const std::optional<ChartFrame>& chart, std::uint32_t inspector_width, bool open,
           std::uint8_t tab, const Context& ctx) {
  const auto& m = ctx.measure;
  if (!open || !r.is_finite() || r.is_empty()) return;
  // The width in logical px is scaled, then capped at `r`: 320 at scale 1.5 is 480, so in a 400 px
  // wide `r` it becomes 400.
  const float w = std::min(m.px(static_cast<float>(inspector_width)), r.width());
  if (!(w > 0)) return;
  const RectPx pane{r.x1 - w, r.y0, r.x1, r.y1};
  // `r` keeps what is left of the pane, for the caller to lay out.
  r.x1 = pane.x0;
  frame.rect(pane, ColorTok::PanelBackground, 0);
  // The resize grip along the left edge.
  const RectPx grip{pane.x0, pane.y0, std::min(pane.x1, pane.x0 + m.px(6)), pane.y1};
  frame.rect(RectPx{grip.x0, grip.y0, grip.x0 + m.px(1), grip.y1}, ColorTok::BorderSubtle, 0);
  RectPx body{grip.x1, pane.y0, pane.x1, pane.y1};
  const float header_h = m.px(40);
  // The header needs more than 40 px; otherwise the pane stays an empty background.
  if (!(body.height() > header_h)) return;
  const RectPx header = body.cut_top(header_h);
  frame.rect(RectPx{header.x0, header.y1 - m.px(1), header.x1, header.y1}, ColorTok::BorderSubtle, 0);
  // The close button is a square: the header without its bottom rule and 6 px of padding above and
  // below, so 27 px at scale 1.
  const float side = header_h - m.px(1) - 2 * m.px(6);
  const float cy = (header.y0 + header.y1 - m.px(1)) / 2;
  const RectPx close{header.x1 - m.px(8) - side, cy - side / 2, header.x1 - m.px(8), cy + side / 2};
  kivo_ui::widget::Button cb;
  cb.id = inspector(InspectorPartKind::Close);
  cb.content = IconId::Close;
  cb.tooltip = &i18n::sheet::tt_inspector_close;
  cb.hovered = hovered_is(ctx, cb.id);
  cb.draw(frame, close, m);
  kivo_ui::widget::Label{ctx.texts.sheet.chart_object, ColorTok::Text, TextSize::LabelLarge}.draw_elided(
      frame, RectPx{header.x0 + m.px(14), header.y0, close.x0 - m.px(8), header.y1 - m.px(1)}, "…", m);

  // Tabs.
  if (const auto tabs = row(body, m.px(36))) {
    const std::string* labels[] = {&ctx.texts.sheet.inspector_tab_setup, &ctx.texts.sheet.inspector_tab_customize};
    float x = tabs->x0 + m.px(14);
    for (std::uint8_t i = 0; i < 2; ++i) {
      const float tw = m.measure_px(*labels[i], TextSize::LabelLarge) + 2 * m.px(10);
      // A tab is clipped to the row's right edge, and a tab that would start past it ends the
      // loop.
      const RectPx t{x, tabs->y0 + m.px(4), std::min(x + tw, tabs->x1), tabs->y1 - m.px(4)};
      if (t.is_empty()) break;
      kivo_ui::widget::Button b;
      b.id = inspector(InspectorPartKind::Tab, i);
      b.content = std::string_view(*labels[i]);
      b.style = i == tab ? kivo_ui::widget::ButtonStyle::On : kivo_ui::widget::ButtonStyle::Flat;
      b.hovered = hovered_is(ctx, b.id);
      b.draw(frame, t, m);
      x = t.x1 + m.px(4);
    }
  } else {
    return;
  }
  // Tab 1 shows only the placeholder; any other value draws the setup rows.
  if (tab == 1) {
    if (const auto band = row(body, m.px(252.0f / 15.0f) + 2 * m.px(10)))
      kivo_ui::widget::Label{ctx.texts.sidebar.coming_soon, ColorTok::TextMuted, TextSize::LabelSmall}.draw_centered(
          frame, *band, m);
    return;
  }
  const auto& s = ctx.texts.sheet;
  const ChartFrame empty;
  // With no chart, the rows show a default ChartFrame's values.
  const ChartFrame& c = chart ? *chart : empty;
  if (!group_title(frame, body, s.chart_group_type, m)) return;
  const auto combo = row(body, m.px(28));
  if (!combo) return;
  const WidgetId type_id = inspector(InspectorPartKind::TypeCombo);
  toolbar::combo_box(frame, RectPx{combo->x0 + m.px(14), combo->y0, combo->x1 - m.px(14), combo->y1}, type_id,
                     s.chart_type_column, hovered_is(ctx, type_id), true, ctx.texts.ui.ellipsis, m);
  gap(body, m.px(8));
  const auto caption = row(body, m.px(252.0f / 15.0f));
  if (!caption) return;
  kivo_ui::widget::Label{s.chart_data_range, ColorTok::TextMuted, TextSize::LabelSmall}.draw_at_x(
      frame, *caption, caption->x0 + m.px(14), m);
  gap(body, m.px(4));
  if (!field(frame, body, ctx, 0, c.data_range) || !divider(frame, body, m)) return;
  if (!group_title(frame, body, s.chart_group_x_axis, m) || !field(frame, body, ctx, 1, c.x_range)) return;
  gap(body, m.px(8));
  if (!checkbox(frame, body, ctx, 0, s.chart_aggregate, c.aggregate) || !divider(frame, body, m)) return;
  if (!group_title(frame, body, s.chart_group_series, m)) return;
  // Series fields follow indices 0 and 1, and the bound keeps 2 + i within the uint8 index.
  for (std::size_t i = 0; i < c.series.size() && i + 2 <= 255; ++i) {
    if (!field(frame, body, ctx, static_cast<std::uint8_t>(2 + i), c.series[i])) return;
    gap(body, m.px(8));
  }
  if (!add_series(frame, body, ctx)) return;
  gap(body, m.px(8));
  if (!checkbox(frame, body, ctx, 1, s.chart_header_row, c.header_row)) return;
  gap(body, m.px(8));
  if (!checkbox(frame, body, ctx, 2, s.chart_label_col, c.label_col) || !divider(frame, body, m)) return;
  // Without a chart the first swatch is marked.
  if (!group_title(frame, body, s.chart_group_colors, m) || !swatches(frame, body, ctx, chart ? c.colour : 0)) return;
  // Its result is not checked, since nothing follows the last divider.
  divider(frame, body, m);
}

}  // namespace viewer::ui::sheet::chart_panel
