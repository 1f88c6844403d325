/*
 * Tests two window helpers: the initial window size chosen from the monitor's logical size, and
 * turning PNG bytes into a straight-alpha RGBA icon. The PNGs are built in memory with cairo from
 * exact pixels, so the expected bytes can be checked one by one.
 */
#include "kivo_shell/window.h"

#include <cmath>
#include <cstring>
#include <limits>

#include <cairo.h>
#include <gtest/gtest.h>

namespace kivo_shell {
namespace {

TEST(WindowSize, FromTheMonitor) {
  using window_size::LogicalSize;
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The pairs show the bounds: width from 480 to 880 and height from 360 to 1000. Heights of 1080
  // and 720 give 960 and 600, 120 less. No monitor, or an infinite or NaN size, gives the largest
  // size; a negative or zero size gives the smallest.
  const std::pair<std::optional<LogicalSize>, LogicalSize> cases[] = {
      {LogicalSize{1920, 1080}, {880, 960}}, {LogicalSize{1280, 720}, {880, 600}},
      {LogicalSize{500, 400}, {480, 360}},   {LogicalSize{3840, 2160}, {880, 1000}},
      {std::nullopt, {880, 1000}},           {LogicalSize{inf, 800}, {880, 1000}},
      {LogicalSize{1000, nan}, {880, 1000}}, {LogicalSize{-5, 0}, {480, 360}},
  };
  for (const auto& [monitor, size] : cases) {
    SCOPED_TRACE(monitor ? monitor->width : -1);
    EXPECT_EQ(window_size::initial_size(monitor), size);
  }
}

// The cairo write callback appends each chunk to the vector passed as closure.
cairo_status_t append_png(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(closure);
  out->insert(out->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

// A 3 x 1 PNG of premultiplied pixels given as native ARGB words.
std::vector<std::uint8_t> png_of(const std::uint32_t (&pixels)[3]) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 3, 1);
  // cairo needs a flush before pixel data is written directly and mark_dirty after it.
  cairo_surface_flush(s);
  // ARGB32 stores each pixel as a native-endian 32-bit word, so copying the words gives the pixels
  // as written.
  std::memcpy(cairo_image_surface_get_data(s), pixels, sizeof pixels);
  cairo_surface_mark_dirty(s);
  std::vector<std::uint8_t> png;
  cairo_surface_write_to_png_stream(s, &append_png, &png);
  cairo_surface_destroy(s);
  return png;
}

TEST(WindowIcon, StraightAlphaRgba) {
  // Opaque red, half-transparent green (premultiplied 0x80), fully transparent.
  const auto png = png_of({0xFFFF0000u, 0x80008000u, 0x00000000u});
  const auto icon = window_icon::from_png(png);
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->width, 3u);
  EXPECT_EQ(icon->height, 1u);
  // The green at 0x80, premultiplied at alpha 0x80, comes back as straight 255 with alpha 128; the
  // fully transparent pixel stays all zero.
  EXPECT_EQ(icon->rgba, (std::vector<std::uint8_t>{255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 0, 0}));
}

TEST(WindowIcon, NothingForBadInput) {
  EXPECT_FALSE(window_icon::from_png({}));
  const std::uint8_t junk[] = {0x89, 'P', 'N', 'G', 1, 2, 3};
  EXPECT_FALSE(window_icon::from_png(junk));
  auto png = png_of({0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu});
  // Half the bytes leaves a stream that stops partway through the image.
  png.resize(png.size() / 2);  // truncated
  EXPECT_FALSE(window_icon::from_png(png));
}

}  // namespace
}  // namespace kivo_shell
