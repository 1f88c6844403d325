/*
 * Tests parse_theme and FontScheme from the theme module. The theme is present only if all twelve
 * colour slots give a colour, with later elements overriding earlier ones. The font scheme maps
 * major and minor names and optional scripts to typefaces, and theme_lang_script maps a language
 * tag to a script. Inputs are built from slots_except and theme_xml, and parse() returns no theme
 * when the text is not XML.
 */
#include <string>

#include <gtest/gtest.h>

#include "kivo_dml/theme.h"

namespace kivo_dml::theme {
namespace {

using color::Rgb;
using kivo_xmltree::XmlTree;

// Gives each slot a grey whose three bytes equal its 1-based position: dk1 is 010101 and folHlink
// is 0C0C0C, so a test can tell slots apart by value.
std::string slots_except(std::string_view skip) {
  const char* names[] = {"dk1", "lt1", "dk2", "lt2", "accent1", "accent2", "accent3", "accent4", "accent5", "accent6",
                         "hlink", "folHlink"};
  std::string out;
  int i = 0;
  for (const char* n : names) {
    ++i;
    // skip is a string_view, so this compares contents, not pointers; passing an empty skip leaves
    // every slot in.
    if (n == skip) continue;
    out += fmt::format("<a:{0}><a:srgbClr val='{1:02X}{1:02X}{1:02X}'/></a:{0}>", n, i);
  }
  return out;
}

std::string theme_xml(std::string_view clr_scheme_body, std::string_view font_scheme = "") {
  return fmt::format(
      "<a:theme xmlns:a='http://schemas.openxmlformats.org/drawingml/2006/main'><a:themeElements>"
      "<a:clrScheme name='x'>{}</a:clrScheme>{}</a:themeElements></a:theme>",
      clr_scheme_body, font_scheme);
}

std::optional<ThemeData> parse(std::string xml) {
  auto tree = XmlTree::parse(std::move(xml));
  if (!tree) return std::nullopt;
  return parse_theme(*tree);
}

TEST(Theme, ColourScheme) {
  // An extra accent7 is ignored, so the twelve slots keep their order from dk1 at index 0 to
  // folHlink at index 11.
  auto t = parse(theme_xml(slots_except("") + "<a:accent7><a:srgbClr val='FFFFFF'/></a:accent7>"));
  ASSERT_TRUE(t);
  EXPECT_EQ(t->colors.colors[0], (Rgb{1, 1, 1}));
  EXPECT_EQ(t->colors.colors[11], (Rgb{12, 12, 12}));
  // Without a fontScheme, the fonts are the empty FontScheme.
  EXPECT_EQ(t->fonts, FontScheme{});

  struct Case {
    std::string body;
    std::optional<Rgb> want_dk1;  // none: no theme at all
  } cases[] = {
      {slots_except("folHlink") + "<a:folHlink><a:schemeClr val='accent1'/></a:folHlink>", {}},
      {slots_except("lt2"), {}},
      {slots_except("dk1") + "<a:dk1><a:sysClr val='windowText' lastClr='000000'/></a:dk1>", Rgb{0, 0, 0}},
      {slots_except("dk1") + "<a:dk1><a:srgbClr val='4472C4'><a:lumMod val='75000'/></a:srgbClr></a:dk1>",
       Rgb{0x2F, 0x55, 0x97}},
      {slots_except("") + "<a:dk1><a:srgbClr val='ABCDEF'/></a:dk1>", Rgb{0xAB, 0xCD, 0xEF}},  // the later one counts
      {slots_except("") + "<a:dk1><a:srgbClr val='nope'/></a:dk1>", {}},  // a later unreadable value empties the slot
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    auto theme = parse(theme_xml(c.body));
    ASSERT_EQ(theme.has_value(), c.want_dk1.has_value());
    if (theme) {
      EXPECT_EQ(theme->colors.colors[0], *c.want_dk1);
    }
  }
  // A theme with no elements and a document with no element at all both give no theme.
  EXPECT_FALSE(parse("<a:theme/>"));
  EXPECT_FALSE(parse("<!-- only a comment -->"));
  // A clrScheme further on (an extra colour scheme list) replaces the theme's own.
  std::string xml = theme_xml(slots_except(""));
  // The extra scheme is inserted just before the closing theme tag, after the main clrScheme;
  // being later, it supplies the dk1 value.
  xml.insert(xml.find("</a:theme>"), "<a:extraClrSchemeLst><a:extraClrScheme><a:clrScheme name='y'>" +
                                         slots_except("dk1") + "<a:dk1><a:srgbClr val='FEDCBA'/></a:dk1>" +
                                         "</a:clrScheme></a:extraClrScheme></a:extraClrSchemeLst>");
  auto later = parse(xml);
  ASSERT_TRUE(later);
  EXPECT_EQ(later->colors.colors[0], (Rgb{0xFE, 0xDC, 0xBA}));
}

TEST(Theme, FontScheme) {
  const std::string fonts =
      "<a:fontScheme name='f'><a:majorFont><a:latin typeface='Calibri Light'/><a:ea typeface=''/>"
      "<a:cs typeface='Times'/></a:majorFont>"
      "<a:minorFont><a:latin typeface='Calibri'/><a:ea typeface=''/><a:font script='Viet' typeface='Times New Roman'/>"
      "<a:font script='Jpan'/><a:extLst/></a:minorFont></a:fontScheme>";
  // An empty ea typeface counts as absent, and a script font with no typeface is dropped, leaving
  // one minor script font.
  const FontScheme fs = FontScheme::parse(theme_xml(slots_except(""), fonts));
  EXPECT_EQ(fs.minor_latin, "Calibri");
  EXPECT_FALSE(fs.minor_ea);
  ASSERT_EQ(fs.minor_fonts.size(), 1u);
  EXPECT_EQ(fs.minor_fonts[0], (std::pair<std::string, std::string>{"Viet", "Times New Roman"}));
  EXPECT_EQ(fs.major_cs, "Times");

  struct Case {
    const char* name;
    std::optional<std::string_view> script;
    std::optional<std::string> want;
  } cases[] = {
      {"minorHAnsi", "Viet", "Times New Roman"}, {"minorHAnsi", {}, "Calibri"}, {"minorAscii", "Jpan", "Calibri"},
      {"majorHAnsi", "Viet", "Calibri Light"},   {"minorEastAsia", {}, {}},     {"majorBidi", {}, "Times"},
      {"minorhansi", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(fs.resolve_for(c.name, c.script), c.want);
  }
  // parse_theme reads the same fonts; bytes that are not XML give the empty scheme.
  EXPECT_EQ(parse(theme_xml(slots_except(""), fonts))->fonts, fs);
  // Text that is not XML gives the empty scheme, not an error.
  EXPECT_EQ(FontScheme::parse("not <xml"), FontScheme{});
}

TEST(Theme, LangScript) {
  struct Case {
    const char* lang;
    bool viet;
  } cases[] = {{"vi", true},   {"VI", true},   {"vi-VN", true}, {"Vi-vn", true},
               {"vi_VN", false}, {"vie", false}, {"en-US", false}, {"", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lang);
    EXPECT_EQ(theme_lang_script(c.lang), c.viet ? std::optional<std::string>("Viet") : std::nullopt);
  }
}

}  // namespace
}  // namespace kivo_dml::theme
