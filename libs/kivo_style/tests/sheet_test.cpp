/*
 * Checks StyleSheet parsing: the styles map, document defaults, default style selection, basedOn
 * chains, and table cell margins and borders resolved through those chains. sheet_of wraps style
 * elements in a w:styles root with no theme input, style builds one style element, and based
 * builds a paragraph style with a single basedOn. chain returns pointers into styles ordered from
 * the farthest ancestor to the style itself, which chain_ids maps back to ids.
 */
#include "kivo_style/sheet.h"

#include <gtest/gtest.h>

#include "xml_fixture.h"

namespace {

using kivo_style::StyleDef;
using kivo_style::StyleSheet;

StyleSheet sheet_of(std::string_view styles_inner) {
  return StyleSheet::parse_with_theme_lang(kivo_style_test::w_elem("styles", styles_inner), std::nullopt, std::nullopt);
}

// extra is pasted in raw as further attributes of the style element.
std::string style(std::string_view id, std::string_view type, std::string_view inner, std::string_view extra = "") {
  return std::string(R"(<w:style w:type=")") + std::string(type) + R"(" w:styleId=")" + std::string(id) + "\" " +
         std::string(extra) + ">" + std::string(inner) + "</w:style>";
}

std::string based(std::string_view id, std::string_view parent) {
  return style(id, "paragraph", std::string(R"(<w:basedOn w:val=")") + std::string(parent) + R"("/>)");
}

/// The style ids of a chain, found back by address.
std::vector<std::string> chain_ids(const StyleSheet& s, std::string_view id) {
  std::vector<std::string> out;
  // Each chain pointer is matched by address against every map entry, so the ids keep the chain's
  // order.
  for (const StyleDef* def : s.chain(id))
    for (const auto& [key, value] : s.styles)
      if (&value == def) out.push_back(key);
  return out;
}

// Both inputs give an empty sheet. theme_script still comes from the language argument: "vi-VN"
// yields "Viet", while "en-US" yields none.
TEST(StyleSheet, EmptyOrBrokenBytes) {
  for (std::string_view bytes : {std::string_view(""), std::string_view("<<nope")}) {
    StyleSheet s = StyleSheet::parse_with_theme_lang(bytes, std::nullopt, "vi-VN");
    EXPECT_TRUE(s.styles.empty());
    EXPECT_EQ(s.doc_defaults_ppr, kivo_style::ParaPatch{});
    EXPECT_EQ(s.doc_defaults_rpr, kivo_style::RunPatch{});
    EXPECT_FALSE(s.default_para_style);
    EXPECT_EQ(s.theme_script, "Viet");
  }
  EXPECT_FALSE(StyleSheet::parse_with_theme_lang("", std::nullopt, "en-US").theme_script);
}

// Unprefixed names under an arbitrary root are still read as styles.
TEST(StyleSheet, ReadsStylesUnderAnyRoot) {
  StyleSheet s = StyleSheet::parse_with_theme_lang(
      R"(<anything><style styleId="A" type="paragraph"><pPr><jc val="center"/></pPr></style></anything>)",
      std::nullopt, std::nullopt);
  ASSERT_TRUE(s.styles.contains("A"));
  EXPECT_EQ(s.styles.at("A").ppr.jc, "center");
  EXPECT_EQ(s.styles.at("A").style_type, "paragraph");
}

TEST(StyleSheet, DefaultsAndDuplicates) {
  // The style without a styleId and C1 (a character style) are not paragraph defaults. P1 and P2
  // are both marked, and the later P2 wins; "True" on X is not accepted. The second D replaces the
  // first whole, so its jc and bold are gone.
  StyleSheet s = sheet_of(style("", "paragraph", "", "") +  // an empty styleId is still an id
                          R"(<w:style w:type="paragraph" w:default="1"><w:pPr><w:jc w:val="left"/></w:pPr></w:style>)" +
                          style("P1", "paragraph", "", R"(w:default="1")") + style("P2", "paragraph", "", R"(w:default="on")") +
                          style("C1", "character", "", R"(w:default="1")") + style("T1", "table", "", R"(w:default="true")") +
                          style("X", "paragraph", "", R"(w:default="True")") +
                          style("D", "paragraph", R"(<w:pPr><w:jc w:val="left"/></w:pPr><w:rPr><w:b/></w:rPr>)") +
                          style("D", "character", R"(<w:rPr><w:i/></w:rPr>)"));
  EXPECT_EQ(s.default_para_style, "P2");
  EXPECT_EQ(s.default_table_style, "T1");
  const StyleDef& d = s.styles.at("D");
  EXPECT_EQ(d.style_type, "character");
  EXPECT_FALSE(d.ppr.jc);
  EXPECT_FALSE(d.rpr.bold);
  EXPECT_EQ(d.rpr.italic, true);
  // The default flag is case-sensitive: "True" and "TRUE" count as false, as do the usual off
  // forms.
  for (const char* not_default : {"0", "false", "off", "True", "TRUE"}) {
    SCOPED_TRACE(not_default);
    StyleSheet t = sheet_of(style("Z", "paragraph", "", std::string(R"(w:default=")") + not_default + "\""));
    EXPECT_FALSE(t.default_para_style);
  }
}

TEST(StyleSheet, DocDefaultsLastWinsWhole) {
  // A pPr inside rPrDefault and an rPr inside pPrDefault are ignored. The second pPrDefault
  // replaces the first whole, so space_after from the first is lost.
  StyleSheet s = sheet_of(R"(<w:docDefaults><w:rPrDefault><w:rPr><w:sz w:val="22"/></w:rPr><w:pPr><w:jc w:val="x"/></w:pPr></w:rPrDefault>)"
                          R"(<w:pPrDefault><w:pPr><w:spacing w:after="160"/></w:pPr></w:pPrDefault>)"
                          R"(<w:pPrDefault><w:pPr><w:jc w:val="both"/></w:pPr><w:rPr><w:b/></w:rPr></w:pPrDefault></w:docDefaults>)");
  EXPECT_EQ(s.doc_defaults_rpr.size, 22u);
  EXPECT_FALSE(s.doc_defaults_rpr.bold);
  EXPECT_EQ(s.doc_defaults_ppr.jc, "both");
  EXPECT_FALSE(s.doc_defaults_ppr.space_after);
}

TEST(StyleSheet, Chains) {
  // Chain cases: A stops at a parent that does not exist; X and Y form a cycle that ends before
  // any repeat; S names itself and yields just S. R carries two basedOn elements, and its chain
  // goes through B.
  StyleSheet s = sheet_of(based("A", "B") + based("B", "C") + based("X", "Y") + based("Y", "X") + based("S", "S") +
                          style("R", "paragraph", R"(<w:basedOn w:val="Q"/><w:basedOn w:val="B"/>)"));
  EXPECT_EQ(chain_ids(s, "A"), (std::vector<std::string>{"B", "A"}));  // C is missing
  EXPECT_EQ(chain_ids(s, "X"), (std::vector<std::string>{"Y", "X"}));
  EXPECT_EQ(chain_ids(s, "Y"), (std::vector<std::string>{"X", "Y"}));
  EXPECT_EQ(chain_ids(s, "S"), (std::vector<std::string>{"S"}));
  EXPECT_EQ(chain_ids(s, "R"), (std::vector<std::string>{"B", "R"}));
  // An unknown id gives an empty chain.
  EXPECT_TRUE(s.chain("nope").empty());
}

// 3000 styles form one cycle, so the chain from s10 must visit every one of them exactly once.
TEST(StyleSheet, LongChainIsLinear) {
  std::string xml;
  constexpr int kN = 3000;
  for (int i = 1; i < kN; ++i) xml += based("s" + std::to_string(i), "s" + std::to_string(i - 1));
  xml += based("s0", "s" + std::to_string(kN - 1));  // closes a cycle through all of them
  StyleSheet s = sheet_of(xml);
  EXPECT_EQ(s.chain("s10").size(), static_cast<std::size_t>(kN));
}

TEST(StyleSheet, TableCellMargins) {
  // tbl builds a table style whose tblPr holds only the given tblCellMar children.
  auto tbl = [](std::string_view id, std::string_view mar, std::string_view extra = "") {
    return style(id, "table", std::string("<w:tblPr><w:tblCellMar>") + std::string(mar) + "</w:tblCellMar></w:tblPr>",
                 extra);
  };
  StyleSheet s = sheet_of(tbl("StartEnd", R"(<w:start w:w="108"/><w:end w:w="108"/>)") +
                          tbl("Pct", R"(<w:left w:w="108" w:type="pct"/><w:right w:w="108" w:type="nil"/>)") +
                          tbl("Odd", R"(<w:left w:w="NaN"/><w:right w:w="inf"/><w:left w:w="-5" w:type="dxa"/>)") +
                          tbl("Def", R"(<w:left w:w="100"/><w:right w:w="200"/>)", R"(w:default="1")") +
                          tbl("LeftOnly", R"(<w:left w:w="50"/>)"));
  using Mar = std::pair<std::optional<float>, std::optional<float>>;
  // start and end serve as left and right.
  EXPECT_EQ(s.styles.at("StartEnd").cell_mar_left, 108.0f);
  EXPECT_EQ(s.styles.at("StartEnd").cell_mar_right, 108.0f);
  // Widths typed pct or nil are rejected.
  EXPECT_FALSE(s.styles.at("Pct").cell_mar_left);
  EXPECT_FALSE(s.styles.at("Pct").cell_mar_right);
  // NaN and inf are rejected, and the later left of -5 dxa is accepted: negative margins pass.
  EXPECT_EQ(s.styles.at("Odd").cell_mar_left, -5.0f);
  EXPECT_FALSE(s.styles.at("Odd").cell_mar_right);
  // LeftOnly has no right margin, so the default table style Def supplies 200; with no style
  // given, Def supplies both sides. An empty sheet gives neither.
  EXPECT_EQ(s.table_cell_mar("LeftOnly"), (Mar{50.0f, 200.0f}));
  EXPECT_EQ(s.table_cell_mar(std::nullopt), (Mar{100.0f, 200.0f}));
  EXPECT_EQ(sheet_of("").table_cell_mar(std::nullopt), (Mar{}));
}

TEST(StyleSheet, TableBordersFollowTheChain) {
  auto tbl = [](std::string_view id, std::string_view borders, std::string_view extra = "") {
    return style(id, "table", std::string("<w:tblPr><w:tblBorders>") + std::string(borders) +
                                  "</w:tblBorders></w:tblPr>",
                 extra);
  };
  StyleSheet s = sheet_of(tbl("Grid", R"(<w:top w:val="single" w:sz="4"/><w:insideV w:val="single" w:sz="4"/>)") +
                          tbl("Def", R"(<w:left w:val="single" w:sz="8"/>)", R"(w:default="1")") +
                          style("Child", "table",
                                R"(<w:basedOn w:val="Grid"/><w:tblPr><w:tblBorders><w:top w:val="nil"/>)"
                                R"(</w:tblBorders></w:tblPr>)"));
  using E = kivo_style::TableBorderEdge;
  // Edges from the default table style come first, followed by each style in the chain. Child's
  // nil top removes Grid's top and is appended at the end with no size.
  EXPECT_EQ(s.table_borders("Grid"), (std::vector<E>{{"left", "8", "single"}, {"top", "4", "single"},
                                                      {"insideV", "4", "single"}}));
  EXPECT_EQ(s.table_borders("Child"), (std::vector<E>{{"left", "8", "single"}, {"insideV", "4", "single"},
                                                       {"top", std::nullopt, "nil"}}));
  EXPECT_EQ(s.table_borders(std::nullopt), (std::vector<E>{{"left", "8", "single"}}));
  // An empty sheet has no style named Grid and no default, so the result is empty.
  EXPECT_TRUE(sheet_of("").table_borders("Grid").empty());
}

}  // namespace
