// The editable style sheet: reading, lookups, readers, writing back, the built-in
// definitions and attaching the sheet to a document.
#include "styles_fixture.h"

#include "kivo_doc/defaults.h"

namespace kivo_doc::testing {
namespace {

using styles::StylesPart;

// Both inputs carry bytes a rewrite would lose (a CRLF after the declaration, comments, an escaped
// id, whitespace between elements); an unmodified part must write them back exactly.
TEST(StylesSheet, ParseAndWriteBackUnchanged) {
  const std::string raw = std::string("<?xml version=\"1.0\"?>\r\n<w:styles xmlns:w=\"") + std::string(kW) +
                          "\">\n  <w:docDefaults/>\n  <!-- c --><w:style w:type=\"paragraph\" w:styleId=\"A&amp;B\"/>\n</w:styles>\n";
  const std::string with_defaults = styles_xml(
      "\n  <w:docDefaults><w:rPrDefault><w:rPr><w:sz w:val=\"22\"/></w:rPr></w:rPrDefault></w:docDefaults>\n"
      "  <!-- kept --><w:latentStyles w:count=\"1\"/>\n" +
      para_style("Normal", "<w:name w:val=\"Normal\"/>", " w:default=\"1\"") + "\n");
  for (const std::string& bytes : {raw, with_defaults}) {
    SCOPED_TRACE(bytes);
    const auto part = parse_sheet(bytes);
    EXPECT_FALSE(part.is_modified());
    EXPECT_EQ(part.serialize(), bytes);
  }
  // The id is stored after entity decoding, so "A&amp;B" in the source is found as "A&B".
  EXPECT_TRUE(parse_sheet(raw).has("A&B"));  // ids are unescaped
}

// Each case is well-formed XML, so parse succeeds (outer value present) but yields no usable part
// (inner optional empty): an unprefixed default namespace, a self-closed root, a root other than
// styles, and an empty prefix.
TEST(StylesSheet, UnusableParts) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"default namespace", "<styles xmlns=\"" + std::string(kW) + "\"><style styleId=\"A\"/></styles>"},
      {"self-closed root", "<w:styles xmlns:w=\"" + std::string(kW) + "\"/>"},
      {"other root", "<w:numbering xmlns:w=\"" + std::string(kW) + "\"></w:numbering>"},
      {"empty prefix", "<:styles></:styles>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto part = StylesPart::parse(c.bytes);
    ASSERT_TRUE(part.has_value());
    EXPECT_FALSE(part->has_value());
  }
  // Malformed XML fails one level up: the outer result itself carries no value.
  EXPECT_FALSE(StylesPart::parse("<w:styles xmlns:w=\"x\"><w:style>").has_value());
}

// The sheet has two elements with id P1, a style without an id, and default flags on table and
// character styles, so each lookup's tie rule is exercised.
TEST(StylesSheet, Lookups) {
  const auto part = parse_sheet(styles_xml(
      "<w:docDefaults/>" +
      para_style("P1", "<w:name w:val=\"heading 1\"/><w:link w:val=\"P1Char\"/>", " w:default=\"1\"") +
      para_style("P2", "<w:name w:val=\"Heading 1\"/><w:link w:val=\"Other\"/>", " w:default=\"\"") +
      "<w:style w:type=\"paragraph\"><w:name w:val=\"heading 3\"/></w:style>" +
      para_style("P1", "<w:link w:val=\"Second\"/>") +
      "<w:style w:type=\"table\" w:default=\"on\" w:styleId=\"Grid\"/>"
      "<w:style w:type=\"character\" w:default=\"1\" w:styleId=\"Dpf\"/>"));
  // P1 is marked default with "1" and P2 with an empty value, which counts as on; P2 comes later
  // and is reported.
  EXPECT_EQ(part.default_para(), "P2");  // the later default wins
  EXPECT_EQ(part.default_char(), "Dpf");
  ASSERT_TRUE(part.doc_defaults());
  // "heading 1" and "Heading 1" name the same level; the first style, P1, keeps it.
  EXPECT_EQ(part.headings(), (std::map<std::uint8_t, std::string>{{1, "P1"}}));  // the first for a level wins
  // The link of the first P1 element is kept; the later P1's "Second" does not replace it.
  EXPECT_EQ(part.links().at("P1"), "P1Char");
  // Duplicate ids are not merged: style_nodes returns both P1 elements.
  EXPECT_EQ(part.style_nodes("P1").size(), 2u);
  // A table style with w:default="on" counts as a default table style.
  EXPECT_TRUE(part.has_default_table());
  // has looks up style ids, not names, and the style named "heading 3" has no id.
  EXPECT_FALSE(part.has("heading 3"));
  EXPECT_TRUE(part.style_nodes("Nope").empty());
  EXPECT_EQ(part.heading_style_id(1), "P1");
  // With no style for level 2 in the sheet, the id falls back to "Heading2".
  EXPECT_EQ(part.heading_style_id(2), "Heading2");
}

