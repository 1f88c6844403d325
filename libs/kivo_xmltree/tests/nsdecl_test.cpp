/*
 * Tests helpers that inspect or edit raw tag text and declarations. extend_mc_ignorable rewrites
 * an Ignorable attribute's prefix list, and insert_namespace_decls splices escaped declarations
 * into a tag string. xmlns_binding and prefix_declared look up one prefix among a tag's
 * attributes, and prefix_bound_to_other_uri asks the same of a tree node. prefix_used_in is a
 * plain text search for a prefix followed by a colon.
 */
#include "kivo_xmltree/nsdecl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kivo_xmltree::NodeId;
using kivo_xmltree::XmlTree;
using kivo_xmltree::nsdecl::Binding;
using kivo_xmltree::nsdecl::BindingKind;

// Bound to mc in the shared head.
constexpr std::string_view kMc = "http://schemas.openxmlformats.org/markup-compatibility/2006";

// In the cases, whitespace is rewritten to single spaces only when a prefix is actually added.
// Values in apostrophes, unterminated or not UTF-8 come back unchanged, and the Ignorable
// attribute is matched under any prefix.
TEST(NsDeclIgnorable, ExtendCases) {
  struct Case {
    const char* name;
    std::string tag;
    std::vector<std::string> add;
    std::string expected;
  };
  // Ends with a space so each case can append its own attributes and closing bracket.
  const std::string head = "<w:document xmlns:mc=\"" + std::string(kMc) + "\" ";
  const Case cases[] = {
      {"appends a new prefix", head + "mc:Ignorable=\"w14 wp14\">", {"w15"}, head + "mc:Ignorable=\"w14 wp14 w15\">"},
      {"present prefix: unchanged", head + "mc:Ignorable=\"w14  wp14\">", {"w14"}, head + "mc:Ignorable=\"w14  wp14\">"},
      {"spacing is normalised when adding", head + "mc:Ignorable=\" w14  wp14\t\">", {"w15"},
       head + "mc:Ignorable=\"w14 wp14 w15\">"},
      {"empty value", head + "mc:Ignorable=\"\">", {"w15"}, head + "mc:Ignorable=\"w15\">"},
      {"a prefix given twice is added once", head + "mc:Ignorable=\"w14\">", {"w15", "w15", "w14"},
       head + "mc:Ignorable=\"w14 w15\">"},
      {"no Ignorable attribute", head + "xmlns:w=\"u\">", {"w15"}, head + "xmlns:w=\"u\">"},
      {"value in apostrophes", head + "mc:Ignorable='w14'>", {"w15"}, head + "mc:Ignorable='w14'>"},
      {"pattern inside a quoted value is skipped",
       "<r a=\"x Ignorable=&quot;\" b='Ignorable=\"' mc:Ignorable=\"w14\">", {"w15"},
       "<r a=\"x Ignorable=&quot;\" b='Ignorable=\"' mc:Ignorable=\"w14 w15\">"},
      {"any prefix before Ignorable", "<r m:Ignorable=\"a\"/>", {"b"}, "<r m:Ignorable=\"a b\"/>"},
      {"unterminated value: unchanged", "<r mc:Ignorable=\"a", {"b"}, "<r mc:Ignorable=\"a"},
      {"value not UTF-8: unchanged", "<r mc:Ignorable=\"a\xFF\">", {"b"}, "<r mc:Ignorable=\"a\xFF\">"},
      {"Unicode white space separates", "<r mc:Ignorable=\"a\xE3\x80\x80" "b\">", {"c"},
       "<r mc:Ignorable=\"a b c\">"},
      {"nothing to add", "<r mc:Ignorable=\"a  b\">", {}, "<r mc:Ignorable=\"a  b\">"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(kivo_xmltree::nsdecl::extend_mc_ignorable(c.tag, c.add), c.expected);
  }
}

// In these cases the declarations land after the element name and before existing attributes;
// offsets past the end, up to the largest size_t, append them at the very end; an empty list
// returns the tag unchanged.
TEST(NsDeclInsert, DeclarationsGoRightAfterTheName) {
  const std::string tag = "<w:document xmlns:w=\"u\">";
  EXPECT_EQ(kivo_xmltree::nsdecl::insert_namespace_decls(tag, 10, {{"w14", "urn:w14"}, {"wp", "urn:wp"}}),
            "<w:document xmlns:w14=\"urn:w14\" xmlns:wp=\"urn:wp\" xmlns:w=\"u\">");
  EXPECT_EQ(kivo_xmltree::nsdecl::insert_namespace_decls(tag, 10, {}), tag);
  EXPECT_EQ(kivo_xmltree::nsdecl::insert_namespace_decls("<a>", 99, {{"p", "u"}}), "<a> xmlns:p=\"u\"");
  EXPECT_EQ(kivo_xmltree::nsdecl::insert_namespace_decls("<a>", static_cast<std::size_t>(-1), {{"p", "u"}}),
            "<a> xmlns:p=\"u\"");
  // A quotation mark in a URI cannot end the value early.
  EXPECT_EQ(kivo_xmltree::nsdecl::insert_namespace_decls("<a/>", 1, {{"p", "u\"v&"}}),
            "<a xmlns:p=\"u&quot;v&amp;\"/>");
}

// w is declared twice; the first declaration wins and its value is decoded. An undecodable value
// gives Undecodable with an empty URI, and an absent prefix gives a default Binding. The plain
// xmlns attribute is not matched by the empty prefix.
TEST(NsDeclBinding, LooksForTheExactDeclaration) {
  const std::vector<kivo_xmltree::TagAttr> attrs = {
      {"xmlns", "urn:default"}, {"w:x", "1"}, {"xmlns:w", "urn:a&amp;b"}, {"xmlns:w", "urn:second"},
      {"xmlns:bad", "&nbsp;"}};
  EXPECT_EQ(kivo_xmltree::nsdecl::xmlns_binding(attrs, "w"), (Binding{BindingKind::Declared, "urn:a&b"}));
  EXPECT_EQ(kivo_xmltree::nsdecl::xmlns_binding(attrs, "bad"), (Binding{BindingKind::Undecodable, ""}));
  EXPECT_EQ(kivo_xmltree::nsdecl::xmlns_binding(attrs, "q"), Binding{});
  EXPECT_EQ(kivo_xmltree::nsdecl::xmlns_binding(attrs, ""), Binding{});  // the default namespace is never found
  const kivo_xmltree::ParsedTag tag{"r", attrs};
  // An undecodable declaration still counts as declared; w:x is an ordinary attribute, not a
  // declaration of x.
  EXPECT_TRUE(kivo_xmltree::nsdecl::prefix_declared(tag, "bad"));
  EXPECT_TRUE(kivo_xmltree::nsdecl::prefix_declared(tag, "w"));
  EXPECT_FALSE(kivo_xmltree::nsdecl::prefix_declared(tag, "x"));
}

TEST(NsDeclBinding, PrefixBoundToOtherUri) {
  auto tree = XmlTree::parse("<r xmlns:w14=\"urn:w14\" xmlns:bad=\"&nbsp;\"><c/></r>");
  ASSERT_TRUE(tree.has_value()) << tree.error().display_text();
  const NodeId root = *tree->root();
  // Undeclared or the same URI gives false; a different or undecodable binding gives true.
  EXPECT_FALSE(kivo_xmltree::nsdecl::prefix_bound_to_other_uri(*tree, root, "w15", "urn:w15"));
  EXPECT_FALSE(kivo_xmltree::nsdecl::prefix_bound_to_other_uri(*tree, root, "w14", "urn:w14"));
  EXPECT_TRUE(kivo_xmltree::nsdecl::prefix_bound_to_other_uri(*tree, root, "w14", "urn:other"));
  EXPECT_TRUE(kivo_xmltree::nsdecl::prefix_bound_to_other_uri(*tree, root, "bad", "urn:x"));
  // The child c, id 1, gets false although its parent binds w14 elsewhere, so in this case only
  // the node's own tag is examined.
  EXPECT_FALSE(kivo_xmltree::nsdecl::prefix_bound_to_other_uri(*tree, NodeId{1}, "w14", "urn:other"));
}

// The prefix counts anywhere it is followed by a colon, even in text or attribute values; a bare
// attribute name with no colon does not.
TEST(NsDeclUse, PrefixFollowedByColonAnywhere) {
  EXPECT_TRUE(kivo_xmltree::nsdecl::prefix_used_in("<w:p><w14:x/></w:p>", "w14"));
  EXPECT_TRUE(kivo_xmltree::nsdecl::prefix_used_in("<w:t>see w14: here</w:t>", "w14"));
  EXPECT_TRUE(kivo_xmltree::nsdecl::prefix_used_in("<a b=\"w14:x\"/>", "w14"));
  EXPECT_FALSE(kivo_xmltree::nsdecl::prefix_used_in("<w:p w14=\"1\"/>", "w14"));
  EXPECT_FALSE(kivo_xmltree::nsdecl::prefix_used_in("", "w14"));
}

}  // namespace
