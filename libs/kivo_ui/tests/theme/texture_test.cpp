/*
 * Tests the texture generators and the helpers they share: the name table, colour toning, the
 * hash, size clamping, the contract each generator keeps, the do-paper grain and the edges of
 * paint::fill_rect. A generator takes a buffer size, the page column's left edge and width, a
 * scale and a base colour. It returns a Pixmap of premultiplied RGBA bytes. The contract tests
 * compare whole buffers, relying on equal arguments giving equal bytes.
 */
#include "kivo_ui/theme/texture/texture.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "kivo_ui/theme/texture/paint.h"
#include "kivo_ui/theme/texture/scenes.h"

namespace kivo_ui::theme::texture {
namespace {

// Pairs each table name with the generator it must look up, so one loop covers all five.
struct Named {
  const char* name;
  TextureGenerator gen;
};
const Named kAll[] = {
    {"do-paper", &generate_do_paper},          {"ha-long-bay", &ha_long_bay::generate},
    {"old-quarter", &old_quarter::generate},   {"hanoi-autumn", &hanoi_autumn::generate},
    {"lotus", &lotus::generate},
};

constexpr Color kBase = 0xFFBEE0EFu;  // #EFE0BE

// The premultiplied bytes of one pixel.
std::array<std::uint8_t, 4> pixel(const Pixmap& p, std::uint32_t x, std::uint32_t y) {
  // The offset is computed in size_t so large buffers do not overflow 32 bits; x and y must lie
  // inside the pixmap.
  const auto* px = p.pixels.data() + (std::size_t{y} * p.width + x) * 4;
  return {px[0], px[1], px[2], px[3]};
}

std::array<std::uint8_t, 4> premultiplied(Color c) {
  const unsigned a = alpha(c);
  // Rounds to nearest: with a = 128 and v = 190, (24320 + 127) / 255 gives 95.
  auto pm = [a](unsigned v) { return static_cast<std::uint8_t>((v * a + 127) / 255); };
  return {pm(red(c)), pm(green(c)), pm(blue(c)), static_cast<std::uint8_t>(a)};
}

TEST(TextureTable, ExactNameLookup) {
  for (const auto& n : kAll) {
    SCOPED_TRACE(n.name);
    EXPECT_EQ(texture_generator(n.name), n.gen);
    const std::string copy = n.name;
    const auto known = known_texture_name(copy);
    ASSERT_TRUE(known);
    EXPECT_EQ(*known, copy);
    // The returned view points into the table, so it outlives the caller's string.
    EXPECT_NE(known->data(), copy.data());  // the table's own text
  }
  for (std::string_view bad : {"Lotus", "lotus ", " lotus", "", "do_paper"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(texture_generator(bad), nullptr);
    EXPECT_FALSE(known_texture_name(bad));
  }
}

// On a light base the deltas add directly and clamp: 200 - 23 gives 177, and 120 - 131 gives 0.
TEST(Tone, LightAndDarkBases) {
  struct Case {
    Color base;
    int d[3];
    Color want;
  } cases[] = {
      {rgba(200, 200, 200), {-23, -13, -15}, rgba(177, 187, 185)},
      {rgba(120, 250, 250), {-131, -113, -115}, rgba(0, 137, 135)},   // light base: clamps at 0
      {rgba(250, 250, 250), {2, -88, -26}, rgba(252, 162, 224)},
      {rgba(255, 255, 255), {22, 0, 0}, rgba(255, 255, 255)},          // saturates, never wraps
      {rgba(100, 100, 100), {-83, -61, -63}, rgba(2, 28, 26)},         // dark: 100 - 249 * 100 / 255
      {rgba(40, 40, 40), {-112, -114, -101}, rgba(0, 0, 0)},           // dark multipliers above 255
      {rgba(40, 40, 40), {11, 0, -16}, rgba(68, 40, 32)},              // dark: 33 * 215 / 255 + 40
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.base);
    EXPECT_EQ(tone(c.base, c.d[0], c.d[1], c.d[2]), c.want);
  }
  EXPECT_TRUE(is_dark_base(rgba(100, 100, 100)));
  EXPECT_FALSE(is_dark_base(rgba(128, 128, 128)));
}

TEST(TextureHash, UnitStaysInRange) {
  // The hash maps 0 to 0, and unit stays within 0 to 1 even for all ones.
  EXPECT_EQ(mix32(0), 0u);
  for (std::uint32_t v : {1u, 0xAE9EB5C4u, 0xFFFFFFFFu, 12345u}) {
    EXPECT_GE(unit(v), 0.0f);
    EXPECT_LE(unit(v), 1.0f);
  }
}

TEST(TextureFramework, SizesAreClampedBeforeAllocating) {
  for (const auto& n : kAll) {
    SCOPED_TRACE(n.name);
    // Zero sides are raised to one pixel, not refused.
    const Pixmap tiny = n.gen(0, 0, 0.0f, 0.0f, 1.0f, kBase);
    EXPECT_EQ(tiny.width, 1u);
    EXPECT_EQ(tiny.height, 1u);
    EXPECT_EQ(tiny.pixels.size(), 4u);
    const Pixmap wide = n.gen(20000, 2, 100.0f, 200.0f, 1.0f, kBase);
    EXPECT_EQ(wide.width, kMaxSide);
    EXPECT_EQ(wide.height, 2u);
    EXPECT_EQ(wide.pixels.size(), std::size_t{kMaxSide} * 2 * 4);
  }
  // Both sides at the cap would be 1 GiB: the pixel count bounds the height.
  const Pixmap big = generate_do_paper(kMaxSide, kMaxSide, 100.0f, 200.0f, 1.0f, kBase);
  EXPECT_EQ(big.width, kMaxSide);
  // The height is cut so that width times height equals kMaxPixels exactly.
  EXPECT_EQ(std::uint64_t{big.width} * big.height, kMaxPixels);
  EXPECT_EQ(big.pixels.size(), kMaxPixels * 4);
}

TEST(TextureFramework, ContractOfEveryGenerator) {
  const float bad_scales[] = {0.0f, -2.0f, std::numeric_limits<float>::infinity(), std::nanf("")};
  for (const auto& n : kAll) {
    SCOPED_TRACE(n.name);
    const Pixmap ref = n.gen(300, 200, 110.0f, 90.0f, 1.0f, kBase);
    ASSERT_EQ(ref.pixels.size(), 300u * 200 * 4);
    EXPECT_EQ(n.gen(300, 200, 110.0f, 90.0f, 1.0f, kBase).pixels, ref.pixels);  // repeatable
    // Zero, negative, infinite and NaN scales all give exactly the scale-1 picture.
    for (float s : bad_scales) EXPECT_EQ(n.gen(300, 200, 110.0f, 90.0f, s, kBase).pixels, ref.pixels) << s;

    // The page column is plain base colour; the margins show a picture.
    const auto base_px = premultiplied(kBase);
    bool picture = false;
    for (std::uint32_t y = 0; y < 200; ++y) {
      // Columns 110 through 200, the left edge plus the width of 90, must be exactly the
      // premultiplied base.
      for (std::uint32_t x = 110; x <= 200; ++x) ASSERT_EQ(pixel(ref, x, y), base_px) << x << "," << y;
      // Columns 5 and 295 lie in the two margins; one differing pixel anywhere is enough.
      for (std::uint32_t x : {5u, 295u}) picture |= pixel(ref, x, y) != base_px;
    }
    EXPECT_TRUE(picture);

    for (float left : {0.0f, -50.0f}) {
      // A page starting at or left of 0 and 400 wide covers the whole 120-wide buffer.
      const Pixmap covered = n.gen(120, 80, left, 400.0f, 1.0f, kBase);
      for (std::size_t i = 0; i < covered.pixels.size(); i += 4)
        ASSERT_EQ((std::array{covered.pixels[i], covered.pixels[i + 1], covered.pixels[i + 2], covered.pixels[i + 3]}),
                  base_px);
    }

    const Pixmap clear = n.gen(120, 80, 40.0f, 40.0f, 1.0f, kBase & 0x00FFFFFFu);
    // A transparent base makes every premultiplied byte zero, margins included.
    EXPECT_TRUE(std::all_of(clear.pixels.begin(), clear.pixels.end(), [](auto b) { return b == 0; }));
    const Pixmap half = n.gen(120, 80, 40.0f, 40.0f, 1.0f, (kBase & 0x00FFFFFFu) | 0x80000000u);
    // With alpha 0x80, no premultiplied channel can exceed 128.
    EXPECT_TRUE(std::all_of(half.pixels.begin(), half.pixels.end(), [](auto b) { return b <= 128; }));
  }
}

TEST(TextureFramework, ExtremeArgumentsStillGiveAPixmap) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::nanf("");
  struct Case {
    float page_left, page_width, scale;
  } cases[] = {
      {60, 40, 1e-40f},  // subnormal scale: units become infinite and shapes are refused
      {1e30f, 10, 1},    {-1e30f, 1e30f, 1}, {nan, 40, 1},  {60, nan, 1},
      {inf, 40, 1},      {-inf, inf, 1},     {60, 40, 1e30f}, {60, -500, 1},
  };
  for (const auto& n : kAll) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << n.name << " " << c.page_left << " " << c.page_width << " " << c.scale);
      const Pixmap p = n.gen(64, 48, c.page_left, c.page_width, c.scale, kBase);
      EXPECT_EQ(p.width, 64u);
      EXPECT_EQ(p.height, 48u);
      EXPECT_EQ(p.pixels.size(), 64u * 48 * 4);
    }
  }
}

