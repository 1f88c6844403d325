// The formula bar: the state of formula editing with its point mode, the
// reference finder that colours references, and the bar widget.
//
// FormulaState is a value; FormulaState::on takes it and one event and returns
// the new state with an output. Point mode: while a formula is typed and the
// last character allows a reference (PointReady), clicking a cell inserts its
// reference at the caret; further clicks replace it (Pointing) and a drag turns
// it into a range from the first clicked cell.
//
//   Idle --Begin--> Editing <--ArmPointing / StopPointing--> PointReady
//   PointReady --ClickCell--> Pointing --ClickCell, DragToCell--> Pointing
//   BeginPointing enters PointReady from any mode; Commit, Settle and a click in
//   Editing return to Idle with Committed; Cancel returns to Idle with Cancelled.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "kivo_ui/frame/frame.h"
#include "kivo_ui/textline/text_line.h"

namespace kivo_ui::formula_field {

using frame::Frame;
using frame::RectPx;
using frame::TooltipKey;
using frame::WidgetId;
using measure::TextMeasure;

/// A cell range, normalised: first ≤ last on both axes.
struct CellRange {
  std::uint32_t first_col = 0, first_row = 0, last_col = 0, last_row = 0;
  friend bool operator==(const CellRange&, const CellRange&) = default;
};

namespace mode {
struct Idle {
  friend bool operator==(const Idle&, const Idle&) = default;
};
struct Editing {
  friend bool operator==(const Editing&, const Editing&) = default;
};
/// A cell click inserts its reference at `at`.
struct PointReady {
  std::uint32_t at = 0;
  friend bool operator==(const PointReady&, const PointReady&) = default;
};
/// A reference of `ref_len` characters was inserted at `at` for the anchor cell.
struct Pointing {
  std::uint32_t anchor_col = 0, anchor_row = 0;
  std::uint32_t ref_len = 0;
  std::uint32_t at = 0;
  friend bool operator==(const Pointing&, const Pointing&) = default;
};
}  // namespace mode
using FormulaMode = std::variant<mode::Idle, mode::Editing, mode::PointReady, mode::Pointing>;

namespace event {
struct Begin {};
struct BeginPointing {};
struct ArmPointing {};
struct StopPointing {};
struct ClickCell {
  std::uint32_t col = 0, row = 0;
};
struct DragToCell {
  std::uint32_t col = 0, row = 0;
};
struct Commit {};
struct Cancel {};
struct Settle {};
struct ToggleExpanded {};
}  // namespace event
using FormulaEvent = std::variant<event::Begin, event::BeginPointing, event::ArmPointing, event::StopPointing,
                                  event::ClickCell, event::DragToCell, event::Commit, event::Cancel, event::Settle,
                                  event::ToggleExpanded>;

namespace output {
struct Nothing {
  friend bool operator==(const Nothing&, const Nothing&) = default;
};
/// An edit ended with this text to store.
struct Committed {
  std::string text;
  friend bool operator==(const Committed&, const Committed&) = default;
};
struct Cancelled {
  friend bool operator==(const Cancelled&, const Cancelled&) = default;
};
/// A reference was inserted or replaced.
struct RefChanged {
  friend bool operator==(const RefChanged&, const RefChanged&) = default;
};
}  // namespace output
using FormulaOutput = std::variant<output::Nothing, output::Committed, output::Cancelled, output::RefChanged>;

struct FormulaState {
  kivo_textline::TextLine line;  // shown and edited
  std::string committed;         // the text before the current edit; Cancel restores it
  FormulaMode mode = mode::Idle{};
  bool expanded = false;         // three text lines instead of one

  /// Idle over the text, caret at its end.
  static FormulaState make(std::string_view text);
  using Result = std::pair<FormulaState, FormulaOutput>;
  [[nodiscard]] static Result on(FormulaState state, const FormulaEvent& event);
  /// From Idle only: remembers the text, caret collapsed at the end, Editing.
  [[nodiscard]] static FormulaState begin_edit(FormulaState state);
  /// Ends an edit (not in Idle) with Committed.
  [[nodiscard]] static Result settle_committed(FormulaState state);
  /// Inserts or replaces the pointed reference (PointReady and Pointing only).
  [[nodiscard]] static Result put_ref(FormulaState state, std::uint32_t anchor_col, std::uint32_t anchor_row,
                                      CellRange range);
  /// The name box line: at most 20 characters.
  static kivo_textline::TextLine name_line(std::string_view text);
  [[nodiscard]] static FormulaState with_line(FormulaState state, kivo_textline::TextLine line);

  bool is_idle() const { return std::holds_alternative<mode::Idle>(mode); }
};

/// The event to send after text reached the edited line: ArmPointing after one of
/// & ( * + , - / ; < > ^; after "=" BeginPointing when the line was empty before,
/// the inserted text starts with "=" or it came from the input method (else
/// ArmPointing); StopPointing after anything else. None for an empty insertion.
std::optional<FormulaEvent> pointing_event_after(std::string_view inserted, bool line_was_empty, bool from_ime);

/// "B8", or "B8:B10" for more than one cell; no "$" marks.
std::string range_text(CellRange range);

/// One reference found in a formula.
struct RefSpan {
  CellRange range;
  std::uint32_t start = 0;   // character index; a sheet-qualified reference starts at its sheet name
  std::uint32_t end = 0;     // exclusive
  std::uint32_t colour = 0;  // 0 to 5
  friend bool operator==(const RefSpan&, const RefSpan&) = default;
};

namespace refs {

/// One A1 reference at `start` ("$" marks allowed, A1 to XFD1048576): the index
/// after its last digit, the column and the row from 0.
struct CellAt {
  std::uint32_t end = 0;
  std::uint32_t col = 0;
  std::uint32_t row = 0;
  friend bool operator==(const CellAt&, const CellAt&) = default;
};
std::optional<CellAt> cell_at(const std::u32string& chars, std::uint32_t start);

/// The references of a formula text (one starting with "="), coloured in turn.
std::vector<RefSpan> highlight(std::string_view text);

}  // namespace refs

// The bar widget.

enum class BarFocus : std::uint8_t { None, NameBox, Formula };

struct FormulaBarLayout {
  std::optional<RectPx> name_box, name_text, fx, formula_box, formula_text, expand;
  std::uint32_t rows = 1;  // 3 when expanded
};

struct FormulaBar {
  std::optional<WidgetId> hover;
  const kivo_textline::TextLine& name;
  const FormulaState& state;
  TooltipKey expand_label = nullptr;
  TooltipKey collapse_label = nullptr;
  bool caret_on = false;
  BarFocus focus = BarFocus::None;

  /// Body line height × (3 when expanded, else 1) + four insets of px(4).
  static float bar_height(bool expanded, const TextMeasure& measure);
  /// Cuts the bar off the top of the rectangle when it is taller than the bar.
  static std::optional<RectPx> cut_bar(bool expanded, RectPx& rect, const TextMeasure& measure);
  FormulaBarLayout layout(RectPx rect, const TextMeasure& measure) const;
  /// Draws the bar; gives the layout and the caret rectangle.
  std::pair<FormulaBarLayout, std::optional<RectPx>> place(Frame& frame, RectPx rect,
                                                            const TextMeasure& measure) const;
};

}  // namespace kivo_ui::formula_field
