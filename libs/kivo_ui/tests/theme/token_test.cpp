/*
 * Tests the colour-token table, the pairing of background tokens with their foregrounds, parsing
 * of language codes, and the language fallback of story text. The loop over ALL requires every
 * token to have a unique name and key. Each key may use only lower-case letters, digits, dots and
 * underscores, and must map back to its own token through from_key.
 */
#include "kivo_ui/theme/token.h"

#include <set>

#include <gtest/gtest.h>

#include "kivo_ui/lang.h"
#include "kivo_ui/theme/story.h"

namespace kivo_ui::theme {
namespace {

TEST(ColorTok, NamesAndKeysAreDistinctAndFindTheirToken) {
  std::set<std::string_view> names, keys;
  for (ColorTok t : token::ALL) {
    SCOPED_TRACE(token::name(t));
    EXPECT_TRUE(names.insert(token::name(t)).second);
    EXPECT_TRUE(keys.insert(token::key(t)).second);
    EXPECT_EQ(token::from_key(token::key(t)), t);
    for (char c : token::key(t)) EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_');
  }
  // The table holds 64 tokens, with DocumentRef6 at index 63, the last of them.
  EXPECT_EQ(token::ALL.size(), 64u);
  EXPECT_EQ(token::index(ColorTok::DocumentRef6), 63u);
  EXPECT_EQ(token::key(ColorTok::AccentForeground), "accent.foreground");
  EXPECT_EQ(token::name(ColorTok::TextMuted), "TextMuted");
  EXPECT_EQ(token::key(ColorTok::FocusRing), "focus_ring");
  // Lookup by key is exact: a dotted spelling of the underscore key focus_ring finds nothing, and
  // so does a capitalised token name.
  EXPECT_FALSE(token::from_key("focus.ring"));
  EXPECT_FALSE(token::from_key("Accent"));
}

TEST(ColorTok, ForegroundPairsGoOneWay) {
  struct Case {
    ColorTok token;
    std::optional<ColorTok> foreground;
  } cases[] = {
      {ColorTok::Accent, ColorTok::AccentForeground},
      {ColorTok::AccentForeground, std::nullopt},
      {ColorTok::ControlHover, ColorTok::ControlForeground},
      {ColorTok::ControlActive, ColorTok::ControlForeground},
      {ColorTok::ControlBorder, std::nullopt},
      {ColorTok::ControlDisabled, std::nullopt},
      {ColorTok::DocumentPage, ColorTok::DocumentText},
      {ColorTok::GridHeader, ColorTok::GridHeaderForeground},
      {ColorTok::Scrim, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(token::name(c.token));
    EXPECT_EQ(token::foreground(c.token), c.foreground);
  }
  // Every token whose index lies between WindowBackground and DocumentCanvas pairs with Text. The
  // cast from an index back to ColorTok relies on index values matching the enum's underlying
  // values.
  for (auto i = token::index(ColorTok::WindowBackground); i <= token::index(ColorTok::DocumentCanvas); ++i)
    EXPECT_EQ(token::foreground(static_cast<ColorTok>(i)), ColorTok::Text);
  // A foreground token never has a pair of its own.
  for (ColorTok t : token::ALL)
    if (auto fg = token::foreground(t)) {
      EXPECT_FALSE(token::foreground(*fg)) << token::name(t);
    }
}

// Whitespace before and after the code is trimmed, including no-break and ideographic spaces, and
// ASCII case is ignored. An empty code, an unknown code or a space inside the code gives no
// language.
TEST(Lang, FromCodeTrimsAndIgnoresAsciiCase) {
  struct Case {
    std::string_view text;
    std::optional<lang::Lang> want;
  } cases[] = {
      {"vi", lang::Lang::Vi}, {" EN\t", lang::Lang::En}, {"\u00A0Vi\u3000", lang::Lang::Vi},
      {"", std::nullopt},     {"fr", std::nullopt},      {"v i", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(lang::from_code(c.text), c.want);
  }
}

// A story made from one plain string returns it for any language. A map returns the requested
// language when present and otherwise falls back to the one it has, in either direction.
TEST(Story, PickFallsBackViThenEn) {
  using lang::Lang;
  const story::Story text{std::string("one")};
  EXPECT_EQ(text.pick(Lang::En), "one");
  const story::Story only_en{std::map<std::string, std::string>{{"en", "E"}}};
  EXPECT_EQ(only_en.pick(Lang::Vi), "E");
  const story::Story only_vi{std::map<std::string, std::string>{{"vi", "V"}}};
  EXPECT_EQ(only_vi.pick(Lang::En), "V");
  const story::Story both{std::map<std::string, std::string>{{"vi", "V"}, {"en", "E"}}};
  EXPECT_EQ(both.pick(Lang::En), "E");
  EXPECT_EQ(both.pick(Lang::Vi), "V");
}

}  // namespace
}  // namespace kivo_ui::theme