TEST(DoPaper, GrainStaysWithinSevenLevels) {
  // The page sits far to the right: every pixel is at full strength (k = 1).
  for (Color base : {kBase, rgba(0, 0, 0), rgba(255, 255, 255), rgba(3, 128, 252)}) {
    SCOPED_TRACE(base);
    // A page at 2000 in a 400-wide buffer leaves every pixel in the grain.
    const Pixmap p = generate_do_paper(400, 120, 2000.0f, 100.0f, 1.0f, base);
    int moved = 0;
    for (std::uint32_t y = 0; y < p.height; ++y)
      for (std::uint32_t x = 0; x < p.width; ++x) {
        const auto px = pixel(p, x, y);
        const std::uint8_t b[3] = {red(base), green(base), blue(base)};
        for (int c = 0; c < 3; ++c) {
          // Each channel moves at most 7 from the base, even at black and white, and alpha stays
          // opaque.
          ASSERT_LE(std::abs(int{px[c]} - int{b[c]}), 7);
          moved += px[c] != b[c];
        }
        ASSERT_EQ(px[3], 255);
      }
    EXPECT_GT(moved, 0);
  }
  // Halfway into the fade (k = 0.5) the grain is at most 4 levels.
  const Pixmap half = generate_do_paper(400, 50, 470.0f, 10.0f, 1.0f, kBase);
  for (std::uint32_t y = 0; y < half.height; ++y)
    EXPECT_LE(std::abs(int{pixel(half, 400 - 1 - 0, y)[0]} - int{red(kBase)}), 4);
}

