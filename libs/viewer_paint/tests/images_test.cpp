// Pictures: decoding with bounds, crop arithmetic, the per-thread cache rules.
#include <cstring>

#include <gtest/gtest.h>

#include "viewer_paint/images.h"
#include "viewer_paint/png.h"

namespace viewer::render::images {
namespace {

// The standard CRC-32 used by PNG chunks, computed bitwise with the reflected polynomial.
std::uint32_t crc32(const std::uint8_t* p, std::size_t n) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < n; ++i) {
    c ^= p[i];
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return c ^ 0xFFFFFFFFu;
}

ImageBytes png_of(std::uint32_t w, std::uint32_t h, RgbaF color) {
  Pixmap p = *Pixmap::make(w, h);
  p.fill(color);
  auto bytes = png::encode(p);
  // encode only fails on a zero side, which these tests never pass.
  return std::make_shared<const std::vector<std::uint8_t>>(std::move(*bytes));
}

// A PNG whose header declares another size (with a valid checksum).
ImageBytes with_declared_size(const ImageBytes& png, std::uint32_t w, std::uint32_t h) {
  std::vector<std::uint8_t> b = *png;
  auto put = [&](std::size_t at, std::uint32_t v) {
    b[at] = v >> 24, b[at + 1] = v >> 16, b[at + 2] = v >> 8, b[at + 3] = v;
  };
  // Width and height sit at bytes 16 and 20, after the 8-byte signature and the IHDR length and
  // type; the chunk's CRC at 29 covers type plus data.
  put(16, w);
  put(20, h);
  put(29, crc32(&b[12], 17));  // over "IHDR" and its 13 data bytes
  return std::make_shared<const std::vector<std::uint8_t>>(std::move(b));
}

TEST(Decode, PngAndRefusals) {
  const auto ok = decode(*png_of(4, 3, {1, 0, 0, 0.5f}));
  ASSERT_TRUE(ok) << ok.error();
  EXPECT_EQ(ok->width, 4u);
  // Red at alpha 0.5 decodes premultiplied, so both red and alpha read 128.
  EXPECT_EQ(ok->rgba(0, 0), (std::array<std::uint8_t, 4>{128, 0, 0, 128}));  // premultiplied

  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  };
  // The size in the header is rewritten with a valid CRC, so decode must refuse by declared size
  // alone and never allocate for it.
  const auto big = with_declared_size(png_of(4, 4, {0, 0, 0, 1}), 5000, 5000);   // 25 million pixels
  const auto wide = with_declared_size(png_of(4, 4, {0, 0, 0, 1}), 100000, 1);  // wider than a pixmap
  const auto whole = png_of(4, 4, {0, 0, 0, 1});
  const Case bad[] = {
      {"empty", {}},
      {"gif", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}},
      {"truncated png", std::vector<std::uint8_t>(whole->begin(), whole->begin() + 40)},
      {"broken jpeg", {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0, 1}},
      {"huge declared png", *big},
      {"too wide png", *wide},
  };
  for (const Case& c : bad) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(decode(c.bytes));
  }
}

TEST(Crop, KeepsTheMiddleOrNothing) {
  struct Case {
    Crop crop;
    std::optional<std::array<std::uint32_t, 4>> want;
  };
  // Crop values are parts of 100000 of the left, top, right and bottom sides, and the box is
  // returned as edges x0, y0, x1, y1: 25000 of 400 trims 100 from each side. Trims over the whole
  // side give nullopt; negative trims count as none.
  const Case cases[] = {
      {{25000, 0, 25000, 0}, std::array<std::uint32_t, 4>{100, 0, 300, 200}},
      {{60000, 0, 60000, 0}, std::nullopt},
      {{0, 0, 0, 0}, std::array<std::uint32_t, 4>{0, 0, 400, 200}},
      {{-5000, -1, 0, -100000}, std::array<std::uint32_t, 4>{0, 0, 400, 200}},
      {{0, 50000, 0, 0}, std::array<std::uint32_t, 4>{0, 100, 400, 200}},
      {{200000, 0, 0, 0}, std::nullopt},  // more than the whole width
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.crop));
    EXPECT_EQ(crop_box(c.crop, 400, 200), c.want);
  }
}

