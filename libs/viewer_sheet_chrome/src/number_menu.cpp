/*
 * Describes and draws the number-format drop-down. rows fixes the order: one row per format kind,
 * a separator, then two rows labelled through functions. row_command maps a row index back to a
 * command with the same order. place tags each drawn row with a ComboItem id holding that index,
 * so all three must agree. place anchors the panel to the toolbar's number-format button, sizes it
 * to the widest label and example, and checks the current format.
 */
#include "viewer_sheet_chrome/number_menu.h"

#include <algorithm>

#include "kivo_ui/widget.h"
#include "viewer_i18n/sheet.h"

namespace viewer::ui::sheet::number_menu {

namespace {

using kivo_ui::frame::ColorTok;
using kivo_ui::frame::IconId;
using kivo_ui::measure::TextSize;
namespace wid = kivo_ui::frame::ids::wid;

// These accessors let a LabelFn row find its text in whichever string table is active.
const std::string& more_currency(const i18n::Strings& s) { return s.sheet.num_more_currency; }
const std::string& custom_format(const i18n::Strings& s) { return s.sheet.num_custom; }

// The format kind is converted to the i18n kind by numeric value.
i18n::sheet::FormatKind as_format(NumberFormatKind k) { return static_cast<i18n::sheet::FormatKind>(k); }

}  // namespace

std::vector<Row> rows() {
  std::vector<Row> out;
  for (std::size_t i = 0; i < menu::kNumberFormatCount; ++i) out.emplace_back(static_cast<NumberFormatKind>(i));
  out.emplace_back(Separator{});
  out.emplace_back(LabelFn{&more_currency});
  out.emplace_back(LabelFn{&custom_format});
  return out;
}

// Index N, the number of format kinds, is the separator and gives no command, as does any index
// past the last row. N + 1 maps to MoreCurrencies and N + 2 to CustomFormat.
std::optional<menu::SheetCmd> row_command(std::size_t index) {
  if (index < menu::kNumberFormatCount)
    return menu::SheetCmd::number_format(static_cast<NumberFormatKind>(index));
  if (index == menu::kNumberFormatCount + 1) return menu::SheetCmd::of(menu::SheetCmdKind::MoreCurrencies);
  if (index == menu::kNumberFormatCount + 2) return menu::SheetCmd::of(menu::SheetCmdKind::CustomFormat);
  return std::nullopt;
}

RectPx drop_down_rect(RectPx anchor, RectPx window, float width, float height) {
  if (!anchor.is_finite() || !window.is_finite() || !(width > 0) || !(height > 0)) return RectPx{};
  // The panel is never wider than the window, and its left edge is clamped so the panel stays
  // inside horizontally.
  const float w = std::min(width, window.width());
  float x0 = std::clamp(anchor.x0, window.x0, window.x1 - w);
  float y0 = anchor.y1;
  // The panel opens above the anchor when it would pass the window bottom. It is then clamped to
  // the window top, and y1 is clipped, so the panel may come out shorter than asked.
  if (y0 + height > window.y1) y0 = anchor.y0 - height;  // above the anchor
  if (y0 < window.y0) y0 = window.y0;
  const float y1 = std::min(y0 + height, window.y1);
  return RectPx{x0, y0, x0 + w, y1};
}

void place(Frame& frame, NumberFormatKind current, const std::optional<WidgetId>& hovered,
           const i18n::Strings& texts, const TextMeasure& measure) {
  const auto anchor = frame.widget_rect(wid::Tool{kivo_ui::frame::ToolId::SheetNumberFormat});
  // No panel is drawn when the number-format button was not placed in this frame, for example when
  // it was moved into the toolbar overflow.
  if (!anchor) return;
  const float s1 = measure.px(1);
  const float line = measure.px(280.0f / 15.0f);
  const float item_h = 2 * measure.px(6) + line;
  const float sep_h = 2 * measure.px(4) + s1;
  const auto list = rows();

  auto label_of = [&](const Row& row) -> const std::string* {
    if (const auto* k = std::get_if<NumberFormatKind>(&row)) return &i18n::sheet::format_name(texts.sheet, as_format(*k));
    if (const auto* f = std::get_if<LabelFn>(&row)) return &(*f)(texts);
    return nullptr;
  };
  auto example_of = [&](const Row& row) -> const std::string* {
    if (const auto* k = std::get_if<NumberFormatKind>(&row)) return i18n::sheet::format_example(texts.sheet, as_format(*k));
    return nullptr;
  };

  // The height starts with 4 units of padding at the top and at the bottom.
  float height = 2 * measure.px(4), widest_label = 0, widest_example = 0;
  for (const auto& row : list) {
    height += std::holds_alternative<Separator>(row) ? sep_h : item_h;
    if (const auto* l = label_of(row)) widest_label = std::max(widest_label, measure.measure_px(*l, TextSize::LabelLarge));
    if (const auto* e = example_of(row)) widest_example = std::max(widest_example, measure.measure_px(*e, TextSize::LabelSmall));
  }
  // The width is at least 240 units. Otherwise it is the side margins, the check column (one line
  // wide), the widest label, a 24-unit gap and the widest example.
  const float width = std::max(measure.px(240), 2 * measure.px(12) + line + widest_label + measure.px(24) + widest_example);
  const RectPx panel = drop_down_rect(*anchor, frame.window, width, height);
  if (panel.is_empty()) return;
  frame.begin_overlay();
  frame.floating_panel(panel, measure.px(8));

  const float label_x = panel.x0 + measure.px(12) + line;
  float y = panel.y0 + measure.px(4);
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Row& row = list[i];
    const float h = std::holds_alternative<Separator>(row) ? sep_h : item_h;
    // Rows that do not fit a clipped panel are dropped. The 0.5 slack absorbs float rounding in
    // the running y.
    if (y + h > panel.y1 - measure.px(4) + 0.5f) break;
    const RectPx r{panel.x0, y, panel.x1, y + h};
    y += h;
    if (std::holds_alternative<Separator>(row)) {
      frame.rect(RectPx{r.x0, r.y0 + measure.px(4), r.x1, r.y0 + measure.px(4) + s1}, ColorTok::BorderSubtle, 0);
      continue;
    }
    // The id carries the row index including the separator, which matches the indexing row_command
    // expects.
    const WidgetId id = wid::ComboItem{static_cast<std::uint16_t>(i)};
    kivo_ui::widget::Button b;
    b.id = id;
    b.content = std::string_view(*label_of(row));
    b.centered = false;
    // The left inset puts every label after the check column.
    b.insets = std::pair{label_x - r.x0, measure.px(12)};
    b.hovered = hovered && *hovered == id;
    b.size = TextSize::LabelLarge;
    b.draw(frame, r, measure);
    if (const auto* k = std::get_if<NumberFormatKind>(&row)) {
      if (*k == current) {
        // The check mark is 65% of the smaller of the row height and the line height, centred in
        // the check column.
        const float side = 0.65f * std::min(h, line);
        const float cx = panel.x0 + measure.px(12) + line / 2, cy = (r.y0 + r.y1) / 2;
        frame.icon(RectPx{cx - side / 2, cy - side / 2, cx + side / 2, cy + side / 2}, IconId::Check, ColorTok::Accent);
      }
      if (const auto* e = example_of(row)) {
        // The example text is right-aligned 12 units in from the panel's right edge.
        const float ew = measure.measure_px(*e, TextSize::LabelSmall);
        kivo_ui::widget::Label{*e, ColorTok::TextMuted, TextSize::LabelSmall}.draw_at_x(
            frame, r, panel.x1 - measure.px(12) - ew, measure);
      }
    }
  }
}

}  // namespace viewer::ui::sheet::number_menu