// Only "false", "0" and "off" switch the flag off, and the match is case-sensitive: "False" and an
// empty value both count as on.
TEST(StylesSheet, DefaultOnOffValues) {
  const struct {
    const char* value;
    bool on;
  } cases[] = {{"true", true}, {"1", true}, {"on", true}, {"", true}, {"False", true},
               {"false", false}, {"0", false}, {"off", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    const auto part = parse_sheet(styles_xml(para_style("N", "", std::string(" w:default=\"") + c.value + "\"")));
    EXPECT_EQ(part.default_para().has_value(), c.on);
  }
}

// The name matches "heading" in any case, then whitespace, then a number 1 to 6 with optional
// leading zeros or plus sign; trailing spaces are allowed. No space, a word, a sign alone, a
// negative value, 7, and 256 (which would wrap to 0 in a byte) all give no level, as does a
// non-ASCII name.
TEST(StylesSheet, HeadingLevelByName) {
  const struct {
    const char* name;
    std::optional<std::uint8_t> level;
  } cases[] = {
      {"heading 1", 1},  {"HEADING 2", 2},   {"Heading   3 ", 3}, {"heading 04", 4}, {"heading +6", 6},
      {"heading 7", {}}, {"heading1", {}},   {"heading one", {}}, {"heading +", {}}, {"heading -1", {}},
      {"heading 256", {}}, {"heading ", {}}, {"Überschrift 1", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto part = parse_sheet(styles_xml(para_style("S", std::string("<w:name w:val=\"") + c.name + "\"/>")));
    EXPECT_EQ(styles::heading_level_by_name(part.tree(), part.style_nodes("S")[0]), c.level);
  }
}

// Positions are rounded half away from zero, so 100.6 gives 101 and -100.5 gives -101; the tab at
// 40000, the one without w:val and the one with a non-numeric position are left out.
TEST(StylesSheet, TabsOfStyle) {
  const auto part = parse_sheet(styles_xml(para_style(
      "S", "<w:pPr><w:tabs><w:tab w:val=\"left\" w:pos=\"720\"/><w:tab w:val=\"clear\" w:pos=\"100.6\"/>"
           "<w:tab w:val=\"right\" w:pos=\"40000\"/><w:tab w:pos=\"5\"/><w:tab w:val=\"bar\" w:pos=\"x\"/>"
           "<w:tab w:val=\"decimal\" w:pos=\"-100.5\"/></w:tabs></w:pPr>")));
  EXPECT_EQ(styles::ppr_tabs_of(part.tree(), part.style_nodes("S")[0]),
            (std::vector<std::pair<std::string, std::int32_t>>{{"left", 720}, {"clear", 101}, {"decimal", -101}}));
}

// Edits go through state(): inserted elements go in by name, replaced ones swap a node's bytes,
// and added ones are appended.
TEST(StylesSheet, ChangesAreSplicedIn) {
  auto part = parse_sheet(styles_xml("\n<w:latentStyles/>\n" + para_style("Normal", "") + "\n"));
  const NodeId normal = part.style_nodes("Normal")[0];
  part.state().inserted.emplace_back("docDefaults", "<w:docDefaults/>");
  part.state().replaced[normal] = "<w:style w:styleId=\"Normal\"/>";
  part.state().added.emplace_back("X", "<w:style w:styleId=\"X\"/>");
  // A style that was only added is known to has but has no tree node, so style_nodes gives
  // nothing.
  EXPECT_TRUE(part.has("X"));
  EXPECT_TRUE(part.style_nodes("X").empty());
  // The inserted docDefaults lands right before latentStyles, after the whitespace that preceded
  // it; Normal is swapped in place; X comes after the last newline, just before the closing root
  // tag.
  EXPECT_EQ(part.serialize(), styles_xml("\n<w:docDefaults/><w:latentStyles/>\n<w:style w:styleId=\"Normal\"/>\n"
                                         "<w:style w:styleId=\"X\"/>"));
}

TEST(StylesBuiltin, HeadingDefinitions) {
  const auto part = parse_sheet(styles_xml(para_style("Body", "", " w:default=\"1\"")));
  // heading_defs gives three definitions here: the paragraph style, DefaultParagraphFont (missing
  // from this sheet) and the linked character style. Both basedOn and next point at the sheet's
  // default paragraph style, Body.
  const auto defs = part.heading_defs(1, 32, nullptr);
  ASSERT_EQ(defs.size(), 3u);
  EXPECT_EQ(defs[0].first, "Heading1");
  EXPECT_EQ(defs[0].second,
            "<w:style w:type=\"paragraph\" w:styleId=\"Heading1\"><w:name w:val=\"heading 1\"/>"
            "<w:basedOn w:val=\"Body\"/><w:next w:val=\"Body\"/><w:link w:val=\"Heading1Char\"/>"
            "<w:uiPriority w:val=\"9\"/><w:qFormat/><w:pPr><w:keepNext/><w:keepLines/><w:spacing w:before=\"240\"/>"
            "<w:outlineLvl w:val=\"0\"/></w:pPr><w:rPr><w:rFonts w:asciiTheme=\"majorHAnsi\" "
            "w:eastAsiaTheme=\"majorEastAsia\" w:hAnsiTheme=\"majorHAnsi\" w:cstheme=\"majorBidi\"/>"
            "<w:color w:val=\"2F5496\" w:themeColor=\"accent1\" w:themeShade=\"BF\"/></w:rPr></w:style>");
  EXPECT_EQ(defs[1].first, "DefaultParagraphFont");
  EXPECT_EQ(defs[2].first, "Heading1Char");
  EXPECT_NE(defs[2].second.find("<w:basedOn w:val=\"DefaultParagraphFont\"/>"), std::string::npos);

  struct Case {
    std::uint8_t level;
    std::optional<std::uint32_t> body;
    std::optional<defaults::HeadingFmt> fmt;
    std::vector<std::string_view> present;
    std::vector<std::string_view> absent;
  };
  // Level 1 carries sz 32 whether or not a body size is given; levels 2, 4 and 6 carry no size.
  // Level 6 uses outlineLvl 5 (level minus one) and its own colour and shade. An explicit
  // HeadingFmt replaces the theme fonts and theme colour with escaped literal values and its own
  // size.
  const Case cases[] = {
      {1, 24, {}, {"<w:sz w:val=\"32\"/><w:szCs w:val=\"32\"/>"}, {"unhideWhenUsed"}},
      {1, {}, {}, {"<w:sz w:val=\"32\"/>"}, {}},
      {2, 26, {}, {"<w:unhideWhenUsed/>", "w:before=\"40\""}, {"<w:sz "}},
      {4, {}, {}, {"<w:i/><w:iCs/>"}, {"<w:sz "}},
      {6, {}, {}, {"w:val=\"1F3763\"", "w:themeShade=\"7F\"", "<w:outlineLvl w:val=\"5\"/>", "w:before=\"40\""}, {"<w:sz "}},
      {3, {}, defaults::HeadingFmt{"A&B", "112233", 40},
       {"<w:rFonts w:ascii=\"A&amp;B\" w:eastAsia=\"A&amp;B\" w:hAnsi=\"A&amp;B\" w:cs=\"A&amp;B\"/>",
        "<w:color w:val=\"112233\"/>", "<w:sz w:val=\"40\"/>"},
       {"themeColor", "majorHAnsi"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.level));
    const auto d = part.heading_defs(c.level, c.body, c.fmt ? &*c.fmt : nullptr);
    ASSERT_EQ(d.size(), 3u);
    const std::string& s = d[0].second;
    for (auto p : c.present) EXPECT_NE(s.find(p), std::string::npos) << p;
    for (auto a : c.absent) EXPECT_EQ(s.find(a), std::string::npos) << a;
    // The character style carries the same run properties, byte for byte.
    const auto from = s.find("<w:rPr>");
    ASSERT_NE(from, std::string::npos);
    // The run properties, from "<w:rPr>" up to but not including the closing tag, must reappear in
    // the character style.
    EXPECT_NE(d[2].second.find(s.substr(from, s.find("</w:rPr>") - from)), std::string::npos);
  }
}

TEST(StylesBuiltin, DefaultCharacterStyleOnlyOnce) {
  // A loaded or added DefaultParagraphFont, or any default character style, is not doubled.
  auto loaded = parse_sheet(styles_xml("<w:style w:type=\"character\" w:styleId=\"DefaultParagraphFont\"/>"));
  // A sheet that already has DefaultParagraphFont gets only two definitions.
  EXPECT_EQ(loaded.heading_defs(2, {}, nullptr).size(), 2u);
  auto other = parse_sheet(styles_xml("<w:style w:type=\"character\" w:default=\"1\" w:styleId=\"Absatz\"/>"));
  const auto defs = other.heading_defs(2, {}, nullptr);
  ASSERT_EQ(defs.size(), 2u);
  // When another character style is the default, it is not doubled, and the heading's character
  // style is based on it.
  EXPECT_NE(defs[1].second.find("<w:basedOn w:val=\"Absatz\"/>"), std::string::npos);
  auto none = parse_sheet(styles_xml(""));
  none.state().added.emplace_back("DefaultParagraphFont", "<w:style/>");
  // A DefaultParagraphFont that was only added through state() also counts.
  EXPECT_EQ(none.heading_defs(2, {}, nullptr).size(), 2u);
  // With no default paragraph style in the sheet, basedOn falls back to "Normal".
  EXPECT_EQ(none.heading_defs(2, {}, nullptr)[0].second.find("<w:basedOn w:val=\"Normal\"/>") != std::string::npos, true);
}

TEST(StylesBuiltin, TableNormalOnce) {
  auto with_other = parse_sheet(styles_xml("<w:style w:type=\"table\" w:default=\"1\" w:styleId=\"Grid\"/>"));
  // A sheet with any default table style is left unmodified.
  with_other.ensure_table_normal();
  EXPECT_FALSE(with_other.is_modified());
  auto without = parse_sheet(styles_xml(""));
  without.ensure_table_normal();
  // A second call adds nothing, so exactly one TableNormal is recorded.
  without.ensure_table_normal();
  ASSERT_EQ(without.state().added.size(), 1u);
  EXPECT_EQ(without.state().added[0].second,
            "<w:style w:type=\"table\" w:default=\"1\" w:styleId=\"TableNormal\"><w:name w:val=\"Normal Table\"/>"
            "<w:uiPriority w:val=\"99\"/><w:semiHidden/><w:unhideWhenUsed/><w:tblPr><w:tblInd w:w=\"0\" w:type=\"dxa\"/>"
            "<w:tblCellMar><w:top w:w=\"0\" w:type=\"dxa\"/><w:left w:w=\"108\" w:type=\"dxa\"/>"
            "<w:bottom w:w=\"0\" w:type=\"dxa\"/><w:right w:w=\"108\" w:type=\"dxa\"/></w:tblCellMar></w:tblPr></w:style>");
}

TEST(StylesAttach, AttachDropAndErrors) {
  auto doc = open_body(paras_xml({"a"}));
  // Before a sheet is attached, styles_xml_now gives nullopt.
  EXPECT_EQ(doc.styles_xml_now(), std::nullopt);
  const std::string sheet = styles_xml(para_style("Normal", "<w:name w:val=\"heading 2\"/>"));
  ASSERT_EQ(doc.attach_styles(sheet), true);
  EXPECT_EQ(doc.serialize_styles(), std::nullopt);
  EXPECT_EQ(doc.styles_xml_now(), sheet);
  // What the saver asks for by part name, with or without the leading slash.
  EXPECT_EQ(doc.serialize_part("word/styles.xml"), sheet);
  EXPECT_EQ(doc.serialize_part("/word/styles.xml"), sheet);
  // Normal is named "heading 2", so the level-2 lookup finds it; level 3 has no style and, with a
  // sheet attached, gives nullopt rather than a fallback id.
  EXPECT_EQ(doc.heading_style_id(2), "Normal");
  EXPECT_EQ(doc.heading_style_id(3), std::nullopt);

  // Malformed bytes: the error, and the sheet stays.
  const auto bad = doc.attach_styles("<w:styles xmlns:w=\"x\"><w:style>");
  EXPECT_FALSE(bad.has_value());
  EXPECT_EQ(doc.styles_xml_now(), sheet);
  // Not a usable part: false, and no sheet any more.
  EXPECT_EQ(doc.attach_styles("<styles/>"), false);
  EXPECT_EQ(doc.styles_part(), nullptr);
  EXPECT_EQ(doc.heading_style_id(2), std::nullopt);
}

// Style ids must start with "Heading" exactly, case included, followed only by a level 1 to 6,
// optionally with a plus sign or leading zeros.
TEST(StylesAttach, HeadingLevelOfStyleIds) {
  const struct {
    const char* id;
    int level;  // 0: none
  } cases[] = {{"Heading1", 1}, {"Heading+1", 1}, {"Heading01", 1}, {"Heading6", 6},  {"Heading", 0},
               {"Heading0", 0}, {"Heading7", 0},  {"Heading-1", 0}, {"Heading+", 0}, {"Heading1a", 0},
               {"heading1", 0}, {"Heading256", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const auto level = para_attrs::HeadingLevel::parse_style_id(c.id);
    EXPECT_EQ(level ? level->get() : 0, c.level);
  }
  // HeadingLevel::from accepts only 1 to 6.
  EXPECT_FALSE(para_attrs::HeadingLevel::from(0));
  EXPECT_FALSE(para_attrs::HeadingLevel::from(7));
}

TEST(StylesAttach, HeadingLevelOf) {
  auto bare = open_body(paras_xml({"a"}));
  EXPECT_EQ(bare.heading_level_of("Heading3")->get(), 3);
  // Without a sheet, only ids of the HeadingN form are recognised.
  EXPECT_EQ(bare.heading_level_of("berschrift2"), std::nullopt);
  auto doc = open_with_styles(paras_xml({"a"}), styles_xml(para_style("berschrift2", "<w:name w:val=\"heading 2\"/>")));
  // With a sheet, a style named "heading 2" gives level 2 whatever its id, and HeadingN ids still
  // count.
  EXPECT_EQ(doc.heading_level_of("berschrift2")->get(), 2);
  EXPECT_EQ(doc.heading_level_of("Heading5")->get(), 5);
  EXPECT_EQ(doc.heading_level_of("Title"), std::nullopt);
}

TEST(StylesAttach, ReplacingTheSheetDropsHistoryThatTouchesIt) {
  auto doc = open_with_styles(paras_xml({"a", "b"}), styles_xml(""));
  // Inserting text leaves the sheet untouched, so attaching a new sheet keeps this one history
  // entry.
  ASSERT_TRUE(doc.insert_text(0, 0, "x"));  // no style change: history survives a new sheet
  ASSERT_EQ(doc.attach_styles(styles_xml("")), true);
  EXPECT_EQ(doc.undo_len(), 1u);
  para_attrs::ParaAttrs h;
  h.style = para_attrs::ParaStyleKind::heading(*para_attrs::HeadingLevel::from(2));
  ASSERT_TRUE(doc.apply_para_attrs(1, 0, 1, 0, h, std::nullopt));
  ASSERT_TRUE(doc.styles_part()->is_modified());
  const std::string fresh = styles_xml("<w:style w:type=\"character\" w:styleId=\"Keep\"/>");
  // Once the sheet holds a heading edit, attaching a fresh one drops the whole history, the
  // earlier text insert included.
  ASSERT_EQ(doc.attach_styles(fresh), true);
  EXPECT_EQ(doc.undo_len(), 0u);
  EXPECT_FALSE(doc.undo());
  EXPECT_EQ(doc.styles_xml_now(), fresh);
}

}  // namespace
}  // namespace kivo_doc::testing
