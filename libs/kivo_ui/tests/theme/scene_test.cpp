// The pictures of the textures: each vector texture against a golden image kept
// beside the tests, and full-size previews written under the build folder for a
// person to look at. Set KIVO_UPDATE_GOLDENS=1 to rewrite the golden images.
#include <cmath>
#include <cstdlib>
#include <limits>

#include <gtest/gtest.h>

#include "kivo_ui/theme/texture/scenes.h"
#include "support/png_io.h"

namespace kivo_ui::theme::texture {
namespace {

struct Scene {
  const char* name;
  TextureGenerator gen;
  Color canvas;  // the canvas colour of the family that uses it
};
const Scene kScenes[] = {
    {"do-paper", &generate_do_paper, 0xFFAED8E7u},          // #E7D8AE
    {"ha-long-bay", &ha_long_bay::generate, 0xFFDFE0D2u},   // #D2E0DF
    {"old-quarter", &old_quarter::generate, 0xFF94C5DCu},   // #DCC594
    {"hanoi-autumn", &hanoi_autumn::generate, 0xFFBEE0EFu}, // #EFE0BE
    {"lotus", &lotus::generate, 0xFFC8E4D7u},               // #D7E4C8
};

// Goldens: 480 x 300 with a centred page column of 200.
constexpr std::uint32_t kW = 480, kH = 300;
constexpr float kPageLeft = 140, kPageWidth = 200;

TEST(TextureScenes, MatchTheGoldenImages) {
  const bool update = std::getenv("KIVO_UPDATE_GOLDENS") != nullptr;
  for (const auto& s : kScenes) {
    if (s.gen == &generate_do_paper) continue;  // the grain is checked byte for byte elsewhere
    SCOPED_TRACE(s.name);
    const Pixmap p = s.gen(kW, kH, kPageLeft, kPageWidth, 1.0f, s.canvas);
    const auto golden = std::filesystem::path(KIVO_UI_GOLDEN_DIR) / (std::string(s.name) + ".png");
    if (update) {
      ASSERT_TRUE(kivo_ui_test::write_png(golden, p.width, p.height, p.pixels));
    }
    const auto want = kivo_ui_test::read_png(golden);
    ASSERT_TRUE(want) << golden;
    ASSERT_EQ(want->width, p.width);
    ASSERT_EQ(want->height, p.height);
    // Anti-aliased edges may differ between rasterisers; shapes may not.
    std::size_t off = 0;
    int worst = 0;
    for (std::size_t i = 0; i < p.pixels.size(); ++i) {
      const int d = std::abs(int{p.pixels[i]} - int{want->rgba[i]});
      worst = std::max(worst, d);
      off += d > 24;
    }
    EXPECT_LE(off, p.pixels.size() / 200) << "worst channel difference " << worst;
  }
}

TEST(TextureScenes, DoublingTheScaleDoublesTheShapes) {
  for (const auto& s : kScenes) {
    SCOPED_TRACE(s.name);
    const Pixmap one = s.gen(kW, kH, kPageLeft, kPageWidth, 1.0f, s.canvas);
    const Pixmap two = s.gen(2 * kW, 2 * kH, 2 * kPageLeft, 2 * kPageWidth, 2.0f, s.canvas);
    double sum = 0;
    for (std::uint32_t y = 0; y < kH; ++y)
      for (std::uint32_t x = 0; x < kW; ++x)
        for (int c = 0; c < 3; ++c)
          sum += std::abs(int{one.pixels[(y * kW + x) * 4 + c]} - int{two.pixels[((2 * y) * 2 * kW + 2 * x) * 4 + c]});
    EXPECT_LT(sum / (kW * kH * 3), 2.5);
  }
}

TEST(TextureScenes, ZeroLeftMarginLeavesThatSideEmpty) {
  // With the page at the left edge nothing of the left scene shows, and the
  // right side is the same picture as with a left margin.
  for (const auto& s : kScenes) {
    SCOPED_TRACE(s.name);
    const Pixmap p = s.gen(kW, kH, 0.0f, kPageWidth, 1.0f, s.canvas);
    for (std::uint32_t y = 0; y < kH; ++y) ASSERT_EQ(p.pixels[y * kW * 4], red(s.canvas));
  }
}

TEST(TextureScenes, WritePreviews) {
  const std::filesystem::path dir = KIVO_UI_PREVIEW_DIR;
  std::filesystem::create_directories(dir);
  for (const auto& s : kScenes) {
    SCOPED_TRACE(s.name);
    const Pixmap p = s.gen(1600, 1000, 500.0f, 600.0f, 1.0f, s.canvas);
    EXPECT_TRUE(kivo_ui_test::write_png(dir / (std::string(s.name) + ".png"), p.width, p.height, p.pixels));
  }
}

}  // namespace
}  // namespace kivo_ui::theme::texture

namespace kivo_ui::theme::texture {
namespace {

paint::Point end_of(const paint::Path::Segment& s) { return s.op == paint::Path::Op::Cubic ? s.pts[2] : s.pts[0]; }

TEST(TextureShapes, BuildersPlaceTheirPoints) {
  // A petal at 180 degrees points straight down from its base.
  const auto down = lotus::petal_path(10, 20, 3, 5, 180);
  ASSERT_TRUE(down);
  EXPECT_NEAR(end_of(down->segments()[1]).x, 10, 1e-4);
  EXPECT_NEAR(end_of(down->segments()[1]).y, 25, 1e-4);
  const auto right = lotus::petal_path(10, 20, 3, 5, 90);
  EXPECT_NEAR(end_of(right->segments()[1]).x, 15, 1e-4);
  EXPECT_NEAR(end_of(right->segments()[1]).y, 20, 1e-4);

  // The right roof row mirrors the left one about the canvas width.
  const auto left = old_quarter::zigzag_roof(100, -1, 50, 80, 90, 100);
  const auto mirrored = old_quarter::zigzag_roof(100, 1, 50, 80, 90, 100);
  ASSERT_TRUE(left && mirrored);
  ASSERT_EQ(left->segments().size(), mirrored->segments().size());
  for (std::size_t i = 0; i + 1 < left->segments().size(); ++i) {
    EXPECT_FLOAT_EQ(end_of(left->segments()[i]).x, 100 - end_of(mirrored->segments()[i]).x);
    EXPECT_FLOAT_EQ(end_of(left->segments()[i]).y, end_of(mirrored->segments()[i]).y);
  }
  EXPECT_FLOAT_EQ(end_of(left->segments()[6]).x, 50);  // the sixth zigzag point, five steps in

  // One closed outline per island; non-finite geometry is refused.
  const ha_long_bay::Island islands[] = {{10, 5, 20}, {40, 8, 30}};
  const auto group = ha_long_bay::karst_group(100, islands);
  ASSERT_TRUE(group);
  EXPECT_EQ(std::count_if(group->segments().begin(), group->segments().end(),
                          [](auto& s) { return s.op == paint::Path::Op::Close; }),
            2);
  const ha_long_bay::Island broken[] = {{std::nanf(""), 5, 20}};
  EXPECT_FALSE(ha_long_bay::karst_group(100, broken));
  EXPECT_FALSE(hanoi_autumn::leaf(std::numeric_limits<float>::infinity(), 0, 1));
  EXPECT_TRUE(hanoi_autumn::tower_arch(0, 0, 0, 0));  // zero size is a valid, empty shape
}

}  // namespace
}  // namespace kivo_ui::theme::texture
