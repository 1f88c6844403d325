/*
 * Tests how ThemePair turns a family text or file into a light and a dark theme, and what it
 * reports when it cannot. from_family_str starts from defaults() and overlays each [[themes]]
 * entry's style keys onto the side its appearance names, in file order. from_file reads through
 * read_theme_file_capped and, on a read or parse failure, gives one warning and the defaults pair.
 * attach_path rewrites the source of warnings.
 */
#include "kivo_ui/theme/pair.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/temp_dir.h"

namespace kivo_ui::theme::pair {
namespace {

using kivo_ui_test::TempDir;

// A family text of `size` bytes exactly: a name and then a padding comment.
std::string family_of_size(std::size_t size) {
  // size must be at least 15, the header plus the final newline, so that the padding count does
  // not go below zero.
  std::string text = "name = \"big\"\n#";
  text.append(size - text.size() - 1, 'x');
  text += '\n';
  return text;
}

TEST(ThemePair, OverlaysThemesInFileOrderOverTheDefaults) {
  const auto& d = defaults();
  auto one = ThemePair::from_family_str(
      "name = \"x\"\n[[themes]]\nname = \"L\"\nappearance = \"light\"\n[themes.style]\n\"accent\" = \"#010203\"\n");
  ASSERT_TRUE(one.warnings.empty());
  Theme want = d.light;
  // Colours pack alpha in the top byte and red in the lowest, so "#010203" becomes 0xFF030201.
  want.set(ColorTok::Accent, 0xFF030201u);
  EXPECT_EQ(one.pair.light, want);
  // Only a light theme was given, so the dark side stays the default.
  EXPECT_EQ(one.pair.dark, d.dark);

  auto two = ThemePair::from_family_str(
      "name = \"x\"\n"
      "[[themes]]\nname = \"A\"\nappearance = \"light\"\n[themes.style]\n\"accent\" = \"#111111\"\n\"text\" = \"#222222\"\n"
      "[[themes]]\nname = \"B\"\nappearance = \"light\"\n[themes.style]\n\"accent\" = \"#333333\"\n");
  // The later light theme replaces accent while text from the earlier one survives: entries are
  // overlaid, not substituted.
  EXPECT_EQ(two.pair.light.color(ColorTok::Accent), 0xFF333333u);
  EXPECT_EQ(two.pair.light.color(ColorTok::Text), 0xFF222222u);

  auto none = ThemePair::from_family_str("name = \"x\"\n");
  EXPECT_EQ(none.pair, d);
}

TEST(ThemePair, TextureNamesResolveToTheStaticTable) {
  struct Case {
    const char* texture;
    std::optional<std::string_view> want;
  } cases[] = {{"lotus", "lotus"}, {"Lotus", std::nullopt}, {"no-such", std::nullopt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.texture);
    // No dark theme: the dark side is the default dark theme, with the family's texture.
    auto loaded = ThemePair::from_family_str(std::string("name = \"x\"\ncanvas_texture = \"") + c.texture +
                                             "\"\n[[themes]]\nname = \"L\"\nappearance = \"light\"\n");
    // An unknown or wrongly cased texture name gives no texture and no warning.
    EXPECT_TRUE(loaded.warnings.empty());
    EXPECT_EQ(loaded.pair.light.texture, c.want);
    EXPECT_EQ(loaded.pair.dark.texture, c.want);
    EXPECT_EQ(loaded.pair.dark.colors, defaults().dark.colors);
  }
}

TEST(ThemePair, FromFileWarnings) {
  TempDir dir;
  const std::string keys_family =
      "name = \"x\"\n[[themes]]\nname = \"Mine\"\nappearance = \"dark\"\n[themes.style]\n"
      "\"nope\" = \"#000000\"\n\"nah\" = \"#000000\"\n\"accent\" = \"#12\"\n\"text\" = \"#010101\"\n";
  const auto keys = dir.write("keys.toml", keys_family);
  auto loaded = ThemePair::from_file(keys);
  // All key problems of one theme fold into a single ThemeKeys warning: the two unknown keys and
  // the too-short "#12".
  ASSERT_EQ(loaded.warnings.size(), 1u);
  const auto* w = std::get_if<ThemeKeys>(&loaded.warnings[0].value);
  ASSERT_TRUE(w);
  EXPECT_EQ(w->source, keys.string());
  EXPECT_EQ(w->theme, "Mine");
  EXPECT_EQ(w->appearance, Appearance::Dark);
  EXPECT_EQ(loaded.warnings[0].detail(), "2 unrecognized keys, 1 bad values");
  // The valid key in that same theme is still applied.
  EXPECT_EQ(loaded.pair.dark.color(ColorTok::Text), 0xFF010101u);

  const auto exact = dir.write("exact.toml", family_of_size(kThemeFileCap));
  const auto over = dir.write("over.toml", family_of_size(kThemeFileCap + 1));
  const auto bad_utf8 = dir.write("bad.toml", "name = \"\xC3\x28\"\n");
  const auto not_toml = dir.write("not.toml", "name = ");
  // A file named just ".json" has no .json extension here, so it loads as TOML without a warning.
  const auto dot_json = dir.write(".json", "name = \"hidden\"\n");
  std::filesystem::create_directory(dir.path() / "folder.toml");
  ::mkfifo((dir.path() / "pipe.toml").c_str(), 0600);

  struct Case {
    std::filesystem::path path;
    int kind;  // 0 none, 1 Unreadable, 2 Invalid
    std::string message;
  } cases[] = {
      {exact, 0, ""},
      {dot_json, 0, ""},
      {over, 1, "file too large (1048577 bytes, cap 1048576 bytes)"},
      {dir.path() / "MISSING.JSON", 2, "themes are TOML now — this is a .json file"},
      {dir.path() / "folder.toml", 1, "not a regular file"},
      {dir.path() / "pipe.toml", 1, "not a regular file"},
      {dir.path() / "missing.toml", 1, "No such file or directory"},
      {bad_utf8, 1, "not valid UTF-8: invalid utf-8 sequence of 1 bytes from index 8"},
      {not_toml, 2, "TOML parse error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.string());
    // MISSING.JSON does not exist yet gives the .json message, so the extension check ignores case
    // and happens before the file is opened.
    auto r = ThemePair::from_file(c.path);
    if (c.kind == 0) {
      EXPECT_TRUE(r.warnings.empty());
      continue;
    }
    ASSERT_EQ(r.warnings.size(), 1u);
    // The Case kinds are one above the variant index, because 0 stands for no warning.
    EXPECT_EQ(r.warnings[0].value.index(), static_cast<std::size_t>(c.kind - 1));
    EXPECT_EQ(r.warnings[0].source(), c.path.string());
    EXPECT_NE(r.warnings[0].detail().find(c.message), std::string::npos) << r.warnings[0].detail();
    // Any failure leaves the whole pair at the defaults.
    EXPECT_EQ(r.pair, defaults());
  }
}

TEST(ReadThemeFileCapped, RefusesLinksOutOfTheConfiningFolder) {
  TempDir dir;
  const auto inside = dir.path() / "themes";
  std::filesystem::create_directory(inside);
  const auto outside = dir.write("secret.toml", "name = \"x\"\n");
  const auto ok = dir.write("themes/ok.toml", "name = \"ok\"\n");
  std::filesystem::create_symlink(outside, inside / "escape.toml");
  std::filesystem::create_symlink(ok, inside / "alias.toml");

  EXPECT_TRUE(read_theme_file_capped(ok, inside));
  // A link is accepted when its target also lies inside the folder.
  EXPECT_TRUE(read_theme_file_capped(inside / "alias.toml", inside));
  auto escaped = read_theme_file_capped(inside / "escape.toml", inside);
  ASSERT_FALSE(escaped);
  EXPECT_EQ(escaped.error().detail(), "file lies outside the themes folder");
  // Without a folder to stay in, the link is followed.
  EXPECT_TRUE(read_theme_file_capped(inside / "escape.toml"));
}

TEST(ThemeLoadWarning, AttachPathReplacesEverySource) {
  // attach_path overwrites every source, the non-empty "a" as well as the empty ones.
  std::vector<ThemeLoadWarning> ws = {{Unreadable{"a", "m"}}, {Invalid{"", "m"}}, {ThemeKeys{"", "t", 1, 0}}};
  attach_path(ws, "/p");
  for (const auto& w : ws) EXPECT_EQ(w.source(), "/p");
}

}  // namespace
}  // namespace kivo_ui::theme::pair
