// Numbering references of paragraphs, and the editable numbering part: ids of new
// definitions, writing, effective definitions, and new parts for the saver.
#include "numbering_fixture.h"

#include "kivo_xmltree/nsverify.h"

namespace kivo_doc::testing {
namespace {

using numbering_ops::RemovalMode;

TEST(NumberingRefs, ListOfReadsOwnAndStyleReferences) {
  struct Case {
    std::string_view p_pr;
    std::optional<ListRef> want;
  };
  // Own ids are read as unsigned 32-bit values and may carry a leading "+", but may not be
  // negative or non-numeric. A level above 8 is clamped to 8, and a missing level reads as 0. With
  // a paragraph style, the style's numId and level are used unless the paragraph sets its own
  // numId; an own numId of 0 means no list.
  const Case cases[] = {
      {R"(<w:numPr><w:ilvl w:val="2"/><w:numId w:val="3"/></w:numPr>)", ListRef{3, 2}},
      {R"(<w:numPr><w:ilvl w:val="12"/><w:numId w:val="3"/></w:numPr>)", ListRef{3, 8}},
      {R"(<w:numPr><w:numId w:val="3"/></w:numPr>)", ListRef{3, 0}},
      {R"(<w:numPr><w:numId w:val="+5"/></w:numPr>)", ListRef{5, 0}},
      // Ids keep their full value: no two ids read as one list.
      {R"(<w:numPr><w:numId w:val="3000000000"/></w:numPr>)", ListRef{3000000000, 0}},
      {R"(<w:numPr><w:numId w:val="2147483647"/></w:numPr>)", ListRef{2147483647, 0}},
      {R"(<w:numPr><w:numId w:val="4294967296"/></w:numPr>)", std::nullopt},
      {R"(<w:numPr><w:numId w:val="x7"/></w:numPr>)", std::nullopt},
      {R"(<w:numPr><w:numId w:val="-2"/></w:numPr>)", std::nullopt},
      // An own numId 0 hides the style's list; an own level alone does not.
      {R"(<w:pStyle w:val="ListStyle"/><w:numPr><w:numId w:val="0"/></w:numPr>)", std::nullopt},
      {R"(<w:pStyle w:val="ListStyle"/><w:numPr><w:ilvl w:val="4"/></w:numPr>)", ListRef{7, 1}},
      {R"(<w:pStyle w:val="ListStyle"/>)", ListRef{7, 1}},
      {R"(<w:pStyle w:val="Zero"/>)", std::nullopt},
      {R"(<w:pStyle w:val="Bad"/>)", std::nullopt},
      {R"(<w:pStyle w:val="Child"/>)", std::nullopt},  // basedOn is not followed
      {R"(<w:pStyle w:val="Plain"/>)", std::nullopt},
      {R"(<w:pStyle w:val="Missing"/>)", std::nullopt},
      // A second numPr is kept verbatim and overrides the typed one value by value.
      {R"(<w:numPr><w:ilvl w:val="1"/><w:numId w:val="4"/></w:numPr><w:numPr><w:numId w:val="9"/></w:numPr>)",
       ListRef{9, 1}},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.p_pr);
    auto doc = open_body(para_xml(c.p_pr));
    // The style sheet has to be attached before list_of, because the style references are resolved
    // through it.
    attach_list_styles(doc);
    EXPECT_EQ(doc.list_of(0), c.want);
    // An index past the last paragraph gives no list rather than failing.
    EXPECT_EQ(doc.list_of(1), std::nullopt);  // past the end
  }
  // Without a style sheet, a style reference gives no list and no direct numbering properties.
  auto no_styles = open_body(para_xml(R"(<w:pStyle w:val="ListStyle"/>)"));
  EXPECT_EQ(no_styles.list_of(0), std::nullopt);
  EXPECT_EQ(no_styles.style_direct_num_pr("ListStyle"), std::nullopt);
}

TEST(NumberingRefs, ParagraphsOfDeletedTablesAreNotCounted) {
  const std::string table =
      "<w:tbl><w:tr><w:tc>" + para_xml(R"(<w:numPr><w:numId w:val="4"/></w:numPr>)") + "</w:tc></w:tr></w:tbl>";
  // Flat paragraph indexes: 0 is the empty paragraph, 1 is the one inside the table cell, and 2 is
  // the paragraph after the table.
  auto doc = open_body(para_xml("") + table + para_xml(R"(<w:numPr><w:numId w:val="6"/></w:numPr>)"));
  EXPECT_EQ(doc.list_of(1), (ListRef{4, 0}));
  // Body item 1 is the table, the second block in the body.
  const auto& tbl = std::get<Node<m::Table>>(body_item(doc, 1));
  ASSERT_TRUE(doc.remove_table(NodeRef::src(tbl.id)));
  // Once the table is deleted, its paragraph no longer counts, so index 1 now reaches the last
  // paragraph and index 2 is past the end.
  EXPECT_EQ(doc.list_of(1), (ListRef{6, 0}));
  EXPECT_EQ(doc.list_of(2), std::nullopt);
  EXPECT_FALSE(doc.backspace_unlist(2));
}

TEST(NumberingRefs, RemovalModes) {
  struct Case {
    std::string_view p_pr;
    RemovalMode mode;
    std::string want;  // num_pr_of afterwards
  };
  // NoList writes numId 0 with no level, even on a paragraph without properties. Remove leaves
  // properties without numPr, creating them if they were absent. Keep leaves the paragraph
  // untouched.
  const Case cases[] = {
      {"", RemovalMode::NoList, "0/-"},
      {"", RemovalMode::Remove, "none"},
      {"", RemovalMode::Keep, "no pPr"},
      {R"(<w:numPr><w:ilvl w:val="2"/><w:numId w:val="3"/></w:numPr>)", RemovalMode::NoList, "0/-"},
      {R"(<w:numPr><w:ilvl w:val="2"/><w:numId w:val="3"/></w:numPr>)", RemovalMode::Remove, "none"},
      {R"(<w:numPr><w:ilvl w:val="2"/><w:numId w:val="3"/></w:numPr>)", RemovalMode::Keep, "3/2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.p_pr);
    SCOPED_TRACE(static_cast<int>(c.mode));
    auto doc = open_body(para_xml(c.p_pr));
    // The paragraph is copied, changed and written back into the slot directly, so this edit never
    // passes through the undo history.
    auto para = *doc.para_node(0);
    numbering_ops::remove_num_pr_from_para(para, c.mode, {});
    EditDocInternals::slots(doc)[0].paras[0] = para;
    EXPECT_EQ(num_pr_of(doc, 0), c.want);
  }
}

TEST(NumberingRefs, DemotedTagsByName) {
  // An ind in its bidirectional form is kept verbatim.
  auto doc = open_body(para_xml(R"(<w:ind w:start="720"/>)") + para_xml("") +
                       para_xml(R"(<w:numPr><w:numId w:val="1"/></w:numPr><w:numPr><w:numId w:val="2"/></w:numPr>)"));
  const auto& s = doc.slots();
  constexpr std::string_view both[] = {"numPr", "ind"};
  constexpr std::string_view num_pr[] = {"numPr"};
  // The bidirectional ind of paragraph 0 matches only a filter that names "ind".
  EXPECT_EQ(doc.demoted_tags_in_range(0, 0, 0, 0, both).size(), 1u);
  EXPECT_TRUE(doc.demoted_tags_in_range(0, 0, 0, 0, num_pr).empty());
  EXPECT_TRUE(doc.demoted_tags_in_range(1, 0, 1, 0, both).empty());
  // Over every slot, the filter finds two tags: the ind of paragraph 0 and the second numPr of
  // paragraph 2.
  EXPECT_EQ(doc.demoted_tags_in_range(0, 0, s.size() - 1, 0, both).size(), 2u);
}

// --- The numbering part ---------------------------------------------------------------

TEST(NumberingPart, IdsContinueAfterLoadedOnes) {
  struct Case {
    std::string name;
    std::string inner;
    std::int64_t abstract_high, num_high;
  };
  // An unreadable id such as "x" is ignored. An empty part starts at -1 for abstract ids and 0 for
  // list ids, so the first new ones are 0 and 1. A leading "+" is read as part of the number.
  const Case cases[] = {
      {"mixed", abstract_xml("0") + abstract_xml("5") + abstract_xml("x") + num_xml("1", "0") + num_xml("7", "5"), 5,
       7},
      {"empty", "", -1, 0},
      // Ids above the 31-bit range keep their value: new ids are above them.
      {"large", abstract_xml("3000000000") + num_xml("4294967296", "3000000000"), 3000000000, 4294967296},
      {"leading plus", abstract_xml("+12") + num_xml("+40", "12"), 12, 40},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto doc = open_body(para_xml(""));
    ASSERT_TRUE(doc.attach_numbering(numbering_xml(c.inner)));
    const auto* part = doc.numbering_part();
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->highest_abstract_id, c.abstract_high);
    EXPECT_EQ(part->highest_num_id, c.num_high);
    EXPECT_FALSE(part->new_part);

    // Each application adds one abstract definition and one list, even on the same paragraph. For
    // example, "mixed" gives lists 8 and then 9, and abstract ids 6 and 7.
    ASSERT_TRUE(doc.apply_numbering(0, 0, 0, 0, kNumbered1, 0));
    EXPECT_EQ(num_pr_of(doc, 0), std::to_string(c.num_high + 1) + "/0");
    ASSERT_TRUE(doc.apply_numbering(0, 0, 0, 0, kBullet1, 0));
    EXPECT_EQ(num_pr_of(doc, 0), std::to_string(c.num_high + 2) + "/0");
    const auto& added = doc.numbering_part()->added_abstract;
    ASSERT_EQ(added.size(), 2u);
    EXPECT_EQ(added[0].first, c.abstract_high + 1);
    EXPECT_EQ(added[1].first, c.abstract_high + 2);
    EXPECT_EQ(doc.numbering_part()->added_nums[1].first, c.num_high + 2);
    // The written definition carries the id it was assigned.
    EXPECT_NE(added[0].second.find("w:abstractNumId=\"" + std::to_string(c.abstract_high + 1) + "\""),
              std::string::npos);
    EXPECT_TRUE(doc.new_parts().empty());  // a loaded part is written in place
  }
}

TEST(NumberingPart, IdsRunOutAtTheTopOfTheRange) {
  auto doc = open_body(para_xml(""));
  // An abstract id too large for 64 bits is read as the largest 64-bit value, which leaves no id
  // to hand out next.
  ASSERT_TRUE(doc.attach_numbering(numbering_xml(abstract_xml("99999999999999999999") + num_xml("1", "0"))));
  EXPECT_EQ(doc.numbering_part()->highest_abstract_id, std::numeric_limits<std::int64_t>::max());
  // The refused list changes nothing: no definitions and no undo step.
  EXPECT_FALSE(doc.apply_numbering(0, 0, 0, 0, kNumbered1, 0));
  EXPECT_FALSE(doc.numbering_part()->has_additions());
  EXPECT_EQ(doc.undo_len(), 0u);
}

TEST(NumberingPart, FirstGalleryListCreatesThePartAndUndoRemovesIt) {
  auto doc = open_body(para_xml("") + para_xml(""));
  EXPECT_EQ(doc.numbering_part(), nullptr);
  EXPECT_TRUE(doc.new_parts().empty());
  EXPECT_FALSE(doc.numbering_defs());

  // One list over both paragraphs creates a new part, with abstract id 0 and list 1, as a single
  // revision.
  ASSERT_TRUE(doc.apply_numbering(0, 0, 1, 0, kNumbered1, 0));
  EXPECT_TRUE(doc.full_relayout());
  const auto* part = doc.numbering_part();
  ASSERT_NE(part, nullptr);
  EXPECT_TRUE(part->new_part);
  ASSERT_EQ(part->added_abstract.size(), 1u);
  EXPECT_EQ(part->added_abstract[0].first, 0);
  EXPECT_EQ(part->added_nums[0].first, 1);
  EXPECT_EQ(num_pr_of(doc, 0), "1/0");
  EXPECT_EQ(num_pr_of(doc, 1), "1/0");
  EXPECT_EQ(doc.revision(), 1u);

  const auto parts = doc.new_parts();
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(parts[0].name, "word/numbering.xml");
  EXPECT_EQ(parts[0].content_type, "application/vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml");
  EXPECT_EQ(parts[0].bytes, *doc.serialize_part("word/numbering.xml"));
  // The relationship target is relative to the main part's folder.
  EXPECT_EQ(doc.new_parts_relationships(),
            (std::vector<numbering_part::NewRelationship>{
                {"numbering.xml", "http://schemas.openxmlformats.org/officeDocument/2006/relationships/numbering"}}));
  EXPECT_EQ(kivo_xmltree::nsverify::find_unbound_prefix(parts[0].bytes), std::nullopt);
  const auto reread = numbering_part::NumberingPartEdit::load(parts[0].bytes);
  ASSERT_TRUE(reread);
  EXPECT_EQ(reread->part.numbering.value.abstract_nums.size(), 1u);
  EXPECT_EQ(reread->part.numbering.value.nums.size(), 1u);
  const auto defs = doc.numbering_defs();
  ASSERT_TRUE(defs);
  EXPECT_NE(defs->lvl(1, 0), nullptr);

  // Undo removes the created part entirely, with its relationship, and the paragraph goes back to
  // having no properties.
  ASSERT_TRUE(doc.undo());
  EXPECT_EQ(doc.numbering_part(), nullptr);
  EXPECT_TRUE(doc.new_parts().empty());
  EXPECT_TRUE(doc.new_parts_relationships().empty());
  EXPECT_EQ(num_pr_of(doc, 0), "no pPr");

  // Redo brings back the same list number instead of handing out a new one.
  ASSERT_TRUE(doc.redo());
  ASSERT_NE(doc.numbering_part(), nullptr);
  EXPECT_EQ(doc.numbering_part()->added_nums.at(0).first, 1);  // the same list number again
  EXPECT_EQ(num_pr_of(doc, 1), "1/0");
  EXPECT_EQ(doc.new_parts().size(), 1u);
  EXPECT_EQ(doc.new_parts_relationships().size(), 1u);
}

TEST(NumberingPart, NewPartLiesBesideTheMainPartUnderAFreeName) {
  struct Case {
    std::string main;
    std::vector<std::string> taken;
    std::string name, target;
  };
  // The new part goes into the main part's folder, and a leading slash on the main name is
  // dropped. A name used only in another folder does not matter. "doc/Numbering.xml" blocks
  // "numbering.xml", so names are compared without case, and with "numbering1.xml" also taken the
  // result is "numbering2.xml".
  const Case cases[] = {
      {"word/document.xml", {}, "word/numbering.xml", "numbering.xml"},
      {"/doc/main.xml", {"doc/main.xml", "word/numbering.xml"}, "doc/numbering.xml", "numbering.xml"},
      {"doc/main.xml", {"doc/main.xml", "doc/Numbering.xml", "doc/numbering1.xml"}, "doc/numbering2.xml",
       "numbering2.xml"},
      {"main.xml", {"main.xml"}, "numbering.xml", "numbering.xml"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.main);
    auto doc = open_body(para_xml(""));
    doc.set_package_parts(c.main, c.taken);
    ASSERT_TRUE(doc.apply_numbering(0, 0, 0, 0, kBullet1, 0));
    const auto parts = doc.new_parts();
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0].name, c.name);
    EXPECT_EQ(doc.new_parts_relationships().at(0).target, c.target);
    // serialize_part also finds the new part by its name with a leading slash.
    EXPECT_TRUE(doc.serialize_part("/" + c.name));
  }
}

