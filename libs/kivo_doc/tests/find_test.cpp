// Find in the document, in header and footer parts, and replace-all.
#include <gtest/gtest.h>

#include "doc_fixture.h"
#include "kivo_doc/find.h"
#include "kivo_xmltree/nsverify.h"

namespace kivo_doc::testing {
namespace {

using find::FindHit;
using find::FindQuery;
using find::ReplaceOutcome;
using find::ReplaceRefused;
using find::alt_content::AltHit;
using find::alt_content::find_in_alt_content;
using find::hf_replace::CharSpan;
using find::hf_replace::Mapped;
using find::hf_replace::Unmapped;

FindQuery q(std::string pattern, bool match_case = false) { return FindQuery{std::move(pattern), match_case, false, false}; }

std::string hdr_xml(std::string_view inner) {
  return R"(<?xml version="1.0" encoding="UTF-8"?><w:hdr xmlns:w=")" + std::string(kW) +
         R"(" xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006">)" + std::string(inner) +
         "</w:hdr>";
}

// Hits are (paragraph, start, end) with end exclusive: "abc abc" yields {0,0,3} and {0,4,7}, the
// cell's paragraph is flat paragraph 1, "ab c" in paragraph 2 does not match, and in "a\tabc" the
// tab counts as one character, so the hit is {3,2,5}.
TEST(FindAll, BodyTablesAndRevision) {
  auto doc = open_body(paras_xml({"abc abc"}) +
                       R"(<w:tbl><w:tblPr/><w:tblGrid><w:gridCol w:w="100"/></w:tblGrid><w:tr><w:tc>)"
                       R"(<w:p><w:r><w:t>abc in a cell</w:t></w:r></w:p></w:tc></w:tr></w:tbl>)" +
                       paras_xml({"after ab c", "a\tabc"}));
  const auto r = doc.find_all(q("abc"));
  // Results carry the revision they were computed at, which is what replace_all later compares
  // against to refuse stale hits.
  EXPECT_EQ(r.revision, doc.revision());
  EXPECT_EQ(r.hits, (std::vector<FindHit>{{0, 0, 3}, {0, 4, 7}, {1, 0, 3}, {3, 2, 5}}));
  EXPECT_EQ(doc.para_in_table_flags(), (std::vector<bool>{false, true, false, false}));
  // A TAB pattern finds the tab of the text; a pattern of 256 characters finds nothing.
  EXPECT_EQ(doc.find_all(q("\t")).hits, (std::vector<FindHit>{{3, 1, 2}}));
  EXPECT_TRUE(doc.find_all(q(std::string(256, 'a'))).hits.empty());
  // An edit moves the revision on, and a new search reports the new value, so hits taken before
  // the edit no longer match it.
  ASSERT_TRUE(doc.insert_text(0, 0, "x"));
  EXPECT_EQ(doc.find_all(q("abc")).revision, doc.revision());
}

// The selection is a pair of (paragraph, offset) positions in either order; only hits lying wholly
// between them are kept, so the fourth "cat" at {4,4,7} falls outside.
TEST(FindAll, InsideASelection) {
  auto doc = open_body(paras_xml({"p0", "p1", "xxxxxcat", "cat", "cat cat"}));
  const std::vector<FindHit> want{{2, 5, 8}, {3, 0, 3}, {4, 0, 3}};
  EXPECT_EQ(doc.find_all(q("cat"), std::pair(DocPos{2, 5}, DocPos{4, 3})).hits, want);
  EXPECT_EQ(doc.find_all(q("cat"), std::pair(DocPos{4, 3}, DocPos{2, 5})).hits, want);
  // Hits straddling either end are dropped, not clipped; a collapsed selection keeps none.
  EXPECT_EQ(doc.find_all(q("cat"), std::pair(DocPos{2, 6}, DocPos{4, 2})).hits, (std::vector<FindHit>{{3, 0, 3}}));
  EXPECT_TRUE(doc.find_all(q("cat"), std::pair(DocPos{3, 1}, DocPos{3, 1})).hits.empty());
}

// With preserve_case the replacement follows each hit's case: "Cat" becomes "Dog" and "CAT"
// becomes "DOG". All five hits go in one step, so the revision rises by one and a single undo
// returns the exact source bytes.
TEST(ReplaceAll, BodyCountsCaseAndUndo) {
  const std::string xml = doc_xml(paras_xml({"cat cat", "Cat CAT cat"}));
  auto doc = open_doc(xml);
  const auto found = doc.find_all(q("cat"));
  ASSERT_EQ(found.hits.size(), 5u);
  const auto before_rev = doc.revision();
  const auto out = doc.replace_all(found, "dog", /*preserve_case=*/true);
  ASSERT_TRUE(out.has_value());
  EXPECT_EQ(*out, (ReplaceOutcome{5, 0}));
  EXPECT_EQ(all_texts(doc), "dog dog|Dog DOG dog");
  EXPECT_EQ(doc.revision(), before_rev + 1);
  EXPECT_EQ(doc.undo_len(), 1u);
  EXPECT_EQ(kivo_xmltree::nsverify::find_unbound_prefix(doc.serialize()), std::nullopt);
  // The same hits again are stale.
  EXPECT_EQ(doc.replace_all(found, "dog", false).error(), ReplaceRefused::StaleRevision);
  ASSERT_TRUE(doc.undo());
  EXPECT_EQ(doc.serialize(), xml);
}

// Every case runs on the same document, so each check also confirms that the earlier refusals left
// its bytes, undo stack and revision untouched.
TEST(ReplaceAll, RefusalsChangeNothing) {
  auto doc = open_body(paras_xml({"cat"}));
  const auto found = doc.find_all(q("cat"));
  const auto bytes = doc.serialize();
  struct Case {
    const char* name;
    std::string replacement;
    find::FindResults results;
    ReplaceRefused want;
  };
  // "hit past the end" holds only unusable hits: end 9 beyond the three-character paragraph,
  // paragraph 7 that does not exist, and the empty range 2..2. No usable hit remains, so the
  // refusal is NoEditableHit rather than a partial replace.
  const Case cases[] = {
      {"zero width space", "a\u200Bb", found, ReplaceRefused::DisallowedText},
      {"line feed", "a\nb", found, ReplaceRefused::DisallowedText},
      {"no hits", "dog", find::FindResults{{}, doc.revision()}, ReplaceRefused::NoEditableHit},
      {"hit past the end", "dog", find::FindResults{{{0, 1, 9}, {7, 0, 1}, {0, 2, 2}}, doc.revision()},
       ReplaceRefused::NoEditableHit},
      {"stale", "dog", find::FindResults{found.hits, doc.revision() + 1}, ReplaceRefused::StaleRevision},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto r = doc.replace_all(c.results, c.replacement, false);
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error(), c.want);
    // Each refusal value has a non-empty debug text.
    EXPECT_EQ(find::found::debug_text(r.error()).empty(), false);
    EXPECT_EQ(doc.serialize(), bytes);
    EXPECT_EQ(doc.undo_len(), 0u);
    EXPECT_EQ(doc.revision(), found.revision);
  }
}

