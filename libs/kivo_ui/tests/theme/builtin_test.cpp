/*
 * Checks the theme families built into the library. Each family text must parse, with no ignored
 * or bad keys, into a light and a dark theme with every colour token set. Each must load without
 * warnings, pass the contrast checks, keep the shared document colours fixed, and match tables of
 * expected colours. The default family is also compared against pair::defaults, so the two must
 * agree exactly.
 */
#include "kivo_ui/theme/builtin.h"

#include <gtest/gtest.h>

#include "kivo_ui/theme/contrast.h"
#include "kivo_ui/theme/file.h"
#include "kivo_ui/theme/pair.h"
#include "kivo_ui/theme/texture/texture.h"

namespace kivo_ui::theme {
namespace {

// Expected names for one family; texture is the canvas texture id, absent for the two families
// without one.
struct Expected {
  std::string_view id, name, light, dark;
  std::optional<std::string_view> texture;
};

// Compared by index with builtin::families(), so this list must keep the same order and length.
constexpr Expected kFamilies[] = {
    {"kivo-default", "Kivo Default", "Kivo Light", "Kivo Dark", std::nullopt},
    {"kivo-pink", "Kivo Pink", "Kivo Pink Light", "Kivo Pink Dark", std::nullopt},
    {"giay-do", "Giấy Dó", "Giấy Dó Sáng", "Giấy Dó Đêm", "do-paper"},
    {"pho-co", "Phố Cổ", "Phố Cổ Ban Ngày", "Phố Cổ Đèn Lồng", "old-quarter"},
    {"sen", "Sen", "Sen Ban Ngày", "Sen Chiều Muộn", "lotus"},
    {"vinh-ha-long", "Vịnh Hạ Long", "Vịnh Hạ Long Ban Ngày", "Vịnh Hạ Long Trước Bão", "ha-long-bay"},
    {"thu-ha-noi", "Thu Hà Nội", "Thu Hà Nội Sớm Mai", "Thu Hà Nội Đêm Mưa Phùn", "hanoi-autumn"},
};

// The parse result is dereferenced unchecked, so only valid #RRGGBB or #RRGGBBAA literals may be
// passed.
Color hex(std::string_view s) { return *file::parse_hex_color(s); }

TEST(BuiltinFamilies, EachParsesToALightAndADarkThemeWithEveryKey) {
  // The count is checked first as an ASSERT so the index loop below never reads past either list.
  const auto families = builtin::families();
  ASSERT_EQ(families.size(), std::size(kFamilies));
  for (std::size_t i = 0; i < families.size(); ++i) {
    const Expected& want = kFamilies[i];
    SCOPED_TRACE(want.id);
    EXPECT_EQ(families[i].id, want.id);
    auto f = file::parse_family(families[i].text);
    // The parse result converts to true on success; error() holds the message otherwise.
    ASSERT_TRUE(f) << f.error();
    EXPECT_EQ(f->name, want.name);
    EXPECT_EQ(f->canvas_texture, want.texture);
    // Each family holds exactly two themes, light first and dark second.
    ASSERT_EQ(f->themes.size(), 2u);
    EXPECT_EQ(f->themes[0].name, want.light);
    EXPECT_EQ(f->themes[0].appearance, Appearance::Light);
    EXPECT_EQ(f->themes[1].name, want.dark);
    EXPECT_EQ(f->themes[1].appearance, Appearance::Dark);
    for (const auto& t : f->themes) {
      EXPECT_EQ(t.ignored_keys, 0u);
      EXPECT_EQ(t.bad_values, 0u);
      // token::ALL covers every colour token, so a family missing any key fails here with that
      // key's name.
      for (ColorTok tok : token::ALL) EXPECT_TRUE(t.colors[token::index(tok)]) << token::key(tok);
    }
    ASSERT_TRUE(f->story);
    // The story must be the table form with exactly two entries, and pick must return the vi and
    // en entries for the matching languages.
    const auto* table = std::get_if<std::map<std::string, std::string>>(&f->story->value);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->size(), 2u);
    EXPECT_EQ(f->story->pick(lang::Lang::Vi), table->at("vi"));
    EXPECT_EQ(f->story->pick(lang::Lang::En), table->at("en"));

    // Loading the parsed family into a ThemePair must raise no warnings, and the light theme
    // carries the family's texture id.
    auto loaded = ThemePair::from_parsed_family(*f);
    EXPECT_TRUE(loaded.warnings.empty());
    EXPECT_EQ(loaded.pair.light.texture, want.texture);
    if (want.texture) {
      EXPECT_TRUE(texture::texture_generator(*loaded.pair.light.texture));
    }
    // The family's colours pass the contrast checks.
    const auto violations = contrast::contrast_violations(loaded.pair.light, loaded.pair.dark);
    // The streamed message is evaluated only when the expectation fails, so front() is read only
    // from a non-empty list.
    EXPECT_TRUE(violations.empty()) << violations.size() << " failing pairs, first "
                                    << token::name(violations.front().background) << "/"
                                    << token::name(violations.front().foreground);
  }
}

TEST(BuiltinFamilies, RelationsHoldInEveryFamily) {
  // Document and grid tokens whose value must be identical in a family's light and dark themes.
  const ColorTok same_in_both[] = {
      ColorTok::Scrim,          ColorTok::DocumentPage,          ColorTok::DocumentPageBorder,
      ColorTok::DocumentCaret,  ColorTok::DocumentSelection,     ColorTok::DocumentSelectionForeground,
      ColorTok::DocumentText,   ColorTok::DocumentDarkPaperPage, ColorTok::DocumentDarkPaperText,
      ColorTok::GridLine,       ColorTok::DocumentRef1,          ColorTok::DocumentRef2,
      ColorTok::DocumentRef3,   ColorTok::DocumentRef4,          ColorTok::DocumentRef5,
      ColorTok::DocumentRef6,
  };
  // Values every theme of every family must use. Scrim is written raw: black with alpha 0x52 in
  // the top byte.
  const std::pair<ColorTok, Color> everywhere[] = {
      {ColorTok::Scrim, 0x52000000u},         {ColorTok::DocumentPage, hex("#FFFFFF")},
      {ColorTok::DocumentText, hex("#1B1B1F")}, {ColorTok::GridLine, hex("#E2E3E3")},
      {ColorTok::DocumentRef1, hex("#E8590C")}, {ColorTok::DocumentRef2, hex("#2F9E44")},
      {ColorTok::DocumentRef3, hex("#1971C2")}, {ColorTok::DocumentRef4, hex("#9C36B5")},
      {ColorTok::DocumentRef5, hex("#E64980")}, {ColorTok::DocumentRef6, hex("#F08C00")},
  };
  // Each family is loaded a second time here through from_family_str, which parses and loads in
  // one call.
  for (const auto& fam : builtin::families()) {
    SCOPED_TRACE(fam.id);
    auto pair = ThemePair::from_family_str(fam.text).pair;
    for (const Theme* t : {&pair.light, &pair.dark}) {
      // Aliases that must hold in both themes: the grid header follows the surface and muted text
      // colours, and BorderVariant equals BorderSubtle.
      EXPECT_EQ(t->color(ColorTok::GridHeader), t->color(ColorTok::SurfaceBackground));
      EXPECT_EQ(t->color(ColorTok::GridHeaderForeground), t->color(ColorTok::TextMuted));
      EXPECT_EQ(t->color(ColorTok::BorderVariant), t->color(ColorTok::BorderSubtle));
      for (const auto& [tok, c] : everywhere) EXPECT_EQ(t->color(tok), c) << token::name(tok);
      // Only Scrim and Shadow may be translucent; every other token must have alpha 255.
      for (ColorTok tok : token::ALL) {
        const bool translucent = tok == ColorTok::Scrim || tok == ColorTok::Shadow;
        EXPECT_EQ(alpha(t->color(tok)) != 255, translucent) << token::name(tok);
      }
    }
    // Checked once per family, after both themes, by comparing light against dark token by token.
    for (ColorTok tok : same_in_both) EXPECT_EQ(pair.light.color(tok), pair.dark.color(tok)) << token::name(tok);
  }
}

// One row for each family other than the default, checking six chosen tokens in both themes.
TEST(BuiltinFamilies, TellingColoursOfTheSixFamilies) {
  struct Case {
    std::string_view id;
    const char* colors[12];  // accent, window, canvas, text, caret, selection; light then dark each
  } cases[] = {
      {"kivo-pink", {"#D6336C", "#FFB1C8", "#FFF7F9", "#191114", "#EDD3DD", "#140C10", "#201A1C", "#EDE0E3", "#C2185B", "#C2185B", "#FFD0E0", "#FFD0E0"}},
      {"giay-do", {"#B3382C", "#E08A76", "#F7EFD9", "#241A11", "#E7D8AE", "#17110A", "#2B2118", "#EAE0CE", "#A43328", "#A43328", "#F0D3CC", "#F0D3CC"}},
      {"pho-co", {"#A84E1B", "#F0A272", "#F3E4C0", "#23180D", "#DCC594", "#160F07", "#3B2A16", "#EEE0C7", "#A84E1B", "#A84E1B", "#F6DCC5", "#F6DCC5"}},
      {"sen", {"#C13A72", "#F09AC0", "#EFF5EA", "#171F12", "#D7E4C8", "#10150C", "#202B18", "#E4EBDC", "#A62A5D", "#A62A5D", "#F6D3E3", "#F6D3E3"}},
      {"vinh-ha-long", {"#176A64", "#7DD3C7", "#EDF3F2", "#101917", "#D2E0DF", "#0B1211", "#172624", "#DEE7E5", "#106760", "#106760", "#C7E7E2", "#C7E7E2"}},
      {"thu-ha-noi", {"#8A6A1E", "#E8B84A", "#F2E7C7", "#0E1420", "#EFE0BE", "#090D16", "#2A2312", "#DCE2EE", "#8A6A1E", "#8A6A1E", "#F0E2B8", "#F0E2B8"}},
  };
  const ColorTok told[] = {ColorTok::Accent, ColorTok::WindowBackground, ColorTok::DocumentCanvas,
                           ColorTok::Text,   ColorTok::DocumentCaret,    ColorTok::DocumentSelection};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    // The family text is looked up by id; an id missing from builtin::families() leaves text
    // empty.
    std::string_view text;
    for (const auto& f : builtin::families())
      if (f.id == c.id) text = f.text;
    const auto pair = ThemePair::from_family_str(text).pair;
    for (std::size_t i = 0; i < std::size(told); ++i) {
      // Light is at 2*i and dark at 2*i+1, so Accent uses entries 0 and 1 and DocumentSelection
      // uses 10 and 11.
      EXPECT_EQ(pair.light.color(told[i]), hex(c.colors[2 * i])) << token::name(told[i]);
      EXPECT_EQ(pair.dark.color(told[i]), hex(c.colors[2 * i + 1])) << token::name(told[i]);
    }
  }
}

