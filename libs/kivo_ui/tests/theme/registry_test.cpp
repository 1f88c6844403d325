/*
 * Tests scan, which lists the built-in theme families and then families read from *.toml files in
 * one folder, and resolve, which maps a saved id to an entry index. User entries are sorted by id
 * after the built-ins. They keep the file path in source and show the id as name when the family
 * name is empty. Files that fail to load become warnings labelled by file stem. resolve falls back
 * to index 0 and reports the unknown id.
 */
#include "kivo_ui/theme/registry.h"

#include <gtest/gtest.h>

#include "kivo_ui/theme/derive.h"
#include "kivo_ui/theme/install.h"
#include "support/temp_dir.h"

namespace kivo_ui::theme::registry {
namespace {

using kivo_ui_test::TempDir;

// Built-in ids in the order scan lists them; user_ids slices off this many entries.
const std::vector<std::string> kBuiltinIds = {"kivo-default", "kivo-pink",    "giay-do",   "pho-co",
                                              "sen",          "vinh-ha-long", "thu-ha-noi"};

std::vector<std::string> ids(const ThemeRegistry& reg) {
  std::vector<std::string> out;
  for (const auto& e : reg.entries) out.push_back(e.id);
  return out;
}

std::vector<std::string> user_ids(const ThemeRegistry& reg) {
  auto all = ids(reg);
  return {all.begin() + static_cast<std::ptrdiff_t>(kBuiltinIds.size()), all.end()};
}

// Adding 1000 gives every number four digits, so text order matches numeric order.
std::string fmt_id(int i) { return "f" + std::to_string(1000 + i) + ".toml"; }

std::string family(std::string_view name) { return "name = \"" + std::string(name) + "\"\n"; }

TEST(ThemeRegistry, BuiltinsOnlyWithoutAFolder) {
  // No folder and a missing folder both give only the built-ins, without warnings.
  for (const std::filesystem::path& folder : {std::filesystem::path(), std::filesystem::path("/nonexistent/kivo")}) {
    const auto reg = scan(folder);
    EXPECT_EQ(ids(reg), kBuiltinIds);
    EXPECT_TRUE(reg.warnings.empty());
    for (const auto& e : reg.entries) EXPECT_FALSE(e.source);
    EXPECT_EQ(reg.entries[2].name, "Giấy Dó");
  }
}

TEST(ThemeRegistry, UserFilesListSortedAfterTheBuiltins) {
  TempDir dir;
  dir.write("b.toml", family("B"));
  dir.write("C.toml", family("C"));
  // The extension matches in any case; the files with other extensions below are skipped silently.
  dir.write("a.TOML", family(""));
  dir.write("sen.toml", family("My Sen"));
  dir.write("Sen.toml", family("Other Sen"));
  dir.write("dem-ha-noi.toml", family("Night"));
  dir.write("notes.txt", family("no"));
  dir.write("x.toml.bak", family("no"));
  dir.write("y.json", family("no"));
  dir.write("z.tom", family("no"));
  const auto reg = scan(dir.path());
  // Ids sort bytewise, uppercase first. sen.toml clashes with the built-in sen and becomes
  // sen-user, while Sen.toml keeps its id because ids compare with case.
  EXPECT_EQ(user_ids(reg), (std::vector<std::string>{"C", "Sen", "a", "b", "dem-ha-noi", "sen-user"}));
  EXPECT_TRUE(reg.warnings.empty());
  const auto& a = reg.entries[kBuiltinIds.size() + 2];
  EXPECT_EQ(a.name, "a");  // an empty family name shows the id
  EXPECT_EQ(a.source, dir.path() / "a.TOML");

  // No saved id picks the first built-in and reports nothing.
  EXPECT_EQ(reg.resolve(std::nullopt).index, 0u);
  EXPECT_FALSE(reg.resolve(std::nullopt).unrecognised);
  // A user file with the legacy id dem-ha-noi wins over the legacy mapping shown in the next test.
  EXPECT_EQ(reg.entries[reg.resolve("dem-ha-noi").index].id, "dem-ha-noi");
  EXPECT_EQ(reg.entries[reg.resolve("sen").index].id, "sen");
  EXPECT_EQ(reg.entries[reg.resolve("sen-user").index].name, "My Sen");
  const auto missing = reg.resolve("gone");
  // An unknown id falls back to the first entry and reports the id.
  EXPECT_EQ(missing.index, 0u);
  EXPECT_EQ(missing.unrecognised, "gone");
}

TEST(ThemeRegistry, LegacyIdResolvesToTheAutumnFamily) {
  const auto reg = scan({});
  const auto r = reg.resolve("dem-ha-noi");
  EXPECT_EQ(reg.entries[r.index].id, "thu-ha-noi");
  EXPECT_FALSE(r.unrecognised);
}

TEST(ThemeRegistry, EqualIdsAreBothListedAndTheFirstResolves) {
  TempDir dir;
  dir.write("sen.toml", family("one"));
  dir.write("sen-user.toml", family("two"));
  const auto reg = scan(dir.path());
  // The renamed sen.toml collides with sen-user.toml, and neither is dropped or renamed again.
  EXPECT_EQ(user_ids(reg), (std::vector<std::string>{"sen-user", "sen-user"}));
  const auto r = reg.resolve("sen-user");
  // resolve returns the first user entry with that id.
  EXPECT_EQ(r.index, kBuiltinIds.size());
}

TEST(ThemeRegistry, ProblemsBecomeLabelledWarnings) {
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "x.toml");
  dir.write("broken.toml", "name = ");
  dir.write("latin1.toml", "name = \"\xE9\"\n");
  dir.write("keys.toml",
            "name = \"k\"\n[[themes]]\nname = \"K\"\nappearance = \"light\"\n[themes.style]\n\"nope\" = \"#000000\"\n");
  const auto reg = scan(dir.path());
  // Key problems still load the family; the folder, the unparsable file and the bad UTF-8 file are
  // left out.
  EXPECT_EQ(user_ids(reg), (std::vector<std::string>{"keys"}));
  ASSERT_EQ(reg.warnings.size(), 4u);
  std::map<std::string, std::string> by_label;
  for (const auto& [label, w] : reg.warnings) by_label[label] = w.detail();
  EXPECT_EQ(by_label["x"], "not a regular file");
  EXPECT_NE(by_label["broken"].find("TOML parse error"), std::string::npos);
  EXPECT_EQ(by_label["latin1"], "not valid UTF-8: invalid utf-8 sequence of 1 bytes from index 8");
  EXPECT_EQ(by_label["keys"], "1 unrecognized keys, 0 bad values");
}

TEST(ThemeRegistry, LinksLeavingTheFolderAreNotFollowed) {
  TempDir outside;
  TempDir dir;
  const auto secret = outside.write("secret.toml", family("Secret"));
  std::filesystem::create_symlink(secret, dir.path() / "leak.toml");
  dir.write("real.toml", family("Real"));
  std::filesystem::create_symlink(dir.path() / "real.toml", dir.path() / "again.toml");
  const auto reg = scan(dir.path());
  EXPECT_EQ(user_ids(reg), (std::vector<std::string>{"again", "real"}));
  ASSERT_EQ(reg.warnings.size(), 1u);
  // The link to another folder is skipped with a warning labelled by its stem, while the link
  // inside the folder loads under its own stem.
  EXPECT_EQ(reg.warnings[0].first, "leak");
}

TEST(ThemeRegistry, AtMost512UserFamiliesAndBrokenFilesDoNotCount) {
  TempDir dir;
  // 513 good files, one over the cap, plus one that cannot parse.
  for (int i = 0; i < 513; ++i) dir.write(fmt_id(i), family("f"));
  dir.write("broken.toml", "name = ");
  const auto reg = scan(dir.path());
  EXPECT_EQ(reg.entries.size(), kBuiltinIds.size() + kMaxUserFamilies);
  int capped = 0, broken = 0;
  for (const auto& [label, w] : reg.warnings) {
    if (w.detail() == "too many user themes (cap 512), skipped") ++capped;
    if (label == "broken") ++broken;
  }
  // Whatever the listing order, 512 good files load: the broken one either fails
  // before the cap is reached, without using it up, or lies beyond it.
  EXPECT_GE(capped, 1);
  EXPECT_EQ(broken, 1);
  // Two warnings either way: a parse warning plus one cap warning, or cap warnings on both files
  // past the 512 loaded, one of them labelled broken.
  EXPECT_EQ(reg.warnings.size(), 2u);
}

TEST(ThemeRegistry, FindsInstalledAndDerivedFamilies) {
  TempDir dir;
  const auto folder = dir.path() / "themes";
  // Derives a family from one colour and a name made from it, then stores the text twice: through
  // the installer as mix, and written directly as cli.toml.
  const auto derived = derive::derive_family_with_notes(0xFF2F9E44u, derive::mix_theme_name(0xFF2F9E44u));
  auto installed = install::install_theme_file(derived.text, "mix", folder);
  ASSERT_TRUE(installed);
  ASSERT_TRUE(derive::write_theme_file(folder / "cli.toml", derived.text));
  const auto reg = scan(folder);
  EXPECT_TRUE(reg.warnings.empty());
  EXPECT_EQ(user_ids(reg), (std::vector<std::string>{"cli", "mix"}));
  // mix sorts last, so the last entry is the installed file.
  const auto& entry = reg.entries.back();
  EXPECT_EQ(entry.source, installed->path);
  EXPECT_EQ(entry.name, installed->name);
  EXPECT_EQ(entry.name, "Xanh Ngọc");
  // The derived light theme keeps the seed colour as its accent.
  EXPECT_EQ(entry.pair.light.color(ColorTok::Accent), 0xFF2F9E44u);
}

}  // namespace
}  // namespace kivo_ui::theme::registry
