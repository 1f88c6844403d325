/*
 * Gives Actions their equality, their names and their log texts. operator== first compares kinds,
 * then compares only the payload fields that the kind reads, so unused fields never affect the
 * result. name indexes a table kept in ActionKind's order. debug_text builds on name and adds each
 * payload in the form its kind uses; the keymap tests compare against these texts.
 */
#include "viewer_binding/action.h"

#include <array>

#include <fmt/format.h>

#include "kivo_base/debug_text.h"
#include "kivo_base/panic.h"

namespace viewer::binding::action {

namespace {

// Indexed by the ActionKind value, so the order must match the enum's declaration; more names than
// kActionKindCount would fail to compile.
constexpr std::array<std::string_view, kActionKindCount> kNames = {
    "Quit", "OpenFile", "InstallThemeFile", "InstallUpdate", "Save", "SaveAs", "NewDocument", "CloseDocument",
    "FindOpen", "ZoomBy", "ZoomTo", "ZoomAuto", "ScrollPages", "Undo", "Redo", "Copy", "Cut", "Paste",
    "SelectAll", "ClearSelection", "DeleteBack", "DeleteForward", "SplitPara", "InsertFixed", "ToggleMark",
    "Align", "SetParaStyle", "SetLineSpacing", "IndentStep", "Outdent", "ToggleParaSpace", "SizeStep",
    "ApplyDocDefaults", "SetColor", "Move", "InsertPageBreak", "InsertLineBreak", "InsertHorizontalRule",
    "MoveParagraph",
};

// The index is the MotionKind value, so the six names follow the enum's declaration order.
std::string_view motion_name(MotionKind k) {
  static constexpr std::array<std::string_view, 6> names = {"Char", "Word", "LineEdge", "ParaEdge", "DocEdge", "Line"};
  return names[static_cast<std::size_t>(k)];
}

// Quotes a text with kivo::append_debug_quoted for the InsertFixed and SetColor logs; the Tab
// key's text logs as InsertFixed("\t") in the keymap tests.
std::string quoted(std::string_view s) {
  std::string out;
  kivo::append_debug_quoted(out, s);
  return out;
}

}  // namespace

bool operator==(const Action& a, const Action& b) {
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case ActionKind::ZoomBy:
    case ActionKind::ZoomTo:
    case ActionKind::ScrollPages:
      // Exact float equality: zoom_by(0.87f) differs from zoom_by(kZoomOutFactor), whose value is
      // 0.8695652f.
      return a.number == b.number;
    case ActionKind::InsertFixed:
      return a.text.value_or("") == b.text.value_or("");
    case ActionKind::ToggleMark:
    case ActionKind::Align:
    case ActionKind::SetParaStyle:
    case ActionKind::SetLineSpacing:
    case ActionKind::IndentStep:
    case ActionKind::ToggleParaSpace:
    case ActionKind::SizeStep:
    case ActionKind::MoveParagraph:
      return a.arg == b.arg;
    case ActionKind::SetColor:
      // Both the target and the optional text must agree; two absent texts are equal, while an
      // absent text and a present one differ.
      return a.arg == b.arg && a.text == b.text;
    case ActionKind::Move:
      return a.motion == b.motion && a.extend == b.extend;
    case ActionKind::Quit:
    case ActionKind::OpenFile:
    case ActionKind::InstallThemeFile:
    case ActionKind::InstallUpdate:
    case ActionKind::Save:
    case ActionKind::SaveAs:
    case ActionKind::NewDocument:
    case ActionKind::CloseDocument:
    case ActionKind::FindOpen:
    case ActionKind::ZoomAuto:
    case ActionKind::Undo:
    case ActionKind::Redo:
    case ActionKind::Copy:
    case ActionKind::Cut:
    case ActionKind::Paste:
    case ActionKind::SelectAll:
    case ActionKind::ClearSelection:
    case ActionKind::DeleteBack:
    case ActionKind::DeleteForward:
    case ActionKind::SplitPara:
    case ActionKind::Outdent:
    case ActionKind::ApplyDocDefaults:
    case ActionKind::InsertPageBreak:
    case ActionKind::InsertLineBreak:
    case ActionKind::InsertHorizontalRule:
      // These kinds carry no payload, so matching kinds are enough.
      return true;
  }
  // Reached only when kind holds a value outside the 39 enumerators, since each enumerator returns
  // above.
  kivo::panic("loại hành động không biết");
}

