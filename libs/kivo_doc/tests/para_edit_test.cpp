// The paragraph content primitives: editing text, typing, deleting, cutting,
// splitting and merging.
#include <functional>

#include "doc_fixture.h"
#include "kivo_doc/edit_ops.h"
#include "kivo_text/utf8.h"

namespace kivo_doc::testing {
namespace {

using namespace para_edit;

// Run properties that make a run bold. Cases that splice this into their XML expect dump to print
// those runs as rb(...), where plain runs print as r(...).
constexpr std::string_view kBold = "<w:rPr><w:b/></w:rPr>";

/// The first paragraph of a body, as a copy, with the tree it came from.
struct OnePara {
  // doc must stay declared before para because para's initializer reads doc.slots(). Members are
  // built in declaration order, so swapping the two would read an unbuilt doc.
  EditDoc doc;
  Node<m::Paragraph> para;

  explicit OnePara(std::string_view p_xml) : doc(open_body(p_xml)), para(doc.slots().at(0).paras.at(0)) {}
};

// Each case pairs paragraph XML with its editing text. A tab becomes "\t", and each page break,
// break, carriage return and continuation separator becomes "\n". Footnote references and
// bookmarks add nothing, and hyperlink text is read through.
TEST(ParaEdit, EditingTextAndLength) {
  struct Case {
    std::string_view xml;
    std::string_view text;
  };
  const Case cases[] = {
      {R"(<w:p><w:r><w:t>ab</w:t><w:tab/><w:footnoteReference w:id="1"/></w:r><w:r><w:t>cd</w:t></w:r></w:p>)",
       "ab\tcd"},
      {R"(<w:p><w:r><w:br w:type="page"/><w:br/><w:cr/><w:continuationSeparator/></w:r></w:p>)", "\n\n\n\n"},
      {R"(<w:p><w:hyperlink w:anchor="x"><w:r><w:t>h&#xE9;</w:t></w:r></w:hyperlink><w:bookmarkStart w:id="0" w:name="b"/></w:p>)",
       "h\xC3\xA9"},
      {R"(<w:p/>)", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.xml));
    OnePara p(c.xml);
    std::string text;
    edit_text::walk(p.para.value.items, text);
    EXPECT_EQ(text, c.text);
    // Length counts Unicode scalars, not bytes. The third case's text is three bytes long but has
    // length 2.
    EXPECT_EQ(para_len_of(p.para.value.items), kivo_text::utf8::scalar_count(c.text));
    std::uint32_t sum = 0;
    // Per-item lengths must add up to the whole paragraph length. So an item such as the
    // paragraph-level bookmark in the third case contributes 0.
    for (const auto& [pos, item] : p.para.value.items) sum += para_item_len(item);
    EXPECT_EQ(sum, para_len_of(p.para.value.items));
  }
}

// Each tab becomes its own Tab item, and only the other characters form Text. With two leading
// tabs the text starts at offset 2, because each tab takes one offset. An empty string yields no
// items.
TEST(ParaEdit, TextItemsCutAtTabs) {
  EXPECT_EQ(text_items("").size(), 0u);
  const auto items = text_items("\t\tab");
  ASSERT_EQ(items.size(), 3u);
  EXPECT_TRUE(std::holds_alternative<m::run_item::Tab>(items[0].second));
  EXPECT_TRUE(std::holds_alternative<m::run_item::Tab>(items[1].second));
  const auto& t = std::get<m::run_item::Text>(items[2].second);
  EXPECT_EQ(t.text, "ab");
  EXPECT_TRUE(t.preserve);
  EXPECT_EQ(items[2].first, 2u);
}

/// One edit of one paragraph and the content it must leave.
struct EditCase {
  std::string_view name;
  std::string xml;
  // The edit receives the document as well as the paragraph, so a case can look up inherited run
  // properties in its tree before mutating the paragraph copy.
  std::function<void(const EditDoc&, Node<m::Paragraph>&)> edit;
  // Expected dump: r is a run, rb a bold run and h a hyperlink, while <tab> and <fn> are a tab and
  // a footnote reference.
  std::string_view after;
};

// Offsets count editing characters. In "ab<tab>cd", offset 3 falls after the tab, so the bold run
// is cut there and "x" gets its own bold run between the halves. Deleting [1,3) from "abcde"
// removes "bc". From "ab<fn>cd" it removes "b" and "c" but keeps the zero-width footnote
// reference.
TEST(ParaEdit, TypingDeletingSplittingMerging) {
  const EditCase cases[] = {
      {"typing at a run boundary joins the left run", "<w:p><w:r><w:t>ab</w:t></w:r><w:r><w:t>cd</w:t></w:r></w:p>",
       [](const EditDoc& d, auto& p) { insert_into_para(p, 2, "x", inherit_rpr(d.tree(), p, 2)); }, "r(abx)r(cd)"},
      {"typing after a tab cuts the run and puts a fresh run with its properties",
       "<w:p><w:r>" + std::string(kBold) + "<w:t>ab</w:t><w:tab/><w:t>cd</w:t></w:r></w:p>",
       [](const EditDoc& d, auto& p) { insert_into_para(p, 3, "x", inherit_rpr(d.tree(), p, 3)); },
       "rb(ab<tab>)rb(x)rb(cd)"},
      {"typed tab makes one fresh run", "<w:p><w:r><w:t>ab</w:t></w:r></w:p>",
       [](const EditDoc&, auto& p) { insert_into_para(p, 1, "a\tb", std::nullopt); }, "r(a)r(a<tab>b)r(b)"},
      {"typing into an empty paragraph from the file takes the mark's properties",
       "<w:p><w:pPr><w:rPr><w:b/></w:rPr></w:pPr></w:p>",
       [](const EditDoc& d, auto& p) { insert_into_para(p, 0, "x", inherit_rpr(d.tree(), p, 0)); }, "rb(x)"},
      {"typing at offset 0 of a paragraph starting with a footnote reference",
       R"(<w:p><w:r><w:footnoteReference w:id="1"/><w:t>a</w:t></w:r></w:p>)",
       [](const EditDoc&, auto& p) { insert_into_para(p, 0, "x", std::nullopt); }, "r(<fn>)r(x)r(a)"},
      {"deleting inside one run leaves two runs", "<w:p><w:r>" + std::string(kBold) + "<w:t>abcde</w:t></w:r></w:p>",
       [](const EditDoc&, auto& p) { delete_in_para(p, 1, 3); }, "rb(a)rb(de)"},
      {"deleting keeps zero-width items",
       R"(<w:p><w:r><w:t>ab</w:t><w:footnoteReference w:id="1"/><w:t>cd</w:t></w:r></w:p>)",
       [](const EditDoc&, auto& p) { delete_in_para(p, 1, 3); }, "r(a)r(<fn>)r(d)"},
      {"deleting a hyperlink's whole text removes it",
       R"(<w:p><w:r><w:t>a</w:t></w:r><w:hyperlink w:anchor="x"><w:r><w:t>bc</w:t></w:r></w:hyperlink></w:p>)",
       [](const EditDoc&, auto& p) { delete_in_para(p, 1, 3); }, "r(a)"},
      {"a hyperlink holding a footnote reference stays with only that",
       R"(<w:p><w:hyperlink><w:r><w:t>bc</w:t><w:footnoteReference w:id="2"/></w:r></w:hyperlink></w:p>)",
       [](const EditDoc&, auto& p) { delete_in_para(p, 0, 2); }, "h(r(<fn>))"},
      {"an empty delete range still cuts the run", "<w:p><w:r><w:t>abcd</w:t></w:r></w:p>",
       [](const EditDoc&, auto& p) { delete_in_para(p, 2, 2); }, "r(ab)r(cd)"},
  };
  // Each case opens its own document, so one case's edit cannot leak into the next.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    OnePara p(c.xml);
    c.edit(p.doc, p.para);
    EXPECT_EQ(dump(p.para.value.items), c.after);
  }
}

