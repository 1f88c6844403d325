/*
 * Rescales images of 4-byte pixels by nearest neighbour. index_map picks, for each destination
 * column or row, the source index under its centre, and band_heights splits destination rows among
 * worker threads. fill_rows copies the mapped pixels of one band and panics on any out-of-range
 * offset. rescale builds both maps, then runs fill_rows either once on the calling thread or on
 * one jthread per band, each band writing its own disjoint slice.
 */
#include "viewer_present/fast_scale.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <thread>

#include "kivo_base/panic.h"

namespace viewer::present::fast_scale {

std::vector<std::uint32_t> index_map(std::uint32_t src_len, std::uint32_t dst_len) {
  std::vector<std::uint32_t> map(dst_len);
  const std::uint64_t n = src_len;
  const std::uint64_t m = dst_len;
  for (std::uint64_t k = 0; k < m; ++k) {
    // The centre of destination cell k lies at (k + 0.5) * n / m in source units, kept in 64-bit
    // integers as n(2k+1)/(2m). For 1000 to 500, k = 0 gives 1 and k = 1 gives 3; for 3 to 7, k =
    // 2 gives 15/14 = 1.
    const std::uint64_t at = n * (2 * k + 1) / (2 * m);
    // Clamped to the last source index; a zero-length source maps everything to 0.
    map[k] = static_cast<std::uint32_t>(std::min<std::uint64_t>(n == 0 ? 0 : n - 1, at));
  }
  return map;
}

std::vector<std::uint32_t> band_heights(std::uint32_t rows, std::uint32_t hardware_threads) {
  const std::uint32_t workers = std::min(hardware_threads, kMaxWorkers);
  // A short image, a cap of one worker, or a hardware count of 0 all yield a single band of every
  // row.
  if (rows <= kSerialRowLimit || workers <= 1) return {rows};
  // Ceiling division, with the last band taking what is left: 100 rows on 8 workers give seven
  // bands of 13 and one of 9, and on 3 workers give 34, 34, 32.
  const std::uint32_t band = (rows + workers - 1) / workers;
  std::vector<std::uint32_t> bands;
  for (std::uint32_t left = rows; left > 0;) {
    const std::uint32_t take = std::min(band, left);
    bands.push_back(take);
    left -= take;
  }
  return bands;
}

void fill_rows(std::span<std::uint8_t> band, std::uint32_t first_row, std::uint32_t rows,
               std::span<const std::uint32_t> row_map, std::span<const std::uint32_t> col_map,
               std::span<const std::uint8_t> src, std::size_t src_stride, std::size_t dst_stride) {
  const std::size_t row_bytes = col_map.size() * 4;
  if (row_bytes > dst_stride)
    kivo::panicf("fast_scale: hàng đích {} byte vượt bước hàng {}", row_bytes, dst_stride);
  for (std::uint32_t i = 0; i < rows; ++i) {
    // first_row indexes the whole row map while i indexes rows inside the band, whose span starts
    // at row first_row.
    const std::size_t map_at = std::size_t(first_row) + i;
    if (map_at >= row_map.size()) kivo::panicf("fast_scale: hàng đích {} ngoài bảng hàng {}", map_at, row_map.size());
    const std::size_t s_row = std::size_t(row_map[map_at]) * src_stride;
    const std::size_t d_row = std::size_t(i) * dst_stride;
    if (d_row + row_bytes > band.size()) kivo::panicf("fast_scale: hàng {} vượt dải đích {}", i, band.size());
    std::uint8_t* d = band.data() + d_row;
    for (std::size_t j = 0; j < col_map.size(); ++j) {
      const std::size_t s = s_row + std::size_t(col_map[j]) * 4;
      // Each source offset is checked before the copy, so a map entry past the source raises a
      // ContractViolation instead of reading outside it.
      if (s + 4 > src.size()) kivo::panicf("fast_scale: điểm nguồn {} ngoài bộ đệm {}", s, src.size());
      std::memcpy(d + 4 * j, src.data() + s, 4);
    }
  }
}

void rescale(std::span<const std::uint8_t> src, std::uint32_t src_w, std::uint32_t src_h,
             std::span<std::uint8_t> dst, std::uint32_t dst_w, std::uint32_t dst_h) {
  // A zero dimension on either side panics.
  if (src_w == 0 || src_h == 0 || dst_w == 0 || dst_h == 0)
    kivo::panicf("fast_scale: kích thước rỗng {}x{} -> {}x{}", src_w, src_h, dst_w, dst_h);
  const std::vector<std::uint32_t> cols = index_map(src_w, dst_w);
  const std::vector<std::uint32_t> rows = index_map(src_h, dst_h);
  const std::size_t src_stride = std::size_t(src_w) * 4;
  const std::size_t dst_stride = std::size_t(dst_w) * 4;
  if (dst.size() < dst_stride * dst_h) kivo::panicf("fast_scale: bộ đệm đích {} byte quá nhỏ", dst.size());

  const std::vector<std::uint32_t> bands = band_heights(dst_h, std::thread::hardware_concurrency());
  if (bands.size() == 1) {
    fill_rows(dst, 0, dst_h, rows, cols, src, src_stride, dst_stride);
    return;
  }
  // Each worker owns a disjoint slice of the destination and reads the source
  // and the maps shared; a broken contract in one is raised here once all ended.
  std::vector<std::exception_ptr> failures(bands.size());
  {
    std::vector<std::jthread> workers;
    workers.reserve(bands.size());
    std::uint32_t first = 0;
    for (std::size_t b = 0; b < bands.size(); ++b) {
      const std::uint32_t count = bands[b];
      // Bands add up to dst_h, so the slices tile the destination exactly, with no overlap.
      std::span<std::uint8_t> slice = dst.subspan(std::size_t(first) * dst_stride, std::size_t(count) * dst_stride);
      // The maps, source, strides and failures are captured by reference; this holds because every
      // jthread joins when the block closes, before they go out of scope.
      workers.emplace_back([&, slice, first, count, b] {
        try {
          fill_rows(slice, first, count, rows, cols, src, src_stride, dst_stride);
        } catch (...) {
          // A panic inside a worker cannot cross the thread boundary, so it is kept in that band's
          // slot.
          failures[b] = std::current_exception();
        }
      });
      first += count;
    }
  }
  // Runs after all workers have joined; the lowest-numbered failing band is rethrown and any later
  // ones are dropped.
  for (const std::exception_ptr& f : failures)
    if (f) std::rethrow_exception(f);
}

}  // namespace viewer::present::fast_scale
