/*
 * Tests parse_family, which reads a theme family from TOML text, and parse_hex_color. A family
 * keeps its name, optional canvas texture and story, and a list of themes whose style tables map
 * keys to colours. Unknown keys and unusable values are counted per theme rather than failing the
 * parse. Structural problems return an error message instead.
 */
#include "kivo_ui/theme/file.h"

#include <gtest/gtest.h>

namespace kivo_ui::theme::file {
namespace {

// Wraps a style table in a family with one theme. On failure it returns a default ParsedTheme, so
// the caller's checks fail too.
ParsedTheme only_theme(std::string_view style, std::string_view appearance = "light") {
  const std::string text = std::string("name = \"F\"\n[[themes]]\nname = \"T\"\nappearance = \"") +
                           std::string(appearance) + "\"\n[themes.style]\n" + std::string(style);
  auto f = parse_family(text);
  EXPECT_TRUE(f) << (f ? "" : f.error());
  if (!f || f->themes.size() != 1) return {};
  return f->themes[0];
}

// Only #RRGGBB and #RRGGBBAA are accepted, in either case, with no spaces or short forms. Missing
// alpha means FF, and red lands in the low byte.
TEST(ParseHexColor, Forms) {
  struct Case {
    std::string_view text;
    std::optional<Color> want;
  } cases[] = {
      {"#006a63", 0xFF636A00u}, {"#006A63", 0xFF636A00u}, {"#006A63FF", 0xFF636A00u}, {"#00000052", 0x52000000u},
      {"#006A6", std::nullopt}, {"006A63", std::nullopt}, {"#FFF", std::nullopt},      {"#FFFF", std::nullopt},
      {"#", std::nullopt},      {" #006A63", std::nullopt}, {"#006A63 ", std::nullopt}, {"#00GA63", std::nullopt},
      {"#006A63F", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse_hex_color(c.text), c.want);
  }
}

// A quoted key that names no token counts as ignored. A known key whose value is not a valid
// colour string counts as bad. set names the single token, if any, that got a colour.
TEST(ParseFamily, CountsIgnoredKeysAndBadValues) {
  struct Case {
    const char* style;
    std::uint32_t ignored, bad;
    std::optional<ColorTok> set;
  } cases[] = {
      {"\"accent\" = \"#006a63\"\n", 0, 0, ColorTok::Accent},
      {"\"accent\" = \"#006A6\"\n", 0, 1, std::nullopt},
      {"\"accent\" = \"006A63\"\n", 0, 1, std::nullopt},
      {"\"focus.ring\" = \"#FFFFFF\"\n", 1, 0, std::nullopt},
      {"\"focus_ring\" = 5\n", 0, 1, std::nullopt},
      {"\"text\" = true\n\"border\" = [1]\n\"scrim\" = 1979-05-27\n", 0, 3, std::nullopt},
      // An unquoted dotted key makes a sub-table under "text": one bad value.
      {"text.muted = \"#112233\"\n", 0, 1, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.style);
    const ParsedTheme t = only_theme(c.style);
    EXPECT_EQ(t.ignored_keys, c.ignored);
    EXPECT_EQ(t.bad_values, c.bad);
    int set = 0;
    // Counts the tokens that received a colour; it must be exactly one or none.
    for (ColorTok tok : token::ALL) set += t.colors[token::index(tok)].has_value();
    EXPECT_EQ(set, c.set ? 1 : 0);
    if (c.set) {
      EXPECT_EQ(t.colors[token::index(*c.set)], 0xFF636A00u);
    }
  }
}

TEST(ParseFamily, AppearanceIsExact) {
  struct Case {
    std::string_view text;
    Appearance want;
    std::uint32_t bad;
  } cases[] = {
      {"light", Appearance::Light, 0}, {"dark", Appearance::Dark, 0}, {"Dark", Appearance::Light, 1},
      {" dark", Appearance::Light, 1}, {"", Appearance::Light, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Only the exact strings "light" and "dark" are recognised; anything else falls back to Light
    // and counts one bad value.
    const ParsedTheme t = only_theme("\"accent\" = \"#006A63\"\n", c.text);
    EXPECT_EQ(t.appearance, c.want);
    EXPECT_EQ(t.bad_values, c.bad);
  }
}

TEST(ParseFamily, StructureAndOptionalParts) {
  // Unknown top-level keys are accepted, and a family needs only a name.
  auto bare = parse_family("name = \"Only\"\nschema = \"kivo-theme/v2\"\nauthor = \"x\"\nextra = 3\n");
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->name, "Only");
  EXPECT_TRUE(bare->themes.empty());
  EXPECT_FALSE(bare->story);
  EXPECT_FALSE(bare->canvas_texture);

  // Themes in file order, the sequence form, extra keys in an entry, a texture kept as written.
  auto f = parse_family(
      "name = \"\"\ncanvas_texture = \"Lotus\"\n"
      "[[themes]]\nname = \"A\"\nappearance = \"dark\"\nwhatever = 1\n"
      "[[themes]]\nname = \"B\"\nappearance = \"light\"\n");
  // Themes come back in file order, extra keys inside an entry are allowed, an empty name is kept,
  // and the texture keeps its case.
  ASSERT_TRUE(f) << f.error();
  ASSERT_EQ(f->themes.size(), 2u);
  EXPECT_EQ(f->themes[0].name, "A");
  EXPECT_EQ(f->themes[0].appearance, Appearance::Dark);
  EXPECT_EQ(f->themes[1].name, "B");
  EXPECT_EQ(f->canvas_texture, "Lotus");

  // The sequence form lists each theme as [name, appearance, optional style table]. "#010203" is
  // stored as 0xFF030201 in the packed byte order.
  auto seq = parse_family("name = \"S\"\nthemes = [[\"N\", \"dark\", {\"accent\" = \"#010203\"}], [\"M\", \"light\"]]\n");
  ASSERT_TRUE(seq) << seq.error();
  ASSERT_EQ(seq->themes.size(), 2u);
  EXPECT_EQ(seq->themes[0].colors[0], 0xFF030201u);
  EXPECT_EQ(seq->themes[1].name, "M");
}

// Parse failures return an error string; each case checks that it names the line, the missing
// field or the expected type.
TEST(ParseFamily, ErrorsNameTheProblem) {
  struct Case {
    const char* text;
    const char* contains;
  } cases[] = {
      {"name = \"x\"\nname = \"y\"\n", "line 2"},
      {"this is not toml", "line 1"},
      {"themes = []\n", "missing field `name`"},
      {"name = 5\n", "invalid type: integer `5`, expected a string"},
      {"name = \"x\"\n[themes]\nname = \"t\"\n", "expected a sequence"},
      {"name = \"x\"\ncanvas_texture = 1\n", "expected a string"},
      {"name = \"x\"\nstory = 3\n", "data did not match any variant of untagged enum StoryRaw"},
      {"name = \"x\"\n[[themes]]\nname = \"t\"\n", "missing field `appearance`"},
      {"name = \"x\"\n[[themes]]\nappearance = \"light\"\n", "missing field `name`"},
      {"name = \"x\"\n[[themes]]\nname = \"t\"\nappearance = \"light\"\nstyle = 1\n", "expected a map"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto f = parse_family(c.text);
    ASSERT_FALSE(f);
    EXPECT_NE(f.error().find(c.contains), std::string::npos) << f.error();
  }
}

// A plain string is a story even when empty. A table keeps only language keys with string values,
// matched after trimming and ignoring case, and gives no story when none are left.
TEST(ParseFamily, StoryForms) {
  using Map = std::map<std::string, std::string>;
  struct Case {
    const char* story;
    std::optional<story::Story> want;
  } cases[] = {
      {"story = \"\"\n", story::Story{std::string()}},
      {"[story]\nfr = \"x\"\n", std::nullopt},
      {"[story]\nvi = \"V\"\nen = 3\n", story::Story{Map{{"vi", "V"}}}},
      // Keys in byte order: " vi" < "VI" < "vi"; the last naming a language wins.
      {"[story]\n\"vi\" = \"c\"\n\" vi\" = \"a\"\n\"VI\" = \"b\"\n", story::Story{Map{{"vi", "c"}}}},
      {"[story]\n\" vi\" = \"a\"\nEn = \"e\"\n", story::Story{Map{{"en", "e"}, {"vi", "a"}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.story);
    auto f = parse_family(std::string("name = \"x\"\n") + c.story);
    ASSERT_TRUE(f) << f.error();
    EXPECT_EQ(f->story, c.want);
  }
}

}  // namespace
}  // namespace kivo_ui::theme::file