TEST(NumberingPart, SerializeAppendsAdditionsAfterLoadedContent) {
  const std::string inner = "\n  <!-- kept -->" + abstract_xml("3") + "\n  " + num_xml("4", "3") + "\n";
  const std::string source = numbering_xml(inner);
  auto doc = open_body(para_xml(""));
  // The attached part keeps the given name, and a lookup with or without the leading slash reaches
  // it.
  ASSERT_TRUE(doc.attach_numbering(source, "/word/numbering.xml"));
  // Without additions the part is the model writer's, and saving leaves it alone.
  EXPECT_EQ(doc.serialize_part("word/numbering.xml"), doc.numbering_part()->part.serialize());
  EXPECT_EQ(doc.numbering_xml_if_modified(), std::nullopt);
  EXPECT_EQ(doc.serialize_part("/word/numbering.xml"), doc.serialize_part("word/numbering.xml"));
  // Only the numbering part is served by name; the main part is not.
  EXPECT_EQ(doc.serialize_part("word/document.xml"), std::nullopt);

  ASSERT_TRUE(doc.apply_numbering(0, 0, 0, 0, kNumbered1, 0));
  const std::string out = *doc.numbering_xml_if_modified();
  const auto& part = *doc.numbering_part();
  const std::string root_end = "</w:numbering>";
  // Loaded bytes unchanged up to the root's end; w15 declared after the name.
  const std::string w15 = R"( xmlns:w15="http://schemas.microsoft.com/office/word/2012/wordml")";
  // The expected text is the source with the w15 declaration placed right after the root's name,
  // and the additions placed right before the closing root tag.
  std::string expected = source;
  expected.insert(expected.find("<w:numbering") + std::string_view("<w:numbering").size(), w15);
  expected.insert(expected.rfind(root_end), part.added_abstract[0].second + part.added_nums[0].second);
  EXPECT_EQ(out, expected);
  EXPECT_EQ(out.find("w16cid"), std::string::npos);
  EXPECT_EQ(kivo_xmltree::nsverify::find_unbound_prefix(out), std::nullopt);
}

