/*
 * Checks the basic widgets against a fixed text measure. For labels it covers where the baseline
 * goes and when nothing is drawn, and how text is elided to a width. For buttons it covers the
 * order and colour tokens of the draw commands each style produces, the single hit area, and the
 * icon-button and tooltip records the frame keeps.
 */
#include "kivo_ui/widget.h"

#include <gtest/gtest.h>

namespace kivo_ui::widget {
namespace {

using frame::draw::Border;
using frame::draw::Icon;
using frame::draw::Rect;
using frame::draw::StateLayer;
using frame::draw::Swatch;
using frame::draw::Text;
namespace wid = frame::ids::wid;

const measure::FixedMeasure kM(8, 1);

// A tooltip source that ignores the language; its address is what the frame stores and tooltip_of
// gives back.
std::string_view tip(lang::Lang) { return "tip"; }

// The kind of each command, in order.
std::string kinds(const Frame& f) {
  // Indexed by the draw-command variant's index, so this list must follow the order of that
  // variant's alternatives or the reported kinds are wrong.
  static constexpr const char* kNames[] = {"Rect", "Border", "Swatch", "StateLayer", "Text", "DottedRule",
                                           "Icon", "Shadow", "FocusRing", "DocText", "DocRect"};
  std::string out;
  for (const auto& c : f.cmds) out += std::string(out.empty() ? "" : " ") + kNames[c.index()];
  return out;
}

TEST(Label, Placement) {
  const float lh = kM.line_height_px(TextSize::BodyMedium), bl = kM.baseline_px(TextSize::BodyMedium);
  Frame f(RectPx{0, 0, 200, 200});
  // The baseline is the rectangle's top plus the measure's baseline offset for the size.
  Label{"abc"}.draw(f, RectPx{10, 20, 100, 20 + lh}, kM);
  ASSERT_EQ(f.cmds.size(), 1u);
  EXPECT_FLOAT_EQ(std::get<Text>(f.cmds[0]).baseline, 20 + bl);
  // Zero-size, NaN and infinite rectangles draw nothing, and empty text below does the same.
  for (RectPx r : {RectPx{0, 0, 0, 10}, RectPx{0, 0, 10, 0}, RectPx{0, 0, NAN, 10}, RectPx{0, 0, INFINITY, 10}}) {
    Frame g(r);
    Label{"abc"}.draw(g, r, kM);
    EXPECT_TRUE(g.cmds.empty());
  }
  Frame e(RectPx{0, 0, 100, 100});
  Label{""}.draw(e, RectPx{0, 0, 100, 100}, kM);
  EXPECT_TRUE(e.cmds.empty());
  // Centred: one pixel too narrow draws nothing; equal widths draw at x0.
  Frame c(RectPx{0, 0, 100, 100});
  // With this measure "abc" is 24 px wide. A 23 px rectangle is one pixel short, while a 24 px one
  // (5 to 29) puts the text at x 5 with no centring offset.
  Label{"abc"}.draw_centered(c, RectPx{0, 0, 23, 30}, kM);
  EXPECT_TRUE(c.cmds.empty());
  Label{"abc"}.draw_centered(c, RectPx{5, 0, 29, 30}, kM);
  ASSERT_EQ(c.cmds.size(), 1u);
  EXPECT_EQ(std::get<Text>(c.cmds[0]).x, 5);
}

TEST(Elide, Cases) {
  struct Case {
    const char* text;
    float width;
    const char* want;
  } cases[] = {
      {"abcdef", 48, "abcdef"},       // fits exactly
      {"a", 7, "…"},                  // one character that does not fit: the suffix alone
      {"abcdef", 39, "abc…"},         // three characters and the suffix, not four
      {"ăâđêôơ", 39, "ăâđ…"},         // multi-byte characters stay whole
      {"abc", NAN, "…"},
      {"", -5, "…"},
  };
  // A character that does not fit leaves the suffix alone even in 7 px, and NaN or negative widths
  // fall back to the suffix too.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(elide(c.text, c.width, TextSize::BodyMedium, "…", kM), c.want);
  }
  Frame f(RectPx{0, 0, 100, 100});
  Label{"abcdef"}.draw_elided(f, RectPx{0, 0, 39, 20}, "…", kM);
  EXPECT_EQ(std::get<Text>(f.cmds.at(0)).text, "abc…");
}

TEST(Button, CommandOrder) {
  const RectPx r{0, 0, 80, 30};
  const WidgetId id{wid::ConfirmOk{}};
  // A flat button paints only text until hovered, and a filled one lays a state layer over its
  // fill. An outlined one draws its border before the hover fill. The focus ring comes before the
  // text, or first of all for an icon with a colour bar.
  struct Case {
    const char* name;
    Button button;
    bool focused;
    std::string want;
  } cases[] = {
      {"flat", Button{id, std::string_view("OK")}, false, "Text"},
      {"flat hovered", Button{.id = id, .content = std::string_view("OK"), .hovered = true}, false, "Rect Text"},
      {"filled hovered focused",
       Button{.id = id, .content = std::string_view("OK"), .fill = std::pair{ColorTok::Accent, ColorTok::AccentForeground},
              .hovered = true},
       true, "Rect StateLayer FocusRing Text"},
      {"outlined hovered", Button{.id = id, .content = std::string_view("OK"), .style = ButtonStyle::Outlined, .hovered = true},
       false, "Border Rect Text"},
      {"icon with bar", Button{id, IconId::ColorText}.with_color_bar("FF0000"), true, "FocusRing Swatch Border Icon"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Frame f(RectPx{0, 0, 200, 200}, c.focused ? std::optional<WidgetId>(id) : std::nullopt);
    c.button.draw(f, r, kM);
    EXPECT_EQ(kinds(f), c.want);
    // Every style registers exactly one hit area, the full button rectangle, whatever it draws.
    ASSERT_EQ(f.hits.size(), 1u);
    EXPECT_EQ(f.hits[0].rect, r);
  }
}

TEST(Button, Colours) {
  const WidgetId id{wid::ConfirmOk{}};
  const RectPx r{0, 0, 80, 30};
  auto last_text_tok = [](const Frame& f) { return std::get<Text>(f.cmds.back()).tok; };
  {  // Disabled and filled: the fill stays, the text greys.
    Frame f(r);
    Button{.id = id, .content = std::string_view("OK"), .fill = std::pair{ColorTok::Error, ColorTok::ErrorForeground},
           .enabled = false}
        .draw(f, r, kM);
    EXPECT_EQ(std::get<Rect>(f.cmds[0]).tok, ColorTok::Error);
    EXPECT_EQ(last_text_tok(f), ColorTok::TextDisabled);
  }
  {  // On: ElementActive, ElementSelected when hovered.
    Frame f(r), g(r);
    Button{.id = id, .content = std::string_view("OK"), .style = ButtonStyle::On}.draw(f, r, kM);
    Button{.id = id, .content = std::string_view("OK"), .style = ButtonStyle::On, .hovered = true}.draw(g, r, kM);
    EXPECT_EQ(std::get<Rect>(f.cmds[0]).tok, ColorTok::ElementActive);
    EXPECT_EQ(std::get<Rect>(g.cmds[0]).tok, ColorTok::ElementSelected);
  }
  {  // A flat hovered button takes the hover token's foreground.
    Frame f(r);
    Button{.id = id, .content = std::string_view("OK"), .hovered = true}.draw(f, r, kM);
    // The expected token is the theme's foreground for ElementHover, falling back to Text when
    // there is none.
    EXPECT_EQ(last_text_tok(f), theme::token::foreground(ColorTok::ElementHover).value_or(ColorTok::Text));
  }
}

TEST(Button, LabelAreaAndIcons) {
  const WidgetId id{wid::ConfirmOk{}};
  {  // A centred label wider than the inset area is not drawn; the hit area stays.
    Frame f(RectPx{0, 0, 100, 100});
    // "abcdef" is 48 px, and 67 px less insets of 10 on each side leaves 47, one short. The label
    // is skipped while the hit area is still added.
    Button{.id = id, .content = std::string_view("abcdef"), .insets = std::pair{10.0f, 10.0f}}.draw(
        f, RectPx{0, 0, 67, 30}, kM);
    EXPECT_TRUE(f.cmds.empty());
    EXPECT_EQ(f.hits.size(), 1u);
  }
  {  // Icon buttons are listed, with whether they have a tooltip.
    Frame f(RectPx{0, 0, 100, 100});
    Button{id, IconId::Bold}.draw(f, RectPx{0, 0, 20, 20}, kM);
    Button{.id = WidgetId{wid::ConfirmCancel{}}, .content = IconId::Italic, .tooltip = &tip}.draw(f, RectPx{20, 0, 40, 20}, kM);
    // Each icon button adds an entry to icon_buttons in draw order, flagged with whether it has a
    // tooltip.
    ASSERT_EQ(f.icon_buttons.size(), 2u);
    EXPECT_FALSE(f.icon_buttons[0].second);
    EXPECT_TRUE(f.icon_buttons[1].second);
    EXPECT_EQ(f.tooltip_of(WidgetId{wid::ConfirmCancel{}}), std::optional<frame::TooltipKey>(&tip));
    // In a 20 px square the icon is inset by 3.5 px on each side.
    EXPECT_EQ(std::get<Icon>(f.cmds[0]).rect, (RectPx{3.5f, 3.5f, 16.5f, 16.5f}));
  }
  {  // A bar in a rectangle 3 pixels high takes all of it; the icon area is empty.
    Frame f(RectPx{0, 0, 100, 100});
    Button{id, IconId::ColorFill}.with_color_bar(std::nullopt).draw(f, RectPx{0, 0, 20, 3}, kM);
    EXPECT_EQ(std::get<Swatch>(f.cmds[0]).rect, (RectPx{0, 0, 20, 3}));
    // Passing nullopt to with_color_bar leaves the swatch without a colour.
    EXPECT_FALSE(std::get<Swatch>(f.cmds[0]).color);
    EXPECT_EQ(std::get<Icon>(f.cmds.back()).rect.width(), 0);
  }
}

}  // namespace
}  // namespace kivo_ui::widget
