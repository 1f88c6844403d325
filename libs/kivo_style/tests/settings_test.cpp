/*
 * Checks the adapt functions that read a settings part from raw bytes: theme_font_lang,
 * compatibility_mode and default_tab_stop. Bytes that do not parse give no language, no
 * compatibility mode and a 720 tab stop. w_elem builds the settings root with the w prefix
 * declared.
 */
#include <gtest/gtest.h>

#include "kivo_style/adapt.h"
#include "xml_fixture.h"

namespace {

using kivo_style::adapt::compatibility_mode;
using kivo_style::adapt::default_tab_stop;
using kivo_style::adapt::theme_font_lang;
using kivo_style_test::w_elem;

TEST(Settings, NotXmlGivesDefaults) {
  // The three inputs are empty, truncated and mismatched-tag text; none of them parses.
  for (std::string_view bytes : {std::string_view(""), std::string_view("not xml <"), std::string_view("<a><b></a>")}) {
    SCOPED_TRACE(bytes);
    EXPECT_FALSE(theme_font_lang(bytes));
    EXPECT_FALSE(compatibility_mode(bytes));
    EXPECT_EQ(default_tab_stop(bytes), 720.0f);
  }
}

// Unusable values are skipped in favor of a later direct child ("0" then "708" gives 708). Zero,
// negatives, fractions, 1e9, 1e-30, inf and a valueless element fall back to 720. A defaultTabStop
// nested in compat is not read; 1 and 31680 are accepted.
TEST(Settings, DefaultTabStop) {
  struct Case {
    const char* body;
    float expected;
  };
  const Case cases[] = {
      {R"(<w:defaultTabStop w:val="0"/><w:defaultTabStop w:val="708"/>)", 708.0f},
      {R"(<w:defaultTabStop w:val="-1"/>)", 720.0f},
      {R"(<w:defaultTabStop w:val="abc"/>)", 720.0f},
      {R"(<w:defaultTabStop/>)", 720.0f},
      {R"(<w:compat><w:defaultTabStop w:val="500"/></w:compat>)", 720.0f},
      {R"(<w:defaultTabStop w:val="31680"/>)", 31680.0f},
      {R"(<w:defaultTabStop w:val="0.5"/>)", 720.0f},
      {R"(<w:defaultTabStop w:val="1"/>)", 1.0f},
      // The layout steps through a line by this interval: absurd values are passed over.
      {R"(<w:defaultTabStop w:val="1e9"/>)", 720.0f},
      {R"(<w:defaultTabStop w:val="1e-30"/>)", 720.0f},
      {R"(<w:defaultTabStop w:val="31680.5"/><w:defaultTabStop w:val="360"/>)", 360.0f},
      {R"(<w:defaultTabStop w:val="inf"/>)", 720.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    EXPECT_EQ(default_tab_stop(w_elem("settings", c.body)), c.expected);
  }
}

TEST(Settings, ThemeFontLang) {
  // The val attribute is taken and eastAsia is ignored.
  EXPECT_EQ(theme_font_lang(w_elem("settings", R"(<w:themeFontLang w:val="en-US" w:eastAsia="ja-JP"/>)")), "en-US");
  // Only the first themeFontLang counts: when it has no val, the later vi-VN one is not consulted.
  EXPECT_FALSE(theme_font_lang(
      w_elem("settings", R"(<w:themeFontLang w:eastAsia="x"/><w:themeFontLang w:val="vi-VN"/>)")));
  EXPECT_FALSE(theme_font_lang(w_elem("settings", R"(<w:compat><w:themeFontLang w:val="vi-VN"/></w:compat>)")));
}

TEST(Settings, CompatibilityMode) {
  // compat wraps the given settings inside compat under a settings root; setting builds a
  // compatSetting with the given name and value.
  auto compat = [](std::string_view settings_inner) {
    return compatibility_mode(w_elem("settings", std::string("<w:compat>") + std::string(settings_inner) + "</w:compat>"));
  };
  auto setting = [](std::string_view name, std::string_view val) {
    return std::string(R"(<w:compatSetting w:name=")") + std::string(name) +
           R"(" w:uri="http://schemas.microsoft.com/office/word" w:val=")" + std::string(val) + R"("/>)";
  };
  // A leading plus is accepted. "15.0" and "-15" are rejected, and the later valid 12 wins.
  EXPECT_EQ(compat(setting("compatibilityMode", "15")), 15u);
  EXPECT_EQ(compat(setting("compatibilityMode", "+14")), 14u);
  EXPECT_EQ(compat(setting("compatibilityMode", "15.0") + setting("compatibilityMode", "12")), 12u);
  EXPECT_EQ(compat(setting("compatibilityMode", "-15") + setting("compatibilityMode", "12")), 12u);
  // The name comparison is case-sensitive, and settings with other names are skipped.
  EXPECT_FALSE(compat(setting("CompatibilityMode", "15")));
  EXPECT_EQ(compat(setting("overrideTableStyleFontSizeAndJustification", "1") + setting("compatibilityMode", "14")), 14u);
  EXPECT_FALSE(compat(""));
  // A match anywhere counts, the root itself included.
  EXPECT_EQ(compatibility_mode(R"(<compatSetting name="compatibilityMode" val="11"/>)"), 11u);
}

}  // namespace