// Inserting "x" into "ab" at offset 1 lands inside the single text item, giving "axb" with
// preserve off. A later space at offset 1 gives "a xb" and turns preserve on.
TEST(ParaEdit, TypingSetsPreserveOnlyForSpaces) {
  OnePara p("<w:p><w:r><w:t>ab</w:t></w:r></w:p>");
  insert_into_para(p.para, 1, "x", std::nullopt);
  // Re-reads the first text of the first run after each edit. This relies on both insertions
  // staying inside that one item.
  auto text = [&] {
    return std::get<m::run_item::Text>(std::get<m::Node<m::Run>>(p.para.value.items[0].second).value.items[0].second);
  };
  EXPECT_FALSE(text().preserve);
  insert_into_para(p.para, 1, " ", std::nullopt);
  EXPECT_EQ(text().text, "a xb");
  EXPECT_TRUE(text().preserve);
}

// The bold run covers offsets 0 to 2 and the italic run 2 to 4. Offset 2 sits on the boundary and
// takes bold from the run before it. Offset 0 has nothing before it and also yields the first
// run's bold.
TEST(ParaEdit, InheritRprTakesTheRunBeforeTheOffset) {
  OnePara p("<w:p><w:r><w:rPr><w:b/></w:rPr><w:t>ab</w:t></w:r><w:r><w:rPr><w:i/></w:rPr><w:t>cd</w:t></w:r></w:p>");
  for (std::uint32_t off = 0; off <= 4; ++off) {
    SCOPED_TRACE(off);
    const auto r = inherit_rpr(p.doc.tree(), p.para, off);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->value.b.has_value(), off <= 2);
    EXPECT_EQ(r->value.i.has_value(), off > 2);
  }
}