// The hit "ab" spans the bold run "a" and the plain run "b cat". The duplicate hit overlaps the
// first, so the outcome counts one replaced and one skipped.
TEST(ReplaceAll, RunPropertiesOverlapsAndDeletion) {
  auto doc = open_body(R"(<w:p><w:r><w:rPr><w:b/></w:rPr><w:t>a</w:t></w:r><w:r><w:t>b cat</w:t></w:r></w:p>)");
  auto hits = doc.find_all(q("ab"));
  ASSERT_EQ(hits.hits.size(), 1u);
  hits.hits.push_back(hits.hits[0]);  // the same range twice: one replaced, one skipped
  const auto out = doc.replace_all(hits, "x\ty", false);
  ASSERT_TRUE(out.has_value());
  EXPECT_EQ(*out, (ReplaceOutcome{1, 1}));
  // The replacement goes into a run carrying the bold run's properties, and its tab becomes a tab
  // item rather than text.
  EXPECT_EQ(dump(doc.slots()[0].paras[0].value.items),
            "rb()rb(x<tab>y)r( cat)");  // the emptied bold run stays, as deleting leaves it
  // An empty replacement deletes and inserts no run.
  const auto del = doc.replace_all(doc.find_all(q(" cat")), "", false);
  // After deleting " cat", the plain run no longer appears in the dump, while the emptied bold run
  // is still listed.
  ASSERT_TRUE(del.has_value());
  EXPECT_EQ(dump(doc.slots()[0].paras[0].value.items), "rb()rb(x<tab>y)");
}

