// Damaged and hostile style and numbering parts end in defaults, never a crash or a hang.
#include <random>

#include <gtest/gtest.h>

#include "kivo_numbering/counter.h"
#include "kivo_numbering/format.h"
#include "kivo_numbering/numbering_part.h"
#include "kivo_style/sheet.h"
#include "numbering_fixture.h"

namespace {

// Hostile on purpose: A and B are based on each other, C on itself, a tab stop is cleared, and T
// is a table style with a cell margin.
const std::string kStyles =
    R"(<w:styles xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)"
    R"(<w:docDefaults><w:rPrDefault><w:rPr><w:sz w:val="22"/><w:b/></w:rPr></w:rPrDefault>)"
    R"(<w:pPrDefault><w:pPr><w:spacing w:after="160" w:line="259" w:lineRule="auto"/></w:pPr></w:pPrDefault></w:docDefaults>)"
    R"(<w:style w:type="paragraph" w:default="1" w:styleId="A"><w:basedOn w:val="B"/><w:pPr><w:ind w:left="720" w:hanging="360"/>)"
    R"(<w:tabs><w:tab w:val="clear" w:pos="720"/><w:tab w:val="left" w:pos="1440"/></w:tabs><w:numPr><w:numId w:val="1"/></w:numPr>)"
    R"(<w:pBdr><w:top w:val="single" w:sz="4"/></w:pBdr></w:pPr><w:rPr><w:i/></w:rPr></w:style>)"
    R"(<w:style w:type="paragraph" w:styleId="B"><w:basedOn w:val="A"/><w:rPr><w:b w:val="0"/></w:rPr></w:style>)"
    R"(<w:style w:type="character" w:styleId="C"><w:basedOn w:val="C"/><w:rPr><w:b/><w:rFonts w:asciiTheme="minorHAnsi"/></w:rPr></w:style>)"
    R"(<w:style w:type="table" w:styleId="T"><w:tblPr><w:tblCellMar><w:left w:w="108" w:type="dxa"/></w:tblCellMar></w:tblPr></w:style>)"
    R"(</w:styles>)";

// Level 0 starts at 4294967295 and its lvlText ends in a lone "%"; level 1 restarts at 0 and numId
// 1 overrides its start; numId 2 names abstractNum 7, which is not defined.
const std::string kNumbering = kivo_numbering_test::numbering_xml(
    R"(<w:abstractNum w:abstractNumId="0"><w:lvl w:ilvl="0"><w:start w:val="4294967295"/><w:numFmt w:val="upperRoman"/>)"
    R"(<w:lvlText w:val="%1.%"/><w:pPr><w:ind w:left="720" w:hanging="360"/></w:pPr></w:lvl>)"
    R"(<w:lvl w:ilvl="1"><w:numFmt w:val="upperLetter"/><w:lvlText w:val="%1.%2."/><w:lvlRestart w:val="0"/></w:lvl></w:abstractNum>)"
    R"(<w:num w:numId="1"><w:abstractNumId w:val="0"/><w:lvlOverride w:ilvl="1"><w:startOverride w:val="999999"/></w:lvlOverride></w:num>)"
    R"(<w:num w:numId="2"><w:abstractNumId w:val="7"/></w:num>)");

/// Reads both parts and resolves a few paragraphs and runs, with markers.
void exercise(const std::string& styles, const std::string& numbering) {
  auto sheet = kivo_style::StyleSheet::parse_with_theme_lang(styles, std::nullopt, "vi");
  auto source = kivo_wml::numbering_part::NumberingPart::parse(numbering);
  kivo_numbering::NumberingPart part;
  kivo_numbering::ListDefs defs;
  // A numbering part that fails to parse leaves `part` and `defs` default-constructed, so
  // resolution still runs against empty definitions.
  if (source) {
    part = kivo_numbering::NumberingPart::from_source(*source);
    defs = kivo_numbering::ListDefs::from_part(*source);
  }
  kivo_numbering::Counters counters;
  // "missing" names no style, and C and T are not paragraph styles, so resolve_para also meets
  // those cases.
  for (const char* style : {"A", "B", "C", "T", "missing"}) {
    auto [props, applied] = part.resolve_para(sheet, style, nullptr);
    (void)sheet.resolve_run(style, "C", nullptr);
    // Clamping to 0..8 before the narrowing cast keeps a mutated negative or huge ilvl from
    // wrapping into an arbitrary uint8_t.
    const auto level = static_cast<std::uint8_t>(std::clamp<std::int64_t>(props.ilvl.value_or(0), 0, 8));
    for (int i = 0; i < 3; ++i) {
      // (level + i) % 2 alternates between levels 0 and 1, the two defined ones; a missing numId
      // falls back to 1.
      auto values = counters.next(defs, props.num_id.value_or(1), static_cast<std::uint8_t>((level + i) % 2));
      if (auto m = kivo_numbering::format::format_marker(defs, props.num_id.value_or(1), (level + i) % 2, values)) {
        // A marker may repeat text from the part, so its length is bounded by kMaxMarkerLen plus
        // the size of the whole numbering part.
        EXPECT_LE(m->text.size(), kivo_numbering::format::kMaxMarkerLen + numbering.size());
      }
    }
  }
  (void)sheet.table_cell_mar("T");
}

TEST(Robustness, OriginalPartsResolve) {
  auto sheet = kivo_style::StyleSheet::parse_with_theme_lang(kStyles, std::nullopt, std::nullopt);
  // The A/B cycle stops the chain after the two styles.
  EXPECT_EQ(sheet.chain("A").size(), 2u);
  auto source = kivo_wml::numbering_part::NumberingPart::parse(kNumbering);
  ASSERT_TRUE(source);
  auto defs = kivo_numbering::ListDefs::from_part(*source);
  kivo_numbering::Counters counters;
  auto values = counters.next(defs, 1, 0);
  EXPECT_EQ(values[0], 1000000u);  // start held at its maximum
  values = counters.next(defs, 1, 1);
  // %1 is level 0's current value and %2 is level 1's start of 999999 from the override.
  EXPECT_EQ(kivo_numbering::format::format_marker(defs, 1, 1, values)->text, "1000000.999999.");
  values = counters.next(defs, 1, 0);
  // The second count at level 0 moves it to 1000001, and the lone trailing "%" is kept as literal
  // text.
  EXPECT_EQ(kivo_numbering::format::format_marker(defs, 1, 0, values)->text, "1000001.%");
  // numId 2 points at abstractNum 7, which does not exist, so no level is found.
  EXPECT_FALSE(defs.lvl(2, 0));
  exercise(kStyles, kNumbering);
}

TEST(Robustness, MutatedParts) {
  // A fixed seed makes every round reproducible from its number alone.
  std::mt19937 rng(20261214);
  const char noise[] = "<>/=\"'&;: %0123456789-+.eEwxabcdefghijklmnopqrstuvz";
  for (int round = 0; round < 600; ++round) {
    std::string styles = kStyles;
    std::string numbering = kNumbering;
    for (std::string* s : {&styles, &numbering}) {
      // Each of the two parts gets between 1 and 4 edits per round.
      const int edits = 1 + static_cast<int>(rng() % 4);
      for (int e = 0; e < edits; ++e) {
        const std::size_t at = rng() % s->size();
        switch (rng() % 3) {
          // sizeof(noise) - 1 leaves out the terminating NUL of the array.
          case 0: (*s)[at] = noise[rng() % (sizeof(noise) - 1)]; break;
          // std::string::erase clamps the count at the end of the string, so deleting up to 8
          // chars near the end is allowed.
          case 1: s->erase(at, 1 + rng() % 8); break;
          default: s->insert(at, 1, noise[rng() % (sizeof(noise) - 1)]); break;
        }
      }
    }
    // A failure reports the round, which the fixed seed lets a maintainer replay.
    SCOPED_TRACE(round);
    exercise(styles, numbering);
  }
}

TEST(Robustness, DeepAlternateContentInLevel) {
  // Nesting at the tree's limit: the Fallback walk recurses once per level.
  std::string open, close;
  for (int i = 0; i < 360; ++i) {
    open += "<mc:AlternateContent><mc:Fallback>";
    // Prepending puts the end tags in reverse order, so the 360 levels nest properly.
    close = "</mc:Fallback></mc:AlternateContent>" + close;
  }
  auto defs = kivo_numbering_test::defs_of(
      R"(<w:abstractNum xmlns:mc="urn:mc" w:abstractNumId="0"><w:lvl w:ilvl="0">)" + open +
      R"(<w:numFmt w:val="lowerLetter"/>)" + close + "</w:lvl></w:abstractNum>" + kivo_numbering_test::num("1", "0"));
  // The numFmt inside all 360 Fallbacks must still be found as level 0 of numId 1.
  EXPECT_EQ(defs.lvl(1, 0)->num_fmt.kind, kivo_numbering::NumFmtKind::LowerLetter);
}

}  // namespace
