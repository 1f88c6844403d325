// Caret motion: where a Motion leads from the caret, moving or extending the
// selection, the goal column of vertical moves and the caret-line cache.
//
// Motion reads the document through MotionDoc, which the open document state
// implements: its paragraphs and laid caret lines, the caret and selection, and
// the two caches motion keeps (goal x, caret line). Positions are (paragraph,
// offset) with offsets in Unicode scalar values of the paragraph's editing text.
//
//   if (viewer::motion::apply(doc, {MotionKind::Line, MotionDir::Next}, /*extend=*/false))
//     shell.apply_effect(Effect::of(EffectKind::CaretMoved));
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "viewer_binding/action.h"
#include "viewer_layout/laid.h"

namespace viewer::motion {

using binding::Motion;
using binding::MotionDir;
using binding::MotionKind;

struct Pos {
  std::uint64_t para = 0;
  std::uint32_t offset = 0;
  friend auto operator<=>(const Pos&, const Pos&) = default;
};

/// Where a motion leads and on which caret line it is shown (none: the line is
/// worked out when drawn).
struct Target {
  Pos pos;
  std::optional<std::size_t> line;
  friend bool operator==(const Target&, const Target&) = default;
};

/// A table cell: which table (any id the document keeps for it), row and column.
struct CellAt {
  std::uint64_t table = 0;
  std::uint32_t row = 0, col = 0;
  friend bool operator==(const CellAt&, const CellAt&) = default;
};

class MotionDoc {
 public:
  virtual ~MotionDoc() = default;

  virtual bool read_only() const = 0;
  /// Live paragraphs.
  virtual std::uint64_t para_count() const = 0;
  virtual std::uint32_t para_len(std::uint64_t para) const = 0;
  /// The paragraph's editing text (UTF-8).
  virtual std::string para_text(std::uint64_t para) const = 0;
  /// The laid caret lines in document order.
  virtual std::span<const layout::CaretLine> lines() const = 0;
  /// The caret x (twips) of offset `o` on the line.
  virtual float offset_x(const layout::CaretLine& line, std::uint32_t o) const = 0;
  /// The offset on the line nearest to x.
  virtual std::uint32_t cp_at_x(const layout::CaretLine& line, float x) const = 0;

  virtual Pos caret() const = 0;
  /// The anchor of a text selection; none without one (or with a cell block).
  virtual std::optional<Pos> anchor() const = 0;
  /// Sets the caret and drops the selection, the caret-line cache and the
  /// cached formatting facts.
  virtual void collapse_to(Pos p) = 0;
  /// Moves the caret, keeping or starting a text selection at the old caret.
  virtual void extend_to(Pos p) = 0;
  /// The x (twips) that vertical moves keep; none outside a run of them.
  virtual std::optional<float> goal_x() const = 0;
  virtual void set_goal_x(std::optional<float> x) = 0;
  /// The caret line that shows the caret (a wrap point belongs to two lines).
  virtual std::optional<std::size_t> caret_line_hint() const = 0;
  virtual void set_caret_line_hint(std::optional<std::size_t> line) = 0;

  // Tables, for vertical moves between rows. The defaults know no tables.

  /// The innermost table cell holding the paragraph; none outside tables.
  virtual std::optional<CellAt> cell_of(std::uint64_t /*para*/) const { return std::nullopt; }
  /// The paragraph after the end of the cell holding `para`.
  virtual std::uint64_t para_after_cell(std::uint64_t para) const { return para + 1; }
  /// The first paragraph of the cell holding `para`.
  virtual std::uint64_t first_para_of_cell(std::uint64_t para) const { return para; }
};

/// The index of the caret line that holds the caret: the cached one when it
/// still holds it, else the first line of the caret's paragraph containing the
/// offset, else that paragraph's last line; none when it has no line.
std::optional<std::size_t> caret_line(const MotionDoc& doc);

/// The caret's x on its line (0 for a paragraph with no line).
float caret_x(const MotionDoc& doc);

/// The vertical move out of a table cell to the same column of the next or
/// previous row, when the neighbouring line in that direction leaves the cell;
/// none when the ordinary line rule applies.
std::optional<Target> cell_line_target(const MotionDoc& doc, MotionDir dir, float goal_x);

/// Where the motion leads from the caret; none for no move (and in the read-only view).
std::optional<Target> target(const MotionDoc& doc, Motion m, float goal_x);

/// Carries out a Move; whether anything changed.
bool apply(MotionDoc& doc, Motion m, bool extend);

enum class Granularity : std::uint8_t { Word, Paragraph };
struct Span {
  Pos start, end;
  friend bool operator==(const Span&, const Span&) = default;
};

/// The word (without trailing white space) or paragraph around an offset, for
/// double and triple clicks; none on white space, past the end or read-only.
std::optional<Span> span_at(const MotionDoc& doc, Granularity g, std::uint64_t para, std::uint32_t offset);

}  // namespace viewer::motion
