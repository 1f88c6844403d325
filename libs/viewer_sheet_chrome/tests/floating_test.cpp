// The chart object's layout over the grid.

#include <gtest/gtest.h>

#include "kivo_ui/measure.h"
#include "viewer_i18n/strings.h"
#include "viewer_sheet_chrome/chart_panel.h"
#include "viewer_sheet_chrome/floating.h"

using namespace viewer::ui::sheet;
using kivo_ui::frame::RectPx;

TEST(ChartObject, LayoutClampsBarsAndFitsTheBody) {
  const kivo_ui::measure::FixedMeasure m(8, 1);
  ChartFrame chart;
  chart.title = "Sales";
  chart.width = 400;
  chart.height = 300;
  chart.points = {{"a", 1.5f}, {"b", -2.0f}, {"c", 0.5f}};
  const RectPx body{0, 0, 1000, 1000};
  const auto lay = floating::layout(chart, 100, 100, body, m);
  EXPECT_EQ(lay.frame, (RectPx{100, 100, 500, 400}));
  ASSERT_EQ(lay.bars.size(), 3u);
  ASSERT_EQ(lay.labels.size(), 3u);
  EXPECT_FLOAT_EQ(lay.bars[0].height(), lay.plot.height());  // 1.5 clamps to the full height
  EXPECT_FLOAT_EQ(lay.bars[1].height(), 0.0f);                // negative values stand at zero
  EXPECT_FLOAT_EQ(lay.bars[2].height(), lay.plot.height() / 2);
  EXPECT_FLOAT_EQ(lay.labels[0].width(), lay.bars[0].width() + 14);

  // Cut at the body's edges; nothing at all outside it.
  EXPECT_EQ(floating::layout(chart, 800, 900, body, m).frame, (RectPx{800, 900, 1000, 1000}));
  EXPECT_TRUE(floating::layout(chart, 1000, 10, body, m).frame.is_empty());

  // No points: frame and title but no bars.
  chart.points.clear();
  const auto empty = floating::layout(chart, 0, 0, body, m);
  EXPECT_FALSE(empty.frame.is_empty());
  EXPECT_TRUE(empty.bars.empty());
  kivo_ui::frame::Frame f(body);
  floating::draw(f, chart, empty, /*selected=*/true, m);
  EXPECT_TRUE(f.widget_rect(kivo_ui::frame::ids::wid::Floating{0}).has_value());
  EXPECT_EQ(series_palette()[0], "006A63");
}

TEST(ChartPanel, SetupRowsWithAndWithoutAChart) {
  const kivo_ui::measure::FixedMeasure m(8, 1);
  const auto& texts = viewer::i18n::strings::get(kivo_ui::lang::Lang::En);
  const std::optional<kivo_ui::frame::WidgetId> hovered;
  namespace wid = kivo_ui::frame::ids::wid;
  using kivo_ui::frame::ids::InspectorPart;
  using kivo_ui::frame::ids::InspectorPartKind;
  auto id = [](InspectorPartKind k, std::uint8_t v = 0) { return kivo_ui::frame::WidgetId{wid::Inspector{InspectorPart{k, v}}}; };

  // No chart: empty fields, no series fields, the first swatch ringed.
  kivo_ui::frame::Frame f(RectPx{0, 0, 1200, 1000});
  RectPx r = f.window;
  chart_panel::place(f, r, std::nullopt, 280, true, 0, chart_panel::Context{texts, hovered, m});
  EXPECT_FLOAT_EQ(r.x1, 1200 - 280);
  EXPECT_TRUE(f.widget_rect(id(InspectorPartKind::Field, 1)).has_value());
  EXPECT_FALSE(f.widget_rect(id(InspectorPartKind::Field, 2)).has_value());
  EXPECT_TRUE(f.widget_rect(id(InspectorPartKind::AddSeries)).has_value());
  EXPECT_TRUE(f.widget_rect(id(InspectorPartKind::Swatch, 4)).has_value());

  // Two series: fields 2 and 3, then the add button below them.
  ChartFrame chart;
  chart.series = {"B2:B5", "C2:C5"};
  kivo_ui::frame::Frame g(RectPx{0, 0, 1200, 1000});
  r = g.window;
  chart_panel::place(g, r, chart, 280, true, 0, chart_panel::Context{texts, hovered, m});
  ASSERT_TRUE(g.widget_rect(id(InspectorPartKind::Field, 3)).has_value());
  EXPECT_GT(g.widget_rect(id(InspectorPartKind::AddSeries))->y0, g.widget_rect(id(InspectorPartKind::Field, 3))->y1);

  // Too short for the header: the pane and its grip only; closed: nothing.
  kivo_ui::frame::Frame h(RectPx{0, 0, 1200, 30});
  r = h.window;
  chart_panel::place(h, r, chart, 280, true, 0, chart_panel::Context{texts, hovered, m});
  EXPECT_TRUE(h.hits.empty());
  kivo_ui::frame::Frame closed(RectPx{0, 0, 1200, 1000});
  r = closed.window;
  chart_panel::place(closed, r, chart, 280, false, 0, chart_panel::Context{texts, hovered, m});
  EXPECT_TRUE(closed.cmds.empty());
}
