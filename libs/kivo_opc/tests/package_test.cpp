/*
 * Tests of the package layer over archives built in memory. They cover parts looked up by name
 * with or without a leading slash, relationship parts read by element local name and refused when
 * malformed, and text edits that add relationships, content-type overrides and escaped attribute
 * values. They also cover package saves that register the content types of added parts. Helpers
 * build a package from name and content pairs through the ZIP builder, and each edit is checked
 * byte for byte or read back through Package::parse.
 */
#include "kivo_opc/package.h"

#include <gtest/gtest.h>

#include "zip_builder.h"

namespace {

using kivo_opc::error::OpcErrc;
using kivo_opc::error::OpcError;
using kivo_opc::package::add_content_type_override;
using kivo_opc::package::add_relationship;
using kivo_opc::package::escape_attr;
using kivo_opc::package::insert_before_close;
using kivo_opc::package::NewPart;
using kivo_opc::package::Package;
using kivo_opc::package::Relationship;
using namespace kivo_opc_test;

// The declaration add_relationship writes when it makes a new part; its 55 bytes are checked in
// AddRelationship.
constexpr std::string_view kDecl = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";
constexpr std::string_view kRelsOpen = R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)";
// It ends with the 8-byte "</Types>", which ContentTypes.Overrides relies on when it inserts at
// kTypes.size() - 8.
constexpr std::string_view kTypes =
    R"(<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
    R"(<Default Extension="xml" ContentType="application/xml"/>)"
    R"(<Override PartName="/word/document.xml" ContentType="doc"/></Types>)";

// Entries are built in the given order, and a parse failure is recorded with its error text as a
// non-fatal failure.
Package package_of(std::vector<std::pair<std::string, std::string>> parts) {
  TestZip z;
  for (auto& [name, content] : parts) z.entries.push_back(entry(name, content));
  auto pkg = Package::parse(build_zip(z));
  if (!pkg) ADD_FAILURE() << pkg.error().display_text();
  return std::move(*pkg);
}

// The relationships part sits at the path rels_ok reads by default, next to a content types part.
Package package_with_rels(std::string rels) {
  return package_of({{"[Content_Types].xml", std::string(kTypes)},
                     {"word/document.xml", "<w:document/>"},
                     {"word/_rels/document.xml.rels", std::move(rels)}});
}

// An error is recorded as a failure and yields no relationships, so callers can compare the result
// directly.
std::vector<Relationship> rels_ok(const Package& pkg, std::string_view name = "word/_rels/document.xml.rels") {
  auto rels = pkg.relationships(name);
  if (!rels) {
    ADD_FAILURE() << rels.error().display_text();
    return {};
  }
  return std::move(*rels);
}

TEST(Package, PartsByName) {
  const Package pkg = package_with_rels("<Relationships/>");
  EXPECT_EQ(pkg.part_bytes("word/document.xml").value(), "<w:document/>");
  EXPECT_EQ(pkg.part_bytes("/word/document.xml").value(), "<w:document/>");
  EXPECT_TRUE(pkg.has_part("/word/document.xml"));
  // Only one leading slash is stripped, so a doubled slash names no part.
  EXPECT_FALSE(pkg.has_part("//word/document.xml"));
  EXPECT_EQ(pkg.part_bytes("/word/missing.xml").error(), OpcError(OpcError::PartNotFound{"/word/missing.xml"}));
  // The error text keeps the name as the caller gave it, slash included, in double quotes.
  EXPECT_EQ(pkg.part_bytes("/word/missing.xml").error().display_text(), "part not found: \"/word/missing.xml\"");
  // A relationships part that does not exist reads as no relationships, not as an error.
  EXPECT_EQ(rels_ok(pkg, "word/_rels/missing.xml.rels"), std::vector<Relationship>{});
}