// Each case gives the items before and after the offset. A zero-width run at the offset goes
// right. At offset 0 a bold run leaves an empty bold run on the left, but a plain run leaves the
// left empty. An offset past the end, such as 9 in "ab", puts everything left.
TEST(ParaEdit, CuttingContent) {
  struct Case {
    std::string_view name;
    std::string xml;
    std::uint32_t offset;
    std::string_view left;
    std::string_view right;
  };
  const Case cases[] = {
      {"inside a text", "<w:p><w:r><w:t>abc</w:t></w:r></w:p>", 1, "r(a)", "r(bc)"},
      {"before a tab", "<w:p><w:r><w:t>ab</w:t><w:tab/></w:r></w:p>", 2, "r(ab)", "r(<tab>)"},
      {"a hyperlink becomes two", R"(<w:p><w:hyperlink w:anchor="x"><w:r><w:t>abcd</w:t></w:r></w:hyperlink></w:p>)", 2,
       "h(r(ab))", "h(r(cd))"},
      {"zero-width run at the offset goes right",
       R"(<w:p><w:r><w:t>ab</w:t></w:r><w:r><w:footnoteReference w:id="1"/></w:r><w:r><w:t>cd</w:t></w:r></w:p>)", 2,
       "r(ab)", "r(<fn>)r(cd)"},
      {"offset 0 of a bold run leaves an empty bold run", "<w:p><w:r>" + std::string(kBold) + "<w:t>abc</w:t></w:r></w:p>",
       0, "rb()", "rb(abc)"},
      {"offset 0 of a plain run leaves nothing", "<w:p><w:r><w:t>abc</w:t></w:r></w:p>", 0, "", "r(abc)"},
      {"past the end everything goes left", "<w:p><w:r><w:t>ab</w:t></w:r></w:p>", 9, "r(ab)", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    OnePara p(c.xml);
    // The items are moved into split_content, so only left and right are inspected afterwards.
    auto [left, right] = split_content(std::move(p.para.value.items), c.offset);
    EXPECT_EQ(dump(left), c.left);
    EXPECT_EQ(dump(right), c.right);
  }
}

// Cutting at 2 gives two hyperlinks with the same anchor. The kept bookmark goes to the left half
// only, not to both.
TEST(ParaEdit, CutHyperlinkKeepsKeptChildrenOnce) {
  OnePara p(R"(<w:p><w:hyperlink w:anchor="x"><w:bookmarkStart w:id="0" w:name="b"/><w:r><w:t>abcd</w:t></w:r></w:hyperlink></w:p>)");
  auto [left, right] = split_content(std::move(p.para.value.items), 2);
  const auto& l = std::get<m::Node<m::Hyperlink>>(left.at(0).second);
  const auto& r = std::get<m::Node<m::Hyperlink>>(right.at(0).second);
  EXPECT_EQ(l.value.anchor, r.value.anchor);
  EXPECT_EQ(l.kept.size(), 1u);
  EXPECT_TRUE(r.kept.empty());
  // The bookmark still comes before the text of the left part.
  EXPECT_LT(l.kept[0].first, l.value.items[0].first);
}

// Splitting at the end of "ab" with the caret's bold properties gives a second paragraph with one
// empty bold run. That paragraph has the same centred paragraph properties.
TEST(ParaEdit, SplitAtEndGivesAnEmptyRunWithTheCaretProperties) {
  OnePara p("<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr><w:r>" + std::string(kBold) + "<w:t>ab</w:t></w:r></w:p>");
  auto r_pr = inherit_rpr(p.doc.tree(), p.para, 2);
  auto [first, second] = split_para_at(p.para, 2, r_pr);
  EXPECT_EQ(dump(first.value.items), "rb(ab)");
  EXPECT_EQ(dump(second.value.items), "rb()");
  EXPECT_EQ(second.value.p_pr->value.jc, "center");
  // Typing there continues bold (in a fresh run after the empty one).
  insert_into_para(second, 0, "x", inherit_rpr(p.doc.tree(), second, 0));
  EXPECT_EQ(dump(second.value.items), "rb()rb(x)");

  // Without run properties the second paragraph gets no items at all.
  auto [a, b] = split_para_at(p.para, 2, std::nullopt);
  EXPECT_EQ(dump(b.value.items), "");
}

// sect_pr_uids reads the ids for the paragraph from the tree. strip_sect_pr removes the sectPr
// only when its id is in the list, so an empty list keeps it.
TEST(ParaEdit, StripSectPrRemovesOnlyTheGivenIds) {
  OnePara p(R"(<w:p><w:pPr><w:sectPr><w:pgSz w:w="100"/></w:sectPr></w:pPr><w:r><w:t>ab</w:t></w:r></w:p>)");
  const auto ids = edit_ops::sect_pr_uids(p.doc.tree(), p.para);
  ASSERT_EQ(ids.size(), 1u);
  // Only the copy is stripped while p.para keeps its sectPr, so the ids come from the original.
  auto copy = p.para;
  strip_sect_pr(copy, {});
  EXPECT_TRUE(copy.value.p_pr->value.sect_pr);
  strip_sect_pr(copy, ids);
  EXPECT_FALSE(copy.value.p_pr->value.sect_pr);
  EXPECT_TRUE(edit_ops::sect_pr_uids(p.doc.tree(), copy).empty());
}

// merge_into appends the source's items after the destination's and keeps the destination's
// paragraph properties (right, not left). It places the source's kept bookmark after the last
// appended item.
TEST(ParaEdit, MergeAppendsItemsThenKeptChildren) {
  auto doc = open_body(
      R"(<w:p><w:pPr><w:jc w:val="right"/></w:pPr><w:r><w:t>ab</w:t></w:r></w:p>)"
      R"(<w:p xmlns:x="urn:x"><w:pPr><w:jc w:val="left"/></w:pPr><w:r><w:t>cd</w:t></w:r><w:bookmarkStart w:id="1" w:name="k"/></w:p>)");
  auto dst = doc.slots()[0].paras[0];
  auto src = doc.slots()[1].paras[0];
  merge_into(dst, src);
  EXPECT_EQ(dump(dst.value.items), "r(ab)r(cd)");
  EXPECT_EQ(dst.value.p_pr->value.jc, "right");
  ASSERT_EQ(dst.kept.size(), 1u);
  EXPECT_GT(dst.kept[0].first, dst.value.items.back().first);
  // The second paragraph's declaration comes along for the content it may bind.
  ASSERT_EQ(dst.xmlns_decls.size(), 1u);
  EXPECT_EQ(dst.xmlns_decls[0].prefix, "x");
}

}  // namespace
}  // namespace kivo_doc::testing
