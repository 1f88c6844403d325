/*
 * Builds the menu bar, the open menu panels, the right-hand status group and the sheet-list
 * drop-down into a Frame. menu_bar returns the title rectangles, and menu_panels hangs the top
 * panel under the open title. Each deeper panel hangs off the row that opened it, using the row
 * rectangles that the private panel helper returns. zoom_group narrows the caller's rectangle from
 * the right, so statistics go to its left, with `placed` asking for a gap. sheet_list takes its
 * anchor from a hit area that the sheet tabs registered earlier in the same frame, so it must run
 * after them.
 */
#include "viewer_sheet_chrome/bars.h"

#include <algorithm>

#include "kivo_ui/widget.h"
#include "viewer_i18n/sheet.h"
#include "viewer_sheet_chrome/number_menu.h"

namespace viewer::ui::sheet::bars {

namespace {

using kivo_ui::frame::ColorTok;
using kivo_ui::frame::IconId;
using kivo_ui::measure::TextSize;
using ui::menu::MenuNode;
namespace wid = kivo_ui::frame::ids::wid;

// Line height of size class 2: 280/15 logical px (about 18.67), scaled to device px by the
// measure.
float line2(const TextMeasure& m) { return m.px(280.0f / 15.0f); }

// True only when something is hovered and it is exactly this id.
bool is_hovered(const std::optional<WidgetId>& hovered, const WidgetId& id) { return hovered && *hovered == id; }

/// One drop-down panel of `nodes` at `at` (its top-left corner), moved inside the
/// window; the rows' rectangles.
std::vector<RectPx> panel(Frame& frame, std::span<const MenuNode> nodes, float x, float y, const MenuPath& parent,
                          const std::optional<MenuPath>& open, const std::optional<WidgetId>& hovered,
                          const i18n::Strings& texts, const TextMeasure& m) {
  // A row is one line with 6 px padding above and below, and a separator is a 1 px rule with 4 px
  // on each side. At scale 1 a row is about 30.67 px and a separator 9 px.
  const float row_h = 2 * m.px(6) + line2(m), sep_h = 2 * m.px(4) + m.px(1);
  // Starts with the panel's 4 px top and bottom padding; nodes without a label add height but not
  // width.
  float height = 2 * m.px(4), widest = 0;
  for (const auto& n : nodes) {
    height += n.kind == MenuNode::Kind::Separator ? sep_h : row_h;
    if (n.label) widest = std::max(widest, m.measure_px(n.label(texts), TextSize::LabelLarge));
  }
  // At least 200 px; otherwise 12 px padding on each side, an icon column and a chevron column
  // each one line wide, the widest label, and 12 px more. At scale 1 a widest label of 100 gives
  // 173.33, so the width becomes 200.
  const float width = std::max(m.px(200), 2 * m.px(12) + 2 * line2(m) + widest + m.px(12));
  // A zero-size anchor at (x, y) makes drop_down_rect put the panel's top-left corner there,
  // moving or clamping it to stay in the window.
  const RectPx rect = number_menu::drop_down_rect(RectPx{x, y, x, y}, frame.window, width, height);
  // Sized to the nodes up front so callers can index rows by node index; rows that are cut off
  // keep the default rectangle.
  std::vector<RectPx> rows(nodes.size());
  if (rect.is_empty()) return rows;
  frame.begin_overlay();
  frame.floating_panel(rect, m.px(8));
  float top = rect.y0 + m.px(4);
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const auto& n = nodes[i];
    const float h = n.kind == MenuNode::Kind::Separator ? sep_h : row_h;
    // The 0.5 px slack stops float rounding from dropping the last row when the rows exactly fill
    // the panel.
    if (top + h > rect.y1 - m.px(4) + 0.5f) break;
    const RectPx r{rect.x0, top, rect.x1, top + h};
    rows[i] = r;
    top += h;
    if (n.kind == MenuNode::Kind::Separator) {
      frame.rect(RectPx{r.x0, r.y0 + m.px(4), r.x1, r.y0 + m.px(4) + m.px(1)}, ColorTok::BorderSubtle, 0);
      continue;
    }
    MenuPath path = parent;
    // The item's path is the parent's path plus its own index; at full depth the index is not
    // appended.
    if (path.depth < path.idx.size()) path.idx[path.depth++] = static_cast<std::uint8_t>(i);
    const WidgetId id = wid::MenuItem{path};
    kivo_ui::widget::Button b;
    b.id = id;
    b.content = std::string_view(n.label(texts));
    b.centered = false;
    b.insets = std::pair{m.px(12) + line2(m) + m.px(8), m.px(12) + line2(m)};
    // A submenu row stays highlighted while the open path runs through it, so each open panel
    // shows which row opened it.
    b.hovered = is_hovered(hovered, id) || (open && open->starts_with(path) && n.kind == MenuNode::Kind::Submenu);
    b.draw(frame, r, m);
    // Icons are three quarters of the line height, centred on the row; the left icon sits in the
    // column that the left inset reserves.
    const float side = 0.75f * line2(m), cy = (r.y0 + r.y1) / 2;
    if (n.icon) {
      const float cx = r.x0 + m.px(12) + line2(m) / 2;
      frame.icon(RectPx{cx - side / 2, cy - side / 2, cx + side / 2, cy + side / 2}, *n.icon, ColorTok::TextMuted);
    }
    if (n.kind == MenuNode::Kind::Submenu) {
      const float cx = r.x1 - m.px(12) - line2(m) / 2;
      frame.icon(RectPx{cx - side / 2, cy - side / 2, cx + side / 2, cy + side / 2}, IconId::ChevronRight,
                 ColorTok::TextMuted);
    }
  }
  return rows;
}

}  // namespace

