// DrawingML shapes turned into what a page draws: colours resolved against the
// theme, preset or custom geometry evaluated into an outline in page twips, and
// the fill and outline a word-processing shape asks for.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "kivo_dml/model/shape.h"
#include "kivo_dml/theme/color.h"
#include "viewer_layout/floats.h"
#include "viewer_layout/rgb.h"

namespace viewer::layout::floats::shape {

/// The colour scheme used when a document has no theme.
const kivo_dml::theme::color::ClrScheme& builtin_scheme();

/// A colour with its modifiers applied; scheme colours come from `scheme`, else
/// from the built-in scheme (bg1, tx1, bg2, tx2 mapped to lt1, dk1, lt2, dk2).
Rgb rgb_of(const kivo_dml::theme::color::ColorSpec& color, const kivo_dml::theme::color::ClrScheme* scheme);

/// The outline of a geometry evaluated for a w × h box (twips) placed at (x, y):
/// every filled or stroked path, scaled from EMU and moved there. None when the
/// geometry fails to evaluate, gives no path, or names no preset definition.
std::optional<std::vector<PathEl>> path_of(const kivo_dml::model::sp_pr::Geom& geometry, float w, float h, float x,
                                           float y);

/// Fill and outline of a shape; the outline's width in twips.
struct Paint {
  std::optional<Rgb> fill;
  std::optional<std::pair<Rgb, float>> line;
  friend bool operator==(const Paint&, const Paint&) = default;
};

/// The fill and outline of a word-processing shape: its own fill and line, else
/// the colours of its style references.
Paint paint_of(const kivo_dml::model::shape::Shape& shape, const kivo_dml::theme::color::ClrScheme* scheme);

}  // namespace viewer::layout::floats::shape
