/*
 * Covers the ways an XmlTree writes itself back. serialize reproduces the source byte for byte.
 * The patched writers swap whole elements for strings from a PatchMap keyed by NodeId, and the
 * outermost patched element wins. write_children_patched also merges new children into an element
 * by a schema position function, and write_children_patched_at places items before anchor children
 * or at the end. naive_write restates the patch rule as a full walk, and a randomized test
 * compares each writer against it. The escape routines are checked for which characters each one
 * turns into references and for a lossless round trip through the parser.
 */
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kivo_base/panic.h"
#include "kivo_xmltree/tree.h"

namespace {

using kivo_xmltree::AnchoredItem;
using kivo_xmltree::Child;
using kivo_xmltree::NewChild;
using kivo_xmltree::NodeId;
using kivo_xmltree::PatchMap;
using kivo_xmltree::XmlTree;
namespace tree = kivo_xmltree::tree;
namespace writer = kivo_xmltree::writer;

XmlTree parse_ok(std::string s) {
  auto t = XmlTree::parse(std::move(s));
  EXPECT_TRUE(t.has_value()) << (t ? "" : t.error().debug_text());
  return t ? std::move(*t) : *XmlTree::parse("");
}

/// The id of the first element whose start tag has the given local name.
NodeId find(const XmlTree& t, std::string_view local) {
  // Ids are tried in document order, so the earliest element with that local name is returned.
  for (std::uint32_t i = 0; i < t.elems().size(); ++i)
    if (t.read_tag(NodeId{i})->is(local)) return NodeId{i};
  ADD_FAILURE() << "no element " << local;
  return NodeId{0};
}

// Ranks a before b before c for the merge tests; any other local name has no position.
std::optional<std::uint32_t> position_abc(std::string_view local) {
  if (local == "a") return 1;
  if (local == "b") return 2;
  if (local == "c") return 3;
  return std::nullopt;
}

TEST(Serialize, UnchangedPartIsTheSource) {
  const std::string doc =
      "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
      "<!DOCTYPE x [<!ENTITY e \"v\">]><!-- note -->\n"
      "<w:document xmlns:w=\"urn:w\">  <w:p w:a='1'>x &amp; y &nbsp; &#10;<![CDATA[<&>]]><w:r/></w:p>\t</w:document >\n"
      "<?pi tail?>";
  XmlTree t = parse_ok(doc);
  EXPECT_EQ(t.serialize(), doc);
  // An empty patch map reproduces the source too, with the doctype, references, CDATA, CR LF and
  // the space inside the end tag all unchanged.
  EXPECT_EQ(t.serialize_patched({}), doc);
  std::string node;
  t.write_node(find(t, "p"), node);
  EXPECT_EQ(node, "<w:p w:a='1'>x &amp; y &nbsp; &#10;<![CDATA[<&>]]><w:r/></w:p>");
}

TEST(Serialize, PatchesReplaceWholeElementsAtAnyDepth) {
  XmlTree t = parse_ok("<a><b><c>old</c><d/></b><e/></a>");
  PatchMap deep{{find(t, "c"), "<c>new</c>"}};
  EXPECT_EQ(t.serialize_patched(deep), "<a><b><c>new</c><d/></b><e/></a>");

  // The outer replacement wins; the inner one is never reached.
  PatchMap nested{{find(t, "b"), "<B/>"}, {find(t, "c"), "<c>never</c>"}};
  EXPECT_EQ(t.serialize_patched(nested), "<a><B/><e/></a>");

  // write_node_patched appends to out and does not clear it.
  std::string out = "prefix:";
  t.write_node_patched(find(t, "b"), out, deep);
  EXPECT_EQ(out, "prefix:<b><c>new</c><d/></b>");
}

/// The writers' rules spelled out naively: every element asks the map, descends otherwise.
void naive_write(const XmlTree& t, const Child& c, const PatchMap& patches, std::string& out) {
  if (c.is_span()) {
    out += t.bytes(c.start, c.end);
    return;
  }
  // A patch replaces the element's whole subtree, tags included, so the children of a patched
  // element are never visited.
  if (auto it = patches.find(c.node()); it != patches.end()) {
    out += it->second;
    return;
  }
  const auto& e = t.elem(c.node());
  out += t.tag_bytes(e.start);
  for (const Child& k : t.children(c.node())) naive_write(t, k, patches, out);
  if (e.end) out += t.tag_bytes(*e.end);
}

TEST(Serialize, PatchedWritersMatchTheNaiveWalk) {
  // Random nesting, random patch sets (nested ones included), with and without
  // replaced tags: the writers that skip unpatched subtrees must agree with a walk
  // that visits everything.
  std::mt19937 rng(99);
  for (int round = 0; round < 60; ++round) {
    // The leading processing instruction puts a top-level markup span first.
    std::string doc = "<?x?>";
    int depth = 0, count = 0;
    // Elements keep opening or closing until 60 exist and every open one is closed, so each round
    // parses with exactly ids 0 to 59.
    while (count < 60 || depth > 0) {
      unsigned r = rng() % 6;
      // Once 60 elements exist, only closes are emitted. Before that, r picks a close when
      // something is open, an empty element, text with a reference, a top-level comment, or, as
      // the fallback, an opening tag.
      if (count >= 60 || (r == 0 && depth > 0)) {
        doc += "</e>";
        --depth;
      } else if (r == 1) {
        doc += "<e n='" + std::to_string(count++) + "'/>";
      } else if (r == 2) {
        doc += "t&amp;";
      } else if (depth == 0 && count > 0 && r == 3) {
        doc += "<!--top-->";
      } else {
        doc += "<e n='" + std::to_string(count++) + "'>";
        ++depth;
      }
    }
    XmlTree t = parse_ok(doc);
    ASSERT_EQ(t.elems().size(), 60u);
    // Every third round replaces one start tag, so the writers and the naive walk must agree on
    // replaced tags as well.
    if (round % 3 == 2) t.set_start_tag(NodeId{static_cast<std::uint32_t>(rng() % 60)}, "<e replaced='1'>");
    PatchMap patches;
    const int patch_count = static_cast<int>(rng() % 5);
    for (int k = 0; k < patch_count; ++k)
      patches[NodeId{static_cast<std::uint32_t>(rng() % 60)}] = "[" + std::to_string(k) + "]";
    SCOPED_TRACE(doc);

    std::string expected;
    for (const Child& c : t.top()) naive_write(t, c, patches, expected);
    EXPECT_EQ(t.serialize_patched(patches), expected);

    for (std::uint32_t id = 0; id < 60; ++id) {
      std::string node_expected, node_out, kids_expected, kids_out, merged;
      naive_write(t, Child::elem(NodeId{id}), patches, node_expected);
      t.write_node_patched(NodeId{id}, node_out, patches);
      ASSERT_EQ(node_out, node_expected) << id;
      for (const Child& c : t.children(NodeId{id})) naive_write(t, c, patches, kids_expected);
      // With no items, no additions and no position function, both children writers must reduce to
      // plain patched output.
      t.write_children_patched_at(NodeId{id}, kids_out, patches, {});
      ASSERT_EQ(kids_out, kids_expected) << id;
      t.write_children_patched(NodeId{id}, merged, patches, {}, nullptr);
      ASSERT_EQ(merged, kids_expected) << id;
    }
  }
}

TEST(Serialize, WriteChildAsksTheLookupForEveryElement) {
  XmlTree t = parse_ok("<a>t<b><c/></b></a>");
  std::vector<NodeId> asked;
  auto lookup = [&](NodeId id) -> std::optional<std::string_view> {
    asked.push_back(id);
    if (id == NodeId{2}) return "<C/>";
    return std::nullopt;
  };
  std::string out;
  t.write_child(Child::elem(NodeId{0}), out, lookup);
  EXPECT_EQ(out, "<a>t<b><C/></b></a>");
  // The lookup is asked about each element it reaches in document order, including those it
  // declines, and never about text spans.
  EXPECT_EQ(asked, (std::vector<NodeId>{NodeId{0}, NodeId{1}, NodeId{2}}));
  out.clear();
  // NodeLookup::none() answers nothing, and a text child is written as its bytes alone.
  t.write_child(t.children(NodeId{0})[0], out, kivo_xmltree::NodeLookup::none());
  EXPECT_EQ(out, "t");
}

TEST(WriteChildrenPatched, MergesBySchemaPosition) {
  struct Case {
    const char* name;
    const char* doc;  // children of r
    std::vector<NewChild> added;
    const char* expected;
  };
  const Case cases[] = {
      {"between", "<r><a/><c/></r>", {{"b", "<b/>"}}, "<a/><b/><c/>"},
      {"equal key follows the existing child", "<r><b/><c/></r>", {{"b", "<b2/>"}}, "<b/><b2/><c/>"},
      {"before an extension element", "<r><a/><x:ext/><c/></r>", {{"b", "<b/>"}}, "<a/><b/><x:ext/><c/>"},
      {"equal keys keep their order", "<r><a/><c/></r>", {{"b", "<b1/>"}, {"b", "<b2/>"}}, "<a/><b1/><b2/><c/>"},
      {"sorted once", "<r><a/></r>", {{"c", "<c/>"}, {"b", "<b/>"}}, "<a/><b/><c/>"},
      {"no position goes last", "<r><a/><x:ext/></r>", {{"zzz", "<zzz/>"}}, "<a/><x:ext/><zzz/>"},
      {"before the first greater key only", "<r><c/><a/></r>", {{"b", "<b/>"}}, "<b/><c/><a/>"},
      {"whitespace stays put", "<r>\n <a/>\n <c/>\n</r>", {{"b", "<b/>"}}, "\n <a/>\n <b/><c/>\n"},
      {"empty element", "<r/>", {{"b", "<b/>"}}, "<b/>"},
      {"prefixed names", "<w:r xmlns:w=\"u\"><w:a/><w:c/></w:r>", {{"b", "<w:b/>"}}, "<w:a/><w:b/><w:c/>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    XmlTree t = parse_ok(c.doc);
    std::string out;
    // After a stable sort by position, each addition goes just before the first element child
    // whose position is greater or missing, so it never passes an unknown element. Text keeps its
    // place, equal keys go after existing children, and additions without a position go after
    // every existing child.
    t.write_children_patched(*t.root(), out, {}, c.added, position_abc);
    EXPECT_EQ(out, c.expected);
  }
}

TEST(WriteChildrenPatched, ExistingChildrenGoThroughThePatchMap) {
  XmlTree t = parse_ok("<r><a>1</a><c/></r>");
  std::string out;
  const std::vector<NewChild> added{{"b", "<b/>"}};
  // Existing children still pass through the patch map, so a's replacement is written and b is
  // merged after it.
  t.write_children_patched(*t.root(), out, PatchMap{{find(t, "a"), "<a>2</a>"}}, added, position_abc);
  EXPECT_EQ(out, "<a>2</a><b/><c/>");
  out.clear();
  // With nullptr as the position function and no additions, the children are written unchanged.
  t.write_children_patched(*t.root(), out, {}, {}, nullptr);
  EXPECT_EQ(out, "<a>1</a><c/>");
}

TEST(WriteChildrenPatchedAt, PlacesItemsByAnchor) {
  XmlTree t = parse_ok("<r>\n<a/><b/>\n</r>");
  const NodeId a = find(t, "a"), b = find(t, "b");
  struct Case {
    const char* name;
    std::vector<AnchoredItem> items;
    const char* expected;
  };
  // Items anchored on a child are written just before it, in list order. Unanchored items go after
  // the last child, trailing whitespace included.
  const Case cases[] = {
      {"no items", {}, "\n<a/><b/>\n"},
      {"two on one anchor keep list order", {{b, "1"}, {std::nullopt, "end"}, {b, "2"}}, "\n<a/>12<b/>\nend"},
      {"unanchored keep order", {{std::nullopt, "x"}, {a, "0"}, {std::nullopt, "y"}}, "\n0<a/><b/>\nxy"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string out;
    t.write_children_patched_at(*t.root(), out, {}, c.items);
    EXPECT_EQ(out, c.expected);
  }
  std::string patched;
  const std::vector<AnchoredItem> before_b{{b, "<new/>"}};
  // An anchored item is written before the child's patch, not inside it.
  t.write_children_patched_at(*t.root(), patched, PatchMap{{b, "<B/>"}}, before_b);
  EXPECT_EQ(patched, "\n<a/><new/><B/>\n");

  XmlTree empty = parse_ok("<r/>");
  std::string out;
  const std::vector<AnchoredItem> loose{{std::nullopt, "<x/>"}, {std::nullopt, "<y/>"}};
  // With no children, the unanchored items are the whole output.
  empty.write_children_patched_at(*empty.root(), out, {}, loose);
  EXPECT_EQ(out, "<x/><y/>");
}

TEST(WriteChildrenPatchedAt, MisplacedAnchorIsWrittenThenStops) {
  XmlTree t = parse_ok("<r><a><deep/></a></r>");
  const NodeId deep = find(t, "deep");
  std::string out;
  const std::vector<AnchoredItem> items{{deep, "<x/>"}};
  try {
    // An anchor that is not a direct child is never met during the walk. Its item is appended
    // after all children, then the call throws ContractViolation naming both ids, so out keeps
    // what was already written.
    t.write_children_patched_at(*t.root(), out, {}, items);
    FAIL() << "no stop";
  } catch (const kivo::ContractViolation& e) {
    EXPECT_STREQ(e.what(), "anchor NodeId(2) không phải con trực tiếp của NodeId(0) — lỗi ở người gọi");
  }
  EXPECT_EQ(out, "<a><deep/></a><x/>");
}

TEST(TagBytes, OpenCloseCopies) {
  XmlTree t = parse_ok("<a k=\"v\"><b/></a>");
  EXPECT_EQ(t.open_close_tag_bytes(NodeId{0}), (std::pair<std::string, std::string>{"<a k=\"v\">", "</a>"}));
  // An empty-element tag has no end tag, so the second string is empty.
  EXPECT_EQ(t.open_close_tag_bytes(NodeId{1}), (std::pair<std::string, std::string>{"<b/>", ""}));
}

TEST(Escape, Routines) {
  using namespace std::string_view_literals;
  struct Case {
    std::string_view in;
    std::string_view escape_attr;
    std::string_view esc_attr;
    std::string_view esc_text;
  };
  // All three escape &, < and >. escape_attr returns a new string and escapes both quote kinds,
  // TAB, LF and CR. esc_attr appends and escapes the double quote only, along with the same three
  // whitespace characters. esc_text appends, leaves quotes alone, and escapes CR but not TAB or
  // LF.
  const Case cases[] = {
      {"plain caf\xC3\xA9", "plain caf\xC3\xA9", "plain caf\xC3\xA9", "plain caf\xC3\xA9"},
      {"a&b\"c'd", "a&amp;b&quot;c&apos;d", "a&amp;b&quot;c'd", "a&amp;b\"c'd"},
      {"<x>", "&lt;x&gt;", "&lt;x&gt;", "&lt;x&gt;"},
      // TAB, LF and CR would be normalised by a reader; they are written as references.
      {"a\tb\nc\rd", "a&#9;b&#10;c&#13;d", "a&#9;b&#10;c&#13;d", "a\tb\nc&#13;d"},
      // Forbidden characters are not removed.
      {"\0\x01"sv, "\0\x01"sv, "\0\x01"sv, "\0\x01"sv},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(tree::escape_attr(c.in), c.escape_attr);
    std::string out = "=";
    writer::esc_attr(c.in, out);
    EXPECT_EQ(out, "=" + std::string(c.esc_attr));
    out = "=";
    writer::esc_text(c.in, out);
    EXPECT_EQ(out, "=" + std::string(c.esc_text));
  }
}

TEST(Escape, WhiteSpaceSurvivesARoundTrip) {
  // Written with the escapes and read back, values keep TAB, LF and CR exactly.
  const std::string value = "line1\r\nline2\tend\r";
  std::string doc = "<a v=\"";
  // v sits inside double quotes, which esc_attr escapes, and w inside single quotes, which
  // escape_attr escapes.
  writer::esc_attr(value, doc);
  doc += "\" w='" + tree::escape_attr(value) + "'>";
  writer::esc_text(value, doc);
  doc += "</a>";
  XmlTree t = parse_ok(doc);
  auto tag = t.read_tag(NodeId{0});
  EXPECT_EQ(tag->attr("v"), value);
  EXPECT_EQ(tag->attr("w"), value);
  std::string text;
  // References split text into separate spans, so each span is decoded on its own and the results
  // are joined.
  for (const Child& c : t.children(NodeId{0})) text += *tree::unescape_value(t.bytes(c.start, c.end));
  EXPECT_EQ(text, value);
}

}  // namespace
