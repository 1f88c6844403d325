// Decoration bands: underline, strike-through and background merged per
// uniform stretch of a line.
#pragma once

#include <cstdint>
#include <optional>

#include "viewer_layout/laid.h"
#include "viewer_layout/line/out.h"

namespace viewer::layout::line::band {

enum class BandKind : std::uint8_t { Underline = 0, Strike = 1, Background = 2 };

struct Band {
  float x0 = 0.0f, x1 = 0.0f;
  std::uint32_t size = 0;  // half-points
  float y = 0.0f;          // baseline y
  float shift = 0.0f;      // twips, positive raises
  Rgb color;
  BandKind kind = BandKind::Underline;
};

struct LineCtx {
  const out::LineOut* line = nullptr;
  float top = 0.0f;
  float baseline = 0.0f;  // page y
};

/// Stretches, closes or opens the band of `kind` for one item at page x with width.
std::optional<Band> advance_band(BandKind kind, std::optional<Band> band, const out::LineItem& item, float x,
                                 float width, const LineCtx& ctx, Page& page);
/// Closes a band: its rectangle goes to the page when it has width.
void close_band(const Band& band, const LineCtx& ctx, Page& page);

}  // namespace viewer::layout::line::band
