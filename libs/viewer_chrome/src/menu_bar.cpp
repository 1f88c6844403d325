// The menu bar and the chain of open drop-down panels.
#include <algorithm>
#include <cmath>

#include "kivo_ui/widget.h"
#include "parts.h"
#include "viewer_chrome_model/enabled.h"

namespace viewer::ui::chrome::detail {

using kivo_ui::frame::IconId;
using kivo_ui::frame::ids::MenuPath;
using kivo_ui::widget::Label;
using menu::MenuNode;

// Draws the bar at the top of `area` and moves `area.y0` below it, so callers lay out what follows
// underneath. The returned title spots feed place_menu_panels. Nothing is drawn and `area` is left
// as it was when the bar is hidden or the area is not taller than the bar.
std::optional<std::vector<TitleSpot>> place_menu_bar(Frame& f, RectPx& area, const UiState& ui, const TextMeasure& m,
                                                     std::span<const MenuNode> tops) {
  if (ui.hide_menu_bar || !valid(area)) return std::nullopt;
  float h = band::menu_bar(m);
  if (!(h < area.height())) return std::nullopt;
  RectPx bar{area.x0, area.y0, area.x1, area.y0 + std::min(area.height(), h)};
  f.rect(bar, ColorTok::MenuBarBackground, 0);
  area.y0 = bar.y1;
  const auto& t = texts(ui);
  std::vector<TitleSpot> spots;
  float x = area.x0 + m.px(4);
  // Titles are addressed by 8-bit indices, so at most 256 are looked at.
  for (std::size_t i = 0; i < tops.size() && i < 256; ++i) {
    const MenuNode& node = tops[i];
    // Separators are skipped but keep their position, so `idx` is always the node's index in
    // `tops`.
    if (node.kind == MenuNode::Kind::Separator) continue;
    const std::string& label = node.label(t);
    float w = label.empty() ? 0 : m.measure_px(label, TextSize::LabelLarge);
    // 12 px of padding on each side of the label.
    float tw = m.px(24) + w;
    // The first title that does not fit ends the bar; the titles after it get no spot and cannot
    // open.
    if (x + tw > area.x1) break;
    RectPx r{x, bar.y0, x + tw, bar.y1};
    auto idx = static_cast<std::uint8_t>(i);
    WidgetId id{wid::MenuTop{idx}};
    // The open menu's title shows as active, which takes priority over hover.
    if (ui.menu.open && ui.menu.open->depth >= 1 && ui.menu.open->idx[0] == idx)
      f.rect(r, ColorTok::ElementActive, m.px(8));
    else if (hovered(ui, id))
      f.rect(r, ColorTok::ElementHover, m.px(8));
    f.hit_area(r, id);
    // The label box is the title inset by 12 px on each side; `std::max` keeps its width from
    // going negative.
    RectPx lr{r.x0 + m.px(12), r.y0, r.x0 + m.px(12) + std::max(r.width() - m.px(24), 0.0f), r.y1};
    Label{label, ColorTok::Text, TextSize::LabelLarge}.draw_at_x(f, lr, lr.x0, m);
    spots.push_back({idx, r});
    x += tw;
  }
  return spots;
}

namespace {

// UI commands of these kinds make their panel keep a lead column for a check mark; anything that
// is not a UI command answers false.
bool is_checkable(const cmd::Cmd& c) {
  const auto* u = std::get_if<cmd::UiCmd>(&c);
  if (!u) return false;
  return std::holds_alternative<cmd::ui::SetAppearance>(*u) || std::holds_alternative<cmd::ui::SetLang>(*u) ||
         std::holds_alternative<cmd::ui::ToggleSidebar>(*u) || std::holds_alternative<cmd::ui::ToggleRuler>(*u) ||
         std::holds_alternative<cmd::ui::SetUnit>(*u) || std::holds_alternative<cmd::ui::ToggleCanvasTexture>(*u) ||
         std::holds_alternative<cmd::ui::ToggleDarkPaper>(*u);
}

// The check state of a UI command in the snapshot. The snapshot carries no
// appearance, canvas texture or dark paper setting, so those never show a check.
bool is_checked(const cmd::Cmd& c, const UiState& ui) {
  const auto* u = std::get_if<cmd::UiCmd>(&c);
  if (!u) return false;
  if (const auto* l = std::get_if<cmd::ui::SetLang>(u)) return l->lang == ui.lang;
  if (const auto* sb = std::get_if<cmd::ui::ToggleSidebar>(u))
    return sb->side == kivo_ui::frame::ids::Side::Left ? ui.sidebars.left.shown : ui.sidebars.right.shown;
  if (std::holds_alternative<cmd::ui::ToggleRuler>(*u)) return ui.ruler_visible;
  if (const auto* su = std::get_if<cmd::ui::SetUnit>(u)) return ui.ruler && ui.ruler->unit == su->unit;
  // An OpenCombo entry is checked while a combo of the same kind is open.
  if (const auto* oc = std::get_if<cmd::ui::OpenCombo>(u))
    return ui.combo && ui.combo->state.kind && *ui.combo->state.kind == oc->kind;
  // Checked when the command's renderer choice matches the snapshot's GPU flag.
  if (const auto* r = std::get_if<cmd::ui::SetRenderer>(u))
    return (r->renderer == cmd::Renderer::Gpu) == ui.renderer_gpu;
  return false;
}

// A square of the given side centred on the box; it is not clipped to the box.
RectPx icon_square(RectPx box, float side) {
  float cx = (box.x0 + box.x1) / 2, cy = (box.y0 + box.y1) / 2;
  return {cx - side / 2, cy - side / 2, cx + side / 2, cy + side / 2};
}

}  // namespace

// Walks the open path one level at a time, up to 4 levels. Each level resolves the submenu at that
// prefix of the path, measures its children, places a panel and draws its rows. The row of the
// next open child becomes the anchor for the panel one level deeper. Any level that cannot be
// resolved, placed or anchored ends the chain there.
void place_menu_panels(Frame& f, RectPx window, std::span<const TitleSpot> spots, const UiState& ui,
                       const TextMeasure& m, std::span<const MenuNode> tree) {
  if (!ui.menu.open || ui.menu.open->depth == 0) return;
  const MenuPath open = *ui.menu.open;
  // No panel opens when the open title was left out of the bar.
  auto spot = std::find_if(spots.begin(), spots.end(), [&](const TitleSpot& s) { return s.index == open.idx[0]; });
  if (spot == spots.end()) return;
  f.begin_overlay();
  const auto& t = texts(ui);
  const float T = line_h(TextSize::LabelLarge, m);
  std::optional<RectPx> anchor_row;
  for (std::uint8_t level = 1; level <= std::min<std::uint8_t>(open.depth, 4); ++level) {
    // The open path cut to this level names the submenu whose children this panel lists.
    MenuPath pt = open;
    pt.depth = level;
    const MenuNode* node = menu::item_at_in(tree, pt);
    if (!node || node->kind != MenuNode::Kind::Submenu) return;
    auto kids = node->children;
    // Measure.
    bool any = false, all_icons = true, checkable = false, sub = false;
    // Widest label and widest shortcut among the non-separator children.
    float label_w = 0, short_w = 0;
    for (const MenuNode& k : kids) {
      if (k.kind == MenuNode::Kind::Separator) continue;
      any = true;
      all_icons = all_icons && k.icon.has_value();
      if (k.kind == MenuNode::Kind::Submenu) sub = true;
      label_w = std::max(label_w, m.measure_px(k.label(t), TextSize::LabelLarge));
      if (k.kind == MenuNode::Kind::Item && k.cmd) {
        if (is_checkable(*k.cmd)) checkable = true;
        if (const auto* a = std::get_if<binding::Action>(&*k.cmd))
          if (auto sc = menu::shortcut_for(menu::kChromeFlavour, *a))
            short_w = std::max(short_w, m.measure_px(*sc, TextSize::LabelSmall));
      }
    }
    // The lead column is one line tall square wide when every item has an icon (and there is at
    // least one item) or any item is checkable; the arrow column appears when any child is a
    // submenu.
    float L = (any && all_icons) || checkable ? T : 0;
    float A = sub ? T : 0;
    // 12 px of padding on each side, the lead column and an 8 px gap, the label, a 24 px gap and
    // the shortcut, then the arrow. The result is at least 180 px and then at most the window
    // width; with T = 20, a 100 px label, all icons and no shortcut or submenu, 24 + 20 + 8 + 100
    // = 152 rises to 180.
    float w = m.px(24) + L + (L > 0 ? m.px(8) : 0) + label_w + (short_w > 0 ? m.px(24) : 0) + short_w + A;
    w = std::max(w, m.px(180));
    float h = m.px(8);
    // 4 px of padding at the top and bottom, 9 px per separator and a line plus 8 px per item.
    for (const MenuNode& k : kids) h += k.kind == MenuNode::Kind::Separator ? m.px(9) : T + m.px(8);
    w = std::min(w, window.width());
    h = std::min(h, window.height());
    // Place.
    float x, y;
    // The first panel hangs under its title, left-aligned when it fits, otherwise with its right
    // edge under the title's right edge.
    if (level == 1) {
      x = spot->rect.x0 + w <= window.x1 ? spot->rect.x0 : spot->rect.x1 - w;
      y = spot->rect.y1;
    } else {
      if (!anchor_row) return;
      // Deeper panels open beside the parent's anchor row, to its right when there is room,
      // otherwise to its left.
      x = anchor_row->x1 + w <= window.x1 ? anchor_row->x1 : anchor_row->x0 - w;
      y = anchor_row->y0;
    }
    // A panel that would pass the window bottom is lifted first; both clamps then keep it inside
    // the window, or at its top-left when it is larger.
    if (y + h > window.y1) y = window.y1 - h;
    x = std::clamp(x, window.x0, std::max(window.x0, window.x1 - w));
    y = std::clamp(y, window.y0, std::max(window.y0, window.y1 - h));
    RectPx panel{x, y, x + w, y + h};
    if (!valid(panel)) return;
    f.floating_panel(panel, m.px(12));
    // Rows.
    float ry = panel.y0 + std::min(m.px(4), panel.height());
    // 4 px of padding at each end, but never more than the panel height.
    float bottom = panel.y1 - std::min(m.px(4), panel.height());
    // The path the next panel's anchor row must equal.
    MenuPath next_open = open;
    next_open.depth = static_cast<std::uint8_t>(level + 1);
    // Cleared so a row from the previous level is never used as the anchor.
    anchor_row.reset();
    for (std::size_t i = 0; i < kids.size(); ++i) {
      const MenuNode& k = kids[i];
      float rh = k.kind == MenuNode::Kind::Separator ? m.px(9) : T + m.px(8);
      float remaining = bottom - ry;
      // The first row that does not fit (with 0.5 px slack) ends the panel; later rows are hidden
      // and cannot anchor.
      if (rh > remaining + 0.5f) break;
      RectPx row{panel.x0, ry, panel.x1, ry + std::min(remaining, rh)};
      ry += rh;
      // These rows take space but get no path, so nothing is drawn in them.
      if (i > 255 || level >= 4) continue;
      MenuPath path = pt;
      path.depth = static_cast<std::uint8_t>(level + 1);
      path.idx[level] = static_cast<std::uint8_t>(i);
      if (!menu::item_at_in(tree, path)) continue;
      if (k.kind == MenuNode::Kind::Separator) {
        f.rect({panel.x0, row.y0 + m.px(4), panel.x1, row.y0 + m.px(5)}, ColorTok::BorderSubtle, 0);
        continue;
      }
      // Submenus are always enabled; an item needs a command that cmd::enabled accepts.
      bool enabled = k.kind == MenuNode::Kind::Submenu || (k.cmd && cmd::enabled(*k.cmd, ui));
      WidgetId id{wid::MenuItem{path}};
      bool focused = ui.menu.focus && *ui.menu.focus == path;
      // Focus and hover highlight only enabled rows, but the hit area is registered either way.
      if ((focused || hovered(ui, id)) && enabled) f.rect(row, ColorTok::ElementHover, m.px(8));
      f.hit_area(row, id);
      float lx = row.x0 + m.px(12);
      RectPx lead{lx, row.y0, lx + L, row.y1};
      float isz = 0.65f * std::min(L, lead.height());
      // A check mark replaces the item's own icon.
      bool checked = k.kind == MenuNode::Kind::Item && k.cmd && is_checked(*k.cmd, ui);
      if (checked)
        f.icon(icon_square(lead, isz), IconId::Check, ColorTok::Accent);
      else if (k.icon && L > 0)
        f.icon(icon_square(lead, isz), *k.icon, enabled ? ColorTok::TextMuted : ColorTok::TextDisabled);
      float tx = lx + L + (L > 0 ? m.px(8) : 0);
      Label{k.label(t), enabled ? ColorTok::Text : ColorTok::TextDisabled, TextSize::LabelLarge}.draw_at_x(
          f, {tx, row.y0, tx + label_w, row.y1}, tx, m);
      if (k.kind == MenuNode::Kind::Submenu && A > 0) {
        RectPx box{row.x1 - m.px(12) - A, row.y0, row.x1 - m.px(12), row.y1};
        f.icon(icon_square(box, 0.65f * std::min(A, box.height())), IconId::ChevronRight, ColorTok::TextMuted);
      }
      // Shortcuts are right-aligned, ending 12 px before the arrow column.
      if (k.kind == MenuNode::Kind::Item && k.cmd)
        if (const auto* a = std::get_if<binding::Action>(&*k.cmd))
          if (auto sc = menu::shortcut_for(menu::kChromeFlavour, *a)) {
            float sw = m.measure_px(*sc, TextSize::LabelSmall);
            float end = row.x1 - m.px(12) - A;
            Label{*sc, enabled ? ColorTok::TextMuted : ColorTok::TextDisabled, TextSize::LabelSmall}.draw_at_x(
                f, {end - sw, row.y0, end, row.y1}, end - sw, m);
          }
      // Remembers the row of the child that is open at the next level.
      if (level < open.depth && path == next_open) anchor_row = row;
    }
    // If that child's row was cut off, the deeper panels have nothing to hang from, so the chain
    // stops.
    if (level < open.depth && !anchor_row) return;
  }
}

}  // namespace viewer::ui::chrome::detail
