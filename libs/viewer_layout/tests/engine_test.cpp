/*
 * Checks the layout Engine against the test fonts. It covers the defaults with no parts, values
 * read from settings XML, face choice by family and script, and shaper sharing with per-face keys.
 * It also covers how reloading styles forgets face keys, twip placement of shaped text and the
 * per-size word cache. Every test skips itself when the test fonts are missing.
 */
#include "viewer_layout/engine.h"

#include <gtest/gtest.h>

#include "kivo_font/embedded.h"
#include "layout_fixture.h"
#include "viewer_layout/shape_text.h"

namespace viewer::layout {
namespace {

// Properties that name only a family and a script; the script defaults to Latin.
Props latin(std::string_view family, Script script = Script::Latin) {
  Props p;
  p.family = std::string(family);
  p.script = script;
  return p;
}

// Wraps settings children in a w:settings root carrying the shared namespace declarations.
std::string settings_xml(std::string_view body) {
  return "<w:settings" + std::string(test::kNamespaces) + ">" + std::string(body) + "</w:settings>";
}

TEST(Engine, WithoutPartsUsesDefaults) {
  KIVO_NEED_FONTS();
  Engine engine;
  EXPECT_EQ(engine.default_tab, 720.0f);
  EXPECT_FALSE(engine.compat15);
  EXPECT_FALSE(engine.theme_colors);
  EXPECT_TRUE(engine.list_defs.lists.empty());
  EXPECT_TRUE(engine.images->empty());
  // Times New Roman resolves to the LiberationSerif face among the test fonts.
  ASSERT_TRUE(engine.shaper(latin("Times New Roman")));
  EXPECT_EQ(engine.ps_of(latin("Times New Roman")), "LiberationSerif");
  // The UI text checks run only when an embedded regular face is built in; the medium flag selects
  // the medium face.
  if (!kivo_font::embedded_regular().empty()) {
    auto ui = shape_text::shape_ui_text(engine, "Open", 20, /*medium=*/false, 0);
    ASSERT_TRUE(ui);
    EXPECT_EQ(ui->first.front().face, "Inter18pt-Regular");
    auto medium = shape_text::shape_ui_text(engine, "Open", 20, /*medium=*/true, 0);
    ASSERT_TRUE(medium);
    EXPECT_EQ(medium->first.front().face, "Inter18pt-Medium");
  }
}

TEST(Engine, SettingsValues) {
  KIVO_NEED_FONTS();
  struct Case {
    const char* name;
    std::string settings;
    float default_tab;
    bool compat15;
  };
  // A compatibility element with a % placeholder that mode() replaces with the mode value.
  const std::string compat = R"(<w:compat><w:compatSetting w:name="compatibilityMode" w:uri="http://schemas.microsoft.com/office/word" w:val="%"/></w:compat>)";
  auto mode = [&](std::string_view v) {
    std::string s = compat;
    s.replace(s.find('%'), 1, v);
    return settings_xml(s);
  };
  const Case cases[] = {
      {"mode 14", mode("14"), 720, false},
      {"mode 15", mode("15"), 720, true},
      {"default tab", settings_xml(R"(<w:defaultTabStop w:val="708"/>)"), 708, false},
      {"broken settings", "<w:settings", 720, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The settings XML is the fourth constructor argument, and the other parts are absent. Mode 15
    // turns compat15 on while 14 leaves it off, defaultTabStop replaces 720, and settings that
    // fail to parse leave the defaults.
    Engine engine(std::nullopt, std::nullopt, std::nullopt, c.settings);
    EXPECT_EQ(engine.default_tab, c.default_tab);
    EXPECT_EQ(engine.compat15, c.compat15);
  }
}

TEST(Engine, FontScanIsSharedBetweenEngines) {
  KIVO_NEED_FONTS();
  Engine a;
  Engine b;
  // Two separately built engines report equal face lists.
  EXPECT_EQ(a.fonts.faces(), b.fonts.faces());
}

TEST(Engine, FaceChoiceByScript) {
  KIVO_NEED_FONTS();
  Engine engine;
  struct Case {
    const char* name;
    Props props;
    std::string_view want;
  };
  // The test fonts hold no Hangul, Han, kana or emoji face: every class stays
  // in its own family (the default fallback's face does not count).
  const Case cases[] = {
      {"korean in serif", latin("Liberation Serif", Script::Korean), "LiberationSerif"},
      {"korean in sans", latin("Liberation Sans", Script::Korean), "LiberationSans"},
      {"chinese", latin("Liberation Serif", Script::Chinese), "LiberationSerif"},
      {"japanese", latin("Carlito", Script::Japanese), "Carlito"},
      {"emoji", latin("DejaVu Sans", Script::Emoji), "DejaVuSans"},
      {"calibri", latin("Calibri"), "Carlito"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // shaper must succeed for each row, and ps_of then names the face it picked; Calibri resolves
    // to Carlito.
    ASSERT_TRUE(engine.shaper(c.props));
    EXPECT_EQ(engine.ps_of(c.props), c.want);
  }
}

TEST(Engine, FamiliesOfOneFaceShareAShaper) {
  KIVO_NEED_FONTS();
  Engine engine;
  const auto* a = engine.shaper(latin("Times New Roman"));
  const auto* b = engine.shaper(latin("Liberation Serif"));
  // Both family names resolve to one face, so one shaper serves both and only one face is
  // recorded.
  EXPECT_EQ(a, b);
  EXPECT_EQ(engine.faces_snapshot().size(), 1u);
}

TEST(Engine, FacesWithOneNameKeepTheirOwnShapers) {
  KIVO_NEED_FONTS();
  Engine engine;
  const kivo_font::FaceRef first = engine.fonts.resolve("Liberation Sans", false, false);
  // The same font read again stands for a second face that reports the same name.
  kivo_font::FontStore other;
  // Scanning just the directory of the first face's file into a separate store yields a face with
  // the same name but different font_bytes.
  const std::filesystem::path file = first->info.path;
  const std::filesystem::path dirs[] = {file.parent_path()};
  other = kivo_font::FontStore::scan(dirs);
  const kivo_font::FaceRef second = other.resolve("Liberation Sans", false, false);
  ASSERT_NE(first->font_bytes, second->font_bytes);
  // ensure_face keys the first face by its name and gives the second a different key, so their
  // shapers stay apart; asking again for the first returns its existing key.
  auto key1 = engine.ensure_face(first);
  auto key2 = engine.ensure_face(second);
  ASSERT_TRUE(key1 && key2);
  EXPECT_EQ(*key1, "LiberationSans");
  EXPECT_NE(*key1, *key2);
  EXPECT_EQ(engine.shaper_by_key(*key1)->face(), first);
  EXPECT_EQ(engine.shaper_by_key(*key2)->face(), second);
  EXPECT_EQ(engine.face_by_key(*key2), second);
  EXPECT_EQ(engine.ensure_face(first), key1);
}

TEST(Engine, ReloadStylesForgetsFaceKeys) {
  KIVO_NEED_FONTS();
  Engine engine;
  const Props p = latin("Arial");
  ASSERT_TRUE(engine.shaper(p));
  EXPECT_EQ(engine.ps_of(p), "LiberationSans");
  // Reloading with an empty styles part clears the face keys, so ps_of returns an empty name until
  // shaper resolves the family again.
  engine.reload_styles(test::styles_xml(""));
  EXPECT_EQ(engine.ps_of(p), "");
  ASSERT_TRUE(engine.shaper(p));
  EXPECT_EQ(engine.ps_of(p), "LiberationSans");
}

TEST(ShapeText, PlacesGlyphsInTwips) {
  KIVO_NEED_FONTS();
  Engine engine;
  // shape_ps_text looks a shaper up by name only and fails before any shaper of that name exists.
  auto none = shape_text::shape_ps_text(engine, "LiberationMono", "MM", 24, 0);
  EXPECT_FALSE(none) << "no shaper was made under that name yet";
  // By family, Courier New resolves to LiberationMono and creates that shaper.
  auto placed = shape_text::shape_family_text(engine, "Courier New", false, false, "MM", 24, 0x0000FF);
  ASSERT_TRUE(placed);
  ASSERT_EQ(placed->first.size(), 2u);
  EXPECT_EQ(placed->first[0].face, "LiberationMono");
  EXPECT_FLOAT_EQ(placed->first[0].x, 0.0f);
  // Each M advances 144.0234375 twips at size 24, and the run width is twice that.
  EXPECT_FLOAT_EQ(placed->first[1].x, 144.0234375f);
  EXPECT_FLOAT_EQ(placed->second, 288.046875f);
  // The colour value 0x0000FF comes out as red, so its low byte is read as red.
  EXPECT_EQ(placed->first[0].color, (Rgb{255, 0, 0}));
  EXPECT_EQ(placed->first[0].size, 24u);
}

TEST(Engine, ShapedWordsAreKeptPerFaceAndSize) {
  KIVO_NEED_FONTS();
  Engine engine;
  const auto [shaper, name] = engine.shaper_named(latin("Arial"));
  ASSERT_TRUE(shaper);
  EXPECT_EQ(name, engine.ps_of(latin("Arial")));
  const auto first = engine.shape_word(*shaper, "office", 22);
  // shape_word returns the cached result for the same shaper, word and size, so the two results
  // compare equal.
  EXPECT_EQ(engine.shape_word(*shaper, "office", 22), first) << "the same word at the same size is shaped once";
  const auto larger = engine.shape_word(*shaper, "office", 44);
  // A new size makes a new entry, whose glyph ids, advances and width match shaping the word
  // directly.
  EXPECT_NE(larger, first);
  const kivo_text::ShapedRun direct = shaper->shape("office", 44);
  ASSERT_EQ(larger->glyphs.size(), direct.glyphs.size());
  for (std::size_t i = 0; i < direct.glyphs.size(); ++i) {
    EXPECT_EQ(larger->glyphs[i].glyph_id, direct.glyphs[i].glyph_id);
    EXPECT_EQ(larger->glyphs[i].x_advance, direct.glyphs[i].x_advance);
  }
  EXPECT_EQ(larger->width, direct.width);
  EXPECT_EQ(larger->size, 44u);
}

}  // namespace
}  // namespace viewer::layout
