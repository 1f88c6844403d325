// The document actions: every editing or command request that a key press, a
// menu item, a toolbar tool or the context menu can make.
//
// An Action is a small copyable value that owns no heap memory: its texts are
// static strings. The payload fields are read according to the kind; fields a
// kind does not use keep their defaults and are ignored by equality.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace viewer::binding {

enum class MotionKind : std::uint8_t { Char, Word, LineEdge, ParaEdge, DocEdge, Line };
enum class MotionDir : std::uint8_t { Prev = 0, Next = 1 };

/// A caret motion: what unit, which way.
struct Motion {
  MotionKind kind = MotionKind::Char;
  MotionDir dir = MotionDir::Next;
  friend constexpr bool operator==(Motion, Motion) = default;
};

}  // namespace viewer::binding

namespace viewer::binding::action {

enum class MarkKind : std::uint8_t { Bold, Italic, Underline, Strike, Superscript, Subscript };
/// Paragraph alignment, in the document model's order.
enum class Jc : std::uint8_t { Left, Center, Right, Both };
enum class LineSpacingChoice : std::uint8_t { Single, OnePointOneFive, OnePointTwoFive, OnePointFive, Double };
enum class ParaSpace : std::uint8_t { Before, After };
enum class ColorTarget : std::uint8_t { Text, Highlight };
enum class ParaMoveDir : std::uint8_t { Up, Down };

/// The 39 kinds, in tag order.
enum class ActionKind : std::uint8_t {
  Quit, OpenFile, InstallThemeFile, InstallUpdate, Save, SaveAs, NewDocument, CloseDocument, FindOpen,
  ZoomBy, ZoomTo, ZoomAuto, ScrollPages, Undo, Redo, Copy, Cut, Paste, SelectAll, ClearSelection,
  DeleteBack, DeleteForward, SplitPara, InsertFixed, ToggleMark, Align, SetParaStyle, SetLineSpacing,
  IndentStep, Outdent, ToggleParaSpace, SizeStep, ApplyDocDefaults, SetColor, Move, InsertPageBreak,
  InsertLineBreak, InsertHorizontalRule, MoveParagraph,
};
inline constexpr std::size_t kActionKindCount = 39;

/// The zoom factor of one zoom-out step: the 32-bit float nearest 1 / 1.15.
inline constexpr float kZoomOutFactor = static_cast<float>(1.0 / 1.15);
inline constexpr float kZoomInFactor = 1.15f;

struct Action {
  ActionKind kind = ActionKind::Quit;
  float number = 0;                     // ZoomBy factor, ZoomTo zoom, ScrollPages pages
  std::uint8_t arg = 0;                 // mark, alignment, heading level (0 body), spacing, space,
                                        // colour target, paragraph direction; 1/0 for IndentStep and SizeStep
  Motion motion{};                      // Move
  bool extend = false;                  // Move
  std::optional<std::string_view> text; // InsertFixed text; SetColor six hex digits (absent: automatic)

  // Makers of the kinds with a payload.
  static constexpr Action make(ActionKind k, float number = 0, std::uint8_t arg = 0, Motion motion = {},
                                bool extend = false, std::optional<std::string_view> text = std::nullopt) {
    Action a;
    a.kind = k;
    a.number = number;
    a.arg = arg;
    a.motion = motion;
    a.extend = extend;
    a.text = text;
    return a;
  }
  static constexpr Action of(ActionKind k) { return make(k); }
  static constexpr Action zoom_by(float f) { return make(ActionKind::ZoomBy, f); }
  static constexpr Action zoom_to(float z) { return make(ActionKind::ZoomTo, z); }
  static constexpr Action scroll_pages(float p) { return make(ActionKind::ScrollPages, p); }
  static constexpr Action insert_fixed(std::string_view t) { return make(ActionKind::InsertFixed, 0, 0, {}, false, t); }
  static constexpr Action toggle_mark(MarkKind m) { return make(ActionKind::ToggleMark, 0, static_cast<std::uint8_t>(m)); }
  static constexpr Action align(Jc j) { return make(ActionKind::Align, 0, static_cast<std::uint8_t>(j)); }
  /// Body text for level 0, else a heading of that level (1 to 6).
  static constexpr Action para_style(std::uint8_t heading_level) { return make(ActionKind::SetParaStyle, 0, heading_level); }
  static constexpr Action line_spacing(LineSpacingChoice c) {
    return make(ActionKind::SetLineSpacing, 0, static_cast<std::uint8_t>(c));
  }
  static constexpr Action indent_step(bool more) { return make(ActionKind::IndentStep, 0, more ? std::uint8_t{1} : std::uint8_t{0}); }
  static constexpr Action para_space(ParaSpace s) { return make(ActionKind::ToggleParaSpace, 0, static_cast<std::uint8_t>(s)); }
  static constexpr Action size_step(bool up) { return make(ActionKind::SizeStep, 0, up ? std::uint8_t{1} : std::uint8_t{0}); }
  static constexpr Action set_color(ColorTarget t, std::optional<std::string_view> hex) {
    return make(ActionKind::SetColor, 0, static_cast<std::uint8_t>(t), {}, false, hex);
  }
  static constexpr Action move(Motion m, bool extend) { return make(ActionKind::Move, 0, 0, m, extend); }
  static constexpr Action move_paragraph(ParaMoveDir d) {
    return make(ActionKind::MoveParagraph, 0, static_cast<std::uint8_t>(d));
  }

  /// Same kind and, for the kinds that carry one, the same payload (floats
  /// compared exactly, texts byte by byte, two absent colours equal).
  friend bool operator==(const Action& a, const Action& b);
};

/// The kind's name, e.g. "ToggleMark".
std::string_view name(ActionKind k);

/// The log form: "ToggleMark(Bold)", "ZoomBy(1.15)", "SetParaStyle(Heading(2))",
/// "Move { motion: Word(Prev), extend: true }", "SetColor { target: Text, hex: None }".
std::string debug_text(const Action& a);

}  // namespace viewer::binding::action