float menu_bar_height(const TextMeasure& m) { return 2 * m.px(6) + line2(m); }

std::vector<RectPx> menu_bar(Frame& frame, RectPx& r, std::span<const MenuNode> tree,
                             const std::optional<WidgetId>& hovered, const i18n::Strings& texts,
                             const TextMeasure& m) {
  std::vector<RectPx> titles;
  const auto bar = r.cut_bar(menu_bar_height(m), [](RectPx& rr, float h) { return rr.cut_top(h); });
  if (!bar) return titles;
  frame.rect(*bar, ColorTok::MenuBarBackground, 0);
  float x = bar->x0 + m.px(6);
  for (std::size_t i = 0; i < tree.size(); ++i) {
    const std::string& label = tree[i].label(texts);
    const float w = m.measure_px(label, TextSize::LabelLarge) + 2 * m.px(10);
    // Titles stop at the first one that overruns the bar, so later menus get no rectangle;
    // menu_panels ignores an open index past the titles.
    if (x + w > bar->x1) break;
    const RectPx t{x, bar->y0 + m.px(2), x + w, bar->y1 - m.px(2)};
    const WidgetId id = wid::MenuTop{static_cast<std::uint8_t>(i)};
    kivo_ui::widget::Button b;
    b.id = id;
    b.content = std::string_view(label);
    b.hovered = is_hovered(hovered, id);
    b.draw(frame, t, m);
    titles.push_back(t);
    x += w;
  }
  return titles;
}

void menu_panels(Frame& frame, std::span<const MenuNode> tree, std::span<const RectPx> titles,
                 const std::optional<MenuPath>& open, const std::optional<WidgetId>& hovered,
                 const i18n::Strings& texts, const TextMeasure& m) {
  // Nothing opens without a path, or when its top index has no menu node or no placed title.
  if (!open || open->depth == 0 || open->idx[0] >= tree.size() || open->idx[0] >= titles.size()) return;
  const MenuNode* node = &tree[open->idx[0]];
  if (node->kind != MenuNode::Kind::Submenu) return;
  MenuPath path = MenuPath::root(open->idx[0]);
  // The top panel hangs from the bottom-left corner of its title.
  auto rows = panel(frame, node->children, titles[open->idx[0]].x0, titles[open->idx[0]].y1, path, open, hovered,
                    texts, m);
  // Each deeper level must name a Submenu child whose row was placed in the previous panel, or the
  // chain stops. The next panel starts at that row's right edge, raised by the 4 px top padding so
  // its first row lines up with the row.
  for (std::uint8_t d = 1; d < open->depth && d < open->idx.size(); ++d) {
    const std::uint8_t i = open->idx[d];
    if (i >= node->children.size() || node->children[i].kind != MenuNode::Kind::Submenu || rows[i].is_empty())
      return;
    node = &node->children[i];
    path.idx[path.depth++] = i;
    rows = panel(frame, node->children, rows[i].x1, rows[i].y0 - m.px(4), path, open, hovered, texts, m);
  }
}

bool zoom_group(Frame& frame, RectPx& r, float gap, std::uint32_t zoom_percent, const i18n::Strings& texts,
                const TextMeasure& m) {
  (void)gap;
  // The percentage becomes a factor, so 125 is passed as 1.25.
  const std::string text = i18n::sheet::zoom_text(texts, zoom_percent / 100.0);
  const float w = m.measure_px(text, TextSize::LabelSmall) + 2 * m.px(8);
  // Returns false and leaves `r` untouched when `r` is empty, not finite or narrower than the
  // text.
  if (r.is_empty() || !r.is_finite() || w > r.width()) return false;
  const RectPx z{r.x1 - w, r.y0, r.x1, r.y1};
  frame.hit_area(z, wid::Status{kivo_ui::frame::ids::StatusPart::Zoom});
  kivo_ui::widget::Label{text, ColorTok::TextMuted, TextSize::LabelSmall}.draw_centered(frame, z, m);
  // Moves the right edge to the zoom text's left edge so later items go to its left.
  r.x1 = z.x0;
  return true;
}

