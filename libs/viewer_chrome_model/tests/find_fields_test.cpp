/*
 * Tests the find panel's field helpers. field_frame splits a field into a text area and a reserved
 * strip on the right, and records one hit region and three draw commands. field_row_h grows a
 * field with its wrapped text up to a limit. elide_within shortens result text with an ellipsis to
 * fit a width. FixedMeasure makes every width exact, so the expected pixel values can be derived
 * by hand.
 */
#include "viewer_chrome_model/find_fields.h"

#include <gtest/gtest.h>

namespace viewer::ui::find_panel {
namespace {

using kivo_ui::frame::Frame;
using kivo_ui::frame::RectPx;
using kivo_ui::frame::WidgetId;
using kivo_ui::frame::ids::FindPart;
using kivo_ui::frame::ids::FindPartKind;
using kivo_ui::measure::FixedMeasure;
namespace wid = kivo_ui::frame::ids::wid;

// The frame is built with this id as its focused widget, which is why each layout emits a focus
// ring.
const WidgetId kField{wid::Find{FindPart{FindPartKind::FindField, 0}}};

TEST(FindFields, FrameSplitsTextAndReservedStrip) {
  const FixedMeasure m(10, 1);
  struct Case {
    const char* name;
    RectPx field;
    float reserved;
    RectPx text, strip;
  };
  // RectPx reads as x0, y0, x1, y1, and the field keeps an 8 px inset on each side. With a 50 px
  // strip in a 200 px field, the strip runs from 142 to 192 and the text from 8 to 136. A strip
  // wider than the field collapses the text to zero width at the left inset. A field narrower than
  // both insets collapses both parts to its centre at 5.
  const Case cases[] = {
      {"no strip", {0, 0, 200, 30}, 0, {8, 0, 192, 30}, {192, 0, 192, 30}},
      {"strip", {0, 0, 200, 30}, 50, {8, 0, 136, 30}, {142, 0, 192, 30}},
      {"strip wider than the field", {0, 0, 40, 30}, 100, {8, 0, 8, 30}, {8, 0, 32, 30}},
      {"narrower than the insets", {0, 0, 10, 30}, 0, {5, 0, 5, 30}, {5, 0, 5, 30}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Frame f(RectPx{0, 0, 400, 400}, kField);
    const fields::FieldRects r = fields::field_frame(f, c.field, kField, c.reserved, m);
    EXPECT_EQ(r.text, c.text);
    EXPECT_EQ(r.reserved, c.strip);
    // Only the text part becomes a hit region, while the focus ring surrounds the whole field.
    ASSERT_EQ(f.hits.size(), 1u);
    EXPECT_EQ(f.hits[0].rect, c.text);
    ASSERT_EQ(f.cmds.size(), 3u);  // fill, border, focus ring around the whole field
    EXPECT_EQ(std::get<kivo_ui::frame::draw::FocusRing>(f.cmds[2]).rect, c.field);
  }
}

TEST(FindFields, RowHeightGrowsUpToFiveRows) {
  const FixedMeasure m(10, 1);  // BodyMedium rows of 280/15 px
  const float row = 280.0f / 15;
  kivo_textline::TextLine empty;
  // The height is 8 px of padding plus one row per wrapped line, never below 28 px. An empty line
  // still counts as one row.
  EXPECT_FLOAT_EQ(fields::field_row_h(empty, 200, 0, m), std::max(28.0f, 8 + row));
  kivo_textline::TextLine two("aaaaaaaaaaaaaaaaaaaa aaaaa");  // 26 characters in 178 px
  EXPECT_FLOAT_EQ(fields::field_row_h(two, 200, 0, m), 8 + 2 * row);
  kivo_textline::TextLine eight(std::string(80, 'a'));  // 8 rows of 10 characters at 100 px
  // Eighty characters wrap to 8 rows in the narrower field, but the height stops at 5 rows.
  EXPECT_FLOAT_EQ(fields::field_row_h(eight, 122, 0, m), 8 + 5 * row);
  // A zero width with a large reserved strip still yields the one-row minimum, not a negative or
  // empty height.
  EXPECT_FLOAT_EQ(fields::field_row_h(empty, 0, 500, m), std::max(28.0f, 8 + row));
}

TEST(FindFields, ElideWithin) {
  const FixedMeasure m(10, 1);
  struct Case {
    const char* text;
    float width;
    const char* want;
  };
  // A width of zero or less gives an empty result. Text that fits is kept with its trailing
  // spaces. Otherwise it is cut to whole characters plus "…", as in 60 px giving "hello…". At 10
  // px only the ellipsis fits, and below that nothing does.
  const Case cases[] = {
      {"", 100, ""},
      {"hello", 0, ""},
      {"hello", -5, ""},
      {"hello  ", 70, "hello  "},
      {"hello world", 60, "hello\u2026"},
      {"hello", 5, ""},
      {"hello", 10, "\u2026"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(results::elide_within(c.text, c.width, m), c.want);
  }
}

}  // namespace
}  // namespace viewer::ui::find_panel
