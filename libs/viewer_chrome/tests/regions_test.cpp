/*
 * Checks the document content rectangle that content_for derives from a UI snapshot, window and
 * scale, and how resolve_panes gives the two side panes their widths as the window narrows. Both
 * tests are tables of cases, each traced with SCOPED_TRACE, measured with a FixedMeasure.
 */
#include <gtest/gtest.h>

#include "viewer_chrome/chrome.h"

namespace {

using kivo_ui::frame::RectPx;
using kivo_ui::measure::FixedMeasure;
using viewer::ui::chrome::content_for;
using viewer::ui::state::DocCaps;
using viewer::ui::state::UiState;

UiState doc_state() {
  UiState ui;
  ui.doc_caps = DocCaps{.editable = true};
  return ui;
}

TEST(ContentFor, Table) {
  struct Case {
    const char* name;
    UiState ui;
    RectPx window;
    float scale;
    RectPx want;
  };
  UiState legacy = doc_state();
  legacy.scroller = kivo_ui::scrollbar::ScrollerStyle::Legacy;
  UiState no_ruler = doc_state();
  no_ruler.ruler_visible = false;
  UiState panes = doc_state();
  panes.sidebars.left.shown = true;
  panes.sidebars.right.shown = true;
  UiState hidden_menu = doc_state();
  hidden_menu.hide_menu_bar = true;
  // 280/15 + 8 ≈ 26.667, the menu-bar height the start-screen case expects as its content top.
  const float menu = 280.0f / 15 + 8;
  // Against the 1000×700 document case: scale 2 doubles every edge, legacy bars take 10 off the
  // right and bottom, hiding the rulers drops 22 from left and top, each shown pane takes 280 from
  // its side, and hiding the menu bar lifts the top by about 26.667.
  const Case cases[] = {
      {"default start screen", UiState{}, {0, 0, 1280, 800}, 1, {0, menu, 0, menu}},
      {"document 1000x700", doc_state(), {0, 0, 1000, 700}, 1, {22, 93.3333f, 1000, 675.2f}},
      {"legacy bars", legacy, {0, 0, 1000, 700}, 1, {22, 93.3333f, 990, 665.2f}},
      {"no rulers", no_ruler, {0, 0, 1000, 700}, 1, {0, 71.3333f, 1000, 675.2f}},
      {"both panes", panes, {0, 0, 1000, 700}, 1, {280 + 22, 93.3333f, 720, 675.2f}},
      {"scale 2", doc_state(), {0, 0, 2000, 1400}, 2, {44, 186.6667f, 2000, 1350.4f}},
      {"no menu bar", hidden_menu, {0, 0, 1000, 700}, 1, {22, 66.6667f, 1000, 675.2f}},
      // Lower than the menu bar: no band fits but the status bar and rulers.
      {"tiny window", doc_state(), {0, 0, 200, 20}, 1, {0, 0, 200, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FixedMeasure m(8, c.scale);
    RectPx r = content_for(c.ui, c.window, m);
    // A tolerance is needed because the expected edges are rounded fractions such as 93.3333.
    EXPECT_NEAR(r.x0, c.want.x0, 1e-3);
    EXPECT_NEAR(r.y0, c.want.y0, 1e-3);
    EXPECT_NEAR(r.x1, c.want.x1, 1e-3);
    EXPECT_NEAR(r.y1, c.want.y1, 1e-3);
  }
}

// Both panes start shown with the same stored width. The result is the pair of left and right
// widths, and 0 means the pane is hidden.
TEST(ContentFor, PanesShrinkThenHide) {
  struct Case {
    float width;
    float stored;
    std::pair<float, float> want;
  };
  const Case cases[] = {
      {1000, 280, {280, 280}},  // both fit
      {1000, 50, {200, 200}},   // below the minimum
      {1000, 900, {200, 200}},  // 400 each would leave 200 < 320: both drop to the minimum
      {600, 280, {200, 0}},     // the right pane goes first
      {400, 280, {0, 0}},       // then the left pane
  };
  FixedMeasure m(8, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    viewer::ui::state::Sidebars s;
    s.left = {true, c.stored};
    s.right = {true, c.stored};
    auto got = viewer::ui::chrome::resolve_panes(s, c.width, m);
    // Exact float equality holds here because every expected width is a whole number.
    EXPECT_EQ(got, c.want);
  }
}

}  // namespace
