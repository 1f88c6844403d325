// Nearest-neighbour rescaling of 4-byte pixel buffers, spread over short-lived
// worker threads for tall destinations. Used to show a resized copy of the
// document raster while the window is being resized or zoomed, before the pages
// are drawn again.
//
// Each destination pixel takes the source pixel under its centre:
//   source index k' = min(n_s - 1, floor(n_s * (2k + 1) / (2 n_d))).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace viewer::present::fast_scale {

/// Destinations up to this many rows are filled on the calling thread.
inline constexpr std::uint32_t kSerialRowLimit = 63;
/// At most this many workers fill one destination.
inline constexpr std::uint32_t kMaxWorkers = 8;

/// The source index under the centre of each of `dst_len` destination pixels.
std::vector<std::uint32_t> index_map(std::uint32_t src_len, std::uint32_t dst_len);

/// How many rows each band holds when `rows` destination rows are split for a
/// machine reporting `hardware_threads` (0 when unknown). One band means the
/// calling thread does all rows.
std::vector<std::uint32_t> band_heights(std::uint32_t rows, std::uint32_t hardware_threads);

/// Fills `rows` destination rows starting at destination row `first_row`;
/// `band` starts at that row. Every index is checked against its buffer; one
/// outside is a broken contract.
void fill_rows(std::span<std::uint8_t> band, std::uint32_t first_row, std::uint32_t rows,
               std::span<const std::uint32_t> row_map, std::span<const std::uint32_t> col_map,
               std::span<const std::uint8_t> src, std::size_t src_stride, std::size_t dst_stride);

/// Fills the whole destination (dst_w x dst_h pixels of 4 bytes) from the source
/// (src_w x src_h). All four sizes must be at least 1.
void rescale(std::span<const std::uint8_t> src, std::uint32_t src_w, std::uint32_t src_h,
             std::span<std::uint8_t> dst, std::uint32_t dst_w, std::uint32_t dst_h);

}  // namespace viewer::present::fast_scale
