/*
 * Tests the namespace helpers: tag_ns_decls pulls a tag's xmlns declarations, NsEnv keeps a stack
 * of scopes, sort_attrs splits declarations from ordinary attributes and resolves prefixes against
 * the stack, and element_qname resolves element names. The order these tests check is to push the
 * tag's own scope, then resolve its attributes and name, then pop. SortedAttrs::take consumes
 * typed attributes so that only unknown ones stay in rest. A small builder walks a parsed
 * paragraph and turns w:r children into Node<Run> values, recording every other element child as
 * kept with its position among all children.
 */
#include "kivo_xmltree/node.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kivo_xmltree::NodeId;
using kivo_xmltree::ParsedTag;
using kivo_xmltree::XmlTree;
using kivo_xmltree::node::Attr;
using kivo_xmltree::node::kXmlNamespace;
using kivo_xmltree::node::NsDecl;
using kivo_xmltree::node::NsEnv;
using kivo_xmltree::node::QName;
using kivo_xmltree::node::SortedAttrs;

// Namespace URIs bound to w and w14 in the cases below; only their distinctness matters.
constexpr std::string_view kW = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr std::string_view kW14 = "http://schemas.microsoft.com/office/word/2010/wordml";

// Builds a ParsedTag straight from a name and raw attribute pairs, with values as they would
// appear in source and not yet entity-decoded, so no parse is needed.
ParsedTag tag(std::string name, std::vector<kivo_xmltree::TagAttr> attrs) { return ParsedTag{std::move(name), std::move(attrs)}; }

// Opens a tag the way builders do: its own scope first, then its attributes.
SortedAttrs open(NsEnv& env, const ParsedTag& t) {
  // The tag's own declarations must be in scope before its attributes resolve, since a tag may use
  // a prefix it declares itself; the scope stays pushed, so the caller pops it.
  env.push(kivo_xmltree::node::tag_ns_decls(t));
  return kivo_xmltree::node::sort_attrs(t, env);
}

// Mixes a default declaration, a prefixed one, prefixed and plain attributes, and xmlnsfoo, which
// only begins with the text xmlns.
TEST(NodeSortAttrs, DeclarationsAndAttributesAreSeparatedAndResolved) {
  const ParsedTag t = tag("w:p", {{"xmlns", "urn:default"},
                                  {"xmlns:w", std::string(kW)},
                                  {"w:val", "1"},
                                  {"val", "2"},
                                  {"xmlnsfoo", "3"}});
  NsEnv env;
  const SortedAttrs attrs = open(env, t);
  // Declarations keep source order; the default namespace appears as the empty prefix.
  EXPECT_EQ(attrs.xmlns_decls, (std::vector<NsDecl>{{"", "urn:default"}, {"w", std::string(kW)}}));
  // The default namespace never applies to attributes; xmlnsfoo is no declaration.
  EXPECT_EQ(attrs.rest, (std::vector<Attr>{{{std::string(kW), "val", "w"}, "1"},
                                           {{"", "val", ""}, "2"},
                                           {{"", "xmlnsfoo", ""}, "3"}}));
}