std::string_view name(ActionKind k) {
  auto i = static_cast<std::size_t>(k);
  // Panics instead of reading past the table for a value outside the enumerators.
  if (i >= kNames.size()) kivo::panic("loại hành động không biết");
  return kNames[i];
}

std::string debug_text(const Action& a) {
  std::string_view n = name(a.kind);
  switch (a.kind) {
    case ActionKind::ZoomBy:
    case ActionKind::ZoomTo:
    case ActionKind::ScrollPages:
      // fmt prints the shortest text that reads back as the same float, so 1.15f appears as 1.15
      // and -0.9f as -0.9.
      return fmt::format("{}({})", n, a.number);
    case ActionKind::InsertFixed:
      return fmt::format("{}({})", n, quoted(a.text.value_or("")));
    case ActionKind::ToggleMark: {
      static constexpr std::array<std::string_view, 6> marks = {"Bold", "Italic", "Underline", "Strike",
                                                                "Superscript", "Subscript"};
      // An arg past the names prints "?" instead of indexing outside the array; Align and
      // SetLineSpacing below do the same.
      return fmt::format("{}({})", n, a.arg < marks.size() ? marks[a.arg] : "?");
    }
    case ActionKind::Align: {
      static constexpr std::array<std::string_view, 4> jc = {"Left", "Center", "Right", "Both"};
      return fmt::format("{}({})", n, a.arg < jc.size() ? jc[a.arg] : "?");
    }
    case ActionKind::SetParaStyle:
      // Level 0 is body text; any other arg prints as a heading number, e.g. arg 2 gives
      // SetParaStyle(Heading(2)).
      return a.arg == 0 ? fmt::format("{}(Body)", n) : fmt::format("{}(Heading({}))", n, a.arg);
    case ActionKind::SetLineSpacing: {
      static constexpr std::array<std::string_view, 5> ls = {"Single", "OnePointOneFive", "OnePointTwoFive",
                                                             "OnePointFive", "Double"};
      return fmt::format("{}({})", n, a.arg < ls.size() ? ls[a.arg] : "?");
    }
    case ActionKind::IndentStep:
    case ActionKind::SizeStep:
      // The arg prints as a bool: 1 gives true (more indent, larger size) and 0 gives false.
      return fmt::format("{}({})", n, a.arg != 0);
    case ActionKind::ToggleParaSpace:
      // Any nonzero arg prints as After; MoveParagraph and SetColor's target likewise treat any
      // nonzero arg as the second choice.
      return fmt::format("{}({})", n, a.arg == 0 ? "Before" : "After");
    case ActionKind::MoveParagraph:
      return fmt::format("{}({})", n, a.arg == 0 ? "Up" : "Down");
    case ActionKind::SetColor:
      // Doubled braces are fmt's escape for literal braces; the hex prints as Some with the quoted
      // text, or as None when absent.
      return fmt::format("{} {{ target: {}, hex: {} }}", n, a.arg == 0 ? "Text" : "Highlight",
                         a.text ? fmt::format("Some({})", quoted(*a.text)) : std::string("None"));
    case ActionKind::Move:
      return fmt::format("{} {{ motion: {}({}), extend: {} }}", n, motion_name(a.motion.kind),
                         a.motion.dir == MotionDir::Prev ? "Prev" : "Next", a.extend);
    // Kinds without a payload log as their bare name, e.g. Undo.
    default:
      return std::string(n);
  }
}

}  // namespace viewer::binding::action
