// The running state of one break_lines call, shared by the tab and long-word steps.
#pragma once

#include <memory>

#include "kivo_shape/face_shaper.h"
#include "viewer_layout/engine.h"
#include "viewer_layout/line/break.h"
#include "viewer_layout/line/rows.h"

namespace viewer::layout::line::detail {

/// A text token measured: glyph positions, width, the run and the shaper's key.
struct Measured {
  std::vector<out::ItemGlyph> glyphs;
  std::shared_ptr<const kivo_text::ShapedRun> run;  // never null; shared with the engine's word table
  FaceName face;
  float width = 0.0f;
  float scale = 1.0f;
  std::uint32_t chars = 0;
};

/// Shapes a text at the props' size: none when the props have no face shaper.
std::optional<Measured> measure(Engine& engine, std::string_view text, const Props& props);

/// An item carrying the decorations, sizes and colour of run properties.
out::LineItem styled_item(FaceName face_key, const Props& p);

/// A text or space token seen through one view.
struct TextRef {
  std::uint32_t offset = 0;
  std::string_view text;
  const Props& props;
};

struct Breaker {
  Engine& engine;
  const LineGeom& geom;
  const Props& props;
  const BreakParams& params;
  rows::RowCursor cur;
  std::vector<out::LineOut> lines;
  std::vector<out::LineItem> items;
  float x = 0.0f;
  float trailing = 0.0f;
  float space_total = 0.0f;
  std::size_t row_start = 0;
  std::uint32_t carry_start = 0;

  Breaker(Engine& e, const LineGeom& g, const Props& p, const BreakParams& bp) : engine(e), geom(g), props(p), params(bp) {}

  float seg_width() const { return cur.current().width; }
  bool has_content() const;
  /// Appends the current items as a line; `end_at` overrides the end for breaks.
  void finish_line(std::optional<std::uint32_t> end_at = std::nullopt);
  /// To the next segment of the row, else the next row.
  void advance();
  void advance_row();
  out::LineItem text_item(const TextRef& t, Measured m) const;

  /// The tab at `index` of `tokens`: appends its blank item and moves the pen.
  void place_tab(std::span<const Tok> tokens, std::size_t index);
  /// Cuts a word that does not fit an otherwise empty line.
  void cut_word(const TextRef& t, const Measured& m);
};

}  // namespace viewer::layout::line::detail