TEST(Cache, CorruptPictureIsDecodedOnce) {
  ImageCache cache;
  auto junk = std::make_shared<const std::vector<std::uint8_t>>(std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', 1, 2});
  Pixmap target = *Pixmap::make(50, 50);
  // At scale 0.1 the 100-twip box is 10 pixels, so a decode is attempted; the failure is cached,
  // giving one entry holding zero bytes.
  const ImageTw pic{junk, std::nullopt, 0, 0, 100, 100, 0};
  for (int frame = 0; frame < 5; ++frame) draw_image(target, pic, 0.1f, 0, 0, cache);
  EXPECT_EQ(cache.decodes(), 1u);
  EXPECT_EQ(cache.size(), 1u);
  EXPECT_EQ(cache.total(), 0u);
}

TEST(Cache, ZeroBoxIsNotDecoded) {
  ImageCache cache;
  Pixmap target = *Pixmap::make(10, 10);
  // A zero-width box is rejected before the bytes are ever decoded.
  draw_image(target, ImageTw{png_of(2, 2, {0, 0, 0, 1}), std::nullopt, 0, 0, 0, 100, 0}, 0.1f, 0, 0, cache);
  EXPECT_EQ(cache.decodes(), 0u);
}

TEST(Cache, EmptyCropDrawsNothingAndIsRemembered) {
  ImageCache cache;
  Pixmap target = *Pixmap::make(10, 10);
  // Trims of 60% on both sides leave nothing; the picture is decoded once, and the empty result is
  // remembered so the second draw neither decodes nor paints.
  const ImageTw pic{png_of(400, 200, {0, 0, 0, 1}), Crop{60000, 0, 60000, 0}, 0, 0, 100, 100, 0};
  draw_image(target, pic, 0.1f, 0, 0, cache);
  draw_image(target, pic, 0.1f, 0, 0, cache);
  EXPECT_EQ(cache.decodes(), 1u);
  EXPECT_EQ(target.rgba(5, 5)[3], 0);
}

TEST(Cache, ReleasedPicturesAreDroppedAtTheNextMiss) {
  ImageCache cache;
  auto kept = png_of(8, 8, {1, 0, 0, 1});
  {
    auto closed = png_of(8, 8, {0, 1, 0, 1});
    // After this scope the cache holds the only reference to these bytes.
    EXPECT_TRUE(cache.get(closed, std::nullopt));
  }
  EXPECT_EQ(cache.size(), 1u);  // still held by the cache alone
  // This miss drops the released entry, so the count stays at one and total is the 256 bytes of
  // the kept picture.
  EXPECT_TRUE(cache.get(kept, std::nullopt));
  EXPECT_EQ(cache.size(), 1u);
  EXPECT_EQ(cache.total(), 8u * 8 * 4);
  // The same bytes under two crops are two entries.
  EXPECT_TRUE(cache.get(kept, Crop{50000, 0, 0, 0}));
  EXPECT_EQ(cache.size(), 2u);
}

TEST(Cache, LeastRecentlyUsedGoesOverTheBudget) {
  // The budget fits exactly three 16x16 pictures of 1024 bytes each.
  ImageCache cache(/*budget=*/3 * 16 * 16 * 4);
  std::vector<ImageBytes> pics;
  for (int i = 0; i < 4; ++i) pics.push_back(png_of(16, 16, {0, 0, 0, 1}));
  cache.get(pics[0], std::nullopt);
  cache.get(pics[1], std::nullopt);
  cache.get(pics[2], std::nullopt);
  cache.get(pics[0], std::nullopt);  // used again: pics[1] is now the oldest
  // The fourth picture overflows the budget and evicts pics[1], the least recently used.
  cache.get(pics[3], std::nullopt);
  EXPECT_EQ(cache.size(), 3u);
  EXPECT_EQ(cache.decodes(), 4u);
  cache.get(pics[0], std::nullopt);
  EXPECT_EQ(cache.decodes(), 4u);  // still cached
  cache.get(pics[1], std::nullopt);
  EXPECT_EQ(cache.decodes(), 5u);  // was evicted
}

TEST(Draw, PictureFillsItsBoxInZOrder) {
  Pixmap target = *Pixmap::make(20, 20);
  const std::vector<ImageTw> pics{
      {png_of(2, 2, {0, 0, 1, 1}), std::nullopt, 0, 0, 100, 100, 5},   // blue on top
      {png_of(2, 2, {1, 0, 0, 1}), std::nullopt, 0, 0, 200, 200, 1},   // red under it
  };
  draw_images(target, pics, 0.1f, 0, 0);
  EXPECT_EQ(target.rgba(5, 5), (std::array<std::uint8_t, 4>{0, 0, 255, 255}));
  EXPECT_EQ(target.rgba(15, 15), (std::array<std::uint8_t, 4>{255, 0, 0, 255}));
}

}  // namespace
}  // namespace viewer::render::images