// The Choice branch's paragraph is collected along with the top-level one, but the Fallback's
// duplicate is not.
TEST(RawParagraphs, TextSpansAndCollecting) {
  const std::string xml =
      hdr_xml(R"(<w:p><w:r><w:t>A&amp;B</w:t><w:tab/><w:t><![CDATA[c]]></w:t></w:r></w:p>)"
              R"(<mc:AlternateContent><mc:Choice><w:p><w:r><w:t>x</w:t></w:r></w:p></mc:Choice>)"
              R"(<mc:Fallback><w:p><w:r><w:t>x</w:t></w:r></w:p></mc:Fallback></mc:AlternateContent>)");
  auto tree = kivo_xmltree::XmlTree::parse(xml);
  ASSERT_TRUE(tree.has_value());
  std::vector<kivo_xmltree::NodeId> paras;
  find::hf_replace::collect_paragraph_nodes(*tree, *tree->root(), paras);
  ASSERT_EQ(paras.size(), 2u);  // the Fallback's paragraph is not listed
  std::string text;
  std::vector<CharSpan> spans;
  // The text is decoded: "&amp;" gives "&" and the CDATA section gives "c".
  find::hf_replace::paragraph_text_and_spans(*tree, paras[0], text, spans);
  EXPECT_EQ(text, "A&B\tc");
  ASSERT_EQ(spans.size(), 5u);
  std::vector<std::size_t> widths;
  for (int i = 0; i < 3; ++i) {
    const auto* m = std::get_if<Mapped>(&spans[i]);
    ASSERT_NE(m, nullptr);
    widths.push_back(m->end - m->start);
  }
  // Mapped spans cover one character each, measured in source bytes: "A" is 1, "&amp;" is 5 and
  // "B" is 1. The tab and the CDATA character are Unmapped and cannot be edited in place.
  EXPECT_EQ(widths, (std::vector<std::size_t>{1, 5, 1}));
  EXPECT_TRUE(std::holds_alternative<Unmapped>(spans[3]));
  EXPECT_TRUE(std::holds_alternative<Unmapped>(spans[4]));
}

