/*
 * Tests colour reading and resolution: parse_color_spec on small XML snippets, resolve against a
 * fixed twelve-slot scheme and the standard colour map, the kept order and range of modifiers,
 * tint_luminance, hls_to_rgb, and the loop guard in ClrScheme::get. Expected values are written as
 * 0xRRGGBB and converted by rgb and opaque to the word layout the library returns.
 */
#include <cmath>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "kivo_dml/theme.h"
#include "kivo_dml/theme/color.h"

namespace kivo_dml::theme::color {
namespace {

using kivo_xmltree::XmlTree;

// The colour read from the root element of `xml`.
std::optional<ColorSpec> read(std::string xml) {
  auto tree = XmlTree::parse(std::move(xml));
  EXPECT_TRUE(tree);
  return parse_color_spec(*tree, *tree->root());
}

ClrScheme office_scheme() {
  ClrScheme s;
  // Slots are in the order parse_theme fills them: dk1, lt1, dk2, lt2, accent1 to accent6, hlink,
  // folHlink. Through the standard map, bg1 therefore reads lt1 (FFFFFF) and tx2 reads dk2
  // (44546A).
  s.colors = {Rgb{0, 0, 0},          Rgb{0xFF, 0xFF, 0xFF}, Rgb{0x44, 0x54, 0x6A}, Rgb{0xE7, 0xE6, 0xE6},
              Rgb{0x44, 0x72, 0xC4}, Rgb{0xED, 0x7D, 0x31}, Rgb{0xA5, 0xA5, 0xA5}, Rgb{0xFF, 0xC0, 0x00},
              Rgb{0x5B, 0x9B, 0xD5}, Rgb{0x70, 0xAD, 0x47}, Rgb{0x05, 0x63, 0xC1}, Rgb{0x95, 0x4F, 0x72}};
  return s;
}

constexpr std::uint32_t rgb(std::uint32_t hex) {  // 0xRRGGBB to the RGB word
  // Swaps the red and blue bytes, so 0x4472C4 becomes 0xC47244, with red in the low byte.
  return ((hex >> 16) & 0xFF) | (hex & 0xFF00) | ((hex & 0xFF) << 16);
}
// Adds a full alpha byte above the colour.
constexpr std::uint32_t opaque(std::uint32_t hex) { return 0xFF000000u | rgb(hex); }

TEST(Color, ReadsAndResolvesWorkedExamples) {
  const ClrScheme scheme = office_scheme();
  struct Case {
    const char* xml;
    std::optional<std::uint32_t> argb;  // none: no colour
  } cases[] = {
      {"<a:srgbClr val=' 4472c4 '/>", opaque(0x4472C4)},
      {"<a:srgbClr val='4472C'/>", {}},
      {"<a:srgbClr val='#4472C4'/>", {}},
      {"<a:srgbClr/>", {}},
      {"<a:schemeClr val='accent1'><a:lumMod val='75000'/></a:schemeClr>", opaque(0x2F5597)},
      {"<a:schemeClr val='bg1'/>", opaque(0xFFFFFF)},
      {"<a:schemeClr val='tx2'/>", opaque(0x44546A)},
      {"<a:schemeClr val='phClr'/>", opaque(0x000000)},
      {"<a:schemeClr val='Accent1'/>", {}},
      {"<a:srgbClr val='FF0000'><a:lumMod val='50000'/><a:lumOff val='50000'/></a:srgbClr>", opaque(0xFF8080)},
      {"<a:srgbClr val='808080'><a:tint val='40000'/></a:srgbClr>", opaque(0xCCCCCC)},
      {"<a:srgbClr val='FF0000'><a:shade val='50000'/></a:srgbClr>", opaque(0x800000)},
      {"<a:srgbClr val='FF0000'><a:lumMod val='50000'/></a:srgbClr>", opaque(0x800000)},
      {"<a:srgbClr val='4472C4'><a:alpha val='50000'/></a:srgbClr>", 0x80000000u | rgb(0x4472C4)},
      {"<a:srgbClr val='FF0000'><a:lumOff val='150000'/><a:hueMod val='5'/></a:srgbClr>", opaque(0xFF0000)},
      {"<a:srgbClr val='4472C4'><a:satMod val='0'/></a:srgbClr>", opaque(0x848484)},
      {"<a:sysClr val='windowText' lastClr='000000'/>", opaque(0x000000)},
      {"<a:sysClr val='windowText'/>", {}},
      {"<a:prstClr val='Red'/>", {}},
      {"<a:prstClr val='orange'/>", opaque(0xFFA500)},
      {"<a:solidFill><a:scrgbClr r='0' g='0' b='0'/></a:solidFill>", {}},
      {"<a:solidFill><a:hslClr hue='0' sat='0' lum='0'/></a:solidFill>", {}},
      {"<a:dk1><a:ext/><a:srgbClr val='123456'/></a:dk1>", opaque(0x123456)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.xml);
    auto color_spec = read(c.xml);
    // A case with no expected value must fail to parse. The resolved colour is compared only for
    // specs that did parse.
    ASSERT_EQ(color_spec.has_value(), c.argb.has_value());
    if (color_spec) {
      // For example, lumMod 75000 scales the luminance of accent1 to 75% and gives 2F5597. alpha
      // 50000 keeps the colour and sets the top byte to 0x80.
      EXPECT_EQ(resolve(*color_spec, scheme, kStandardColorMap), *c.argb);
    }
  }
}

TEST(Color, ModifiersKeepOrderAndRange) {
  // The expected list omits tint -1, so an out-of-range value is dropped. Alpha 1, lumMod
  // 100000000 and a space-padded satMod are kept, in document order.
  auto color_spec = read("<a:schemeClr val='tx1'><a:alpha val='1'/><a:lumMod val='100000000'/><a:tint val='-1'/>"
                   "<a:satMod val=' 7 '/></a:schemeClr>");
  ASSERT_TRUE(color_spec);
  EXPECT_EQ(color_spec->base.kind, ColorBaseKind::Scheme);
  EXPECT_EQ(color_spec->base.slot, SchemeSlot::Tx1);
  const std::vector<ColorModValue> want = {{ColorMod::Alpha, 1}, {ColorMod::LumMod, 100000000}, {ColorMod::SatMod, 7}};
  EXPECT_EQ(color_spec->mods, want);
}

// Negative tints darken toward black and positive ones lighten toward white. A tint of 0, infinity
// or NaN leaves the colour unchanged, and a tint past -1 such as -7 still gives black.
TEST(Color, TintLuminance) {
  struct Case {
    std::uint32_t in;
    double tint;
    std::uint32_t out;
  } cases[] = {
      {0x4472C4, -0.25, 0x2F5597}, {0x4472C4, 0.4, 0x8FAADC}, {0x4472C4, 0, 0x4472C4},
      {0x4472C4, INFINITY, 0x4472C4}, {0x4472C4, NAN, 0x4472C4}, {0x4472C4, -7, 0x000000}, {0x4472C4, 1, 0xFFFFFF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tint);
    EXPECT_EQ(tint_luminance(rgb(c.in), c.tint), rgb(c.out));
  }
}

TEST(Color, HlsToRgbAndApplyMods) {
  // Hue is a fraction of a full turn, so 1/3 gives green. Zero saturation gives grey at the given
  // lightness.
  EXPECT_EQ(hls_to_rgb(0, 0.5, 0), rgb(0x808080));
  EXPECT_EQ(hls_to_rgb(0, 0.5, 1), rgb(0xFF0000));
  EXPECT_EQ(hls_to_rgb(1.0 / 3.0, 0.5, 1), rgb(0x00FF00));
  // Even with no modifiers, the result carries the opaque alpha byte.
  EXPECT_EQ(apply_mods(rgb(0x123456), {}), opaque(0x123456));
}

// The map names bg1..tx2 again: following it must end, not recurse for ever.
TEST(Color, SelfReferringColourMapEnds) {
  const ClrScheme scheme = office_scheme();
  const ColorMap cyclic = {SchemeSlot::Tx1, SchemeSlot::Bg1, SchemeSlot::Bg2, SchemeSlot::Tx2};
  // A loop through the map yields 0, not an error or endless recursion.
  EXPECT_EQ(scheme.get(SchemeSlot::Bg1, cyclic), 0u);
  EXPECT_EQ(scheme.get(SchemeSlot::Tx2, cyclic), 0u);
  EXPECT_EQ(scheme.get(SchemeSlot::Accent2, cyclic), rgb(0xED7D31));
  // A chain through the map that ends in a direct slot is followed.
  const ColorMap chain = {SchemeSlot::Tx1, SchemeSlot::Bg2, SchemeSlot::Tx2, SchemeSlot::Accent6};
  // Read as the bg1, tx1, bg2 and tx2 entries, bg1 goes to tx1, then bg2, then tx2, then accent6,
  // giving 70AD47.
  EXPECT_EQ(scheme.get(SchemeSlot::Bg1, chain), rgb(0x70AD47));
  // A map entry naming phClr also yields 0.
  EXPECT_EQ(scheme.get(SchemeSlot::Bg1, {SchemeSlot::PhClr, SchemeSlot::Dk1, SchemeSlot::Lt2, SchemeSlot::Dk2}), 0u);
}

}  // namespace
}  // namespace kivo_dml::theme::color
