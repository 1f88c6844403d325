/*
 * Checks the keymap through the log texts that debug_text produces: a table test for the Ctrl
 * flavour and targeted checks for the command-key flavour. It also covers Action equality and
 * line_spacing_from_wml. Comparing texts rather than Actions makes a failing case print the
 * binding it actually got.
 */
#include "viewer_binding/keymap.h"

#include <gtest/gtest.h>

namespace viewer::binding {
namespace {

using action::ActionKind;
using action::MarkKind;

Key ch(std::string_view t) { return Key::character(t); }
Key named(NamedKey k) { return Key::of(k); }
// The fields are in KeyMods order: super, ctrl, alt, shift.
constexpr KeyMods kCtrl{false, true, false, false};
constexpr KeyMods kCtrlShift{false, true, false, true};
constexpr KeyMods kCtrlAlt{false, true, true, false};
constexpr KeyMods kSuper{true, false, false, false};
constexpr KeyMods kShift{false, false, false, true};
constexpr KeyMods kAltShift{false, false, true, true};
constexpr KeyMods kAlt{false, false, true, false};
constexpr KeyMods kNone{};

// An unbound key reads as "none", so expected absences sit in the same table as bindings.
std::string text_of(const std::optional<Action>& a) { return a ? action::debug_text(*a) : "none"; }

TEST(Keymap, CtrlFlavourTable) {
  struct Case {
    Key key;
    KeyMods mods;
    const char* want;
  };
  // The cases cover unbound letters (Ctrl+Shift+S, Ctrl+N, Ctrl+P), case folding (Ctrl+B),
  // multi-byte texts, the digit 7 outside the style range, Ctrl+Alt+Shift falling through every
  // group, and a default Key of kind Other.
  const Case cases[] = {
      {ch("s"), kCtrlShift, "none"},
      {ch("f"), kCtrlShift, "none"},
      {ch("n"), kCtrl, "none"},
      {ch("p"), kCtrl, "none"},
      {ch("y"), kCtrl, "none"},
      {ch("d"), kCtrl, "none"},
      {ch("x"), kCtrlShift, "ToggleMark(Strike)"},
      {ch("x"), kCtrl, "Cut"},
      {ch("z"), kCtrlShift, "Redo"},
      {ch("B"), kCtrl, "ToggleMark(Bold)"},
      {ch("é"), kCtrl, "none"},
      {ch("ab"), kCtrl, "none"},
      {ch("7"), kCtrlAlt, "none"},
      {ch("1"), {false, true, true, true}, "none"},
      {ch("0"), kCtrlAlt, "SetParaStyle(Body)"},
      {ch("2"), kCtrlAlt, "SetParaStyle(Heading(2))"},
      {named(NamedKey::End), kCtrlShift, "Move { motion: ParaEdge(Next), extend: true }"},
      {named(NamedKey::End), kCtrl, "Move { motion: DocEdge(Next), extend: false }"},
      {named(NamedKey::PageDown), kShift, "ScrollPages(0.9)"},
      {named(NamedKey::PageDown), kNone, "ScrollPages(0.9)"},
      {ch("b"), kSuper, "none"},
      {named(NamedKey::ArrowUp), kAltShift, "MoveParagraph(Up)"},
      {named(NamedKey::Enter), kShift, "InsertLineBreak"},
      {named(NamedKey::Enter), kCtrl, "InsertPageBreak"},
      {named(NamedKey::Enter), kCtrlShift, "none"},
      {named(NamedKey::Tab), kNone, "InsertFixed(\"\\t\")"},
      {named(NamedKey::Tab), kShift, "Outdent"},
      {ch("="), kCtrl, "ZoomBy(1.15)"},
      {ch("b"), kNone, "none"},
      {ch("b"), kAlt, "none"},
      {Key{}, kCtrl, "none"},
  };
  for (const Case& c : cases) {
    // Labels each failure with its expected text.
    SCOPED_TRACE(c.want);
    EXPECT_EQ(text_of(action_for(Flavour::Ctrl, c.key, c.mods)), c.want);
  }
}

TEST(Keymap, CommandKeyFlavourSwapsRoles) {
  EXPECT_EQ(text_of(action_for(Flavour::CommandKey, ch("b"), kSuper)), "ToggleMark(Bold)");
  EXPECT_EQ(text_of(action_for(Flavour::CommandKey, ch("b"), kCtrl)), "none");
  // Ctrl+Shift takes over the paragraph move, which Alt+Shift no longer reaches (see the last
  // check).
  EXPECT_EQ(text_of(action_for(Flavour::CommandKey, named(NamedKey::ArrowUp), kCtrlShift)), "MoveParagraph(Up)");
  EXPECT_EQ(text_of(action_for(Flavour::CommandKey, named(NamedKey::ArrowLeft), kAlt)),
            "Move { motion: Word(Prev), extend: false }");
  // Super+Alt with a digit gives a heading style.
  EXPECT_EQ(text_of(action_for(Flavour::CommandKey, ch("3"), {true, false, true, false})), "SetParaStyle(Heading(3))");
  EXPECT_EQ(text_of(action_for(Flavour::CommandKey, named(NamedKey::ArrowUp), kAltShift)), "none");
}

TEST(Keymap, ZoomOutIsTheFloatNearestTheInverse) {
  auto a = action_for(Flavour::Ctrl, ch("-"), kCtrl);
  ASSERT_TRUE(a);
  // 0.8695652f is the float nearest 1/1.15 ≈ 0.86956522, and equality is exact, so 0.87f does not
  // match.
  EXPECT_EQ(a->number, 0.8695652f);
  EXPECT_EQ(*a, Action::zoom_by(action::kZoomOutFactor));
  EXPECT_NE(*a, Action::zoom_by(0.87f));
}

TEST(Keymap, EqualityComparesPayloads) {
  // Two automatic colours are equal; a colour against none, or the same colour on another target,
  // differ.
  EXPECT_EQ(Action::set_color(action::ColorTarget::Text, std::nullopt),
            Action::set_color(action::ColorTarget::Text, std::nullopt));
  EXPECT_NE(Action::set_color(action::ColorTarget::Text, std::nullopt),
            Action::set_color(action::ColorTarget::Text, "FFFFFF"));
  EXPECT_NE(Action::set_color(action::ColorTarget::Text, "FFFFFF"),
            Action::set_color(action::ColorTarget::Highlight, "FFFFFF"));
  EXPECT_EQ(Action::toggle_mark(MarkKind::Bold), Action::toggle_mark(MarkKind::Bold));
  EXPECT_NE(Action::toggle_mark(MarkKind::Bold), Action::toggle_mark(MarkKind::Italic));
  EXPECT_EQ(Action::of(ActionKind::Undo), Action::of(ActionKind::Undo));
}

TEST(Keymap, LineSpacingFromWml) {
  using action::LineSpacingChoice;
  struct Case {
    std::optional<std::string_view> line, rule;
    std::optional<LineSpacingChoice> want;
  };
  // The rule cases are case-sensitive. The number cases pin the input rules of parse_u32: a
  // leading plus and leading zeros are accepted, while a minus sign, an empty text and a lone plus
  // are not. 4294967536 is 2^32 + 240, above the u32 maximum 4294967295, so expecting none shows
  // the overflow is rejected rather than wrapped to 240.
  const Case cases[] = {
      {"240", std::nullopt, LineSpacingChoice::Single},
      {"276", "auto", LineSpacingChoice::OnePointOneFive},
      {"240", "exact", std::nullopt},
      {"240", "Auto", std::nullopt},
      {std::nullopt, "auto", std::nullopt},
      {"", std::nullopt, std::nullopt},
      {"-240", std::nullopt, std::nullopt},
      {"+", std::nullopt, std::nullopt},
      {"+0360", std::nullopt, LineSpacingChoice::OnePointFive},
      {"4294967536", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    // An absent line is labelled "(none)".
    SCOPED_TRACE(c.line.value_or("(none)"));
    EXPECT_EQ(line_spacing_from_wml(c.line, c.rule), c.want);
  }
}

}  // namespace
}  // namespace viewer::binding