TEST(AltContent, SnippetsBranchesAndBrokenParts) {
  const std::string header = hdr_xml(
      R"(<w:p><w:r><w:t xml:space="preserve">Page  1 of 9</w:t></w:r></w:p>)"
      R"(<w:p><w:r><mc:AlternateContent><mc:Choice Requires="wps"><w:drawing><w:txbxContent><w:p><w:r><w:t>box 1</w:t></w:r></w:p></w:txbxContent></w:drawing></mc:Choice>)"
      R"(<mc:Fallback><w:pict><w:txbxContent><w:p><w:r><w:t>box 1</w:t></w:r></w:p></w:txbxContent></w:pict></mc:Fallback></mc:AlternateContent></w:r><w:r><w:t>tail</w:t></w:r></w:p>)");
  // Parts come as (name, bytes) pairs. The unparsable "word/bad.xml" yields no hit and does not
  // stop the search of the parts after it.
  const auto hits = find_in_alt_content({{"word/header1.xml", header}, {"word/bad.xml", "<w:hdr><w:p>"},
                                         {"word/footer1.xml", hdr_xml("<w:p><w:r><w:t>p1</w:t></w:r></w:p>")}},
                                        q("1"));
  // One hit per matching paragraph, with its text as the snippet. The double space in "Page  1 of
  // 9" is collapsed. The text box is read from its Choice branch only, so "box 1" is not reported
  // twice, and it is joined with the anchor's "tail".
  EXPECT_EQ(hits, (std::vector<AltHit>{{"word/header1.xml", "Page 1 of 9"},
                                       {"word/header1.xml", "box 1tail"},
                                       {"word/footer1.xml", "p1"}}));
  // A text box's text joins its anchor paragraph, but no match runs across the join.
  EXPECT_TRUE(find_in_alt_content({{"h", header}}, q("1tail")).empty());
}

