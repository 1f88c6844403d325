// The drop-down list of an open toolbar or status bar combo.
#include <algorithm>
#include <cmath>
#include <string>

#include "kivo_ui/text_field.h"
#include "kivo_ui/widget.h"
#include "parts.h"
#include "viewer_i18n/format.h"
#include "viewer_i18n/para.h"
#include "viewer_i18n/strings.h"

namespace viewer::ui::chrome::detail {

using kivo_ui::combo::ComboKind;
using kivo_ui::combo::ComboKindTag;
using kivo_ui::frame::IconId;
using kivo_ui::frame::ToolId;
using kivo_ui::frame::ids::StatusPart;
using kivo_ui::widget::Button;
using kivo_ui::widget::Label;

namespace {

constexpr int kSizes[] = {8, 9, 10, 11, 12, 13, 14, 15, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
constexpr int kZooms[] = {50, 75, 100, 125, 150, 200, 300};

std::optional<WidgetId> anchor_id(const ComboKind& k) {
  switch (k.tag) {
    case ComboKindTag::Font: return WidgetId{wid::Tool{ToolId::FontCombo}};
    case ComboKindTag::Size: return WidgetId{wid::Tool{ToolId::SizeCombo}};
    case ComboKindTag::ParaStyle: return WidgetId{wid::Tool{ToolId::ParaStyleCombo}};
    case ComboKindTag::LineSpacing: return WidgetId{wid::Tool{ToolId::LineSpacingCombo}};
    case ComboKindTag::TextColor: return WidgetId{wid::Tool{ToolId::TextColor}};
    case ComboKindTag::Highlight: return WidgetId{wid::Tool{ToolId::Highlight}};
    case ComboKindTag::Overflow: return WidgetId{wid::Tool{ToolId::Overflow}};
    case ComboKindTag::NumberingLib: return WidgetId{wid::Tool{ToolId::NumberingArrow}};
    case ComboKindTag::BulletLib: return WidgetId{wid::Tool{ToolId::BulletsArrow}};
    case ComboKindTag::TableSize: return WidgetId{wid::Tool{ToolId::Table}};
    case ComboKindTag::Pref: return WidgetId{wid::Pref{kivo_ui::frame::ids::PrefId::of_pick(k.pref)}};
    case ComboKindTag::ColorTheme:
      return WidgetId{wid::Pref{kivo_ui::frame::ids::PrefId::of(kivo_ui::frame::ids::PrefIdKind::ColorTheme)}};
    case ComboKindTag::StatusLang: return WidgetId{wid::Status{StatusPart::Language}};
    case ComboKindTag::StatusZoom: return WidgetId{wid::Status{StatusPart::Zoom}};
  }
  return std::nullopt;
}

}  // namespace

std::vector<ComboRow> combo_items(const UiState& ui, const ComboKind& kind, std::span<const ToolId> overflow) {
  const auto& t = texts(ui);
  std::vector<ComboRow> rows;
  const auto* fi = ui.format ? &*ui.format : nullptr;
  switch (kind.tag) {
    case ComboKindTag::Font: {
      if (!ui.fonts) break;
      std::vector<std::string_view> names(ui.fonts->begin(), ui.fonts->end());
      std::string query = ui.combo ? kivo_ui::combo::to_lower(ui.combo->search.text) : std::string();
      std::vector<std::string> lower;
      for (auto n : names) lower.push_back(kivo_ui::combo::to_lower(n));
      std::vector<std::string_view> lower_views(lower.begin(), lower.end());
      for (std::size_t i : kivo_ui::combo::font_filter(lower_views, query))
        rows.push_back({std::string(names[i]), fi && fi->font && *fi->font == names[i]});
      break;
    }
    case ComboKindTag::Size:
      for (int p : kSizes)
        rows.push_back({i18n::format::num(p, ui.lang), fi && fi->size_half_pt && *fi->size_half_pt == 2u * p});
      break;
    case ComboKindTag::ParaStyle:
      rows.push_back({t.para.body, !fi || (!fi->para_style && !fi->mixed_styles)});
      for (std::uint8_t lvl = 1; lvl <= 6; ++lvl)
        rows.push_back({i18n::para::heading_name(lvl, ui.lang), fi && fi->heading && fi->heading_level == lvl});
      break;
    case ComboKindTag::LineSpacing: {
      std::string choices[] = {"1", i18n::format::decimal2(1.15f, ui.lang), i18n::format::decimal2(1.25f, ui.lang),
                               i18n::format::decimal2(1.5f, ui.lang), "2"};
      for (auto& c : choices) rows.push_back({c, fi && fi->line_spacing && *fi->line_spacing == c});
      rows.push_back({t.menu.format_space_before, false});
      rows.push_back({t.menu.format_space_after, false});
      break;
    }
    case ComboKindTag::Overflow:
      for (ToolId tool : overflow)
        rows.push_back({tooltip_text(WidgetId{wid::Tool{tool}}, ui).value_or(std::string(kivo_ui::frame::ids::name(tool))),
                        false});
      break;
    case ComboKindTag::StatusLang:
      rows.push_back({t.prefs.vietnamese, ui.lang == kivo_ui::lang::Lang::Vi});
      rows.push_back({t.prefs.english, ui.lang == kivo_ui::lang::Lang::En});
      break;
    case ComboKindTag::StatusZoom:
      for (int z : kZooms)
        rows.push_back({i18n::format::fill(t.ui.status_zoom, {{"zoom", std::to_string(z)}}),
                        ui.status.zoom_pct == static_cast<std::uint32_t>(z)});
      break;
    case ComboKindTag::TextColor:
    case ComboKindTag::Highlight:
    case ComboKindTag::Pref:
    case ComboKindTag::ColorTheme:
    case ComboKindTag::NumberingLib:
    case ComboKindTag::BulletLib:
    case ComboKindTag::TableSize: break;
  }
  return rows;
}

void place_combo_panel(Frame& f, const UiState& ui, const TextMeasure& m) {
  if (!ui.combo || !ui.combo->state.kind) return;
  const ComboKind kind = *ui.combo->state.kind;
  auto id = anchor_id(kind);
  std::optional<RectPx> anchor = id ? f.widget_rect(*id) : std::nullopt;
  if (!anchor) anchor = f.widget_rect(WidgetId{wid::Tool{ToolId::Overflow}});
  if (!anchor) return;
  // The palette, table-size and gallery panels are not drawn by this list.
  if (kind.tag == ComboKindTag::TextColor || kind.tag == ComboKindTag::Highlight ||
      kind.tag == ComboKindTag::NumberingLib || kind.tag == ComboKindTag::BulletLib ||
      kind.tag == ComboKindTag::TableSize || kind.tag == ComboKindTag::Pref || kind.tag == ComboKindTag::ColorTheme)
    return;
  const RectPx window = f.window;
  auto items = combo_items(ui, kind, f.overflow);
  const bool search = kind.tag == ComboKindTag::Font;
  const bool number = kind.tag == ComboKindTag::Size;
  if (items.empty() && !search && !number) return;
  const float R = line_h(TextSize::LabelLarge, m) + m.px(8);
  if (!(R > 0)) return;
  std::size_t V = static_cast<std::size_t>(std::max(1.0f, std::floor((0.6f * window.height() - m.px(8)) / R)));
  if (search || number) V = std::max<std::size_t>(V - 1, 1);
  std::size_t rows = std::min(V, items.size());
  std::size_t extra = search || number ? 1 : 0;
  float widest = 0;
  for (const auto& it : items) widest = std::max(widest, m.measure_px(it.label, TextSize::LabelLarge));
  float w = std::max({anchor->width(), m.px(120), m.px(44) + widest});
  if (number) w += m.px(40);
  float h = (rows + extra) * R + m.px(8);
  RectPx panel = panel_rect(window, *anchor, w, h);
  if (!valid(panel)) return;
  f.begin_overlay();
  f.floating_panel(panel, m.px(12));
  float in = std::min(m.px(4), panel.height() / 2);
  RectPx content{panel.x0, panel.y0 + in, panel.x1, panel.y1 - in};
  float y = content.y0;
  const auto& t = texts(ui);
  if (extra) {
    RectPx row{content.x0, y, content.x1, y + std::min(R, content.y1 - y)};
    if (number) {
      float l = row.x1 - m.px(52);
      f.hit_area({row.x0, row.y0, l, row.y1}, WidgetId{wid::ComboNumberField{}});
      RectPx ib{row.x0 + m.px(12), row.y0, row.x0 + m.px(32), row.y1};
      float is = 0.65f * std::min(ib.width(), ib.height());
      float cx = (ib.x0 + ib.x1) / 2, cy = (ib.y0 + ib.y1) / 2;
      f.icon({cx - is / 2, cy - is / 2, cx + is / 2, cy + is / 2}, IconId::TextSize, ColorTok::TextMuted);
      kivo_textline::TextLine empty;
      kivo_ui::text_field::FieldLook look{t.ui.size_placeholder, true, ui.caret_visible};
      kivo_ui::text_field::TextField{empty}.draw(f, {row.x0 + m.px(32), row.y0, l, row.y1}, look, m);
      WidgetId dec{wid::ComboNumberDec{}}, inc{wid::ComboNumberInc{}};
      Button bd{.id = dec, .content = IconId::ChevronDown};
      bd.hovered = hovered(ui, dec);
      bd.draw(f, {l, row.y0, l + m.px(20), row.y1}, m);
      Button bi{.id = inc, .content = IconId::ChevronUp};
      bi.hovered = hovered(ui, inc);
      bi.draw(f, {l + m.px(20), row.y0, row.x1 - m.px(12), row.y1}, m);
    } else {
      RectPx hit = f.hit_area(row, WidgetId{wid::ComboSearch{}});
      RectPx ib{hit.x0 + m.px(12), hit.y0, hit.x0 + m.px(32), hit.y1};
      float is = 0.65f * std::min(ib.width(), ib.height());
      float cx = (ib.x0 + ib.x1) / 2, cy = (ib.y0 + ib.y1) / 2;
      f.icon({cx - is / 2, cy - is / 2, cx + is / 2, cy + is / 2}, IconId::Search, ColorTok::TextMuted);
      RectPx ta{hit.x0 + m.px(32), hit.y0, std::max(hit.x0 + m.px(32), hit.x1 - m.px(12)), hit.y1};
      const std::string& q = ui.combo->search.text;
      float caret_x = ta.x0;
      if (!q.empty()) {
        Label{q, ColorTok::Text, TextSize::LabelLarge}.draw_elided(f, ta, t.ui.ellipsis, m);
        caret_x += std::min(m.measure_px(q, TextSize::LabelLarge), ta.width());
      } else {
        Label{t.ui.font_search, ColorTok::TextMuted, TextSize::LabelLarge}.draw_elided(f, ta, t.ui.ellipsis, m);
      }
      float ch = line_h(TextSize::LabelLarge, m), cy2 = (row.y0 + row.y1) / 2;
      f.rect({caret_x, cy2 - ch / 2, caret_x + m.px(1), cy2 + ch / 2}, ColorTok::Accent, 0);
    }
    f.rect({row.x0, row.y1 - m.px(1), row.x1, row.y1}, ColorTok::BorderSubtle, 0);
    y = row.y1;
  }
  std::size_t first = std::min(ui.combo->state.top, items.size() > rows ? items.size() - rows : 0);
  for (std::size_t k = first; k < first + rows && k < items.size() && k <= 65535; ++k) {
    if (content.y1 - y < R - 0.5f) break;
    RectPx row{content.x0, y, content.x1, y + std::min(R, content.y1 - y)};
    y = row.y1;
    if (ui.combo->state.hovered == k) f.rect(row, ColorTok::ElementHover, m.px(4));
    RectPx hit = f.hit_area(row, WidgetId{wid::ComboItem{static_cast<std::uint16_t>(k)}});
    float L = hit.x0 + m.px(12);
    float R2 = std::max(L, hit.x1 - m.px(12));
    RectPx check{L, hit.y0, std::min(L + m.px(20), R2), hit.y1};
    if (items[k].selected) {
      float is = 0.65f * std::min(check.width(), check.height());
      float cx = (check.x0 + check.x1) / 2, cy = (check.y0 + check.y1) / 2;
      f.icon({cx - is / 2, cy - is / 2, cx + is / 2, cy + is / 2}, IconId::Check, ColorTok::Text);
    }
    float lx = L + m.px(20);
    Label{items[k].label, ColorTok::Text, TextSize::LabelLarge}.draw_at_x(f, {lx, hit.y0, std::max(lx, R2), hit.y1}, lx, m);
  }
}

}  // namespace viewer::ui::chrome::detail