// Pins every token of the default pair in both appearances against literal colours.
TEST(BuiltinFamilies, DefaultFamilyColours) {
  struct Row {
    ColorTok token;
    const char* light;
    const char* dark;
  } rows[] = {
      {ColorTok::Accent, "#006A63", "#65C9BF"},
      {ColorTok::AccentForeground, "#FFFFFF", "#003B36"},
      {ColorTok::ElementHover, "#ECECEE", "#34353A"},
      {ColorTok::ElementHoverForeground, "#1B1B1F", "#EEEEF2"},
      {ColorTok::ElementSelected, "#D1ECE8", "#31514C"},
      {ColorTok::ElementSelectedForeground, "#123B37", "#D0F3EF"},
      {ColorTok::ElementActive, "#E3F1EF", "#29433F"},
      {ColorTok::ElementActiveForeground, "#173D39", "#C4EDE8"},
      {ColorTok::Error, "#BF0031", "#FFB3B0"},
      {ColorTok::ErrorForeground, "#FFFFFF", "#680016"},
      {ColorTok::ErrorContainer, "#FFDAD8", "#920023"},
      {ColorTok::ErrorContainerForeground, "#410004", "#FFDAD8"},
      {ColorTok::Warning, "#835500", "#FFB956"},
      {ColorTok::WarningForeground, "#FFFFFF", "#442B00"},
      {ColorTok::Text, "#1B1B1F", "#E7E7EB"},
      {ColorTok::TextMuted, "#5F5F68", "#A9AAB3"},
      {ColorTok::TextDisabled, "#8B8B94", "#81828B"},
      {ColorTok::WindowBackground, "#F7F7F8", "#202125"},
      {ColorTok::SurfaceBackground, "#F2F2F4", "#27282D"},
      {ColorTok::MenuBarBackground, "#F7F7F8", "#242529"},
      {ColorTok::ToolbarBackground, "#F7F7F8", "#27282D"},
      {ColorTok::StatusBarBackground, "#F1F1F3", "#242529"},
      {ColorTok::ElevatedSurfaceBackground, "#FFFFFF", "#323338"},
      {ColorTok::PanelBackground, "#FBFBFC", "#2C2D32"},
      {ColorTok::MenuBackground, "#FBFBFC", "#2C2D32"},
      {ColorTok::DialogBackground, "#FFFFFF", "#37383E"},
      {ColorTok::DocumentCanvas, "#E5E5E8", "#18191C"},
      {ColorTok::BorderSubtle, "#E5E5E9", "#36373D"},
      {ColorTok::Border, "#D0D0D6", "#484950"},
      {ColorTok::BorderStrong, "#8E8E95", "#747680"},
      {ColorTok::BorderVariant, "#E5E5E9", "#36373D"},
      {ColorTok::ControlBackground, "#FFFFFF", "#2C2D32"},
      {ColorTok::ControlForeground, "#1B1B1F", "#E7E7EB"},
      {ColorTok::ControlBorder, "#D7D7DC", "#484950"},
      {ColorTok::ControlHover, "#F5F5F6", "#34353A"},
      {ColorTok::ControlActive, "#ECECEE", "#3B3C42"},
      {ColorTok::ControlDisabled, "#F2F2F3", "#2A2B30"},
      {ColorTok::ToastBackground, "#2E2E33", "#E8E8ED"},
      {ColorTok::ToastForeground, "#F2F2F4", "#26272B"},
      {ColorTok::Scrim, "#00000052", "#00000052"},
      {ColorTok::Shadow, "#00000029", "#0000007A"},
      {ColorTok::DocumentPage, "#FFFFFF", "#FFFFFF"},
      {ColorTok::DocumentPageBorder, "#D7D7DB", "#D7D7DB"},
      {ColorTok::DocumentCaret, "#006A63", "#006A63"},
      {ColorTok::DocumentSelection, "#B3D2FF", "#B3D2FF"},
      {ColorTok::DocumentSelectionForeground, "#101B2A", "#101B2A"},
      {ColorTok::DocumentText, "#1B1B1F", "#1B1B1F"},
      {ColorTok::DocumentDarkPaperPage, "#1B1B1F", "#1B1B1F"},
      {ColorTok::DocumentDarkPaperText, "#E7E7EB", "#E7E7EB"},
      {ColorTok::RulerBand, "#F1F1F3", "#242529"},
      {ColorTok::RulerBody, "#FAFAFB", "#2C2D32"},
      {ColorTok::RulerTick, "#B0B0B7", "#666872"},
      {ColorTok::RulerMarker, "#006A63", "#65C9BF"},
      {ColorTok::RulerLabel, "#74747C", "#A5A6AF"},
      {ColorTok::FocusRing, "#16877E", "#7BD8CE"},
      {ColorTok::GridLine, "#E2E3E3", "#E2E3E3"},
      {ColorTok::GridHeader, "#F2F2F4", "#27282D"},
      {ColorTok::GridHeaderForeground, "#5F5F68", "#A9AAB3"},
      {ColorTok::DocumentRef1, "#E8590C", "#E8590C"},
      {ColorTok::DocumentRef2, "#2F9E44", "#2F9E44"},
      {ColorTok::DocumentRef3, "#1971C2", "#1971C2"},
      {ColorTok::DocumentRef4, "#9C36B5", "#9C36B5"},
      {ColorTok::DocumentRef5, "#E64980", "#E64980"},
      {ColorTok::DocumentRef6, "#F08C00", "#F08C00"},
  };
  // The row count must equal the token count, so adding a token needs a new row here.
  ASSERT_EQ(std::size(rows), token::kTokenCount);
  const ThemePair& d = pair::defaults();
  for (const auto& r : rows) {
    SCOPED_TRACE(token::name(r.token));
    EXPECT_EQ(d.light.color(r.token), hex(r.light));
    EXPECT_EQ(d.dark.color(r.token), hex(r.dark));
  }
  EXPECT_EQ(d.light.appearance, Appearance::Light);
  EXPECT_EQ(d.dark.appearance, Appearance::Dark);
  // The default light theme has no canvas texture.
  EXPECT_FALSE(d.light.texture);
  // Theme::light() and Theme::dark() must return exactly the default pair's themes.
  EXPECT_EQ(Theme::light(), d.light);
  EXPECT_EQ(Theme::dark(), d.dark);
  // The family text read like any other gives exactly the defaults.
  auto loaded = ThemePair::from_family_str(builtin::default_family_text());
  EXPECT_TRUE(loaded.warnings.empty());
  EXPECT_EQ(loaded.pair, d);
}

}  // namespace
}  // namespace kivo_ui::theme
