// The drop-down list of an open toolbar or status bar combo.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <string>

#include "kivo_ui/palette.h"
#include "kivo_ui/text_field.h"
#include "viewer_chrome_model/list_gallery.h"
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

// Font sizes in points. The current size is stored in half points, so 11 pt matches when
// size_half_pt is 22.
constexpr int kSizes[] = {8, 9, 10, 11, 12, 13, 14, 15, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
// Zoom percentages offered by the status bar zoom combo.
constexpr int kZooms[] = {50, 75, 100, 125, 150, 200, 300};

// Gives the widget each combo kind opens from. The trailing nullopt is reached only for a tag
// outside the listed cases.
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

// Builds the rows (a label and a selected flag) of the list-style combos. Kinds that draw their
// own grid panel get no rows.
std::vector<ComboRow> combo_items(const UiState& ui, const ComboKind& kind, std::span<const ToolId> overflow) {
  const auto& t = texts(ui);
  std::vector<ComboRow> rows;
  const auto* fi = ui.format ? &*ui.format : nullptr;
  switch (kind.tag) {
    case ComboKindTag::Font: {
      if (!ui.fonts) break;
      // Names and query are both lowercased so matching ignores case. font_filter's indices point
      // into lower_views, which has the same order as names, so each row shows the original name.
      // lower_views points into lower, which is not changed after this.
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
      // Body is marked when there is no format snapshot, or when the paragraph has neither a style
      // nor mixed styles.
      rows.push_back({t.para.body, !fi || (!fi->para_style && !fi->mixed_styles)});
      for (std::uint8_t lvl = 1; lvl <= 6; ++lvl)
        rows.push_back({i18n::para::heading_name(lvl, ui.lang), fi && fi->heading && fi->heading_level == lvl});
      break;
    case ComboKindTag::LineSpacing: {
      // Line spacing matches by string against fi->line_spacing, so it depends on that value being
      // written the same way decimal2 writes it for the current language.
      std::string choices[] = {"1", i18n::format::decimal2(1.15f, ui.lang), i18n::format::decimal2(1.25f, ui.lang),
                               i18n::format::decimal2(1.5f, ui.lang), "2"};
      for (auto& c : choices) rows.push_back({c, fi && fi->line_spacing && *fi->line_spacing == c});
      // The space before and space after entries are commands and are never marked.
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
    // These kinds draw their own panels, or none, so they produce no rows.
    case ComboKindTag::TableSize: break;
  }
  return rows;
}

namespace {

// The colour the open colour combo shows as current: the text colour ("auto"
// counts as none) or the highlight.
std::optional<std::string> current_color(const UiState& ui, ComboKindTag tag) {
  if (!ui.format) return std::nullopt;
  if (tag == ComboKindTag::TextColor) {
    const auto& c = ui.format->color;
    // Text colour "auto" is matched without regard to case and is reported as no colour.
    if (c && c->size() == 4 && kivo_ui::combo::to_lower(*c) == "auto") return std::nullopt;
    return c;
  }
  if (tag == ComboKindTag::Highlight) return ui.format->highlight;
  return std::nullopt;
}

// Item i of the colour list: 1 to 10 the standard colours, then the 60 grid cells.
std::optional<std::string_view> color_at(std::size_t i) {
  // Index 0 belongs to the "none" row. Items 1 to STANDARD.size() are the standard colours and
  // later items index the grid. If STANDARD holds 10 colours, item 11 is grid cell 0.
  if (i >= 1 && i <= kivo_ui::palette::STANDARD.size()) return kivo_ui::palette::STANDARD[i - 1].hex;
  // For i = 0 this subtraction wraps around; the i > STANDARD.size() test below is what rejects
  // that case.
  std::size_t g = i - 1 - kivo_ui::palette::STANDARD.size();
  auto grid = kivo_ui::palette::grid();
  if (i > kivo_ui::palette::STANDARD.size() && g < grid.size()) return std::string_view(grid[g].hex);
  return std::nullopt;
}

// Places a grid panel next to its anchor, draws its floating background and
// gives its content area (inset `dx` left and right, `dy` top and bottom).
std::optional<RectPx> open_panel(Frame& f, RectPx anchor, float w, float h, float dx, float dy, const TextMeasure& m) {
  // If panel_rect gives no valid rect, nothing is drawn and no overlay is begun.
  RectPx panel = panel_rect(f.window, anchor, w, h);
  if (!valid(panel)) return std::nullopt;
  f.begin_overlay();
  f.floating_panel(panel, m.px(12));
  RectPx c{panel.x0 + dx, panel.y0 + dy, panel.x1 - dx, panel.y1 - dy};
  // By this point the overlay and panel background are already drawn, even when the inset leaves
  // no content.
  if (!valid(c)) return std::nullopt;
  return c;
}

// Accepts exactly six hex digits with no prefix, in either case.
bool is_hex6(std::string_view s) {
  return s.size() == 6 && std::all_of(s.begin(), s.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

void color_panel(Frame& f, RectPx anchor, ComboKindTag tag, const UiState& ui, const TextMeasure& m) {
  const auto& t = texts(ui);
  // R is the height of the "none" row and the "more" row.
  const float R = line_h(TextSize::LabelLarge, m) + m.px(8);
  // Width: 12 px insets on both sides, 10 squares of 20 and 9 gaps of 4 (24 + 200 + 36 = 260 at
  // scale 1). Height: two rows plus 7 square rows with 6 gaps plus 16 px.
  auto content = open_panel(f, anchor, m.px(24) + 10 * m.px(20) + 9 * m.px(4),
                            2 * R + 7 * m.px(20) + 6 * m.px(4) + m.px(16), m.px(12), m.px(4), m);
  if (!content) return;
  const RectPx c = *content;
  // Hover codes are 0 for "none", the largest size_t for "more colours", and the item number for a
  // swatch.
  auto hov = ui.combo->state.hovered;
  RectPx none{c.x0, c.y0, c.x1, std::min(c.y1, c.y0 + R)};
  if (hov == 0u) f.rect(none, ColorTok::ElementHover, m.px(4));
  f.hit_area(none, WidgetId{wid::ComboItem{0}});
  Label{t.color.none, ColorTok::Text, TextSize::LabelLarge}.draw_at_x(f, none, none.x0, m);
  // The "more" row sits at the bottom but never starts above the end of the "none" row.
  RectPx more{c.x0, std::max(none.y1, c.y1 - R), c.x1, c.y1};
  if (hov == std::numeric_limits<std::size_t>::max()) f.rect(more, ColorTok::ElementHover, m.px(4));
  f.hit_area(more, WidgetId{wid::ComboMoreColors{}});
  // A square at the right end of the "more" row, 20 px wide at most, holds the preview of a typed
  // colour.
  RectPx box{std::max(more.x0, more.x1 - m.px(20)), more.y0, more.x1, more.y1};
  std::string query = ui.combo->search.text;
  // The typed query is uppercased, and both the label and the swatch use that form.
  for (char& ch : query) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  if (query.empty()) {
    Label{t.color.more, ColorTok::Text, TextSize::LabelLarge}.draw_at_x(f, {more.x0, more.y0, box.x0, more.y1}, more.x0, m);
  } else {
    std::string label = i18n::format::fill(t.color.custom, {{"hex", query}});
    // Text that is not six hex digits is shown muted and gets no preview swatch.
    bool ok = is_hex6(query);
    Label{label, ok ? ColorTok::Text : ColorTok::TextMuted, TextSize::LabelLarge}.draw_at_x(
        f, {more.x0, more.y0, box.x0, more.y1}, more.x0, m);
    if (ok) {
      float side = std::min(box.width(), box.height());
      float cy = (box.y0 + box.y1) / 2;
      f.swatch({box.x0, cy - side / 2, box.x0 + side, cy + side / 2}, query, false, false, m);
    }
  }
  auto cur = current_color(ui, tag);
  float sq = m.px(20), gap = m.px(4);
  float y = none.y1 + gap;
  std::size_t item = 1;
  // Swatches run 7 rows by 10, numbered from 1 in row order; for example, row 2, column 3 is item
  // 24. Rows stop once a square would reach into the "more" row.
  for (std::size_t row = 0; row < 7; ++row, y += sq + gap) {
    if (more.y0 - y < sq) break;
    for (std::size_t col = 0; col < 10; ++col, ++item) {
      auto hex = color_at(item);
      if (!hex) break;
      RectPx r{c.x0 + col * (sq + gap), y, c.x0 + col * (sq + gap) + sq, y + sq};
      // The continue still advances item, so swatch numbers stay tied to their grid position.
      if (r.x1 > c.x1 + 0.01f) continue;  // a panel cut to a narrow window drops the columns beyond it
      // A swatch is marked current when its hex string equals the current colour.
      f.swatch(r, *hex, cur && *cur == *hex, hov == item, m);
      f.hit_area(r, WidgetId{wid::ComboItem{static_cast<std::uint16_t>(item)}});
    }
  }
}

// A 10 by 8 grid for picking a table size. Cell ids are 10 * row + column, so hover 23 means 3
// rows by 4 columns.
void table_size_panel(Frame& f, RectPx anchor, const UiState& ui, const TextMeasure& m) {
  const auto& t = texts(ui);
  const float head = line_h(TextSize::LabelLarge, m) + m.px(8);
  // Width: 12 px insets on both sides plus 10 cells of 18 with 9 gaps of 2 (222 at scale 1).
  auto content = open_panel(f, anchor, 2 * m.px(12) + 10 * m.px(18) + 9 * m.px(2),
                            head + 8 * m.px(18) + 7 * m.px(2) + 3 * m.px(4), m.px(12), m.px(4), m);
  if (!content) return;
  const RectPx c = *content;
  auto hov = ui.combo->state.hovered;
  std::string label = hov ? i18n::format::fill(t.cmd.table.size_label, {{"rows", std::to_string(*hov / 10 + 1)},
                                                                          {"cols", std::to_string(*hov % 10 + 1)}})
                          : t.cmd.table.size_hint;
  Label{label, ColorTok::Text, TextSize::LabelLarge}.draw_at_x(f, {c.x0, c.y0, c.x1, c.y0 + head}, c.x0, m);
  float y = c.y0 + head + m.px(4);
  // Each cell is 18 px and steps 20 px, which leaves a 2 px gap.
  float cell = m.px(18), step = m.px(20), line = m.px(1);
  for (std::size_t r = 0; r < 8; ++r, y += step) {
    if (c.y1 - y < cell) break;
    for (std::size_t col = 0; col < 10; ++col) {
      RectPx b{c.x0 + col * step, y, c.x0 + col * step + cell, y + cell};
      if (b.x1 > c.x1 + 0.01f) break;
      // Every cell up to the hovered row and column is filled, so the hover marks a rectangle from
      // the top-left corner.
      if (hov && r <= *hov / 10 && col <= *hov % 10) {
        f.rect(b, ColorTok::Accent, m.px(4) * 0.3f);
      } else {
        // Cells outside the hover rectangle get a 1 px outline made of four thin rects.
        f.rect({b.x0, b.y0, b.x1, b.y0 + line}, ColorTok::Border, 0);
        f.rect({b.x0, b.y1 - line, b.x1, b.y1}, ColorTok::Border, 0);
        f.rect({b.x0, b.y0, b.x0 + line, b.y1}, ColorTok::Border, 0);
        f.rect({b.x1 - line, b.y0, b.x1, b.y1}, ColorTok::Border, 0);
      }
      f.hit_area(b, WidgetId{wid::ComboItem{static_cast<std::uint16_t>(10 * r + col)}});
    }
  }
}

// The numbering gallery. The snapshot carries no list facts of the paragraph,
// so the no-list cell is the current one; the recent row shows the default
// recent template.
void gallery_panel(Frame& f, RectPx anchor, const UiState& ui, const TextMeasure& m) {
  const auto& t = texts(ui);
  auto cells = list_gallery::numbering_cells();
  std::vector<const list_gallery::GalleryCell*> recent;
  // The recent row holds at most one cell: the first whose key equals the template from the "n1"
  // key.
  if (auto key = list_gallery::template_from_key("n1"))
    for (const auto& cell : cells)
      if (cell.key == key) {
        recent.push_back(&cell);
        break;
      }
  const float side = m.px(64), gap = m.px(8), head = line_h(TextSize::LabelSmall, m) + m.px(8);
  // Cells are laid out three per row, rounded up; 7 cells need 3 rows.
  std::size_t n = cells.size(), rows = (n + 2) / 3;
  float w = 3 * side + 2 * gap + 2 * gap;
  // Height: two insets, two headings, a 72 px band when there is a recent cell, then the rows and
  // the gaps between them.
  float h = 2 * gap + 2 * head + (recent.empty() ? 0 : m.px(72)) + rows * side + (rows > 0 ? rows - 1 : 0) * gap;
  auto content = open_panel(f, anchor, w, h, gap, gap, m);
  if (!content) return;
  const RectPx c = *content;
  float y = c.y0;
  Label{t.menu.format_list_recent, ColorTok::TextMuted, TextSize::LabelSmall}.draw_at_x(f, {c.x0, y, c.x1, y + head}, c.x0, m);
  y += head;
  if (!recent.empty()) {
    for (std::size_t i = 0; i < recent.size(); ++i) {
      float x0 = c.x0 + i * (side + gap);
      // The recent preview is clamped to the content rect.
      RectPx r{std::min(x0, c.x1), y, std::min(x0 + side, c.x1), std::min(y + side, c.y1)};
      list_panel::draw_preview(f, r, *recent[i], t.menu.format_list_none, m);
    }
    y += side + gap;
  }
  Label{t.menu.format_list_library, ColorTok::TextMuted, TextSize::LabelSmall}.draw_at_x(f, {c.x0, y, c.x1, y + head}, c.x0, m);
  y += head;
  for (std::size_t k = 0; k < n; ++k) {
    // Cell k goes to column k % 3 and row k / 3, so k = 4 lands at column 1, row 1.
    float x0 = c.x0 + (k % 3) * (side + gap), y0 = y + (k / 3) * (side + gap);
    RectPx r{std::min(x0, c.x1), std::min(y0, c.y1), std::min(x0 + side, c.x1), std::min(y0 + side, c.y1)};
    // A cell without a key is the no-list cell, which is always shown as current.
    if (!cells[k].key) f.rect(r, ColorTok::ElementActive, m.px(4));
    f.border(r, ColorTok::Border, m.px(1), m.px(4));
    f.hit_area(r, WidgetId{wid::ComboItem{static_cast<std::uint16_t>(k)}});
    list_panel::draw_preview(f, r, cells[k], t.menu.format_list_none, m);
  }
}

}  // namespace

// Draws the open combo's drop-down. The grid-style kinds are sent to their own panels; the others
// become a scrolling list with an optional search or number row on top.
void place_combo_panel(Frame& f, const UiState& ui, const TextMeasure& m) {
  if (!ui.combo || !ui.combo->state.kind) return;
  const ComboKind kind = *ui.combo->state.kind;
  auto id = anchor_id(kind);
  std::optional<RectPx> anchor = id ? f.widget_rect(*id) : std::nullopt;
  // If the anchor widget has no rect in this frame, the overflow button is used as the anchor. If
  // that has none either, nothing is drawn.
  if (!anchor) anchor = f.widget_rect(WidgetId{wid::Tool{ToolId::Overflow}});
  if (!anchor) return;
  switch (kind.tag) {
    case ComboKindTag::TextColor:
    case ComboKindTag::Highlight: color_panel(f, *anchor, kind.tag, ui, m); return;
    case ComboKindTag::TableSize: table_size_panel(f, *anchor, ui, m); return;
    case ComboKindTag::NumberingLib: gallery_panel(f, *anchor, ui, m); return;
    // The bullet gallery's cells and the preference lists are not part of this frame builder yet.
    case ComboKindTag::BulletLib:
    case ComboKindTag::Pref:
    case ComboKindTag::ColorTheme: return;
    default: break;
  }
  const RectPx window = f.window;
  auto items = combo_items(ui, kind, f.overflow);
  const bool search = kind.tag == ComboKindTag::Font;
  const bool number = kind.tag == ComboKindTag::Size;
  // The font and size combos still open with an empty list, because their field row is always
  // shown.
  if (items.empty() && !search && !number) return;
  const float R = line_h(TextSize::LabelLarge, m) + m.px(8);
  // The test also rejects a NaN row height.
  if (!(R > 0)) return;
  // Visible rows: 60% of the window height less 8 px, divided by R, rounded down, at least 1. With
  // an 800 px window, R = 28 and px(8) = 8, that is floor(472 / 28) = 16.
  std::size_t V = static_cast<std::size_t>(std::max(1.0f, std::floor((0.6f * window.height() - m.px(8)) / R)));
  // The field row takes one of the visible rows, so 16 becomes 15.
  if (search || number) V = std::max<std::size_t>(V - 1, 1);
  std::size_t rows = std::min(V, items.size());
  std::size_t extra = search || number ? 1 : 0;
  float widest = 0;
  for (const auto& it : items) widest = std::max(widest, m.measure_px(it.label, TextSize::LabelLarge));
  // Width is at least the anchor's width, 120 px, and the widest label plus 44 px (a 12 px inset,
  // a 20 px check column and a 12 px right inset).
  float w = std::max({anchor->width(), m.px(120), m.px(44) + widest});
  // The size combo adds 40 px for its stepper buttons.
  if (number) w += m.px(40);
  float h = (rows + extra) * R + m.px(8);
  RectPx panel = panel_rect(window, *anchor, w, h);
  if (!valid(panel)) return;
  f.begin_overlay();
  f.floating_panel(panel, m.px(12));
  // The inset is capped at half the panel height so the content rect never inverts.
  float in = std::min(m.px(4), panel.height() / 2);
  RectPx content{panel.x0, panel.y0 + in, panel.x1, panel.y1 - in};
  float y = content.y0;
  const auto& t = texts(ui);
  if (extra) {
    RectPx row{content.x0, y, content.x1, y + std::min(R, content.y1 - y)};
    if (number) {
      // The right 52 px of the number row hold the two 20 px stepper buttons and a 12 px margin.
      float l = row.x1 - m.px(52);
      f.hit_area({row.x0, row.y0, l, row.y1}, WidgetId{wid::ComboNumberField{}});
      RectPx ib{row.x0 + m.px(12), row.y0, row.x0 + m.px(32), row.y1};
      float is = 0.65f * std::min(ib.width(), ib.height());
      float cx = (ib.x0 + ib.x1) / 2, cy = (ib.y0 + ib.y1) / 2;
      f.icon({cx - is / 2, cy - is / 2, cx + is / 2, cy + is / 2}, IconId::TextSize, ColorTok::TextMuted);
      // The field is drawn from an empty line, so it shows the placeholder text.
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
      // The text area starts after the 32 px icon column and is never narrower than zero.
      RectPx ta{hit.x0 + m.px(32), hit.y0, std::max(hit.x0 + m.px(32), hit.x1 - m.px(12)), hit.y1};
      const std::string& q = ui.combo->search.text;
      float caret_x = ta.x0;
      if (!q.empty()) {
        Label{q, ColorTok::Text, TextSize::LabelLarge}.draw_elided(f, ta, t.ui.ellipsis, m);
        // The caret follows the typed text but never goes past the field's width.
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
  // The scroll offset is clamped so the last page is full; with 20 items and 15 rows, first is at
  // most 5.
  std::size_t first = std::min(ui.combo->state.top, items.size() > rows ? items.size() - rows : 0);
  // The k <= 65535 bound keeps k within the 16-bit item id.
  for (std::size_t k = first; k < first + rows && k < items.size() && k <= 65535; ++k) {
    // Rows stop once less than a row height, minus half a pixel of slack, is left.
    if (content.y1 - y < R - 0.5f) break;
    RectPx row{content.x0, y, content.x1, y + std::min(R, content.y1 - y)};
    y = row.y1;
    if (ui.combo->state.hovered == k) f.rect(row, ColorTok::ElementHover, m.px(4));
    RectPx hit = f.hit_area(row, WidgetId{wid::ComboItem{static_cast<std::uint16_t>(k)}});
    float L = hit.x0 + m.px(12);
    // R2 is the right inner edge and is never left of L, so the label rect never inverts.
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