// Elements and attributes match by local name, so r:Relationship and r:Id count. Entity references
// in values are decoded, unknown attributes are ignored, and a missing Type or Target reads as
// empty.
TEST(PackageRelationships, ReadsElementsByLocalName) {
  const Package pkg = package_with_rels(std::string(kDecl) + std::string(kRelsOpen) +
                                        R"(<Relationship Id="rId1" Type="t/styles" Target="styles.xml"/>)"
                                        R"(<r:Relationship r:Id="rId2" Type="t/link" Target="http://x/?a=1&amp;b=2" TargetMode="External"></r:Relationship>)"
                                        R"(<Relationship Id="rId3" Target="media/a&#38;b.png" TargetMode="external" Other="x"/>)"
                                        R"(<Relationship Id="old" r:Id="new"/>)"
                                        "</Relationships>");
  // Each value lists id, type, target and external. Only TargetMode "External" sets external, so
  // rId3's lowercase "external" stays false. The element carrying both Id and r:Id takes "new".
  const std::vector<Relationship> expected = {
      {"rId1", "t/styles", "styles.xml", false},
      {"rId2", "t/link", "http://x/?a=1&b=2", true},
      {"rId3", "", "media/a&b.png", false},
      {"new", "", "", false},
  };
  EXPECT_EQ(rels_ok(pkg), expected);
}

