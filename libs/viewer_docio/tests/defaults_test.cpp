/*
 * Checks how DocDefaultsPrefs turns user choices into a document defaults record and how it moves
 * through JSON. Name lookups map a trimmed name to a small number. to_doc_defaults builds the page
 * size, margins, font, line spacing and one entry for each heading level that has something set.
 * Output of write_json reads back equal through read_json, which rejects duplicate keys, wrong
 * types and wrong lengths, and read_settings_json reads only the doc_defaults member of a larger
 * settings object.
 */
#include "viewer_docio/doc_defaults.h"

#include <gtest/gtest.h>

namespace {

using viewer::doc_defaults::DocDefaultsPrefs;
using viewer::doc_defaults::LevelOverride;

// Each name goes through all three lookups, and 0 is what a lookup returns for names it doesn't
// match, the empty string included. Letter and WIDE match with capitals, but the line lookup gives
// 4 for double and 0 for Double.
TEST(DocDefaults, NameLookups) {
  struct Case {
    std::string name;
    std::uint8_t paper, margins, line;
  };
  const Case cases[] = {
      {"a4", 0, 0, 0},         {"  A4 ", 0, 0, 0},     {"Letter", 4, 0, 0},     {"B5", 0, 0, 0},
      {"WIDE", 0, 4, 0},       {"moderate", 0, 3, 0},  {"Double", 0, 0, 0},     {"double", 0, 0, 4},
      {" 1.5 ", 0, 0, 3},      {"\u00A0a3\u2003", 2, 0, 0},  // Unicode white space is trimmed
      {"", 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DocDefaultsPrefs::paper_kind(c.name), c.paper);
    EXPECT_EQ(DocDefaultsPrefs::margins_preset(c.name), c.margins);
    EXPECT_EQ(DocDefaultsPrefs::line_choice(c.name), c.line);
  }
}

TEST(DocDefaults, DefaultRecordConverts) {
  const auto d = DocDefaultsPrefs{}.to_doc_defaults();
  ASSERT_TRUE(d.page);
  EXPECT_EQ(d.page->width, 11906u);
  EXPECT_EQ(d.page->height, 16838u);
  EXPECT_EQ(d.page->paper_code, 9u);
  EXPECT_FALSE(d.page->landscape);
  EXPECT_EQ(d.page->margins, (kivo_doc::sect_margins::Margins{1134, 1134, 1134, 1701}));
  EXPECT_EQ(d.font, "Times New Roman");
  EXPECT_EQ(d.size, 26u);
  EXPECT_EQ(d.first_line, std::nullopt);
  ASSERT_TRUE(d.line);
  EXPECT_EQ(d.line->lines, 1.0f);
  EXPECT_TRUE(d.headings.empty());
}

// Landscape swaps width and height, so the default paper gives 16838 by 11906 instead of 11906 by
// 16838. A custom size is swapped the same way, 10000 by 12000 becoming 12000 by 10000, and
// carries no paper code; custom margins pass through unchanged.
TEST(DocDefaults, PageConversions) {
  struct Case {
    const char* name;
    DocDefaultsPrefs prefs;
    std::uint32_t width, height;
    std::optional<std::uint32_t> code;
    kivo_doc::sect_margins::Margins margins;
  };
  DocDefaultsPrefs landscape;
  landscape.landscape = true;
  DocDefaultsPrefs custom;
  custom.paper_custom = std::array<std::uint32_t, 2>{10000, 12000};
  custom.landscape = true;
  custom.margins_custom = std::array<std::uint32_t, 4>{1, 2, 3, 4};
  DocDefaultsPrefs letter;
  letter.paper = "letter";
  letter.margins = "wide";
  const Case cases[] = {
      {"landscape A4", landscape, 16838, 11906, 9, {1134, 1134, 1134, 1701}},
      {"custom paper, landscape", custom, 12000, 10000, std::nullopt, {1, 2, 3, 4}},
      {"letter, wide", letter, 12240, 15840, 1, {1440, 2880, 1440, 2880}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto d = c.prefs.to_doc_defaults();
    ASSERT_TRUE(d.page);
    EXPECT_EQ(d.page->width, c.width);
    EXPECT_EQ(d.page->height, c.height);
    EXPECT_EQ(d.page->paper_code, c.code);
    EXPECT_EQ(d.page->landscape, c.prefs.landscape);
    EXPECT_EQ(d.page->margins, c.margins);
  }
}

// Entries are (level, format) pairs, level being array index plus one, kept in level order and
// present only for levels that have something set.
TEST(DocDefaults, HeadingFormats) {
  DocDefaultsPrefs p;
  EXPECT_TRUE(p.to_doc_defaults().headings.empty());  // all AsShared, nothing shared

  p.heading_color = "8E44AD";
  // Level 5's color override is word_theme and it has no font or size, so it gets no entry: levels
  // 1, 2, 3, 4 and 6 remain, which is why index 4 holds level 6.
  p.heading_colors[4] = LevelOverride::word_theme();
  p.heading_fonts[1] = LevelOverride::of("Arial");
  p.heading_sizes[2] = 32;
  const auto d = p.to_doc_defaults();
  ASSERT_EQ(d.headings.size(), 5u);  // level 5 has nothing
  EXPECT_EQ(d.headings[0].first.get(), 1);
  EXPECT_EQ(d.headings[0].second.color, "8E44AD");
  EXPECT_EQ(d.headings[1].second.font, "Arial");
  EXPECT_EQ(d.headings[2].second.size, 32u);
  EXPECT_EQ(d.headings[2].second.font, std::nullopt);
  EXPECT_EQ(d.headings[4].first.get(), 6);

  DocDefaultsPrefs only_size;
  only_size.heading_sizes[2] = 28;
  // Only level 3 has a value, so the list has one entry and its level is 3, not 1.
  ASSERT_EQ(only_size.to_doc_defaults().headings.size(), 1u);
  EXPECT_EQ(only_size.to_doc_defaults().headings[0].first.get(), 3);

  DocDefaultsPrefs first;
  first.first_line = true;
  first.line = "1.15";
  EXPECT_EQ(first.to_doc_defaults().first_line, 720u);
  EXPECT_EQ(first.to_doc_defaults().line->lines, 1.15f);
}

// Each case must read back equal to its prefs; unknown keys with any kind of value are skipped,
// and a null leaves an optional field unset.
TEST(DocDefaults, JsonReads) {
  DocDefaultsPrefs custom;
  custom.paper = "letter";
  // The largest std::uint32_t value, so the top of the size range must survive a write and a read.
  custom.size_half_pt = 4294967295u;
  custom.heading_font = "Arial";
  custom.heading_sizes = {28, std::nullopt, std::nullopt, std::nullopt, std::nullopt, 20};
  custom.heading_fonts[0] = LevelOverride::word_theme();
  custom.heading_colors[5] = LevelOverride::of("112233");
  custom.margins_custom = std::array<std::uint32_t, 4>{1, 2, 3, 4};
  DocDefaultsPrefs array_form;
  array_form.paper = "a5";
  // The array form fills fields by position in the order write_json uses, here paper then
  // landscape, leaving the rest at their defaults.
  array_form.landscape = true;
  struct Case {
    const char* name;
    std::string json;
    DocDefaultsPrefs prefs;
  };
  const Case cases[] = {
      {"empty object", "{}", DocDefaultsPrefs{}},
      {"unknown keys skipped", R"({"zoom": [1, {"a": 2}], "paper": "a4", "later": null})", DocDefaultsPrefs{}},
      {"nulls for optional values", R"({"heading_font": null, "paper_custom": null})", DocDefaultsPrefs{}},
      {"written form", viewer::doc_defaults::write_json(custom), custom},
      {"array form", R"(["a5", true])", array_form},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = viewer::doc_defaults::read_json(c.json);
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(*r, c.prefs);
  }
  // Defaults write all 14 keys in a fixed order with no spaces, unset values as null and untouched
  // heading overrides as as_shared.
  EXPECT_EQ(viewer::doc_defaults::write_json(DocDefaultsPrefs{}),
            R"({"paper":"a4","landscape":false,"margins":"nd30","font":"Times New Roman","size_half_pt":26,)"
            R"("line":"single","first_line":false,"heading_font":null,"heading_sizes":[null,null,null,null,null,null],)"
            R"("heading_color":null,"heading_fonts":["as_shared","as_shared","as_shared","as_shared","as_shared","as_shared"],)"
            R"("heading_colors":["as_shared","as_shared","as_shared","as_shared","as_shared","as_shared"],)"
            R"("paper_custom":null,"margins_custom":null})");
}

// Fixed-length fields need their exact length: six heading sizes, two custom paper values, and at
// most 14 positional values. A size must be a non-negative integer no larger than 4294967295, so
// -1, 4294967296 and 26.5 all fail.
TEST(DocDefaults, JsonErrors) {
  struct Case {
    const char* name;
    std::string json;
    std::string message;  // empty: the JSON reader's own wording
  };
  const Case cases[] = {
      {"duplicate key", R"({"paper": "a4", "font": "X", "paper": "a5"})", "duplicate field `paper`"},
      {"duplicate unknown key", R"({"zoom": 1, "zoom": 2})", "duplicate field `zoom`"},
      {"five heading sizes", R"({"heading_sizes": [1, 2, 3, 4, 5]})", ""},
      {"negative size", R"({"size_half_pt": -1})", ""},
      {"size too large", R"({"size_half_pt": 4294967296})", ""},
      {"fractional size", R"({"size_half_pt": 26.5})", ""},
      {"paper as number", R"({"paper": 4})", ""},
      {"bad override", R"({"heading_fonts": ["as_shared", "as_shared", "as_shared", "as_shared", "as_shared", "theme"]})", ""},
      {"override with two keys", R"({"heading_colors": [{"value": "1", "x": 2}, "as_shared", "as_shared", "as_shared", "as_shared", "as_shared"]})", ""},
      {"three custom paper values", R"({"paper_custom": [1, 2, 3]})", ""},
      {"fifteen values", R"(["a4", false, "nd30", "F", 26, "single", false, null, [null,null,null,null,null,null], null,
          ["as_shared","as_shared","as_shared","as_shared","as_shared","as_shared"],
          ["as_shared","as_shared","as_shared","as_shared","as_shared","as_shared"], null, null, 1])", ""},
      {"not an object", R"("a4")", ""},
      {"broken JSON", R"({"paper": )", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = viewer::doc_defaults::read_json(c.json);
    ASSERT_FALSE(r);
    EXPECT_FALSE(r.error().empty());
    if (!c.message.empty()) {
      EXPECT_EQ(r.error(), c.message);
    }
  }
}

// Only the doc_defaults member is read: without it the result is the defaults, and a paper key
// inside another member such as theme is ignored.
TEST(DocDefaults, SettingsFile) {
  auto missing = viewer::doc_defaults::read_settings_json(R"({"theme": "dark", "recent": ["a", "b"]})");
  ASSERT_TRUE(missing);
  EXPECT_EQ(*missing, DocDefaultsPrefs{});
  auto given = viewer::doc_defaults::read_settings_json(
      R"({"theme": {"paper": "x"}, "doc_defaults": {"paper": "a3", "landscape": true}, "zoom": 2})");
  ASSERT_TRUE(given) << given.error();
  EXPECT_EQ(given->paper, "a3");
  EXPECT_TRUE(given->landscape);
  auto twice = viewer::doc_defaults::read_settings_json(R"({"doc_defaults": {}, "doc_defaults": {}})");
  ASSERT_FALSE(twice);
  EXPECT_EQ(twice.error(), "duplicate field `doc_defaults`");
  auto bad = viewer::doc_defaults::read_settings_json(R"({"doc_defaults": {"font": 1}})");
  EXPECT_FALSE(bad);
}

}  // namespace
