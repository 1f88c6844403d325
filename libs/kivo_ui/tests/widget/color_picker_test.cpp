/*
 * Tests the colour picker's pure helpers: HSV to RGB conversion, mapping pointer positions to
 * saturation, value and hue, and the recent-colours list. It also tests the fixed palette grid and
 * what the picker draws. Drawing returns a PickerGeom holding the rectangles of each part. The
 * swatches themselves are read back from the frame's commands in draw order: 10 standard swatches,
 * 144 more, 24 hue slices, then one per recent colour.
 */
#include "kivo_ui/color_picker.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "kivo_ui/palette.h"
#include "support/frame_cmds.h"

namespace kivo_ui::color_picker {
namespace {

using frame::draw::Swatch;
using kivo_textline::TextLine;

const measure::FixedMeasure kM(8, 1);

// Converts through RGB so that wrapped and clamped inputs can be compared with the hex of their
// plain equivalents.
std::string hex_of(Hsv c) { return format_hex(hsv_to_rgb(c)); }

TEST(ColorPicker, HsvToRgb) {
  // Worked example for {0, 0.5, 0.5}: the top channel is 0.5 × 255 = 127.5, which rounds to 128
  // (80). The others are 0.5 × (1 − 0.5) × 255 = 63.75, which rounds to 64 (40). Hue wraps modulo
  // 360, so −30 acts as 330 and 370 as 10. A NaN hue acts as 0.
  struct Case {
    Hsv hsv;
    std::string want;
  } cases[] = {
      {{0, 0.5f, 0.5f}, "#804040"},                    // 127.5 rounds up
      {{214.42105f, 0.8016878f, 0.9294118f}, "#2F80ED"},
      {{360, 1, 1}, "#FF0000"},
      {{-30, 1, 1}, hex_of({330, 1, 1})},
      {{370, 1, 1}, hex_of({10, 1, 1})},
      {{120, 2, 5}, "#00FF00"},                        // above 1 counts as 1
      {{NAN, 1, 1}, "#FF0000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hsv.h);
    EXPECT_EQ(hex_of(c.hsv), c.want);
  }
  EXPECT_EQ(hsv_to_rgb({0, 0.5f, 0.5f}), (frame::Rgb{128, 64, 64}));
}

TEST(ColorPicker, PointMapping) {
  // The top-left corner gives saturation 0 and value 1, and the bottom-right gives 1 and 0. Points
  // outside the square clamp to its edges, and a zero-width square yields saturation 0. For hue, x
  // = 60 in a span from 10 to 110 gives (60 − 10) / 100 × 360 = 180, clamped to between 0 and 360.
  const RectPx sq{10, 10, 110, 60};
  EXPECT_EQ(point_to_sv(sq, 10, 10), (std::pair{0.0f, 1.0f}));
  EXPECT_EQ(point_to_sv(sq, 110, 60), (std::pair{1.0f, 0.0f}));
  EXPECT_EQ(point_to_sv(sq, -50, 500), (std::pair{0.0f, 0.0f}));
  EXPECT_EQ(point_to_sv(RectPx{10, 10, 10, 60}, 50, 50), (std::pair{0.0f, 1.0f}));
  EXPECT_EQ(x_to_hue(sq, 0), 0);
  EXPECT_EQ(x_to_hue(sq, 500), 360);
  EXPECT_EQ(x_to_hue(sq, 60), 180);
  EXPECT_EQ(x_to_hue(RectPx{5, 0, 5, 10}, 50), 0);
}

// Recent colours are kept as six upper-case digits: "ff0000" and "#FF0000"
// are one colour, and a text that names no colour is not stored.
TEST(ColorPicker, PushRecent) {
  std::vector<std::string> list;
  // The list is ordered newest first. Pushing red again moves it to the front instead of adding a
  // copy, leaving FF0000, 2F80ED, 00B050.
  for (const char* c : {"#FF0000", "#00B050", "#2F80ED", "#ff0000"}) list = push_recent(list, c);
  EXPECT_EQ(list, (std::vector<std::string>{"FF0000", "2F80ED", "00B050"}));
  EXPECT_EQ(push_recent(list, "  #abc123 ").front(), "ABC123");
  EXPECT_EQ(push_recent(list, "ff0000"), list);
  EXPECT_EQ(push_recent(list, "not a colour"), list);
  EXPECT_EQ(push_recent(list, ""), list);
  // Entries already stored are normalised too: "#ff0000" becomes FF0000, "bogus" is dropped, and
  // the pushed colour goes first.
  const std::vector<std::string> stored = {"#ff0000", "bogus", "00b050"};
  EXPECT_EQ(push_recent(stored, "#00B050"), (std::vector<std::string>{"00B050", "FF0000"}));
  std::vector<std::string> many;
  // The list is capped at 8. After pushing 000000 to 000008, the oldest, 000000, has been dropped.
  for (int i = 0; i < 9; ++i) many = push_recent(many, fmt::format("{:06X}", i));
  ASSERT_EQ(many.size(), 8u);
  EXPECT_EQ(many.front(), "000008");
  EXPECT_EQ(many.back(), "000001");
}

TEST(Palette, Grid) {
  const auto cells = palette::grid();
  ASSERT_EQ(cells.size(), 60u);
  EXPECT_EQ(cells.data(), palette::grid().data());  // built once
  EXPECT_EQ(cells[0].hex, "F8F8F9");                // palest tint of column 0
  EXPECT_EQ(cells[2 * 10 + 0].hex, "E5E7E9");       // 230.5 rounds up
  EXPECT_EQ(cells[5 * 10 + 3].hex, "683305");       // 4.5 rounds up
  EXPECT_EQ(cells[5 * 10 + 9].hex, "5E0B3B");
  // Cells are stored row by row, 10 to a row across 6 rows, so index 23 is row 2, column 3.
  EXPECT_EQ(cells[23].row, 2u);
  EXPECT_EQ(cells[23].col, 3u);
  // Row 0 names a cell as the third lighter step of its column's base, and row 5 as the third
  // darker step. Column 2's base is red.
  const palette::ShadeName palest = palette::shade_name(cells[2]);
  EXPECT_EQ(palest.base, "red");
  EXPECT_EQ(palest.step, "lighter");
  EXPECT_EQ(palest.n, 3u);
  const palette::ShadeName darkest = palette::shade_name(cells[52]);
  EXPECT_EQ(darkest.step, "darker");
  EXPECT_EQ(darkest.n, 3u);
}

std::vector<Swatch> swatches(const Frame& f) { return test_support::cmds_of<Swatch>(f); }

TEST(ColorPicker, Geometry) {
  TextLine hex("#FF0000");
  const std::vector<std::string> recent = {"#ff0000", "2F80ED"};
  const ColorPicker picker{hex, recent, Hsv{0, 1, 1}};
  Frame f(RectPx{0, 0, 400, 400});
  const PickerGeom g = picker.draw(f, RectPx{0, 0, 254, 210}, {}, kM);
  ASSERT_EQ(g.standard.size(), 10u);
  EXPECT_EQ(g.standard[9], (RectPx{234, 0, 254, 20}));
  // Parts stack with 6-pixel gaps: standard swatches from 0 to 20, the square and hue strip from
  // 26 to 158, the hex field from 164 to 184, and recent swatches from 190 to 210. This exactly
  // fills the 210-pixel height. The standard swatches step by 26, so the tenth starts at 9 × 26 =
  // 234.
  EXPECT_EQ(g.sv, (RectPx{0, 26, 232, 158}));
  EXPECT_EQ(g.hue, (RectPx{238, 26, 254, 158}));
  EXPECT_EQ(g.hex, (RectPx{0, 164, 96, 184}));
  ASSERT_EQ(g.recent.size(), 2u);
  EXPECT_EQ(g.recent[0], (RectPx{0, 190, 20, 210}));

  const std::vector<Swatch> s = swatches(f);
  ASSERT_EQ(s.size(), 10u + 144 + 24 + 2);
  for (std::size_t i = 0; i < 10; ++i) EXPECT_EQ(s[i].marked, false) << i;  // no standard red
  // The last swatch is the second recent entry, 2F80ED. It has a colour but is not marked, because
  // the current colour is red.
  EXPECT_TRUE(s.back().color);
  EXPECT_TRUE(s[s.size() - 2].marked);  // "#ff0000" matches FF0000
  EXPECT_FALSE(s.back().marked);
  // The hue slices run from red through yellow, green, cyan, blue and magenta.
  const std::size_t first_slice = 10 + 144;
  // Slices are 24 across 360 degrees, 15 degrees apart, so slice 23 at 345 degrees gives FF0040.
  const std::pair<int, const char*> slices[] = {{0, "FF0000"}, {4, "FFFF00"}, {8, "00FF00"}, {12, "00FFFF"},
                                                {16, "0000FF"}, {20, "FF00FF"}, {23, "FF0040"}};
  for (const auto& [k, hex_text] : slices)
    EXPECT_EQ(s[first_slice + k].color, frame::color::parse_hex(hex_text)) << k;

  // A narrower panel draws only the swatches that fit.
  Frame narrow(RectPx{0, 0, 400, 400});
  const PickerGeom n = picker.draw(narrow, RectPx{0, 0, 100, 100}, {}, kM);
  // At the same 26-pixel pitch, four swatches need 3 × 26 + 20 = 98 pixels and fit in 100, while a
  // fifth would need 124.
  EXPECT_EQ(n.standard.size(), 4u);
  EXPECT_EQ(n.hex.height(), 0);
  EXPECT_TRUE(n.recent.empty() || n.recent[0].height() == 0);
}

}  // namespace
}  // namespace kivo_ui::color_picker