void statistics(Frame& frame, RectPx r, bool placed, std::span<const std::pair<std::uint8_t, std::string>> stats,
                const std::optional<WidgetId>& hovered, const i18n::Strings& texts, const TextMeasure& m) {
  // With no statistics, not even the picker is drawn.
  if (stats.empty() || !(r.height() > 0) || !r.is_finite()) return;
  const float gap = m.px(12);
  float right = r.x1;
  const float side = r.height();
  // The picker is a square as tall as the row, with a 12 px gap before it only when something is
  // already placed. In a 100 px wide row that is 20 px tall, 12 + 20 fits.
  if ((placed ? gap : 0) + side <= right - r.x0) {
    right -= placed ? gap : 0;
    const WidgetId id = wid::Status{kivo_ui::frame::ids::StatusPart::StatsPick};
    kivo_ui::widget::Button b;
    b.id = id;
    b.content = IconId::ChevronDown;
    b.tooltip = &i18n::sheet::tt_stats_pick;
    b.hovered = is_hovered(hovered, id);
    b.draw(frame, RectPx{right - side, r.y0, right, r.y1}, m);
    right -= side;
    placed = true;
  }
  // Goes from the last statistic leftwards; one that does not fit is skipped, but an earlier,
  // narrower one may still fit.
  for (std::size_t k = stats.size(); k-- > 0;) {
    // Kinds above 2 show the label of kind 2.
    const auto kind = static_cast<i18n::sheet::StatKind>(std::min<std::uint8_t>(stats[k].first, 2));
    const std::string& label = i18n::sheet::stat_label(texts.sheet, kind);
    const float lw = m.measure_px(label, TextSize::LabelSmall), vw = m.measure_px(stats[k].second, TextSize::LabelSmall);
    const float need = lw + m.px(4) + vw + (placed ? gap : 0);
    if (need > right - r.x0) continue;
    right -= placed ? gap : 0;
    // The value is right-aligned at `right`, and its label ends 4 px to the value's left.
    kivo_ui::widget::Label{stats[k].second, ColorTok::Text, TextSize::LabelSmall}.draw_at_x(frame, r, right - vw, m);
    kivo_ui::widget::Label{label, ColorTok::TextMuted, TextSize::LabelSmall}.draw_at_x(frame, r, right - vw - m.px(4) - lw,
                                                                                      m);
    right -= lw + m.px(4) + vw;
    placed = true;
  }
}

void sheet_list(Frame& frame, std::span<const std::string> names, std::uint16_t active,
                const std::optional<WidgetId>& hovered, const TextMeasure& m) {
  using kivo_ui::frame::ids::SheetTabHit;
  using kivo_ui::frame::ids::SheetTabHitKind;
  // The anchor is the list button's hit area from the tabs placed earlier this frame; without it
  // no list is shown.
  std::optional<RectPx> anchor;
  for (const auto& h : frame.hits)
    if (const auto* t = std::get_if<wid::SheetTab>(&h.id); t && t->hit.kind == SheetTabHitKind::List) {
      anchor = h.rect;
      break;
    }
  if (!anchor) return;
  const float line = line2(m), pad = m.px(12);
  // Names are elided to what a 420 px panel leaves after the padding and the check column.
  const float max_name = m.px(420) - 2 * pad - line;
  std::vector<std::string> shown;
  float widest = 0;
  for (const auto& n : names) {
    shown.push_back(kivo_ui::widget::elide(n, max_name, TextSize::LabelLarge, "…", m));
    widest = std::max(widest, m.measure_px(shown.back(), TextSize::LabelLarge));
  }
  // The width stays between 240 and 420 px whatever the names.
  const float width = std::clamp(widest + 2 * pad + line, m.px(240), m.px(420));
  const float row_h = 2 * m.px(6) + line;
  const float height = static_cast<float>(names.size()) * row_h + 2 * m.px(4);
  const RectPx rect = number_menu::drop_down_rect(*anchor, frame.window, width, height);
  if (rect.is_empty()) return;
  frame.begin_overlay();
  frame.floating_panel(rect, m.px(8));
  float top = rect.y0 + m.px(4);
  // The 0xFFFF bound keeps the index within the hit id's 16-bit field.
  for (std::size_t i = 0; i < shown.size() && i <= 0xFFFF; ++i) {
    if (top + row_h > rect.y1 - m.px(4) + 0.5f) break;
    const RectPx r{rect.x0, top, rect.x1, top + row_h};
    top += row_h;
    const WidgetId id = wid::SheetTab{SheetTabHit{SheetTabHitKind::ListItem, static_cast<std::uint16_t>(i)}};
    kivo_ui::widget::Button b;
    b.id = id;
    b.content = std::string_view(shown[i]);
    b.centered = false;
    b.insets = std::pair{pad + line, pad};
    b.hovered = is_hovered(hovered, id);
    b.draw(frame, r, m);
    // The check mark goes in the left column of the row whose index equals `active`; an
    // out-of-range `active` marks no row.
    if (i == active) {
      const float side = 0.65f * std::min(row_h, line);
      const float cx = rect.x0 + pad + line / 2, cy = (r.y0 + r.y1) / 2;
      frame.icon(RectPx{cx - side / 2, cy - side / 2, cx + side / 2, cy + side / 2}, IconId::Check, ColorTok::Accent);
    }
  }
}

}  // namespace viewer::ui::sheet::bars
