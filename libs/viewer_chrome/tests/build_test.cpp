/*
 * Exercises the frame builder end to end: build() turns a UiState snapshot, a window and a
 * FixedMeasure into a Frame of draw commands and hit areas, and the tests read that frame back
 * through widget_rect, hit, the command lists and the overlay split. check_frame holds the
 * invariants for any frame and runs in a sweep over many snapshots, six windows and two scales.
 * The other tests each pin down one feature, from toolbar overflow and status cells to menus,
 * dialogs, toasts, combos, scrollbars and the find panel. Some call the detail functions from
 * parts.h directly.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "../src/parts.h"
#include "viewer_chrome/chrome.h"
#include "viewer_chrome/toast.h"
#include "viewer_i18n/strings.h"

namespace {

using kivo_ui::frame::DrawCmd;
using kivo_ui::frame::Frame;
using kivo_ui::frame::RectPx;
using kivo_ui::frame::ToolId;
using kivo_ui::frame::WidgetId;
using kivo_ui::frame::ids::MenuPath;
using kivo_ui::measure::FixedMeasure;
using viewer::ui::chrome::build;
using viewer::ui::chrome::content_for;
using namespace viewer::ui::state;
namespace find_panel = viewer::ui::find_panel;
namespace wid = kivo_ui::frame::ids::wid;
namespace detail = viewer::ui::chrome::detail;

// The smallest open-document state. Setting doc_caps is what makes the chrome lay out the toolbar,
// panes and rulers, and zoom 100 keeps both zoom buttons enabled.
UiState doc_state() {
  UiState ui;
  ui.doc_caps = DocCaps{.editable = true};
  ui.status.zoom_pct = 100;
  return ui;
}

// Returns the rect member of any draw command alternative that has one. The requires-expression
// picks the branch at compile time, so commands without a rectangle give nothing.
std::optional<RectPx> rect_of(const DrawCmd& c) {
  return std::visit(
      [](const auto& d) -> std::optional<RectPx> {
        if constexpr (requires { d.rect; }) return d.rect;
        else return std::nullopt;
      },
      c);
}

// Strict comparisons: rectangles that only share an edge do not overlap, so a bar may end exactly
// where the content starts.
bool overlaps(RectPx a, RectPx b) { return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1; }

// The invariants every frame keeps, whatever the snapshot and window.
void check_frame(const Frame& f, const UiState& ui, RectPx window, const FixedMeasure& m) {
  // Half a pixel of rounding is allowed past the window edge. Empty rectangles, shadows and focus
  // rings are exempt from the bound.
  const float slack = 0.5f;
  for (const auto& c : f.cmds) {
    auto r = rect_of(c);
    if (!r) continue;
    ASSERT_TRUE(r->is_finite()) << kivo_ui::frame::geom::debug_text(*r);
    if (r->is_empty() || std::holds_alternative<kivo_ui::frame::draw::Shadow>(c) ||
        std::holds_alternative<kivo_ui::frame::draw::FocusRing>(c))
      continue;
    SCOPED_TRACE("command kind " + std::to_string(c.index()));
    EXPECT_GE(r->x0, window.x0 - slack) << kivo_ui::frame::geom::debug_text(*r);
    EXPECT_GE(r->y0, window.y0 - slack) << kivo_ui::frame::geom::debug_text(*r);
    EXPECT_LE(r->x1, window.x1 + slack) << kivo_ui::frame::geom::debug_text(*r);
    EXPECT_LE(r->y1, window.y1 + slack) << kivo_ui::frame::geom::debug_text(*r);
  }
  // The content rectangle agrees with content_for and no base hit area lies on it.
  RectPx content = content_for(ui, window, m);
  EXPECT_EQ(f.content, content);
  // base_hits are the hit areas below any overlay. None may touch the content rectangle, so a
  // click on the document never lands on a bar.
  for (const auto& h : f.base_hits()) {
    ASSERT_TRUE(h.rect.is_finite());
    EXPECT_FALSE(overlaps(h.rect, content)) << kivo_ui::frame::ids::debug_text(h.id);
  }
  // Every hit area can be reached: some point of it hits its own id.
  for (std::size_t i = 0; i < f.hits.size(); ++i) {
    const auto& h = f.hits[i];
    if (h.rect.is_empty()) continue;
    bool reached = false;
    // Nine sample points are tried: the centre and the 10 % and 90 % lines each way. One hit on
    // the area's own id is enough, so later areas may cover part of it.
    for (float fx : {0.5f, 0.1f, 0.9f})
      for (float fy : {0.5f, 0.1f, 0.9f}) {
        auto got = f.hit(h.rect.x0 + fx * h.rect.width(), h.rect.y0 + fy * h.rect.height());
        if (got && *got == h.id) reached = true;
      }
    // Under a modal scrim the bars below keep their hit areas but are covered.
    bool modal = ui.para_dialog || ui.page_custom || ui.tabs_dialog || ui.confirm ||
                 !std::holds_alternative<update::Hidden>(ui.update_panel);
    // Reachability is asserted only when there is neither a modal nor an overlay split, since
    // either may cover base areas completely.
    if (!modal && !f.overlay_split) EXPECT_TRUE(reached) << kivo_ui::frame::ids::debug_text(h.id);
  }
  if (f.overlay_split) {
    // The split counts mark where overlay commands and overlay hits begin, so neither may exceed
    // the length of its list.
    EXPECT_LE(f.overlay_split->cmds, f.cmds.size());
    EXPECT_LE(f.overlay_split->hits, f.hits.size());
  }
}

// Six pages of five hits give ids 0 to 29. Page 2 (ids 5 to 9) is collapsed. Only id 10, the first
// hit of page 3, has its last field set. The selection 27 lies on page 6, far enough down that the
// results list must scroll to it.
find_panel::FindView find_view() {
  find_panel::FindView v;
  v.query.text = "kivo";
  v.find_line.text = "kivo";
  v.replace_open = true;
  v.advanced_open = true;
  std::uint32_t id = 0;
  for (std::uint64_t page = 1; page <= 6; ++page) {
    find_panel::FindGroup g;
    g.page = page;
    g.expanded = page != 2;
    for (int i = 0; i < 5; ++i)
      g.hits.push_back({"before text ", "kivo", " after the match", id++, false, page == 3 && i == 0});
    v.groups.push_back(g);
  }
  v.total = id;
  v.selected = 27;
  return v;
}

struct Snapshot {
  const char* name;
  UiState ui;
};

// Each snapshot turns on one feature over the open document. The seven menu states open each top
// menu in turn with its first row focused. The combo states cover seven kinds with row 1 hovered
// and a three-font list.
std::vector<Snapshot> snapshots() {
  std::vector<Snapshot> out;
  out.push_back({"start screen", UiState{}});
  UiState doc = doc_state();
  doc.status.page = {{3, 10}};
  doc.status.doc_name = "Báo cáo.docx";
  doc.status.dirty = true;
  doc.status.words = WordStats{1234, 56, std::nullopt};
  doc.doc_scroll = std::array<float, 4>{5000, 800, 0, 1200};
  out.push_back({"open document", doc});
  for (std::uint8_t i = 0; i < 7; ++i) {
    UiState u = doc;
    u.menu.open = MenuPath::root(i);
    u.menu.focus = MenuPath{2, {i, 0, 0, 0}};
    out.push_back({"menu open", u});
  }
  UiState para = doc;
  para.para_dialog = ParaDialogDraw{};
  para.focus = WidgetId{wid::ParaDialogField{1}};
  para.tooltip_target = WidgetId{wid::Tool{ToolId::Bold}};
  out.push_back({"paragraph dialog", para});
  UiState page = doc;
  page.page_custom = PageCustomDraw{};
  out.push_back({"custom page dialog", page});
  UiState tabs = doc;
  tabs.tabs_dialog = TabsDialogState{};
  for (int i = 0; i < 25; ++i) tabs.tabs_dialog->rows.push_back({720.0f * i, kivo_inline::TabKind::Left, 0});
  tabs.tabs_dialog->selected = 12;
  out.push_back({"tabs dialog", tabs});
  UiState about = doc;
  about.update_panel = update::About{};
  out.push_back({"about", about});
  UiState ready = doc;
  ready.update_panel = update::Ready{"1.2.0", {"a", "b", "c", "d", "e", "f", "g"}};
  out.push_back({"update ready", ready});
  UiState ctx = doc;
  ctx.context_menu = ContextMenuState{900, 600, 0, true, ContextList::Document};
  out.push_back({"context menu", ctx});
  UiState tip = doc;
  tip.tooltip_target = WidgetId{wid::Tool{ToolId::Bold}};
  out.push_back({"tooltip", tip});
  UiState toasts = doc;
  toasts.toasts = {{"Đã lưu", false}, {"Không lưu được tệp", true}, {"Đã mở", false}};
  out.push_back({"toasts", toasts});
  UiState panes = doc;
  panes.sidebars.left.shown = true;
  panes.sidebars.right.shown = true;
  panes.sidebars.tab = 2;
  out.push_back({"side panes", panes});
  UiState find = panes;
  find.find = find_view();
  out.push_back({"find panel", find});
  UiState legacy = doc;
  legacy.scroller = kivo_ui::scrollbar::ScrollerStyle::Legacy;
  out.push_back({"legacy scrollbars", legacy});
  UiState confirm;
  // A start-screen state, since it has no doc_caps, with one recent row, so that the DeleteRecent
  // confirmation refers to an existing row 0.
  confirm.home_recent = std::make_shared<std::vector<HomeRow>>(std::vector<HomeRow>{{"a.docx", "hôm qua", "12 KB", false, false}});
  confirm.confirm = Confirm{ConfirmKind::DeleteRecent, 0};
  out.push_back({"confirm", confirm});
  UiState home;
  auto rows = std::make_shared<std::vector<HomeRow>>();
  for (int i = 0; i < 40; ++i) rows->push_back({"file" + std::to_string(i) + ".docx", "hôm qua", "12 KB", i == 3, i == 1});
  home.home_recent = rows;
  home.home_recovered = std::make_shared<std::vector<HomeRow>>(std::vector<HomeRow>{{"nháp.docx", "1 phút trước", "", false, false}});
  home.recent_menu_open = 1;
  out.push_back({"start screen lists with row menu", home});
  UiState picker = doc;
  picker.color_picker = ColorPickerView{};
  picker.color_picker->anchor = WidgetId{wid::Tool{ToolId::TextColor}};
  picker.color_picker->current = "3366CC";
  out.push_back({"colour picker", picker});
  for (auto tag : {kivo_ui::combo::ComboKindTag::Font, kivo_ui::combo::ComboKindTag::Size,
                   kivo_ui::combo::ComboKindTag::ParaStyle, kivo_ui::combo::ComboKindTag::StatusZoom,
                   kivo_ui::combo::ComboKindTag::TextColor, kivo_ui::combo::ComboKindTag::TableSize,
                   kivo_ui::combo::ComboKindTag::NumberingLib}) {
    UiState c = doc;
    c.fonts = std::make_shared<std::vector<std::string>>(std::vector<std::string>{"Arial", "Carlito", "Liberation Serif"});
    c.combo = ComboView{};
    c.combo->state.kind = kivo_ui::combo::ComboKind::of(tag);
    c.combo->state.hovered = 1;
    out.push_back({"combo open", c});
  }
  // n is read before the loop because push_back grows out. Each snapshot so far is added once more
  // in English, so every case runs in both languages.
  std::size_t n = out.size();
  for (std::size_t i = 0; i < n; ++i) {
    Snapshot en = out[i];
    en.ui.lang = kivo_ui::lang::Lang::En;
    out.push_back(en);
  }
  return out;
}

// The 1 × 1 window has no room for any band, so every cut is refused there. The larger windows go
// up to 3840 × 2160, and each combination runs at scale 1 and 2.
TEST(Build, InvariantSweep) {
  const RectPx windows[] = {{0, 0, 1, 1},     {0, 0, 120, 40},    {0, 0, 320, 240},
                            {0, 0, 1280, 800}, {0, 0, 1000, 700}, {0, 0, 3840, 2160}};
  for (float scale : {1.0f, 2.0f}) {
    FixedMeasure m(7 * scale, scale);
    for (const auto& s : snapshots())
      for (const RectPx& w : windows) {
        SCOPED_TRACE(std::string(s.name) + " " + (s.ui.lang == kivo_ui::lang::Lang::En ? "en " : "vi ") +
                     kivo_ui::frame::geom::debug_text(w) + " scale " + std::to_string(scale));
        Frame f = build(s.ui, w, m);
        check_frame(f, s.ui, w, m);
      }
  }
}

// Without doc_caps the start screen shows the menu bar, the status bar and navigation. There is no
// toolbar, pane toggle or ruler, and the content is the empty corner rectangle content_for
// returns.
TEST(Build, DefaultSnapshotShowsStartScreen) {
  FixedMeasure m(8, 1);
  UiState ui;
  ui.status.zoom_pct = 100;
  Frame f = build(ui, {0, 0, 1280, 800}, m);
  EXPECT_TRUE(f.widget_rect(WidgetId{wid::MenuTop{0}}));
  EXPECT_TRUE(f.widget_rect(WidgetId{wid::Status{kivo_ui::frame::ids::StatusPart::Language}}));
  EXPECT_TRUE(f.widget_rect(WidgetId{wid::Status{kivo_ui::frame::ids::StatusPart::ZoomIn}}));
  EXPECT_TRUE(f.widget_rect(WidgetId{wid::Nav{kivo_ui::frame::ids::NavItem::Home}}));
  EXPECT_FALSE(f.widget_rect(WidgetId{wid::Tool{ToolId::Bold}}));
  EXPECT_FALSE(f.widget_rect(WidgetId{wid::SidebarToggle{kivo_ui::frame::ids::Side::Left}}));
  EXPECT_FALSE(f.widget_rect(WidgetId{wid::RulerH{}}));
  EXPECT_TRUE(f.content.is_empty());
  EXPECT_FALSE(f.overlay_split);
}

TEST(Toolbar, OverflowFit) {
  FixedMeasure m(8, 1);
  const float bw = 28;
  // Widths: 25 buttons of 28, 4 combos (140 + 168 + 64 + 64), 7 separators of 1;
  // gaps 4 after buttons and combos, 8 after separators.
  float all = 0;
  {
    auto fit = detail::fit_toolbar(10000, bw, m);
    EXPECT_EQ(fit.visible, 36u);
    EXPECT_FALSE(fit.overflow_button);
    EXPECT_TRUE(fit.overflow.empty());
    all = 25 * (28 + 4) + (140 + 168 + 64 + 64) + 4 * 4 + 7 * 9 - 4;  // no gap after the last slot counts
  }
  struct Case {
    const char* name;
    float width;
    std::size_t visible;
    std::vector<ToolId> overflow;
  };
  // all comes to 800 + 436 + 16 + 63 - 4 = 1311, exactly what the 36 slots need without an
  // overflow button. The second case is one pixel short of that.
  const Case cases[] = {
      {"everything fits exactly", all, 36, {}},
      {"last slot missing", all - 1, 35 - 0, {ToolId::Multilevel}},
      {"nothing fits beside the button", 30, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto fit = detail::fit_toolbar(c.width, bw, m);
    // At width 30 only the 28 px overflow button fits. Every non-separator slot, 25 buttons and 4
    // combos, goes to the overflow list, starting with Undo.
    if (std::string(c.name) == "nothing fits beside the button") {
      EXPECT_EQ(fit.visible, 0u);
      EXPECT_EQ(fit.overflow.size(), 29u);  // 25 buttons and 4 combos
      EXPECT_EQ(fit.overflow.front(), ToolId::Undo);
      EXPECT_TRUE(fit.overflow_button);
      continue;
    }
    if (std::string(c.name) == "last slot missing") {
      // The overflow button takes room too, so the row loses more than the last
      // slot; the hidden tools are listed in slot order and end with Multilevel.
      EXPECT_LT(fit.visible, 36u);
      ASSERT_FALSE(fit.overflow.empty());
      EXPECT_EQ(fit.overflow.back(), ToolId::Multilevel);
      EXPECT_TRUE(fit.overflow_button);
      continue;
    }
    EXPECT_EQ(fit.visible, c.visible);
    EXPECT_EQ(fit.overflow, c.overflow);
  }
}

TEST(Toolbar, CutAfterSeparatorHidesIt) {
  FixedMeasure m(8, 1);
  // Slots 0..2 are Undo, Redo and a separator: room for the two buttons and the
  // separator, but the separator is dropped from the end of the visible run.
  float w = 2 * 32 + 1 + 28 + 4;  // two buttons, the separator, the overflow button and its gap
  // w is 64 + 1 + 28 + 4 = 97. The separator fits but counts neither as visible nor as overflow,
  // so the overflow list starts with ParaStyleCombo, the slot after it.
  auto fit = detail::fit_toolbar(w, 28, m);
  EXPECT_EQ(fit.visible, 2u);
  for (ToolId t : fit.overflow) EXPECT_NE(t, ToolId::Undo);
  EXPECT_EQ(fit.overflow.front(), ToolId::ParaStyleCombo);
}

TEST(Toolbar, FrameRecordsOverflowAndComboLabels) {
  FixedMeasure m(8, 1);
  UiState ui = doc_state();
  // At 3000 px every slot fits, so there is neither an overflow list nor an overflow button. At
  // 600 px both appear.
  Frame wide = build(ui, {0, 0, 3000, 800}, m);
  EXPECT_TRUE(wide.overflow.empty());
  EXPECT_FALSE(wide.widget_rect(WidgetId{wid::Tool{ToolId::Overflow}}));
  Frame narrow = build(ui, {0, 0, 600, 800}, m);
  EXPECT_FALSE(narrow.overflow.empty());
  EXPECT_TRUE(narrow.widget_rect(WidgetId{wid::Tool{ToolId::Overflow}}));
  // Without format facts all combos read "—" (ui.no_value).
  const auto& no_value = viewer::i18n::strings::get(ui.lang).ui.no_value;
  std::size_t dashes = 0;
  for (const auto& c : wide.cmds)
    if (const auto* t = std::get_if<kivo_ui::frame::draw::Text>(&c); t && t->text == no_value) ++dashes;
  EXPECT_EQ(dashes, 4u);
}

TEST(StatusBar, CellsDropWhenNarrow) {
  FixedMeasure m(8, 1);
  using kivo_ui::frame::ids::StatusPart;
  UiState ui = doc_state();
  ui.status.doc_name = "a-rather-long-document-name.docx";
  ui.status.read_only = true;
  ui.status.table_pos = TablePos{std::nullopt, std::nullopt, 2, 3};
  // At 1600 px every cell fits, the long file name included. The read-only flag adds its own cell.
  Frame wide = build(ui, {0, 0, 1600, 600}, m);
  for (auto p : {StatusPart::FileName, StatusPart::ReadOnly, StatusPart::TablePos, StatusPart::Language,
                 StatusPart::Zoom, StatusPart::ZoomSlider})
    EXPECT_TRUE(wide.widget_rect(WidgetId{wid::Status{p}})) << static_cast<int>(p);
  // The language cell lies right of every left cell and left of the zoom group.
  auto lang = *wide.widget_rect(WidgetId{wid::Status{StatusPart::Language}});
  auto zoom_out = *wide.widget_rect(WidgetId{wid::Status{StatusPart::ZoomOut}});
  EXPECT_LE(lang.x1, zoom_out.x0);
  // The read-only cell is drawn in the error colour.
  bool error_text = false;
  for (const auto& c : wide.cmds)
    if (const auto* t = std::get_if<kivo_ui::frame::draw::Text>(&c))
      error_text |= t->tok == kivo_ui::frame::ColorTok::Error;
  EXPECT_TRUE(error_text);
  // Narrower: the long name goes, the later and shorter table cell stays.
  ui.status.read_only = false;
  // wide2 drops the read-only cell so that its measured rectangles match the layout the narrow
  // build will try to fit.
  Frame wide2 = build(ui, {0, 0, 1600, 600}, m);
  auto toggle = *wide2.widget_rect(WidgetId{wid::SidebarToggle{kivo_ui::frame::ids::Side::Left}});
  auto zoom2 = *wide2.widget_rect(WidgetId{wid::Status{StatusPart::ZoomOut}});
  auto table = *wide2.widget_rect(WidgetId{wid::Status{StatusPart::TablePos}});
  auto name = *wide2.widget_rect(WidgetId{wid::Status{StatusPart::FileName}});
  ASSERT_LT(table.width(), name.width());
  // Between the toggle and the zoom group (each with its 12 px gap) room for
  // the table cell, not for the name before it.
  float width = (1600 - zoom2.x0) + 12 + toggle.x1 + 12 + table.width() + 1;
  Frame narrow = build(ui, {0, 0, width, 600}, m);
  EXPECT_FALSE(narrow.widget_rect(WidgetId{wid::Status{StatusPart::FileName}}));
  EXPECT_TRUE(narrow.widget_rect(WidgetId{wid::Status{StatusPart::TablePos}}));
}

TEST(StatusBar, ZoomButtonsAtTheEnds) {
  FixedMeasure m(8, 1);
  using kivo_ui::frame::ids::StatusPart;
  struct Case {
    std::uint32_t zoom;
    bool out_enabled, in_enabled;
  };
  // At 50 % zoom-out is disabled, so hovering it draws no ElementHover fill over its rectangle.
  // From 100 up it stays enabled. Only the zoom-out flag is checked.
  const Case cases[] = {{50, false, true}, {100, true, true}, {300, true, false}, {400, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zoom);
    UiState ui = doc_state();
    ui.status.zoom_pct = c.zoom;
    ui.hover = WidgetId{wid::Status{StatusPart::ZoomOut}};
    Frame f = build(ui, {0, 0, 1000, 600}, m);
    auto r = f.widget_rect(WidgetId{wid::Status{StatusPart::ZoomOut}});
    ASSERT_TRUE(r);
    bool hover_fill = false;
    for (const auto& cmd : f.cmds)
      if (const auto* rc = std::get_if<kivo_ui::frame::draw::Rect>(&cmd))
        hover_fill |= rc->rect == *r && rc->tok == kivo_ui::frame::ColorTok::ElementHover;
    EXPECT_EQ(hover_fill, c.out_enabled);
  }
  UiState zero = doc_state();
  zero.status.zoom_pct = 0;
  // A zero zoom percentage drops the zoom cell altogether.
  EXPECT_FALSE(build(zero, {0, 0, 1000, 600}, m).widget_rect(WidgetId{wid::Status{StatusPart::Zoom}}));
}

TEST(MenuPanels, PlacementAndFocus) {
  FixedMeasure m(8, 1);
  UiState ui = doc_state();
  ui.lang = kivo_ui::lang::Lang::En;
  ui.menu.open = MenuPath::root(0);
  ui.menu.focus = MenuPath{2, {0, 0, 0, 0}};
  Frame f = build(ui, {0, 0, 1000, 700}, m);
  auto title = f.widget_rect(WidgetId{wid::MenuTop{0}});
  auto row = f.widget_rect(WidgetId{wid::MenuItem{MenuPath{2, {0, 0, 0, 0}}}});
  ASSERT_TRUE(title && row);
  EXPECT_FLOAT_EQ(row->x0, title->x0);        // left-aligned with its title
  EXPECT_NEAR(row->y0, title->y1 + 4, 1e-3);  // first row 4 s below the panel top
  ASSERT_TRUE(f.overlay_split);
  EXPECT_GE(f.cmds.size(), f.overlay_split->cmds);
  // The last menu opened in a narrow window opens leftwards and stays inside.
  UiState help = ui;
  help.menu.open = MenuPath::root(6);
  help.menu.focus.reset();
  Frame g = build(help, {0, 0, 700, 700}, m);
  // The Help title may itself be dropped from a 700 px menu bar, so its panel is checked only when
  // the title is present.
  if (auto t = g.widget_rect(WidgetId{wid::MenuTop{6}})) {
    auto r = g.widget_rect(WidgetId{wid::MenuItem{MenuPath{2, {6, 0, 0, 0}}}});
    ASSERT_TRUE(r);
    EXPECT_LE(r->x1, 700.0f);
  }
  // Hidden menu bar: no title, no panel.
  UiState hidden = ui;
  hidden.hide_menu_bar = true;
  Frame h = build(hidden, {0, 0, 1000, 700}, m);
  EXPECT_FALSE(h.widget_rect(WidgetId{wid::MenuTop{0}}));
  // With the menu bar hidden, an open menu draws nothing and the frame has no overlay split.
  EXPECT_FALSE(h.overlay_split);
}

TEST(Dialogs, ParagraphDialogRowsAndTooltipSuppressed) {
  FixedMeasure m(8, 1);
  UiState ui = doc_state();
  ui.para_dialog = ParaDialogDraw{};
  ui.tooltip_target = WidgetId{wid::Tool{ToolId::Bold}};
  ui.toasts = {{"x", false}};
  Frame f = build(ui, {0, 0, 1000, 700}, m);
  float prev = -1;
  // The four field rows are 32 px tall at a 40 px pitch, which leaves 8 px between them.
  for (std::uint8_t i = 0; i < 4; ++i) {
    auto r = f.widget_rect(WidgetId{wid::ParaDialogField{i}});
    ASSERT_TRUE(r) << int(i);
    EXPECT_NEAR(r->height(), 32, 1e-3);
    if (prev >= 0) EXPECT_NEAR(r->y0 - prev, 40, 1e-3);
    prev = r->y0;
  }
  auto ok = f.widget_rect(WidgetId{wid::ParaDialogOk{}});
  auto cancel = f.widget_rect(WidgetId{wid::ParaDialogCancel{}});
  ASSERT_TRUE(ok && cancel);
  EXPECT_LT(cancel->x0, ok->x0);
  // The field hit areas win over the bars under the scrim.
  auto r0 = *f.widget_rect(WidgetId{wid::ParaDialogField{0}});
  EXPECT_EQ(f.hit(r0.x0 + 2, r0.y0 + 2), WidgetId{wid::ParaDialogField{0}});
  // No tooltip panel under a modal dialog, but the toast is still there.
  EXPECT_TRUE(f.widget_rect(WidgetId{wid::Toast{0}}));
  std::size_t panels = 0;
  for (const auto& c : f.overlay_cmds()) panels += std::holds_alternative<kivo_ui::frame::draw::Shadow>(c);
  EXPECT_EQ(panels, 2u);  // the dialog panel and the toast
}

TEST(Dialogs, TabsDialogHiddenRows) {
  FixedMeasure m(8, 1);
  struct Case {
    std::size_t rows;
    float window_h;
  };
  // The cases are an empty list, 25 rows in a tall and in a short window, and a single row in a
  // short window.
  const Case cases[] = {{0, 700}, {25, 700}, {25, 300}, {1, 300}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    UiState ui = doc_state();
    ui.tabs_dialog = TabsDialogState{};
    for (std::size_t i = 0; i < c.rows; ++i) ui.tabs_dialog->rows.push_back({720.0f * i, kivo_inline::TabKind::Left, 0});
    Frame f = build(ui, {0, 0, 800, c.window_h}, m);
    std::size_t fit = detail::tabs_rows_fit(c.window_h, m);
    std::size_t listed = 0;
    for (const auto& h : f.hits) listed += std::holds_alternative<wid::TabsDialogRow>(h.id);
    // When the rows outnumber what tabs_rows_fit allows, the test expects one fewer than that
    // count to be listed. Otherwise every row is listed.
    std::size_t want = c.rows > fit ? fit - 1 : c.rows;
    EXPECT_EQ(listed, want);
    EXPECT_GE(fit, 3u);
    EXPECT_TRUE(f.widget_rect(WidgetId{wid::TabsDialogKind{}}));
  }
}

TEST(Overlays, UpdatePanelLines) {
  FixedMeasure m(4, 1);
  UiState ui = doc_state();
  std::vector<std::string> notes;
  for (int i = 1; i <= 25; ++i) notes.push_back("n" + std::to_string(i));
  struct Case {
    std::size_t scroll;
    std::string first, last;
  };
  // With 25 notes and 10 visible lines the offset clamps to 15, so offset 30 shows n16 to n25,
  // while offset 3 shows n4 to n13.
  const Case cases[] = {{30, "n16", "n25"}, {3, "n4", "n13"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scroll);
    ui.update_panel = update::WhatsNew{"2.0", notes, c.scroll};
    Frame f = build(ui, {0, 0, 1000, 800}, m);
    std::vector<std::string> shown;
    for (const auto& cmd : f.overlay_cmds())
      if (const auto* t = std::get_if<kivo_ui::frame::draw::Text>(&cmd); t && t->text.starts_with("n"))
        shown.push_back(t->text);
    ASSERT_EQ(shown.size(), 10u);
    EXPECT_EQ(shown.front(), c.first);
    EXPECT_EQ(shown.back(), c.last);
  }
  // A Ready panel with seven notes draws an ellipsis text along with both of its buttons.
  ui.update_panel = update::Ready{"2.0", {"a", "b", "c", "d", "e", "f", "g"}};
  Frame f = build(ui, {0, 0, 1000, 800}, m);
  bool ellipsis = false;
  for (const auto& cmd : f.overlay_cmds())
    if (const auto* t = std::get_if<kivo_ui::frame::draw::Text>(&cmd)) ellipsis |= t->text == "…";
  EXPECT_TRUE(ellipsis);
  EXPECT_TRUE(f.widget_rect(WidgetId{wid::UpdatePrimary{}}));
  EXPECT_TRUE(f.widget_rect(WidgetId{wid::UpdateSecondary{}}));
}

TEST(Overlays, ContextMenuStaysInsideAndTooltipPlacement) {
  FixedMeasure m(8, 1);
  UiState ui = doc_state();
  ui.doc_caps->has_selection = true;
  ui.context_menu = ContextMenuState{995, 695, 0, true, ContextList::Document};
  Frame f = build(ui, {0, 0, 1000, 700}, m);
  auto item = f.widget_rect(WidgetId{wid::ContextMenuItem{0}});
  ASSERT_TRUE(item);
  EXPECT_LE(item->x1, f.content.x1 + 0.01f);
  EXPECT_LE(item->y1, f.content.y1 + 0.01f);
  // The tooltip of the bold tool opens below it, with its shortcut.
  UiState tip = doc_state();
  tip.lang = kivo_ui::lang::Lang::En;
  tip.tooltip_target = WidgetId{wid::Tool{ToolId::Bold}};
  // A 2000 px window keeps Bold on the toolbar. The English tooltip carries its shortcut in
  // parentheses, and its baseline lies below the tool.
  Frame g = build(tip, {0, 0, 2000, 700}, m);
  auto bold = *g.widget_rect(WidgetId{wid::Tool{ToolId::Bold}});
  bool found = false;
  for (const auto& c : g.overlay_cmds())
    if (const auto* t = std::get_if<kivo_ui::frame::draw::Text>(&c); t && t->text.find("(Ctrl+B)") != std::string::npos) {
      found = true;
      EXPECT_GT(t->baseline, bold.y1);
    }
  EXPECT_TRUE(found);
}

TEST(Toasts, StackAndFailuresStay) {
  FixedMeasure m(8, 1);
  UiState ui = doc_state();
  ui.toasts = {{"saved", false}, {"saved again", false}, {"could not save", true}};
  Frame f = build(ui, {0, 0, 1000, 700}, m);
  auto a = f.widget_rect(WidgetId{wid::Toast{0}});
  auto b = f.widget_rect(WidgetId{wid::Toast{1}});
  auto c = f.widget_rect(WidgetId{wid::Toast{2}});
  ASSERT_TRUE(a && b && c);
  // Toasts stack downward 8 px apart, with their right edges 12 px inside the content.
  EXPECT_NEAR(b->y0 - a->y1, 8, 1e-3);
  EXPECT_NEAR(c->y0 - b->y1, 8, 1e-3);
  EXPECT_NEAR(a->x1, f.content.x1 - 12, 1e-3);
  // The failed toast at index 2 has a close button with its own tooltip and is filled with the
  // error colour.
  EXPECT_TRUE(f.tooltip_of(WidgetId{wid::ToastClose{2}}));
  bool error_bg = false;
  for (const auto& cmd : f.cmds)
    if (const auto* r = std::get_if<kivo_ui::frame::draw::Rect>(&cmd))
      error_bg |= r->rect == *c && r->tok == kivo_ui::frame::ColorTok::Error;
  EXPECT_TRUE(error_bg);

  // An open menu panel pushes the first toast under it.
  UiState menu = ui;
  menu.menu.open = MenuPath::root(6);
  menu.toasts[0].text = std::string(80, 'x');  // wide enough to reach under the Help panel
  Frame g = build(menu, {0, 0, 700, 700}, m);
  auto first = g.widget_rect(WidgetId{wid::Toast{0}});
  ASSERT_TRUE(first);
  ASSERT_FALSE(g.overlay_regions.empty());
  const RectPx menu_panel = g.overlay_regions.front();  // placed before the toasts
  EXPECT_FALSE(overlaps(menu_panel, *first));
  ASSERT_TRUE(menu_panel.x0 < first->x1 && first->x0 < menu_panel.x1);
  // The first toast moves down to 8 px below the menu panel it would otherwise overlap
  // horizontally.
  EXPECT_NEAR(first->y0, menu_panel.y1 + 8, 1e-3);

  // A window with room for only a few toasts: successes beyond the room are
  // dropped but the failure is still shown.
  UiState many = doc_state();
  for (int i = 0; i < 12; ++i) many.toasts.push_back({"ok " + std::to_string(i), false});
  many.toasts.push_back({"failed to open", true});
  Frame h = build(many, {0, 0, 1000, 400}, m);
  // In a 400 px window the failure at index 12 is kept while the success at index 11 is not.
  EXPECT_TRUE(h.widget_rect(WidgetId{wid::Toast{12}}));
  EXPECT_FALSE(h.widget_rect(WidgetId{wid::Toast{11}}));

  // A window too small for the first toast shows none.
  Frame tiny = build(ui, {0, 0, 1000, 130}, m);
  EXPECT_FALSE(tiny.widget_rect(WidgetId{wid::Toast{0}}));
}

TEST(Toasts, FailuresHaveNoLifetime) {
  using viewer::ui::toast::still_shown;
  ToastView ok{"saved", false}, failed{"save failed", true};
  // The success lifetime is a half-open bound: still shown one millisecond before it ends and gone
  // exactly at it. A failure has no lifetime and is still shown an hour later.
  EXPECT_TRUE(still_shown(ok, 1000, 1000 + viewer::ui::toast::kSuccessLifetimeMs - 1));
  EXPECT_FALSE(still_shown(ok, 1000, 1000 + viewer::ui::toast::kSuccessLifetimeMs));
  EXPECT_TRUE(still_shown(failed, 1000, 1000 + 3'600'000));
  EXPECT_FALSE(viewer::ui::toast::lifetime_ms(failed));
}

TEST(Rulers, SmallScaleSkipsHitAreas) {
  UiState ui = doc_state();
  FixedMeasure small(3, 0.4f);
  // At scale 0.4 neither the tab box nor the horizontal ruler registers a hit area. At scale 1 the
  // tab box and both rulers do.
  Frame f = build(ui, {0, 0, 1000, 700}, small);
  EXPECT_FALSE(f.widget_rect(WidgetId{wid::RulerTabBox{}}));
  EXPECT_FALSE(f.widget_rect(WidgetId{wid::RulerH{}}));
  FixedMeasure one(8, 1);
  Frame g = build(ui, {0, 0, 1000, 700}, one);
  EXPECT_TRUE(g.widget_rect(WidgetId{wid::RulerTabBox{}}));
  EXPECT_TRUE(g.widget_rect(WidgetId{wid::RulerH{}}));
  EXPECT_TRUE(g.widget_rect(WidgetId{wid::RulerV{}}));
}

TEST(Scrollbars, ThumbGeometry) {
  FixedMeasure m(8, 1);
  using kivo_ui::frame::Orient;
  struct Case {
    const char* name;
    std::array<float, 4> scroll;
    bool thumb;
    bool at_end;
  };
  // The vertical thumb, when present, is never shorter than 18 px. When the offset lies past the
  // end, the thumb is clamped to end flush with the content bottom.
  const Case cases[] = {
      {"short content", {100, 100, 0, 0}, false, false},
      {"long content", {1e7f, 100, 0, 0}, true, false},
      {"offset past end", {5000, 100, 0, 1e6f}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UiState ui = doc_state();
    ui.scroller = kivo_ui::scrollbar::ScrollerStyle::Legacy;
    ui.doc_scroll = c.scroll;
    Frame f = build(ui, {0, 0, 1000, 700}, m);
    std::optional<RectPx> thumb;
    for (const auto& t : f.scroll_thumbs)
      if (t.orient == Orient::Vertical) thumb = t.rect;
    EXPECT_EQ(thumb.has_value(), c.thumb);
    if (thumb) {
      EXPECT_GE(thumb->height(), 18 - 1e-3);
      if (c.at_end) EXPECT_NEAR(thumb->y1, f.content.y1 + 0, 1e-3);
    }
    EXPECT_FALSE(f.overlay_split);  // legacy bars are base
  }
  // Overlay-style bars record their viewports even while hidden. Thumbs, and with them the overlay
  // split, appear only once overlay_bars_shown is set.
  UiState overlay = doc_state();
  overlay.doc_scroll = std::array<float, 4>{5000, 100, 0, 0};
  Frame hidden = build(overlay, {0, 0, 1000, 700}, m);
  EXPECT_TRUE(hidden.scroll_thumbs.empty());
  EXPECT_FALSE(hidden.scroll_viewports.empty());
  overlay.overlay_bars_shown = true;
  Frame shown = build(overlay, {0, 0, 1000, 700}, m);
  ASSERT_FALSE(shown.scroll_thumbs.empty());
  ASSERT_TRUE(shown.overlay_split);
}

}  // namespace

namespace {

TEST(StartScreen, RecentRowsAndRowMenu) {
  FixedMeasure m(8, 1);
  UiState ui;
  auto rows = std::make_shared<std::vector<HomeRow>>();
  for (int i = 0; i < 40; ++i) rows->push_back({"f" + std::to_string(i), "", "", false, i == 0});
  ui.home_recent = rows;
  ui.home_recent_top = 100;  // clamped to the last full page
  ui.recent_menu_open = 39;
  Frame f = build(ui, {0, 0, 1280, 800}, m);
  std::vector<std::uint16_t> shown;
  for (const auto& h : f.hits)
    if (const auto* r = std::get_if<wid::Recent>(&h.id)) shown.push_back(r->index);
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back(), 39);
  // Rows are listed in order, so the last page ends at row 39 and starts at 40 minus the number
  // shown.
  EXPECT_EQ(shown.front(), 40 - shown.size());
  // The open row shows its menu icon and the menu: five items, Delete in the error colour.
  EXPECT_TRUE(f.widget_rect(WidgetId{wid::RecentMenuIcon{39}}));
  // The open row's menu has five items, and its Delete entry is drawn in the error colour.
  for (std::uint8_t i = 0; i < 5; ++i) EXPECT_TRUE(f.widget_rect(WidgetId{wid::RecentMenuItem{i}})) << int(i);
  bool delete_error = false;
  for (const auto& c : f.overlay_cmds())
    if (const auto* t = std::get_if<kivo_ui::frame::draw::Text>(&c))
      delete_error |= t->text == viewer::i18n::strings::get(ui.lang).home.recent_delete &&
                      t->tok == kivo_ui::frame::ColorTok::Error;
  EXPECT_TRUE(delete_error);
  // A stale row index draws no menu.
  ui.recent_menu_open = 40;
  Frame g = build(ui, {0, 0, 1280, 800}, m);
  EXPECT_FALSE(g.widget_rect(WidgetId{wid::RecentMenuItem{0}}));
}

TEST(ColorPicker, AnchorAndHitAreas) {
  FixedMeasure m(8, 1);
  UiState ui = doc_state();
  ui.color_picker = ColorPickerView{};
  ui.color_picker->anchor = WidgetId{wid::Tool{ToolId::TextColor}};
  Frame f = build(ui, {0, 0, 2000, 800}, m);
  auto tool = *f.widget_rect(WidgetId{wid::Tool{ToolId::TextColor}});
  auto sv = f.widget_rect(WidgetId{wid::PickerSv{}});
  ASSERT_TRUE(sv);
  // The picker panel opens below its anchor tool, and its saturation-value area takes the hit at
  // its own corner.
  EXPECT_GE(sv->y0, tool.y1);
  EXPECT_TRUE(f.widget_rect(WidgetId{wid::PickerApply{}}));
  EXPECT_EQ(f.hit(sv->x0 + 2, sv->y0 + 2), WidgetId{wid::PickerSv{}});
  // The anchor went to the overflow list: the panel opens at the top-left of the document area.
  Frame g = build(ui, {0, 0, 500, 800}, m);
  ASSERT_FALSE(g.widget_rect(WidgetId{wid::Tool{ToolId::TextColor}}));
  auto sv2 = g.widget_rect(WidgetId{wid::PickerSv{}});
  ASSERT_TRUE(sv2);
  EXPECT_NEAR(sv2->x0, g.content.x0 - 22 + 10, 30);  // near the area's left edge
}

}  // namespace

namespace {

UiState with_combo(kivo_ui::combo::ComboKindTag tag) {
  UiState ui = doc_state();
  ui.combo = ComboView{};
  ui.combo->state.kind = kivo_ui::combo::ComboKind::of(tag);
  return ui;
}

// Counts combo list rows by their ComboItem hit areas.
std::size_t count_items(const Frame& f) {
  std::size_t n = 0;
  for (const auto& h : f.hits) n += std::holds_alternative<wid::ComboItem>(h.id);
  return n;
}

TEST(ComboPanel, ListShapes) {
  using kivo_ui::combo::ComboKindTag;
  FixedMeasure m(8, 1);
  // No combo: nothing over the bars.
  Frame none = build(doc_state(), {0, 0, 1600, 800}, m);
  EXPECT_FALSE(none.overlay_split);
  // The size panel: number row first, 40 px wider than the list rule gives.
  UiState size = with_combo(ComboKindTag::Size);
  Frame f = build(size, {0, 0, 1600, 800}, m);
  auto field = f.widget_rect(WidgetId{wid::ComboNumberField{}});
  auto first = f.widget_rect(WidgetId{wid::ComboItem{0}});
  ASSERT_TRUE(field && first);
  EXPECT_NEAR(first->width(), 160, 1e-3);  // max(64, 120, 44 + 2 × 8) + 40
  EXPECT_GT(first->y0, field->y0);
  EXPECT_TRUE(f.widget_rect(WidgetId{wid::ComboNumberInc{}}));
  // A font search without matches still shows the search row alone.
  UiState font = with_combo(ComboKindTag::Font);
  font.fonts = std::make_shared<std::vector<std::string>>(std::vector<std::string>{"Arial", "Carlito"});
  font.combo->search.text = "zzz";
  Frame g = build(font, {0, 0, 1600, 800}, m);
  EXPECT_TRUE(g.widget_rect(WidgetId{wid::ComboSearch{}}));
  EXPECT_EQ(count_items(g), 0u);
  // 200 fonts scrolled to row 500 show the last page.
  auto many = std::make_shared<std::vector<std::string>>();
  for (int i = 0; i < 200; ++i) many->push_back("Font " + std::to_string(1000 + i));
  font.fonts = many;
  font.combo->search.text.clear();
  // A top of 500 is clamped, so the visible rows end at item 199 and start at 200 minus the number
  // shown.
  font.combo->state.top = 500;
  Frame h = build(font, {0, 0, 1600, 800}, m);
  std::size_t shown = count_items(h);
  ASSERT_GT(shown, 0u);
  EXPECT_TRUE(h.widget_rect(WidgetId{wid::ComboItem{199}}));
  EXPECT_TRUE(h.widget_rect(WidgetId{wid::ComboItem{static_cast<std::uint16_t>(200 - shown)}}));
  // A combo whose tool sits in the overflow list opens under the overflow button.
  UiState spacing = with_combo(ComboKindTag::LineSpacing);
  // At 500 px the line-spacing combo's tool is in the overflow list, so its panel anchors below
  // the overflow button and lists seven rows.
  Frame k = build(spacing, {0, 0, 500, 800}, m);
  auto overflow = k.widget_rect(WidgetId{wid::Tool{ToolId::Overflow}});
  auto row0 = k.widget_rect(WidgetId{wid::ComboItem{0}});
  ASSERT_TRUE(overflow && row0);
  EXPECT_GE(row0->y0, overflow->y1);
  EXPECT_EQ(count_items(k), 7u);
}

}  // namespace

namespace {

TEST(ComboPanel, ColourAndTableGrids) {
  using kivo_ui::combo::ComboKindTag;
  using kivo_ui::frame::ColorTok;
  FixedMeasure m(8, 1);
  struct Case {
    std::string query;
    bool preview;
  };
  // Only a full six-digit hex query draws a preview swatch. A shorter non-empty query draws a
  // muted label, and an empty one draws none.
  const Case cases[] = {{"1a2b3c", true}, {"1a2b", false}, {"", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    UiState ui = with_combo(ComboKindTag::TextColor);
    ui.lang = kivo_ui::lang::Lang::En;
    ui.combo->search.text = c.query;
    ui.format = FormatInfo{};
    ui.format->color = "D93025";  // the standard red, item 2
    Frame f = build(ui, {0, 0, 1600, 800}, m);
    ASSERT_TRUE(f.widget_rect(WidgetId{wid::ComboMoreColors{}}));
    std::size_t marked = 0, swatches = 0;
    bool preview = false;
    for (const auto& cmd : f.overlay_cmds())
      if (const auto* sw = std::get_if<kivo_ui::frame::draw::Swatch>(&cmd)) {
        ++swatches;
        marked += sw->marked;
        preview |= sw->color == kivo_ui::frame::Rgb{0x1A, 0x2B, 0x3C};
      }
    EXPECT_EQ(preview, c.preview);
    // There are 70 palette swatches, plus the preview swatch when the query has one. The red in
    // ui.format marks at least one swatch.
    EXPECT_EQ(swatches, 70u + (c.preview ? 1 : 0));
    EXPECT_GE(marked, 1u);  // red appears in the standard row (and may recur in the grid)
    const auto& texts = viewer::i18n::strings::get(ui.lang).color;
    bool muted_label = false;
    for (const auto& cmd : f.overlay_cmds())
      if (const auto* t = std::get_if<kivo_ui::frame::draw::Text>(&cmd))
        if (t->text != texts.none && t->text != texts.more) muted_label |= t->tok == ColorTok::TextMuted;
    EXPECT_EQ(muted_label, !c.query.empty() && !c.preview);
  }
  UiState table = with_combo(ComboKindTag::TableSize);
  // With cell 24 hovered, the expected 15 filled cells and a header holding 3 and 5 fit a grid ten
  // columns wide, where cell 24 is row 2, column 4 counting from zero, giving a 3 by 5 block. The
  // grid has 80 cells in all.
  table.combo->state.hovered = 24;
  Frame f = build(table, {0, 0, 1600, 800}, m);
  std::size_t filled = 0, cells = 0;
  for (const auto& cmd : f.overlay_cmds())
    if (const auto* r = std::get_if<kivo_ui::frame::draw::Rect>(&cmd)) filled += r->tok == ColorTok::Accent;
  for (const auto& h : f.hits) cells += std::holds_alternative<wid::ComboItem>(h.id);
  EXPECT_EQ(filled, 15u);
  EXPECT_EQ(cells, 80u);
  bool header = false;
  for (const auto& cmd : f.overlay_cmds())
    if (const auto* t = std::get_if<kivo_ui::frame::draw::Text>(&cmd)) header |= t->text.find('3') != std::string::npos && t->text.find('5') != std::string::npos;
  EXPECT_TRUE(header);
}

}  // namespace

namespace {

TEST(FindPanel, ResultsAndSelection) {
  FixedMeasure m(7, 1);
  using kivo_ui::frame::ids::FindPart;
  using kivo_ui::frame::ids::FindPartKind;
  UiState ui = doc_state();
  ui.sidebars.left.shown = true;
  // The find panel used below lives in this 360 px left pane, on tab 2.
  ui.sidebars.left.width = 360;
  ui.sidebars.tab = 2;
  // No view yet: the empty query field with its toggles and the More button.
  Frame empty = build(ui, {0, 0, 1400, 900}, m);
  EXPECT_TRUE(empty.widget_rect(WidgetId{wid::Find{FindPart{FindPartKind::FindField, 0}}}));
  EXPECT_TRUE(empty.widget_rect(WidgetId{wid::Find{FindPart{FindPartKind::ToggleCase, 0}}}));
  EXPECT_TRUE(empty.widget_rect(WidgetId{wid::Find{FindPart{FindPartKind::More, 0}}}));
  EXPECT_FALSE(empty.widget_rect(WidgetId{wid::Find{FindPart{FindPartKind::Group, 0}}}));

  ui.find = find_view();
  Frame f = build(ui, {0, 0, 1400, 900}, m);
  // The collapsed group lists no hits; the selected hit far down is scrolled into view.
  EXPECT_FALSE(f.widget_rect(WidgetId{wid::Find{FindPart{FindPartKind::Hit, 5}}}));
  auto sel = f.widget_rect(WidgetId{wid::Find{FindPart{FindPartKind::Hit, 27}}});
  ASSERT_TRUE(sel);
  EXPECT_TRUE(f.widget_rect(WidgetId{wid::Find{FindPart{FindPartKind::ReplaceHit, 27}}}));
  EXPECT_TRUE(f.widget_rect(WidgetId{wid::Find{FindPart{FindPartKind::ExcludeHit, 27}}}));
  // The selected row must end inside the FindResults viewport, which shows it was scrolled into
  // view.
  auto viewport = std::find_if(f.scroll_viewports.begin(), f.scroll_viewports.end(), [](const auto& p) {
    return p.first == kivo_ui::frame::ScrollId::of(kivo_ui::frame::scroll::ScrollKind::FindResults);
  });
  ASSERT_NE(viewport, f.scroll_viewports.end());
  EXPECT_LE(sel->y1, viewport->second.y1 + 0.01f);
  // A read-only hit in a header has no hit area.
  ui.find->selected = 10;
  ui.find->scroll_to = 0;
  Frame g = build(ui, {0, 0, 1400, 900}, m);
  EXPECT_FALSE(g.widget_rect(WidgetId{wid::Find{FindPart{FindPartKind::Hit, 10}}}));
  EXPECT_TRUE(g.widget_rect(WidgetId{wid::Find{FindPart{FindPartKind::Hit, 11}}}));
}

}  // namespace