TEST(NumberingPart, RootDeclarations) {
  struct Case {
    std::string name;
    std::string root;                       // the loaded part, self-contained
    std::vector<std::string> present;  // substrings of the written part
    std::vector<std::string> absent;
  };
  const std::string w = "xmlns:w=\"" + std::string(kW) + "\"";
  // A self-closed root is opened so the additions can go inside it. An existing mc:Ignorable list
  // gains w15. When the root already binds w15 to another namespace, that binding stays, and the
  // additions declare their own w15.
  const Case cases[] = {
      {"self-closed root", "<w:numbering " + w + "/>",
       {"<w:numbering xmlns:w15=\"http://schemas.microsoft.com/office/word/2012/wordml\" " + std::string(w) + ">",
        "</w:abstractNum><w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num></w:numbering>"},
       {"w16cid"}},
      {"ignorable list extended",
       "<w:numbering " + w +
           R"( xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006" mc:Ignorable="w14"></w:numbering>)",
       {R"(mc:Ignorable="w14 w15")"},
       {}},
      {"w15 bound elsewhere on the root",
       "<w:numbering " + w + R"( xmlns:w15="urn:other"></w:numbering>)",
       {R"(<w:abstractNum xmlns:w15="http://schemas.microsoft.com/office/word/2012/wordml" w:abstractNumId="0")",
        R"(xmlns:w15="urn:other">)"},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto doc = open_body(para_xml(""));
    ASSERT_TRUE(doc.attach_numbering(c.root));
    ASSERT_TRUE(doc.apply_numbering(0, 0, 0, 0, kNumbered1, 0));
    const std::string out = *doc.numbering_xml_if_modified();
    for (const auto& s : c.present) EXPECT_NE(out.find(s), std::string::npos) << s << "\n" << out;
    for (const auto& s : c.absent) EXPECT_EQ(out.find(s), std::string::npos) << s << "\n" << out;
    // The definitions read back as the template's, in the WordprocessingML namespace.
    const auto defs = doc.numbering_defs();
    ASSERT_TRUE(defs);
    // The new list is 1 because no list was loaded, and its level 0 has the numbered template's
    // text "%1.".
    const auto* lvl = defs->lvl(1, 0);
    ASSERT_NE(lvl, nullptr);
    EXPECT_EQ(lvl->lvl_text, "%1.");
  }
}

