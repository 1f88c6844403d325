// The numbering part: typed model, kept children and the writer that writes the
// part again whole.
#include <gtest/gtest.h>

#include <functional>

#include <fmt/core.h>

#include "kivo_wml/numbering_part.h"
#include "kivo_wml/serialize/numbering.h"
#include "kivo_xmltree/nsverify.h"

namespace kivo_wml::testing {
namespace {

namespace mn = kivo_wml::model::numbering;
namespace sn = kivo_wml::serialize::numbering;
using kivo_wml::numbering_part::NumberingPart;

const std::string kWDecl = R"(xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main")";

std::string part_xml(std::string_view inner) { return fmt::format("<w:numbering {}>{}</w:numbering>", kWDecl, inner); }

NumberingPart parse(std::string_view inner) {
  auto part = NumberingPart::parse(part_xml(inner));
  if (!part) throw std::runtime_error(part.error().display_text());
  return std::move(*part);
}

const kivo_xmltree::node::Node<mn::Lvl>& first_lvl(const NumberingPart& p) {
  return p.numbering.value.abstract_nums.at(0).second.value.levels.at(0).second;
}

/// The inner part written again from the model after `edit`.
template <typename Edit>
std::string rewritten(std::string_view inner, Edit edit) {
  auto part = parse(inner);
  edit(part.numbering.value);
  return part.serialize();
}

TEST(NumberingReader, RootAndErrors) {
  auto empty = parse("");
  EXPECT_TRUE(empty.numbering.value.abstract_nums.empty());
  EXPECT_TRUE(empty.numbering.kept.empty());

  const std::pair<std::string, std::string> errors[] = {
      {R"(<numbering xmlns="urn:other"/>)", "{urn:other}numbering"},
      {"<!-- nothing -->", "(no root element)"},
  };
  for (const auto& [xml, found] : errors) {
    auto part = NumberingPart::parse(xml);
    ASSERT_FALSE(part) << xml;
    EXPECT_EQ(part.error().code, kivo_xmltree::XmlErrc::NotWmlDocument);
    EXPECT_EQ(part.error().found, found);
  }
  EXPECT_FALSE(NumberingPart::parse("<a><b></a>"));  // the parse error passes through
}

TEST(NumberingReader, TypedAndKept) {
  auto p = parse(
      "\n<w:abstractNum><w:nsid w:val=\"1\"/><w:nsid w:val=\"2\"/><w:name w:val=\"n\"/>"
      "<w:lvl w:ilvl=\"0\" w:tplc=\"t\"><w:start w:val=\"1\"/><w:isLgl/><w:numFmt w:val=\"custom\" w:format=\"001\"/>"
      "<w:lvlText w:val=\"\"/><w:lvlPicBulletId w:val=\"2\"/><w:pPr><w:ind w:left=\"720\"/></w:pPr><w:rPr><w:b/></w:rPr></w:lvl>"
      "<w:lvl w:ilvl=\"1\" xmlns:x=\"urn:x\"/><w:lvl/><w:lvl w:ilvl=\"2\" w:foo=\"1\"/></w:abstractNum>"
      "<!-- c --><w:num w:numId=\"3\"><w:abstractNumId w:val=\"\"/><w:abstractNumId w:val=\"7\"/><w:abstractNumId w:val=\"8\"/>"
      "<w:lvlOverride w:ilvl=\"0\"><w:lvl w:ilvl=\"0\"/><w:startOverride w:val=\"5\"/></w:lvlOverride>"
      "<w:lvlOverride><w:startOverride w:val=\"5\"/><w:lvl w:ilvl=\"0\"/></w:lvlOverride></w:num><w:other/>");
  const auto& n = p.numbering;
  ASSERT_EQ(n.value.abstract_nums.size(), 1u);
  EXPECT_EQ(n.value.abstract_nums[0].first, 1u);  // the line break before it counts
  const auto& a = n.value.abstract_nums[0].second;
  EXPECT_EQ(a.value.abstract_num_id, "");
  EXPECT_EQ(a.value.nsid, "1");
  EXPECT_EQ(a.kept.size(), 5u);  // second nsid, name, three untypable levels
  ASSERT_EQ(a.value.levels.size(), 1u);
  const auto& lvl = a.value.levels[0].second;
  EXPECT_EQ(lvl.value.ilvl, "0");
  EXPECT_EQ(lvl.value.tplc, "t");
  EXPECT_EQ(lvl.value.start, "1");
  EXPECT_FALSE(lvl.value.is_lgl);
  EXPECT_FALSE(lvl.value.num_fmt);
  ASSERT_TRUE(lvl.value.lvl_text);
  EXPECT_EQ(*lvl.value.lvl_text, std::optional<std::string>(""));
  EXPECT_TRUE(lvl.value.p_pr);
  EXPECT_TRUE(lvl.value.r_pr);
  EXPECT_EQ(lvl.kept.size(), 3u);  // isLgl, numFmt, lvlPicBulletId
  EXPECT_TRUE(lvl.attrs.empty());
  EXPECT_EQ(lvl.value.field_order.size(), 4u);

  ASSERT_EQ(n.value.nums.size(), 1u);
  EXPECT_EQ(n.value.nums[0].first, 3u);
  const auto& num = n.value.nums[0].second.value;
  EXPECT_EQ(num.num_id, "3");
  EXPECT_EQ(num.abstract_num_id, "7");  // an empty first one is replaced
  EXPECT_EQ(num.abstract_num_id_pos, 1u);
  EXPECT_EQ(n.value.nums[0].second.kept.size(), 1u);  // the third
  ASSERT_EQ(num.lvl_overrides.size(), 2u);
  const auto& o1 = num.lvl_overrides[0].second;
  EXPECT_TRUE(o1.value.lvl);
  EXPECT_FALSE(o1.value.start_override);  // after a typed level: kept
  EXPECT_EQ(o1.kept.size(), 1u);
  const auto& o2 = num.lvl_overrides[1].second;
  EXPECT_EQ(o2.value.ilvl, "");
  EXPECT_EQ(o2.value.start_override, "5");
  EXPECT_TRUE(o2.value.lvl);
  EXPECT_EQ(n.kept.size(), 1u);  // w:other
}

TEST(NumberingWriter, UnchangedPartsComeBackAsTheyWere) {
  const std::string cases[] = {
      "",
      R"(<w:abstractNum xmlns:w15="http://schemas.microsoft.com/office/word/2012/wordml" w:abstractNumId="0" w15:restartNumberingAfterBreak="0">)"
      R"(<w:nsid w:val="1"/><w:multiLevelType w:val="hybridMultilevel"/><w:lvl w:ilvl="0" w:tplc="04090001"><w:start w:val="1"/>)"
      R"(<w:numFmt w:val="bullet"/><w:lvlText w:val="&lt;"/><w:lvlJc w:val="left"/><w:pPr><w:ind w:left="720" w:hanging="360"/></w:pPr>)"
      R"(<w:rPr><w:rFonts w:ascii="Symbol" w:hAnsi="Symbol" w:hint="default"/></w:rPr></w:lvl></w:abstractNum>)"
      R"(<w:num w:numId="1"><w:abstractNumId w:val="0"/><w:lvlOverride w:ilvl="0"><w:startOverride w:val="2"/></w:lvlOverride></w:num>)"
      R"(<w:numIdMacAtCleanup w:val="1"/>)",
      R"(<w:abstractNum w:abstractNumId="1"><w:lvl w:ilvl="0"><w:pPr/><w:numFmt w:val="x"/></w:lvl></w:abstractNum><w:num w:numId="2"/>)",
  };
  for (const auto& inner : cases) {
    SCOPED_TRACE(inner);
    auto part = parse(inner);
    // A root with nothing in it is self-closed.
    EXPECT_EQ(part.serialize(), inner.empty() ? fmt::format("<w:numbering {}/>", kWDecl) : part_xml(inner));
  }
}

TEST(NumberingWriter, CanonicalForms) {
  const std::pair<std::string, std::string> cases[] = {
      // An absent abstractNumId is written empty; whitespace and comments go.
      {"\n<w:abstractNum>\n<!-- c --><w:nsid w:val=\"1\"/>\n</w:abstractNum>\n",
       R"(<w:abstractNum w:abstractNumId=""><w:nsid w:val="1"/></w:abstractNum>)"},
      // Declarations, typed attributes, then the others.
      {R"(<w:num x:a="1" w:numId="4" w16cid:durableId="9" xmlns:x="urn:x" xmlns:w16cid="http://schemas.microsoft.com/office/word/2016/wordml/cid"/>)",
       R"(<w:num xmlns:x="urn:x" xmlns:w16cid="http://schemas.microsoft.com/office/word/2016/wordml/cid" w:numId="4" w16cid:durableId="9" x:a="1"/>)"},
      // A kept child of an override before its startOverride goes after it.
      {R"(<w:num w:numId="1"><w:lvlOverride w:ilvl="0"><x:y xmlns:x="urn:x"/><w:startOverride w:val="3"/></w:lvlOverride></w:num>)",
       R"(<w:num w:numId="1"><w:lvlOverride w:ilvl="0"><w:startOverride w:val="3"/><x:y xmlns:x="urn:x"/></w:lvlOverride></w:num>)"},
      // Unprefixed elements get typed children and attributes with w.
      {R"(<abstractNum xmlns="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><nsid w:val="1"/></abstractNum>)",
       R"(<abstractNum xmlns="http://schemas.openxmlformats.org/wordprocessingml/2006/main" w:abstractNumId=""><w:nsid w:val="1"/></abstractNum>)"},
  };
  for (const auto& [inner, want] : cases) {
    SCOPED_TRACE(inner);
    EXPECT_EQ(parse(inner).serialize(), part_xml(want));
  }
  // Outside the root everything is copied.
  auto part = NumberingPart::parse("<?xml version=\"1.0\"?>\n<!-- x --><w:numbering " + kWDecl + "><w:y/></w:numbering>\n");
  ASSERT_TRUE(part);
  EXPECT_EQ(part->serialize(), "<?xml version=\"1.0\"?>\n<!-- x --><w:numbering " + kWDecl + "><w:y/></w:numbering>\n");
}

TEST(NumberingWriter, NewLevelFieldsAtTheirSchemaPlace) {
  const std::string lvl_src =
      R"(<w:abstractNum w:abstractNumId="0"><w:lvl w:ilvl="0"><w:start w:val="1"/><w:numFmt w:val="decimal"/>)"
      R"(<w:lvlPicBulletId w:val="3"/><w:lvlText w:val="%1."/><w:pPr/><x:z xmlns:x="urn:x"/></w:lvl></w:abstractNum>)";
  struct Case {
    std::function<void(mn::Lvl&)> edit;
    std::string lvl;  // the lvl written
  };
  const Case cases[] = {
      // lvlJc (9) before pPr (10): after lvlText, which keeps its place after the kept lvlPicBulletId.
      {[](mn::Lvl& l) { l.lvl_jc = "left"; },
       R"(<w:lvl w:ilvl="0"><w:start w:val="1"/><w:numFmt w:val="decimal"/><w:lvlPicBulletId w:val="3"/><w:lvlText w:val="%1."/><w:lvlJc w:val="left"/><w:pPr/><x:z xmlns:x="urn:x"/></w:lvl>)"},
      // isLgl (4) before the kept lvlPicBulletId (7).
      {[](mn::Lvl& l) { l.is_lgl = "1"; },
       R"(<w:lvl w:ilvl="0"><w:start w:val="1"/><w:numFmt w:val="decimal"/><w:isLgl w:val="1"/><w:lvlPicBulletId w:val="3"/><w:lvlText w:val="%1."/><w:pPr/><x:z xmlns:x="urn:x"/></w:lvl>)"},
      // A cleared field disappears; lvlText present without a value is bare.
      {[](mn::Lvl& l) {
         l.num_fmt.reset();
         l.lvl_text.emplace(std::nullopt);
       },
       R"(<w:lvl w:ilvl="0"><w:start w:val="1"/><w:lvlPicBulletId w:val="3"/><w:lvlText/><w:pPr/><x:z xmlns:x="urn:x"/></w:lvl>)"},
      // rPr (11): no child comes later in the sequence, so it goes last; the unknown child attracts nothing.
      {[](mn::Lvl& l) { l.r_pr.emplace(); l.r_pr->id = kivo_xmltree::NodeId{UINT32_MAX}; },
       R"(<w:lvl w:ilvl="0"><w:start w:val="1"/><w:numFmt w:val="decimal"/><w:lvlPicBulletId w:val="3"/><w:lvlText w:val="%1."/><w:pPr/><x:z xmlns:x="urn:x"/><w:rPr/></w:lvl>)"},
  };
  for (const auto& c : cases) {
    const std::string written = rewritten(lvl_src, [&](mn::Numbering& n) {
      c.edit(n.abstract_nums[0].second.value.levels[0].second.value);
    });
    EXPECT_EQ(written, part_xml(R"(<w:abstractNum w:abstractNumId="0">)" + c.lvl + "</w:abstractNum>"));
  }
}

TEST(NumberingWriter, AbstractFieldWithoutOrderEntryIsNotDropped) {
  const std::string src =
      R"(<w:abstractNum w:abstractNumId="0"><w:nsid w:val="1"/><w:name w:val="n"/><w:lvl w:ilvl="0"/></w:abstractNum>)";
  const std::string written = rewritten(src, [](mn::Numbering& n) {
    auto& a = n.abstract_nums[0].second.value;
    a.multi_level_type = "singleLevel";  // between nsid and the kept name
    a.num_style_link = "L";              // after name, before the level
  });
  EXPECT_EQ(written, part_xml(R"(<w:abstractNum w:abstractNumId="0"><w:nsid w:val="1"/><w:multiLevelType w:val="singleLevel"/>)"
                              R"(<w:name w:val="n"/><w:numStyleLink w:val="L"/><w:lvl w:ilvl="0"/></w:abstractNum>)"));
}

TEST(NumberingWriter, ElementsMadeByTheEditor) {
  auto part = parse("");
  kivo_xmltree::node::Node<mn::AbstractNum> a;
  a.id = kivo_xmltree::NodeId{UINT32_MAX};
  a.value.abstract_num_id = "5";
  a.value.nsid = "ABC";
  kivo_xmltree::node::Node<mn::Lvl> lvl;
  lvl.id = kivo_xmltree::NodeId{UINT32_MAX};
  lvl.value.ilvl = "0";
  lvl.value.start = "1";
  lvl.value.lvl_jc = "left";
  lvl.value.num_fmt = "bullet";
  a.value.levels.emplace_back(0, lvl);
  std::string out;
  sn::regen_abstract_num(part.tree, a, out);
  EXPECT_EQ(out, R"(<w:abstractNum w:abstractNumId="5"><w:nsid w:val="ABC"/><w:lvl w:ilvl="0"><w:start w:val="1"/>)"
                 R"(<w:numFmt w:val="bullet"/><w:lvlJc w:val="left"/></w:lvl></w:abstractNum>)");
  kivo_xmltree::node::Node<mn::Num> n;
  n.id = kivo_xmltree::NodeId{UINT32_MAX};
  n.value.num_id = "9";
  out.clear();
  sn::regen_num(part.tree, n, out);
  EXPECT_EQ(out, R"(<w:num w:numId="9"/>)");
  EXPECT_EQ(sn::lvl_schema_pos("lvlPicBulletId"), 7u);
  EXPECT_EQ(sn::lvl_schema_pos("name"), std::nullopt);
}

TEST(NumberingReader, MissingAndRepeatedLevelsBuildAndComeBack) {
  // Levels out of order, repeated, without ilvl, with odd values: nothing is
  // checked and nothing is lost.
  const std::string inner =
      R"(<w:abstractNum w:abstractNumId="x"><w:lvl w:ilvl="5"><w:start w:val="-3"/></w:lvl><w:lvl w:ilvl="5"/><w:lvl w:ilvl="99"/>)"
      R"(<w:lvl><w:start w:val="1"/></w:lvl></w:abstractNum><w:abstractNum w:abstractNumId="x"/><w:num w:numId="1"><w:abstractNumId w:val="404"/>)"
      R"(<w:lvlOverride w:ilvl="12"><w:lvl w:ilvl="12"/><w:lvl w:ilvl="13"/></w:lvlOverride></w:num><w:num w:numId="1"/>)";
  auto part = parse(inner);
  EXPECT_EQ(part.numbering.value.abstract_nums[0].second.value.levels.size(), 3u);
  EXPECT_EQ(part.numbering.value.abstract_nums[0].second.kept.size(), 1u);
  const std::string saved = part.serialize();
  EXPECT_EQ(saved, part_xml(R"(<w:abstractNum w:abstractNumId="x"><w:lvl w:ilvl="5"><w:start w:val="-3"/></w:lvl><w:lvl w:ilvl="5"/><w:lvl w:ilvl="99"/>)"
                            R"(<w:lvl><w:start w:val="1"/></w:lvl></w:abstractNum><w:abstractNum w:abstractNumId="x"/><w:num w:numId="1"><w:abstractNumId w:val="404"/>)"
                            R"(<w:lvlOverride w:ilvl="12"><w:lvl w:ilvl="12"/><w:lvl w:ilvl="13"/></w:lvlOverride></w:num><w:num w:numId="1"/>)"));
  EXPECT_EQ(kivo_xmltree::nsverify::find_unbound_prefix(saved), std::nullopt);
}

}  // namespace
}  // namespace kivo_wml::testing
