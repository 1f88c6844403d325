/*
 * Checks the conversion from font units to twips directly. Using fonts from one fixed system
 * folder, it also checks glyph widths, that shape() turns kerning off while an explicit feature
 * turns it back on, that soft hyphens shape as hyphens with shifted clusters, and that empty text
 * gives no glyphs. Finally it checks that make() refuses faces without usable font data. Tests
 * needing fonts are skipped when the folder is absent.
 */
#include "kivo_shape/face_shaper.h"

#include <gtest/gtest.h>

namespace kivo_text {
namespace {

namespace fs = std::filesystem;

class FaceShaperTest : public ::testing::Test {
protected:
  void SetUp() override {
    const fs::path dir = "/usr/share/fonts/truetype/liberation2";
    // Skips rather than fails when the fonts are missing.
    if (!fs::exists(dir)) GTEST_SKIP() << "Debian fonts not installed (scripts/setup)";
    const fs::path dirs[] = {dir};
    m_store = kivo_font::FontStore::scan(dirs);
  }
  FaceShaper shaper(std::string_view family) {
    auto s = FaceShaper::make(m_store.resolve(family, false, false));
    if (!s) ADD_FAILURE() << "no shaper for " << family;
    return *s;
  }
  kivo_font::FontStore m_store;
};

TEST(ShapeUnits, FontUnitsToTwips) {
  struct Case {
    double units;
    std::uint32_t size;
    std::uint16_t upem;
    double want;
  };
  // Negative advances scale the same way: -512*24*10/2048 = -60.
  const Case cases[] = {{1229, 24, 2048, 144.0234375}, {1000, 20, 1000, 200.0}, {0, 24, 2048, 0.0}, {-512, 24, 2048, -60.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.units);
    EXPECT_DOUBLE_EQ(units_to_twips(c.units, c.size, c.upem), c.want);
  }
}

TEST_F(FaceShaperTest, MonospacedGlyphWidthInTwips) {
  FaceShaper mono = shaper("Liberation Mono");
  ASSERT_EQ(mono.units_per_em(), 2048);
  ShapedRun run = mono.shape("M", 24);
  ASSERT_EQ(run.glyphs.size(), 1u);
  EXPECT_EQ(run.glyphs[0].x_advance, 1229);
  EXPECT_FLOAT_EQ(run.width_exact, 144.0234375f);
  EXPECT_EQ(run.width, 144);
  EXPECT_EQ(run.size, 24u);
}

TEST_F(FaceShaperTest, KerningIsOff) {
  FaceShaper serif = shaper("Liberation Serif");
  const ShapedRun a = serif.shape("A", 24);
  const ShapedRun v = serif.shape("V", 24);
  const ShapedRun av = serif.shape("AV", 24);
  // With kerning off, the pair's advance equals the sum of the single glyphs' advances.
  EXPECT_EQ(av.total_advance, a.total_advance + v.total_advance);
  const Feature kern_on{{'k', 'e', 'r', 'n'}, 1, 0, 0xFFFFFFFFu};
  const ShapedRun kerned = serif.shape_with_features("AV", 24, std::span<const Feature>(&kern_on, 1));
  EXPECT_LT(kerned.total_advance, av.total_advance) << "the font should kern AV when asked";
}

TEST_F(FaceShaperTest, SoftHyphenShapesAsHyphenAndShiftsClusters) {
  FaceShaper serif = shaper("Liberation Serif");
  // U+00AD takes two bytes in UTF-8 but becomes the one-byte "-", so the five glyphs have clusters
  // 0 to 4.
  const ShapedRun soft = serif.shape("ab\u00ADcd", 24);
  const ShapedRun hard = serif.shape("ab-cd", 24);
  ASSERT_EQ(soft.glyphs.size(), 5u);
  const std::uint32_t clusters[] = {0, 1, 2, 3, 4};
  for (std::size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(soft.glyphs[i].cluster, clusters[i]);
    EXPECT_EQ(soft.glyphs[i].glyph_id, hard.glyphs[i].glyph_id);
  }
}

TEST_F(FaceShaperTest, EmptyTextHasNoGlyphs) {
  const ShapedRun run = shaper("Liberation Sans").shape("", 24);
  EXPECT_TRUE(run.glyphs.empty());
  EXPECT_EQ(run.width, 0);
  EXPECT_EQ(run.total_advance, 0);
}

// The 64 zero bytes pass make()'s null, bytes and units-per-em checks, so rejecting them rests on
// HarfBuzz finding no glyphs.
TEST(FaceShaperMake, RefusesMissingFaces) {
  EXPECT_FALSE(FaceShaper::make(nullptr));
  auto face = std::make_shared<kivo_font::LoadedFace>();
  face->units_per_em = 1000;
  face->font_bytes = std::make_shared<const std::vector<std::uint8_t>>(64, 0);
  EXPECT_FALSE(FaceShaper::make(face));
}

}  // namespace
}  // namespace kivo_text