TEST(DoPaper, ScaleStretchesTheGrain) {
  const Pixmap one = generate_do_paper(200, 100, 5000.0f, 10.0f, 1.0f, kBase);
  const Pixmap two = generate_do_paper(400, 200, 10000.0f, 20.0f, 2.0f, kBase);
  // Pixel (2x, 2y) at scale 2 must equal pixel (x, y) at scale 1, so each grain cell doubles in
  // both directions.
  for (std::uint32_t y = 0; y < 100; y += 7)
    for (std::uint32_t x = 0; x < 200; x += 3) ASSERT_EQ(pixel(two, 2 * x, 2 * y), pixel(one, x, y)) << x << "," << y;
}

TEST(DoPaper, GrainIsAnchoredToTheBuffer) {
  // Moving the page changes only where the grain shows, not the grain itself.
  const Pixmap a = generate_do_paper(600, 40, 1000.0f, 10.0f, 1.0f, kBase);
  const Pixmap b = generate_do_paper(600, 40, 1500.0f, 10.0f, 1.0f, kBase);
  // Both pages lie right of the 600-wide buffer, and the bytes must match exactly.
  EXPECT_EQ(a.pixels, b.pixels);
}

TEST(FillRect, EdgeArguments) {
  const Color ink = rgba(10, 20, 30, 7);  // alpha is not used
  struct Case {
    float top, width, height;
    bool draws;
  } cases[] = {
      {2, 10, 4, true},
      {2, 10, -4, false},
      {2, std::nanf(""), 4, false},
      {2, 10, std::numeric_limits<float>::infinity(), false},
      {std::numeric_limits<float>::infinity(), 10, 4, false},
      {2, std::numeric_limits<float>::max(), 4, false},
      {2, -1, 4, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.top << " " << c.width << " " << c.height);
    paint::Canvas canvas(16, 16);
    canvas.fill_all(rgba(255, 255, 255));
    paint::fill_rect(canvas, paint::Transform::scale(1, 1), c.top, c.width, c.height, ink);
    const auto px = canvas.to_rgba();
    // Byte offset of column 5, row 4, inside the first case's rectangle.
    const std::size_t inside = (4 * 16 + 5) * 4;
    // Only the red byte tells drawn from not drawn: 10 against the white 255.
    EXPECT_EQ(px[inside] == 10, c.draws);
    EXPECT_EQ(px[inside + 3], 255);
  }
}

}  // namespace
}  // namespace kivo_ui::theme::texture