// Every malformed part gives an Xml error naming the part with its leading slash, including a part
// cut after a complete element and an empty part.
TEST(PackageRelationships, UnreadablePartIsAnError) {
  const std::string good = std::string(kRelsOpen) + R"(<Relationship Id="rId1" Target="a.xml"/>)";
  const struct {
    const char* what;
    std::string rels;
  } cases[] = {
      {"cut after an element", good},
      {"cut inside a tag", good + "<Relationship Id=\"rId2\" Targ"},
      {"mismatched end tag", good + "<Relationship Id=\"rId2\"></Other></Relationships>"},
      {"malformed attribute", good + "<Relationship Id=rId2 Target=\"b.xml\"/></Relationships>"},
      {"repeated attribute", good + "<Relationship Id=\"a\" Id=\"b\"/></Relationships>"},
      {"unknown entity in the target", good + "<Relationship Id=\"b\" Target=\"a&nbsp;b\"/></Relationships>"},
      {"empty part", ""},
      {"lone ampersand in text", good + "a & b</Relationships>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto rels = package_with_rels(c.rels).relationships("/word/_rels/document.xml.rels");
    ASSERT_FALSE(rels);
    EXPECT_EQ(rels.error().code(), OpcErrc::Xml);
    EXPECT_TRUE(rels.error().display_text().starts_with("xml error in \"/word/_rels/document.xml.rels\" at "))
        << rels.error().display_text();
  }
}

// Absent, empty, whitespace-only and declaration-only input all give a whole new part with the
// declaration, the namespaced root and the one relationship. The target escapes &, quotes and
// angle brackets but keeps the apostrophe.
TEST(AddRelationship, NewPartWhenThereIsNone) {
  const std::string expected =
      std::string(kDecl) + std::string(kRelsOpen) +
      R"(<Relationship Id="rId1" Type="http://t/x" Target="a&amp;b &quot;c&quot; &lt;d&gt; 'e'"/></Relationships>)";
  // These lengths pin the two constants the expected text is built from.
  EXPECT_EQ(kDecl.size(), 55u);
  EXPECT_EQ(kRelsOpen.size(), 84u);
  EXPECT_EQ(add_relationship(std::nullopt, "rId1", "http://t/x", R"(a&b "c" <d> 'e')"), expected);
  for (std::string_view empty : {"", "  \n", "<?xml version=\"1.0\"?>"}) {
    SCOPED_TRACE(empty);
    EXPECT_EQ(add_relationship(empty, "rId1", "http://t/x", R"(a&b "c" <d> 'e')"), expected);
  }
}

// The new element takes the root's prefix and goes before its end tag, whose spacing is kept. An
// empty-element root gets an end tag, an end tag inside a later comment is passed over, and a part
// with no end tag has the element appended.
TEST(AddRelationship, InsertsBeforeTheRootEndTag) {
  const struct {
    const char* what;
    std::string before;
    std::string after;
  } cases[] = {
      {"plain", "<Relationships><Relationship Id=\"a\"/></Relationships>\n",
       "<Relationships><Relationship Id=\"a\"/><Relationship Id=\"rId9\" Type=\"T\" Target=\"x.xml\"/></Relationships>\n"},
      {"prefixed root", "<p:Relationships xmlns:p=\"ns\"></p:Relationships >",
       "<p:Relationships xmlns:p=\"ns\"><p:Relationship Id=\"rId9\" Type=\"T\" Target=\"x.xml\"/></p:Relationships >"},
      {"empty-element root", "<Relationships xmlns=\"ns\" />",
       "<Relationships xmlns=\"ns\" ><Relationship Id=\"rId9\" Type=\"T\" Target=\"x.xml\"/></Relationships>"},
      {"end tag quoted in a comment after the root", "<Relationships></Relationships><!-- </Relationships> -->",
       "<Relationships><Relationship Id=\"rId9\" Type=\"T\" Target=\"x.xml\"/></Relationships><!-- </Relationships> -->"},
      {"byte-order mark and declaration before the root",
       "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<p:Relationships xmlns:p=\"ns\"></p:Relationships>",
       "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<p:Relationships xmlns:p=\"ns\"><p:Relationship Id=\"rId9\" Type=\"T\" Target=\"x.xml\"/></p:Relationships>"},
      {"truncated part", "<Relationships><Relationship Id=\"a\"/>",
       "<Relationships><Relationship Id=\"a\"/><Relationship Id=\"rId9\" Type=\"T\" Target=\"x.xml\"/>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(add_relationship(c.before, "rId9", "T", "x.xml"), c.after);
  }
}

// An XML reader normalises a literal tab in an attribute value to a space, so this checks that the
// written target keeps it escaped.
TEST(AddRelationship, TargetSurvivesTheRoundTrip) {
  const std::string target = "media/a&b\tc.png";
  const std::string rels = add_relationship(std::nullopt, "rId1", "t", target);
  const Package pkg = package_with_rels(rels);
  ASSERT_EQ(rels_ok(pkg).size(), 1u);
  EXPECT_EQ(rels_ok(pkg)[0].target, target);
}

// For unreadable bytes the text goes before the last occurrence of the closing tag, or at the end
// when that tag is absent. Empty bytes get a root named from the tag, so "</T>" gives "<T>I</T>".
// A readable document with another root gets the text appended.
TEST(InsertBeforeClose, Cases) {
  const struct {
    const char* what;
    std::string bytes;
    std::string closing;
    std::string expected;
  } cases[] = {
      {"unreadable: last occurrence", "<a></T>x</T>junk<", "</T>", "<a></T>xI</T>junk<"},
      {"unreadable, tag absent: appended", "<a", "</T>", "<aI"},
      {"bytes shorter than the tag", "<", "</Types>", "<I"},
      {"no element: a root is made", "", "</T>", "<T>I</T>"},
      {"other root: plain search", "<X></X>", "</T>", "<X></X>I"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(insert_before_close(c.bytes, c.closing, "I"), c.expected);
  }
}

TEST(ContentTypes, Overrides) {
  // The part name gains a leading slash and the content type is escaped; the override lands just
  // before "</Types>".
  const std::string once = add_content_type_override(kTypes, "word/numbering.xml", "num&type");
  EXPECT_EQ(once, std::string(kTypes).insert(kTypes.size() - 8,
                                             R"(<Override PartName="/word/numbering.xml" ContentType="num&amp;type"/>)"));
  // A name with or without a slash is the same part, and a second override for it, even with
  // another type, leaves the text unchanged.
  EXPECT_EQ(add_content_type_override(kTypes, "/word/numbering.xml", "num&type"), once);
  EXPECT_EQ(add_content_type_override(once, "word/numbering.xml", "other"), once);
  // Empty input gets the declaration and a new Types root.
  EXPECT_EQ(add_content_type_override("", "a.xml", "t"),
            std::string(kDecl) +
                R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Override PartName="/a.xml" ContentType="t"/></Types>)");
}

TEST(EscapeAttr, Characters) {
  EXPECT_EQ(escape_attr(""), "");
  // The apostrophe stays, since values are written in double quotes; the other four markup
  // characters become entities.
  EXPECT_EQ(escape_attr("a\"&<>'b"), "a&quot;&amp;&lt;&gt;'b");
  // Tab, line feed and carriage return become character references so readers do not normalise
  // them, and non-ASCII UTF-8 passes through.
  EXPECT_EQ(escape_attr("t\tl\nc\rả"), "t&#9;l&#10;c&#13;ả");
}

// A part added through the package save gets its override in [Content_Types].xml just before
// "</Types>". The relationship added to the text comes second when read back.
TEST(PackageSave, AdditionsRegisterTheirContentTypes) {
  const Package pkg = package_with_rels(add_relationship(std::nullopt, "rId1", "t", "styles.xml"));
  const std::string rels = add_relationship(pkg.part_bytes("word/_rels/document.xml.rels").value(), "rId2", "t/num",
                                            "numbering.xml");
  const std::vector<kivo_opc::raw::PartContent> reps = {{"word/_rels/document.xml.rels", rels}};
  const std::vector<NewPart> adds = {{"/word/numbering.xml", "<w:numbering/>", "application/num"}};
  auto saved = pkg.save_with_replacements_and_additions(reps, adds);
  ASSERT_TRUE(saved) << saved.error().display_text();
  const Package again = Package::parse(std::move(*saved)).value();
  EXPECT_EQ(again.part_bytes("word/numbering.xml").value(), "<w:numbering/>");
  EXPECT_NE(again.part_bytes("[Content_Types].xml").value().find(
                R"(<Override PartName="/word/numbering.xml" ContentType="application/num"/></Types>)"),
            std::string::npos);
  ASSERT_EQ(rels_ok(again).size(), 2u);
  EXPECT_EQ(rels_ok(again)[1].target, "numbering.xml");

  // Replacing the content types part as well names it twice.
  const std::vector<kivo_opc::raw::PartContent> both = {{"[Content_Types].xml", "x"}};
  // Additions edit [Content_Types].xml, so replacing it in the same save names it twice, and the
  // save is refused for that part.
  EXPECT_EQ(pkg.save_with_replacements_and_additions(both, adds).error(),
            OpcError(OpcError::SaveRefused{"[Content_Types].xml", "part được nêu hai lần trong một lượt lưu"}));
  // Without additions the content types part is not needed.
  const Package bare = package_of({{"a.xml", "<a/>"}});
  const std::vector<kivo_opc::raw::PartContent> rep_a = {{"a.xml", "<b/>"}};
  EXPECT_TRUE(bare.save_with_replacements_and_additions(rep_a, {}));
  // Additions need the content types part, so a package without one refuses them with
  // PartNotFound.
  EXPECT_EQ(bare.save_with_replacements_and_additions(rep_a, adds).error(),
            OpcError(OpcError::PartNotFound{"[Content_Types].xml"}));

  // Removals pass through, with and without additions.
  const std::vector<std::string_view> drop_rels = {"/word/_rels/document.xml.rels"};
  for (const std::size_t added : {0u, 1u}) {
    SCOPED_TRACE(added);
    // std::span(adds).first(added) passes no additions or the one addition, so the removal is
    // checked both ways.
    auto dropped = pkg.save_with_replacements_and_additions({}, std::span(adds).first(added), drop_rels);
    ASSERT_TRUE(dropped) << dropped.error().display_text();
    const Package after = Package::parse(std::move(*dropped)).value();
    EXPECT_FALSE(after.has_part("word/_rels/document.xml.rels"));
    EXPECT_EQ(after.has_part("word/numbering.xml"), added == 1);
  }
}

}  // namespace
