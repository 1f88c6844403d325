/*
 * Checks how XmlTree::parse lays a document out. Elements get ids in the order their start tags
 * appear, and each element records the byte span of its start tag and of its end tag, if it has
 * one. Every other byte is held as a text or markup span, either in its parent's children list or
 * at top level. retile walks these records to rebuild the input, showing that the spans cover the
 * source with no gaps or overlaps. Other tests cover the nesting limit, error codes and offsets,
 * error texts, and the accessors, including tags replaced after parsing.
 */
#include "kivo_xmltree/tree.h"

#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "kivo_base/panic.h"

namespace {

using kivo_xmltree::Child;
using kivo_xmltree::NodeId;
using kivo_xmltree::XmlErrc;
using kivo_xmltree::XmlError;
using kivo_xmltree::XmlTree;

// UTF-8 byte-order mark, three bytes long, so every offset after it shifts by 3.
constexpr const char* bom = "\xEF\xBB\xBF";

XmlTree parse_ok(std::string s) {
  auto t = XmlTree::parse(std::move(s));
  EXPECT_TRUE(t.has_value()) << (t ? "" : t.error().debug_text());
  // On failure the test is already marked as failed, and parsing the empty string supplies a valid
  // empty tree to return instead.
  return t ? std::move(*t) : *XmlTree::parse("");
}

/// Walks the records as the tiling invariant describes, independently of the writers.
void retile(const XmlTree& t, const Child& c, std::string& out) {
  // Spans are copied verbatim. An element contributes its start tag, then its children in order,
  // then its end tag only when it has one, which an empty-element tag does not.
  if (c.is_span()) {
    out += t.bytes(c.start, c.end);
    return;
  }
  const auto& e = t.elem(c.node());
  out += t.tag_bytes(e.start);
  for (const Child& k : t.children(c.node())) retile(t, k, out);
  if (e.end) out += t.tag_bytes(*e.end);
}

std::string retile(const XmlTree& t) {
  std::string out;
  for (const Child& c : t.top()) retile(t, c, out);
  return out;
}

TEST(XmlTreeParse, EmptyInputAndLoneByteOrderMark) {
  XmlTree empty = parse_ok("");
  EXPECT_TRUE(empty.elems().empty());
  EXPECT_TRUE(empty.top().empty());
  EXPECT_FALSE(empty.root());

  XmlTree mark = parse_ok(bom);
  ASSERT_EQ(mark.top().size(), 1u);
  // The mark becomes a markup span over bytes 0 to 3 at top level, and root stays empty because no
  // element exists.
  EXPECT_EQ(mark.top()[0], Child::markup(0, 3));
  EXPECT_FALSE(mark.root());
}

TEST(XmlTreeParse, EmptyElementTag) {
  XmlTree t = parse_ok("<a/>");
  ASSERT_EQ(t.elems().size(), 1u);
  // span(0, 4) covers all of <a/>, which has no separate end tag.
  EXPECT_EQ(t.elem(NodeId{0}).start, kivo_xmltree::TagBytes::span(0, 4));
  EXPECT_FALSE(t.elem(NodeId{0}).end);
  EXPECT_TRUE(t.children(NodeId{0}).empty());
  ASSERT_EQ(t.top().size(), 1u);
  EXPECT_EQ(t.top()[0], Child::elem(NodeId{0}));
  EXPECT_EQ(t.root(), NodeId{0});

  XmlTree marked = parse_ok(std::string(bom) + "<a/>");
  ASSERT_EQ(marked.top().size(), 2u);
  EXPECT_EQ(marked.top()[0], Child::markup(0, 3));
  EXPECT_EQ(marked.top()[1], Child::elem(NodeId{0}));
  // The same tag moves to 3..7 behind the three-byte mark.
  EXPECT_EQ(marked.elem(NodeId{0}).start, kivo_xmltree::TagBytes::span(3, 7));
}

TEST(XmlTreeParse, ReferencesAreSpansOfTheirOwn) {
  XmlTree t = parse_ok("<a>x &amp; y</a>");
  auto kids = t.children(NodeId{0});
  ASSERT_EQ(kids.size(), 3u);
  // The reference splits the text into three children: "x " at 3..5, &amp; at 5..10 and " y" at
  // 10..12.
  EXPECT_EQ(kids[0], Child::text(3, 5));
  EXPECT_EQ(kids[1], Child::text(5, 10));
  EXPECT_EQ(kids[2], Child::text(10, 12));
  EXPECT_EQ(t.elem(NodeId{0}).end, kivo_xmltree::TagBytes::span(12, 16));
  EXPECT_EQ(t.inner_raw(NodeId{0}), "x &amp; y");

  // An entity XML does not predefine is kept like any other reference.
  XmlTree nbsp = parse_ok("<a>&nbsp;</a>");
  // &nbsp; takes bytes 3..9 as one text span without any check that the entity is defined.
  EXPECT_EQ(nbsp.children(NodeId{0})[0], Child::text(3, 9));
}

TEST(XmlTreeParse, IdsFollowOpeningTagsAndChildrenKeepDocumentOrder) {
  const std::string doc =
      "<?xml version=\"1.0\"?>\n<!--c--><a><b/>t<c><d/><![CDATA[x]]><?p q?></c></a>\n<e/>";
  XmlTree t = parse_ok(doc);
  ASSERT_EQ(t.elems().size(), 5u);
  std::vector<std::string> names;
  for (std::uint32_t i = 0; i < 5; ++i) names.push_back(t.read_tag(NodeId{i})->name);
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c", "d", "e"}));
  EXPECT_EQ(t.root(), NodeId{0});  // the first top-level element, not the last
  auto top = t.top();
  // Six top-level items: the declaration, a newline, the comment, a, another newline, and e.
  ASSERT_EQ(top.size(), 6u);
  EXPECT_TRUE(top[0].raw && top[2].raw);  // declaration and comment
  EXPECT_FALSE(top[1].raw);               // whitespace text
  EXPECT_EQ(top[3], Child::elem(NodeId{0}));
  EXPECT_EQ(top[5], Child::elem(NodeId{4}));
  auto a = t.children(NodeId{0});
  ASSERT_EQ(a.size(), 3u);
  EXPECT_EQ(a[0], Child::elem(NodeId{1}));
  EXPECT_EQ(a[2], Child::elem(NodeId{2}));
  auto c = t.children(NodeId{2});
  ASSERT_EQ(c.size(), 3u);
  EXPECT_FALSE(c[1].raw);  // CDATA is character data
  EXPECT_TRUE(c[2].raw);   // a processing instruction is markup
  EXPECT_EQ(retile(t), doc);
}

TEST(XmlTreeParse, NestingLimit) {
  auto nested = [](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "<a>";
    for (int i = 0; i < n; ++i) s += "</a>";
    return s;
  };
  // 768 levels parse. The 769th <a> starts at byte 768*3, since each <a> is three bytes, and is
  // refused with the limit in the error.
  EXPECT_TRUE(XmlTree::parse(nested(768)).has_value());
  auto deep = XmlTree::parse(nested(769));
  ASSERT_FALSE(deep);
  EXPECT_EQ(deep.error(), XmlError::too_deep(768 * 3, 768));
  EXPECT_EQ(deep.error().display_text(), fmt::format("element nesting too deep (768) at {}", 768 * 3));
  // An empty-element tag at level 769 is not refused.
  std::string s(bom);
  for (int i = 0; i < 768; ++i) s += "<a>";
  s += "<b/>";
  for (int i = 0; i < 768; ++i) s += "</a>";
  EXPECT_TRUE(XmlTree::parse(s).has_value());
  // Far deeper input ends in the same error, quickly.
  auto very_deep = XmlTree::parse(nested(100'000));
  ASSERT_FALSE(very_deep);
  EXPECT_EQ(very_deep.error().code, XmlErrc::TooDeep);
}

TEST(XmlTreeParse, Errors) {
  struct Case {
    std::string input;
    XmlErrc code;
    std::uint64_t at;
  };
  // Unclosed reports the offset of the outermost element left open: 0 here, and 4 after the
  // three-byte mark and a space. Bad tokens report Xml at the offset where reading failed.
  const Case cases[] = {
      {"<a><b>", XmlErrc::Unclosed, 0},
      {std::string(bom) + " <a><b></b>", XmlErrc::Unclosed, 4},
      {"<a></b>", XmlErrc::Xml, 3},
      {std::string(bom) + "<a></b>", XmlErrc::Xml, 6},
      {"</a>", XmlErrc::Xml, 0},
      {"<a>x & y</a>", XmlErrc::Xml, 5},
      {"<a b=\"1></a>", XmlErrc::Xml, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    auto t = XmlTree::parse(c.input);
    ASSERT_FALSE(t);
    EXPECT_EQ(t.error().code, c.code);
    EXPECT_EQ(t.error().at, c.at);
  }
}

TEST(XmlError, DisplayAndDebugTexts) {
  struct Case {
    XmlError error;
    const char* display;
    const char* debug;
  };
  // Display texts are what fmt prints. Debug texts name the variant and its fields in a
  // struct-like form.
  const Case cases[] = {
      {XmlError::xml(0, "part larger than 4GiB"), "xml error at 0: part larger than 4GiB",
       "Xml { at: 0, msg: \"part larger than 4GiB\" }"},
      {XmlError::unclosed(7), "unclosed element at 7", "Unclosed { at: 7 }"},
      {XmlError::unmatched_end(9), "unmatched end tag at 9", "UnmatchedEnd { at: 9 }"},
      {XmlError::too_deep(12, 768), "element nesting too deep (768) at 12", "TooDeep { at: 12, depth: 768 }"},
      {XmlError::not_wml_document("{urn:x}doc"), "root is not w:document (found {urn:x}doc)",
       "NotWmlDocument { found: \"{urn:x}doc\" }"},
      {XmlError::mce("unclosed AlternateContent at 4"), "mce error: unclosed AlternateContent at 4",
       "Mce { msg: \"unclosed AlternateContent at 4\" }"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.error.display_text(), c.display);
    EXPECT_EQ(fmt::format("{}", c.error), c.display);
    EXPECT_EQ(c.error.debug_text(), c.debug);
  }
}

TEST(XmlTreeAccess, NodeIdDebugFormAndBadIds) {
  EXPECT_EQ(fmt::format("{}", NodeId{5}), "NodeId(5)");
  EXPECT_EQ(kivo_xmltree::to_string(NodeId{5}), "NodeId(5)");
  XmlTree t = parse_ok("<a/>");
  EXPECT_FALSE(t.read_tag(NodeId{1}));  // read_tag answers nothing
  // elem and children treat an out-of-range id as a caller error and throw, unlike read_tag.
  EXPECT_THROW((void)t.elem(NodeId{1}), kivo::ContractViolation);
  EXPECT_THROW((void)t.children(NodeId{1}), kivo::ContractViolation);
}

TEST(XmlTreeAccess, InnerRawAndReplacementTags) {
  XmlTree t = parse_ok("<a x=\"1\"><b/>text</a>");
  EXPECT_EQ(t.inner_raw(NodeId{0}), "<b/>text");
  EXPECT_EQ(t.inner_raw(NodeId{1}), "");
  EXPECT_EQ(t.start_tag_bytes(NodeId{0}), "<a x=\"1\">");

  t.set_start_tag(NodeId{0}, "<a y=\"2\">");
  // After the start tag is replaced, inner_raw gives nothing, while read_tag, start_tag_bytes and
  // serialize all use the new bytes followed by the original children.
  EXPECT_EQ(t.inner_raw(NodeId{0}), std::nullopt);
  EXPECT_EQ(t.read_tag(NodeId{0})->attr("y"), "2");
  EXPECT_EQ(t.start_tag_bytes(NodeId{0}), "<a y=\"2\">");
  EXPECT_EQ(t.serialize(), "<a y=\"2\"><b/>text</a>");

  XmlTree u = parse_ok("<a>x</a>");
  u.set_end_tag(NodeId{0}, "</a >");
  // Replacing the end tag has the same effect on inner_raw.
  EXPECT_EQ(u.inner_raw(NodeId{0}), std::nullopt);
  EXPECT_EQ(u.open_close_tag_bytes(NodeId{0}), (std::pair<std::string, std::string>{"<a>", "</a >"}));
  EXPECT_EQ(u.serialize(), "<a>x</a >");

  // A copy of the tree owns its own replacement bytes.
  XmlTree copy = t;
  copy.set_start_tag(NodeId{0}, "<a>");
  EXPECT_EQ(t.start_tag_bytes(NodeId{0}), "<a y=\"2\">");
  EXPECT_EQ(copy.serialize(), "<a><b/>text</a>");
}

}  // namespace