TEST(NumberingPart, DefinitionsCachedUntilAdditionsChange) {
  auto doc = open_body(para_xml(""));
  ASSERT_TRUE(doc.attach_numbering(numbering_xml(abstract_xml("0") + num_xml("1", "0"))));
  ASSERT_TRUE(doc.numbering_defs());
  const auto* part = doc.numbering_part();
  ASSERT_TRUE(part->defs_cache);
  const auto none = std::numeric_limits<std::uint64_t>::max();
  // A cache built with no additions is keyed by two maximum values.
  EXPECT_EQ(part->defs_cache->first, std::pair(none, none));

  ASSERT_TRUE(doc.apply_numbering(0, 0, 0, 0, kNumbered1, 0));
  // After one abstract definition and one list are added, the key becomes (1, 1).
  EXPECT_EQ(doc.numbering_part()->defs_cache->first, (std::pair<std::uint64_t, std::uint64_t>(1, 1)));
  const auto with = doc.numbering_defs();
  ASSERT_TRUE(with);
  EXPECT_TRUE(with->lists.contains(2));
  const std::uint64_t counter = doc.numbering_part()->change_counter;

  // Undo drops the cache and advances change_counter, so the next numbering_defs call builds the
  // definitions again without list 2.
  ASSERT_TRUE(doc.undo());
  EXPECT_FALSE(doc.numbering_part()->defs_cache);
  EXPECT_GT(doc.numbering_part()->change_counter, counter);
  const auto without = doc.numbering_defs();
  ASSERT_TRUE(without);
  EXPECT_FALSE(without->lists.contains(2));
  EXPECT_TRUE(without->lists.contains(1));
  // Ids freed by undo are not handed out again, so list 2 is never reused.
  EXPECT_EQ(doc.numbering_part()->highest_num_id, 2);  // never handed out again
}