// Each case has exactly one ordinary attribute, whose resolved QName (uri, local, prefix) is
// compared.
TEST(NodeSortAttrs, ResolutionCases) {
  struct Case {
    const char* name;
    // Pushed outermost first; an empty vector stands for an enclosing element that declares
    // nothing.
    std::vector<std::vector<NsDecl>> outer;  // scopes already open
    ParsedTag tag;
    QName expected;  // of the tag's one ordinary attribute
  };
  // An unbound prefix gives an empty URI but keeps the prefix; a leading colon gives an empty
  // prefix and still no URI, because the default namespace never reaches attributes; invalid bytes
  // become the replacement character in both prefix and local name.
  const Case cases[] = {
      {"prefix declared in an outer element", {{{"w14", std::string(kW14)}}, {}},
       tag("w:p", {{"w14:paraId", "1"}}), {std::string(kW14), "paraId", "w14"}},
      {"inner declaration shadows outer", {{{"p", "urn:outer"}}},
       tag("a", {{"xmlns:p", "urn:inner"}, {"p:x", "1"}}), {"urn:inner", "x", "p"}},
      {"later declaration in one tag wins", {},
       tag("a", {{"xmlns:p", "urn:first"}, {"xmlns:p", "urn:second"}, {"p:x", "1"}}), {"urn:second", "x", "p"}},
      {"undeclared prefix keeps its prefix", {}, tag("a", {{"q:x", "1"}}), {"", "x", "q"}},
      {"xml is bound without declaration", {}, tag("a", {{"xml:space", "1"}}), {std::string(kXmlNamespace), "space", "xml"}},
      {"declared xml wins over the built-in binding", {{{"xml", "urn:odd"}}}, tag("a", {{"xml:space", "1"}}),
       {"urn:odd", "space", "xml"}},
      {"second colon stays in the local name", {{{"a", "urn:a"}}}, tag("e", {{"a:b:c", "1"}}), {"urn:a", "b:c", "a"}},
      {"leading colon gives no prefix", {{{"", "urn:default"}}}, tag("e", {{":x", "1"}}), {"", "x", ""}},
      {"invalid UTF-8 is replaced", {}, tag("e", {{"p\xFF:x\xC3", "1"}}), {"", "x\xEF\xBF\xBD", "p\xEF\xBF\xBD"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NsEnv env;
    // Later pushes are inner scopes, so the last vector shadows earlier ones.
    for (const auto& scope : c.outer) env.push(scope);
    const SortedAttrs attrs = open(env, c.tag);
    // ASSERT stops the case before rest[0] is read on a wrong size.
    ASSERT_EQ(attrs.rest.size(), 1u);
    EXPECT_EQ(attrs.rest[0].name, c.expected);
  }
}

// Duplicates are not merged here; resolution picks the later one, as the case above shows.
TEST(NodeSortAttrs, TwoDeclarationsOfOnePrefixStayInOrder) {
  const ParsedTag t = tag("a", {{"xmlns:p", "urn:1"}, {"xmlns:p", "urn:2"}});
  EXPECT_EQ(kivo_xmltree::node::tag_ns_decls(t), (std::vector<NsDecl>{{"p", "urn:1"}, {"p", "urn:2"}}));
}

// Declaration URIs and attribute values are both entity-decoded: &amp; becomes & and &#x41;
// becomes A.
TEST(NodeSortAttrs, ValuesDecodeOrStayRaw) {
  const ParsedTag t = tag("a", {{"xmlns:p", "urn:a&amp;b"},
                                {"x", "a&amp;b&#x41;"},
                                {"y", "&nbsp;raw"},   // undefined entity: kept raw, not dropped
                                {"z", "bad\xFF"}});  // not UTF-8: replaced
  NsEnv env;
  const SortedAttrs attrs = open(env, t);
  EXPECT_EQ(attrs.xmlns_decls, (std::vector<NsDecl>{{"p", "urn:a&b"}}));
  ASSERT_EQ(attrs.rest.size(), 3u);
  EXPECT_EQ(attrs.rest[0].value, "a&bA");
  EXPECT_EQ(attrs.rest[1].value, "&nbsp;raw");
  EXPECT_EQ(attrs.rest[2].value, "bad\xEF\xBF\xBD");
}

// Two prefixes bound to one URI, plus w14, which this tag leaves unbound.
TEST(NodeSortedAttrs, TakeMatchesUriAndLocalNameOnly) {
  const ParsedTag t = tag("w:p", {{"xmlns:w", std::string(kW)},
                                  {"xmlns:v", std::string(kW)},
                                  {"w:val", "first"},
                                  {"w14:val", "other-ns"},
                                  {"v:val", "second"}});
  NsEnv env;
  SortedAttrs attrs = open(env, t);
  // take matches on URI and local name regardless of prefix and removes the first match, so
  // repeated calls walk the matches in source order.
  EXPECT_EQ(attrs.take(kW, "val"), "first");
  EXPECT_EQ(attrs.take(kW, "val"), "second");  // another prefix for the same URI
  EXPECT_EQ(attrs.take(kW, "val"), std::nullopt);
  EXPECT_EQ(attrs.take(kW14, "val"), std::nullopt);  // w14 is unbound here: its URI is empty
  // The unbound w14:val has an empty URI, so it is found under "".
  EXPECT_EQ(attrs.take("", "val"), "other-ns");
  // Every attribute was consumed, so nothing remains for the node's kept attributes.
  EXPECT_TRUE(attrs.rest.empty());
}

// Popping an empty stack is a no-op; xml resolves with no scope; an empty scope still takes one
// pop.
TEST(NodeNsEnv, ScopesPushPopAndResolve) {
  NsEnv env;
  env.pop();  // nothing to pop: no effect
  EXPECT_TRUE(env.scopes.empty());
  EXPECT_EQ(env.resolve(""), std::nullopt);
  EXPECT_EQ(env.resolve("xml"), kXmlNamespace);
  env.push({{"", "urn:d"}, {"w", "urn:w1"}});
  env.push({});
  env.push({{"w", "urn:w2"}});
  EXPECT_EQ(env.resolve("w"), "urn:w2");
  EXPECT_EQ(env.resolve(""), "urn:d");
  EXPECT_EQ(env.resolve("x"), std::nullopt);
  env.pop();
  EXPECT_EQ(env.resolve("w"), "urn:w1");
  env.pop();
  env.pop();
  EXPECT_EQ(env.resolve("w"), std::nullopt);
}

// Unlike attributes, unprefixed element names take the default namespace; unbound prefixes give an
// empty URI, and a second colon stays in the local name.
TEST(NodeElementName, ResolvesThroughTheDefaultNamespace) {
  NsEnv env;
  env.push({{"", "urn:d"}, {"w", std::string(kW)}});
  EXPECT_EQ(kivo_xmltree::node::element_qname("w:p", env), (QName{std::string(kW), "p", "w"}));
  EXPECT_EQ(kivo_xmltree::node::element_qname("p", env), (QName{"urn:d", "p", ""}));
  EXPECT_EQ(kivo_xmltree::node::element_qname("q:p", env), (QName{"", "p", "q"}));
  EXPECT_EQ(kivo_xmltree::node::element_qname("w:a:b", env), (QName{std::string(kW), "a:b", "w"}));
  NsEnv empty;
  EXPECT_EQ(kivo_xmltree::node::element_qname("p", empty), (QName{"", "p", ""}));
}

// A miniature builder over a parsed tree, following the documented order: it
// types w:r children of a paragraph and keeps every other element child.
struct Run {
  std::optional<std::string> rsid;
  friend bool operator==(const Run&, const Run&) = default;
};
struct Paragraph {
  std::vector<std::pair<kivo_xmltree::SourcePos, kivo_xmltree::Node<Run>>> runs;
  friend bool operator==(const Paragraph&, const Paragraph&) = default;
};

// Returns nothing when the tag cannot be read (before any push) or when it is not a w:r in
// namespace kW. Otherwise the scope pushed by open is always popped before returning, so the
// environment stays balanced for the caller's siblings.
std::optional<kivo_xmltree::Node<Run>> build_run(const XmlTree& tree, NodeId id, NsEnv& env) {
  const auto t = tree.read_tag(id);
  if (!t) return std::nullopt;
  SortedAttrs attrs = open(env, *t);
  const QName name = kivo_xmltree::node::element_qname(t->name, env);
  std::optional<kivo_xmltree::Node<Run>> node;
  if (name.uri == kW && name.local == "r") {
    // Elements of a braced list are evaluated left to right, so take removes rsidR from attrs.rest
    // before rest is moved into the node.
    node = kivo_xmltree::Node<Run>{Run{attrs.take(kW, "rsidR")}, id, std::move(attrs.rest),
                                   std::move(attrs.xmlns_decls), {}};
  }
  env.pop();
  return node;
}

TEST(NodeBuild, ItemsAndKeptChildrenKeepTheirSourcePositions) {
  const std::string part = std::string("<w:p xmlns:w=\"") + std::string(kW) +
                           "\" xmlns:x=\"urn:x\">\n <w:pPr/>\n <w:r w:rsidR=\"00A1\" x:keep=\"1\"/>\n"
                           " <x:unknown/>\n <w:r xmlns:m=\"urn:m\"/>\n</w:p>";
  auto tree = XmlTree::parse(part);
  ASSERT_TRUE(tree.has_value()) << tree.error().display_text();
  NsEnv env;
  const NodeId p = *tree->root();
  // The root's declarations must be in scope so children resolve w and x.
  env.push(kivo_xmltree::node::tag_ns_decls(*tree->read_tag(p)));
  kivo_xmltree::Node<Paragraph> para{{}, p, {}, {}, {}};
  kivo_xmltree::SourcePos pos = 0;
  for (const kivo_xmltree::Child& child : tree->children(p)) {
    // Counts every child, text spans included, so a position is the index among all children;
    // post-increment gives 0 to the first child.
    const kivo_xmltree::SourcePos here = pos++;
    // Text spans are skipped but have already used up a position.
    if (!child.is_elem()) continue;
    if (auto run = build_run(*tree, child.node(), env)) {
      para.value.runs.emplace_back(here, std::move(*run));
    } else {
      // Any element that does not become a run is kept by position and id.
      para.kept.emplace_back(here, child.node());
    }
  }
  env.pop();
  EXPECT_TRUE(env.scopes.empty());

  // Children: text 0, pPr 1, text 2, r 3, text 4, unknown 5, text 6, r 7, text 8.
  ASSERT_EQ(para.value.runs.size(), 2u);
  EXPECT_EQ(para.value.runs[0].first, 3u);
  EXPECT_EQ(para.value.runs[1].first, 7u);
  // Ids follow opening tags in document order: p is 0, pPr 1, the first r 2, unknown 3.
  EXPECT_EQ(para.kept, (std::vector<kivo_xmltree::node::KeptChild>{{1u, NodeId{1}}, {5u, NodeId{3}}}));
  const auto& first = para.value.runs[0].second;
  EXPECT_EQ(first.value.rsid, "00A1");
  // rsidR was taken into Run, leaving only x:keep.
  EXPECT_EQ(first.attrs, (std::vector<Attr>{{{"urn:x", "keep", "x"}, "1"}}));
  EXPECT_EQ(para.value.runs[1].second.xmlns_decls, (std::vector<NsDecl>{{"m", "urn:m"}}));

  // Nodes are plain values: a copy is deep and independent.
  auto copy = para;
  // Clearing the copy must not touch the original's attributes.
  copy.value.runs[0].second.attrs.clear();
  EXPECT_NE(copy, para);
  EXPECT_EQ(para.value.runs[0].second.attrs.size(), 1u);
}

}  // namespace
