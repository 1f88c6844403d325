// The chart object's layout over the grid.

#include <gtest/gtest.h>

#include "kivo_ui/measure.h"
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