TEST(NumberingPart, AdditionsThatDoNotReadAgainKeepTheOldDefinitions) {
  auto doc = open_body(para_xml(""));
  ASSERT_TRUE(doc.attach_numbering(numbering_xml(abstract_xml("0") + num_xml("1", "0"))));
  ASSERT_TRUE(doc.numbering_defs());
  // An addition that breaks the written part (as no operation makes one).
  auto& part = *EditDocInternals::parts(doc).numbering;
  // This unclosed definition is added directly, so the written part no longer parses.
  part.added_abstract.emplace_back(1, "<w:abstractNum w:abstractNumId=\"1\">");
  EXPECT_FALSE(part.list_defs());
  // The failed rebuild leaves the cache holding the loaded definitions, so numbering_defs still
  // answers with them.
  ASSERT_TRUE(part.defs_cache);  // still the loaded definitions
  const auto none = std::numeric_limits<std::uint64_t>::max();
  EXPECT_EQ(part.defs_cache->first, std::pair(none, none));
  const auto defs = doc.numbering_defs();
  ASSERT_TRUE(defs);
  EXPECT_TRUE(defs->lists.contains(1));
  // A gallery list refused on top of it takes its own additions back.
  EXPECT_FALSE(doc.apply_numbering(0, 0, 0, 0, kNumbered1, 0));
  EXPECT_EQ(part.added_abstract.size(), 1u);
  EXPECT_TRUE(part.added_nums.empty());
  EXPECT_EQ(part.highest_num_id, 1);
  EXPECT_EQ(doc.undo_len(), 0u);
}

