// The document layer of a frame: the visible pages drawn into a picture of the
// document area, reused while nothing changed and rescaled quickly while the
// window is being resized.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "viewer_shell_run/document.h"

namespace viewer::shell {

struct DocRect {
  double x = 0, y = 0, w = 0, h = 0;
};

/// The gap above the first page and between pages, in pixels.
inline constexpr double kPageGap = 16.0;

struct DocLayerInput {
  const OpenedDocument* doc = nullptr;  // none: a blank layer
  std::uint64_t serial = 0;             // changes with every opened document
  double ppt = 0;                       // pixels per twip
  double scroll_x = 0, scroll_y = 0;
  std::uint32_t width = 1, height = 1;  // the layer's size
  bool resizing = false;                // a resize burst is running
  std::uint32_t canvas = 0;             // colour words, red in the low byte
  std::uint32_t page_border = 0;
};

struct RasterKey {
  std::uint64_t serial = 0;
  double ppt = 0, scroll_x = 0, scroll_y = 0;
  std::uint32_t width = 0, height = 0, canvas = 0, page_border = 0;
  friend bool operator==(const RasterKey&, const RasterKey&) = default;
};

struct DocRasterCache {
  std::optional<RasterKey> key;
  std::shared_ptr<const RgbaImage> raster;
  std::uint64_t full_renders = 0;  // counted for tests
};

/// The left edge of the pages: centred when they fit, else at minus the scroll.
double page_left(double width, double page_w_px, double scroll_x);

/// The layer for this frame (the cached one when it still fits).
std::shared_ptr<const RgbaImage> document_layer(DocRasterCache& cache, const DocLayerInput& in);

/// Copies `src` into `dst` with its top-left corner at (x, y), clipped.
void blit(RgbaImage& dst, const RgbaImage& src, std::int64_t x, std::int64_t y);

}  // namespace viewer::shell