// replace_in_part edits the header bytes directly. A w:t it writes to gains xml:space="preserve",
// and an existing xml:space value is switched to preserve, keeping its quote style. A hit across a
// tab, or AlternateContent branches whose texts differ, is skipped and the part is returned
// without bytes.
TEST(HeaderReplace, BytesEditedInPlace) {
  struct Case {
    const char* name;
    std::string inner;
    std::string pattern;
    std::string replacement;
    std::string want_inner;  // empty: the part is unchanged
    ReplaceOutcome want;
  };
  // These three pieces bracket the same text in the Choice and Fallback branches. Each opening
  // ends in "<w:t>", so substr(0, size - 1) drops its ">" and lets the expected output splice in
  // the xml:space attribute.
  const std::string choice_open = R"(<w:p><w:r><mc:AlternateContent><mc:Choice Requires="wps"><w:txbxContent><w:p><w:r><w:t>)";
  const std::string fallback_open = R"(</w:t></w:r></w:p></w:txbxContent></mc:Choice><mc:Fallback><w:txbxContent><w:p><w:r><w:t>)";
  const std::string ac_close = R"(</w:t></w:r></w:p></w:txbxContent></mc:Fallback></mc:AlternateContent></w:r></w:p>)";
  const Case cases[] = {
      {"space kept", "<w:p><w:r><w:t>Page 1</w:t></w:r></w:p>", "1", "2",
       R"(<w:p><w:r><w:t xml:space="preserve">Page 2</w:t></w:r></w:p>)", {1, 0}},
      {"space value fixed", R"(<w:p><w:r><w:t xml:space='default'>a 1</w:t></w:r></w:p>)", "1", "2",
       R"(<w:p><w:r><w:t xml:space='preserve'>a 2</w:t></w:r></w:p>)", {1, 0}},
      {"reference and escaping", "<w:p><w:r><w:t>A&amp;B</w:t></w:r></w:p>", "A&B", "x<y",
       R"(<w:p><w:r><w:t xml:space="preserve">x&lt;y</w:t></w:r></w:p>)", {1, 0}},
      {"across a tab skipped", "<w:p><w:r><w:t>a</w:t><w:tab/><w:t>b a</w:t></w:r></w:p>", "a\tb", "z", "", {0, 1}},
      {"two text elements", "<w:p><w:r><w:t>ab</w:t></w:r><w:r><w:t>cd</w:t></w:r></w:p>", "bc", "X",
       R"(<w:p><w:r><w:t xml:space="preserve">aX</w:t></w:r><w:r><w:t xml:space="preserve">d</w:t></w:r></w:p>)", {1, 0}},
      {"tab written as an element", "<w:p><w:r><w:t>a-b</w:t></w:r></w:p>", "-", "\t",
       R"(<w:p><w:r><w:t xml:space="preserve">a</w:t><w:tab/><w:t xml:space="preserve">b</w:t></w:r></w:p>)", {1, 0}},
      {"both branches changed", choice_open + "old" + fallback_open + "old" + ac_close, "old", "new",
       choice_open.substr(0, choice_open.size() - 1) + R"( xml:space="preserve">new)" +
           fallback_open.substr(0, fallback_open.size() - 1) + R"( xml:space="preserve">new)" + ac_close,
       {1, 0}},
      {"branches differ: neither changed", choice_open + "old" + fallback_open + "older" + ac_close, "old", "new",
       "", {0, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The reference in "A&amp;B" is matched as "A&B", and the replacement "x<y" is written escaped
    // as "x&lt;y".
    const auto r = find::hf_replace::replace_in_part(hdr_xml(c.inner), q(c.pattern), c.replacement, false);
    EXPECT_EQ(r.outcome, c.want);
    // An empty want_inner means the call must return no bytes, and an unchanged part is never
    // rewritten.
    if (c.want_inner.empty()) {
      EXPECT_FALSE(r.bytes.has_value());
      continue;
    }
    ASSERT_TRUE(r.bytes.has_value());
    EXPECT_EQ(*r.bytes, hdr_xml(c.want_inner));
    EXPECT_TRUE(kivo_xmltree::XmlTree::parse(*r.bytes).has_value());
  }
}

// The body has no "1", so the body search finds nothing.
TEST(HeaderReplace, OneStepWithTheBodyAndUndo) {
  auto doc = open_body(paras_xml({"no match here"}));
  const std::string header = hdr_xml("<w:p><w:r><w:t>Page 1</w:t></w:r></w:p>");
  doc.hf_store().add_loaded("word/header1.xml", header);
  const auto found = doc.find_all(q("1"));
  EXPECT_TRUE(found.hits.empty());
  // Without a query the headers are left alone.
  EXPECT_EQ(doc.replace_all(found, "2", false).error(), ReplaceRefused::NoEditableHit);
  // The query makes the headers searched. The outcome pairs the body count (first) with the header
  // and footer count (second), and the change is recorded as one undo step that asks for a full
  // relayout.
  const auto out = doc.replace_all_with_headers(found, "2", false, q("1"));
  ASSERT_TRUE(out.has_value());
  EXPECT_EQ(out->first, (ReplaceOutcome{0, 0}));
  EXPECT_EQ(out->second, (ReplaceOutcome{1, 0}));
  EXPECT_EQ(doc.undo_len(), 1u);
  EXPECT_TRUE(doc.full_relayout());
  EXPECT_EQ(*doc.hf_part("word/header1.xml"), hdr_xml(R"(<w:p><w:r><w:t xml:space="preserve">Page 2</w:t></w:r></w:p>)"));
  ASSERT_TRUE(doc.undo());
  EXPECT_EQ(*doc.hf_part("word/header1.xml"), header);

  // Body and header together: one Step, one undo restores both.
  auto both = open_body(paras_xml({"cat"}));
  both.hf_store().add_loaded("word/footer1.xml", hdr_xml("<w:p><w:r><w:t>cat</w:t></w:r></w:p>"));
  const std::string body_before = both.serialize();
  // Body and footer both replace "cat". The single recorded step undoes both, giving the body's
  // serialization and the footer's bytes back unchanged.
  const auto r = both.replace_all_with_headers(both.find_all(q("cat")), "dog", false, q("cat"));
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->first, (ReplaceOutcome{1, 0}));
  EXPECT_EQ(r->second, (ReplaceOutcome{1, 0}));
  EXPECT_EQ(both.undo_len(), 1u);
  ASSERT_TRUE(both.undo());
  EXPECT_EQ(both.serialize(), body_before);
  EXPECT_EQ(*both.hf_part("word/footer1.xml"), hdr_xml("<w:p><w:r><w:t>cat</w:t></w:r></w:p>"));
}

}  // namespace
}  // namespace kivo_doc::testing