TEST(NumberingPart, UnreadablePartBlocksNewParts) {
  auto doc = open_body(para_xml(""));
  // A part that fails to parse sets numbering_unreadable and is not attached.
  EXPECT_FALSE(doc.attach_numbering("<w:numbering"));
  EXPECT_TRUE(doc.numbering_unreadable());
  EXPECT_EQ(doc.numbering_part(), nullptr);
  // While the flag is set, nothing creates a new part in its place.
  EXPECT_FALSE(doc.apply_numbering(0, 0, 0, 0, kNumbered1, 0));
  EXPECT_FALSE(doc.resolve_list_choice(kBullet1));
  EXPECT_EQ(doc.numbering_part(), nullptr);
  EXPECT_EQ(doc.undo_len(), 0u);

  // A readable part attached afterwards clears the flag.
  ASSERT_TRUE(doc.attach_numbering(numbering_xml("")));
  EXPECT_FALSE(doc.numbering_unreadable());
  EXPECT_TRUE(doc.apply_numbering(0, 0, 0, 0, kNumbered1, 0));
}

TEST(NumberingPart, ExistingChoices) {
  auto doc = open_body(para_xml(""));
  EXPECT_EQ(doc.resolve_list_choice(ExistingList{1}), std::nullopt);  // no part
  ASSERT_TRUE(doc.attach_numbering(numbering_xml(abstract_xml("0") + num_xml("+3", "0"))));
  struct Case {
    std::int64_t n;
    bool accepted;
  };
  // A list is accepted only if it exists in the part. "+3" reads as 3, while 0, -3 and an unknown
  // 4 are refused.
  const Case cases[] = {{3, true}, {0, false}, {-3, false}, {4, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(doc.resolve_list_choice(ExistingList{c.n}).has_value(), c.accepted);
  }
  // Resolving a choice adds no definitions.
  EXPECT_FALSE(doc.numbering_part()->has_additions());

  ASSERT_TRUE(doc.apply_numbering(0, 0, 0, 0, kNumbered1, 0));
  // A list added since loading counts as existing until it is undone.
  EXPECT_EQ(doc.resolve_list_choice(ExistingList{4}), 4);  // added since loading
  ASSERT_TRUE(doc.undo());
  EXPECT_EQ(doc.resolve_list_choice(ExistingList{4}), std::nullopt);
}

TEST(NumberingPart, GalleryItemsOutOfRangeAddNothing) {
  auto doc = open_body(para_xml(""));
  for (const TemplateId id : {TemplateId{TemplateKind::Numbered, 9}, TemplateId{TemplateKind::Bullet, 8},
                              TemplateId{TemplateKind::Multilevel, 4}, TemplateId{TemplateKind::Numbered, 0},
                              TemplateId{TemplateKind::Bullet, 0}}) {
    // kind * 100 + item gives each case its own trace.
    SCOPED_TRACE(static_cast<int>(id.kind) * 100 + id.item);
    EXPECT_EQ(doc.resolve_list_choice(id), std::nullopt);
    EXPECT_FALSE(doc.apply_numbering(0, 0, 0, 0, id, 0));
  }
  // Refused items create no part and record no undo step.
  EXPECT_EQ(doc.numbering_part(), nullptr);
  EXPECT_EQ(doc.undo_len(), 0u);
}

TEST(NumberingPart, AddedDefinitionsCarryFreshIdentifiers) {
  auto doc = open_body(para_xml(""));
  ASSERT_TRUE(doc.apply_numbering(0, 0, 0, 0, kBullet1, 0));
  ASSERT_TRUE(doc.apply_numbering(0, 0, 0, 0, kBullet1, 0));
  ASSERT_EQ(doc.numbering_part()->added_abstract.size(), 2u);
  std::vector<std::string> seen;
  for (const auto& [id, text] : doc.numbering_part()->added_abstract) {
    // Each added definition is wrapped on its own into a numbering part so it can be parsed.
    auto reread = kivo_wml::numbering_part::NumberingPart::parse(numbering_ops::templates::wrap_numbering_xml(text));
    ASSERT_TRUE(reread);
    const auto& a = reread->numbering.value.abstract_nums.at(0).second.value;
    ASSERT_TRUE(a.nsid && a.tmpl);
    // nsid and tmpl are each eight uppercase hexadecimal digits, they differ from each other, and
    // the pair differs between the two additions.
    for (const auto& v : {*a.nsid, *a.tmpl}) {
      EXPECT_EQ(v.size(), 8u);
      EXPECT_EQ(v.find_first_not_of("0123456789ABCDEF"), std::string::npos) << v;
      seen.push_back(v);
    }
    EXPECT_NE(*a.nsid, *a.tmpl);
  }
  EXPECT_NE(seen[0] + seen[1], seen[2] + seen[3]);
  EXPECT_EQ(num_pr_of(doc, 0), "2/0");  // the second application makes a second list
}

}  // namespace
}  // namespace kivo_doc::testing
