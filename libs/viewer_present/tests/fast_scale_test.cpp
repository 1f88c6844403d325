/*
 * Tests nearest-neighbour index maps on several size pairs, band splitting for a range of row and
 * thread counts, a parallel halving of a 1000x1000 image whose pixels encode their own
 * coordinates, and the panic for a row map that points past the source.
 */
#include "viewer_present/fast_scale.h"

#include <gtest/gtest.h>

#include <cstring>

#include "kivo_base/panic.h"

namespace fs = viewer::present::fast_scale;

TEST(FastScale, IndexMapTakesThePixelUnderTheCentre) {
  struct Case {
    std::uint32_t src, dst;
    std::vector<std::uint32_t> head;  // first entries expected
    std::uint32_t last;
  };
  // For 3 to 7 the centres fall at 3/14, 9/14, 15/14 and so on, giving 0,0,1,1,1,2,2. A single
  // source pixel maps every entry to 0, and equal sizes map each index to itself.
  const Case cases[] = {
      {1000, 500, {1, 3, 5, 7}, 999},
      {3, 7, {0, 0, 1, 1, 1, 2, 2}, 2},
      {100, 150, {0}, 99},
      {1, 9, {0, 0, 0}, 0},
      {5, 5, {0, 1, 2, 3, 4}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.src << " -> " << c.dst);
    const auto map = fs::index_map(c.src, c.dst);
    ASSERT_EQ(map.size(), c.dst);
    for (std::size_t i = 0; i < c.head.size(); ++i) EXPECT_EQ(map[i], c.head[i]) << "at " << i;
    EXPECT_EQ(map.back(), c.last);
  }
}

TEST(FastScale, RowsAreSplitIntoBandsOnlyForTallDestinations) {
  struct Case {
    std::uint32_t rows, threads;
    std::vector<std::uint32_t> bands;
  };
  // These expectations pin the limits: 16 threads give eight bands, and 63 rows stay in one band
  // while 64 are split.
  const Case cases[] = {
      {64, 16, {8, 8, 8, 8, 8, 8, 8, 8}},
      {63, 16, {63}},
      {100, 8, {13, 13, 13, 13, 13, 13, 13, 9}},
      {100, 1, {100}},
      {100, 0, {100}},
      {100, 3, {34, 34, 32}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rows << " rows, " << c.threads << " threads");
    EXPECT_EQ(fs::band_heights(c.rows, c.threads), c.bands);
  }
}

// Each source pixel carries its own coordinates, so the destination shows which
// source pixel every destination pixel took.
TEST(FastScale, RescaleTakesOddRowsAndColumnsWhenHalving) {
  const std::uint32_t n = 1000;
  std::vector<std::uint8_t> src(std::size_t(n) * n * 4);
  for (std::uint32_t y = 0; y < n; ++y)
    for (std::uint32_t x = 0; x < n; ++x) {
      std::uint8_t* p = &src[(std::size_t(y) * n + x) * 4];
      // x and y are stored as 16-bit little-endian pairs, so any destination pixel names the
      // source pixel it came from.
      p[0] = x & 0xff, p[1] = x >> 8, p[2] = y & 0xff, p[3] = y >> 8;
    }
  const std::uint32_t m = 500;
  std::vector<std::uint8_t> dst(std::size_t(m) * m * 4);
  fs::rescale(src, n, n, dst, m, m);
  // Strides of 37 and 41 sample a spread of pixels across the bands; halving maps index k to 2k+1.
  for (std::uint32_t y = 0; y < m; y += 37)
    for (std::uint32_t x = 0; x < m; x += 41) {
      const std::uint8_t* p = &dst[(std::size_t(y) * m + x) * 4];
      EXPECT_EQ(p[0] | p[1] << 8, 2 * x + 1);
      EXPECT_EQ(p[2] | p[3] << 8, 2 * y + 1);
    }
  const std::uint8_t* last = &dst[(std::size_t(m) * m - 1) * 4];
  // The final pixel takes source pixel 999,999, the clamp edge.
  EXPECT_EQ(last[0] | last[1] << 8, 999);
  EXPECT_EQ(last[2] | last[3] << 8, 999);
}

TEST(FastScale, FillRowsOutsideTheSourceIsABrokenContract) {
  std::vector<std::uint8_t> src(4 * 2 * 2);
  std::vector<std::uint8_t> dst(4 * 2);
  // The source has 2 rows of 8 bytes, so row 5 gives offset 40, past its 16 bytes, and fill_rows
  // raises a ContractViolation.
  const std::vector<std::uint32_t> rows{5};  // row 5 of a 2-row source
  const std::vector<std::uint32_t> cols{0, 1};
  EXPECT_THROW(fs::fill_rows(dst, 0, 1, rows, cols, src, 8, 8), kivo::ContractViolation);
}
