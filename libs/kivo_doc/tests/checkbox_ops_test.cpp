// Checkboxes: inserting, ticking, unticking, removing, Enter in a checklist
// paragraph, the checklist command over a selection and fresh ids.
#include <regex>

#include "marks_fixture.h"
#include "kivo_doc/checkbox.h"
#include "kivo_xmltree/nsverify.h"

namespace kivo_doc::testing {
namespace {

constexpr std::string_view kW14 = R"(xmlns:w14="http://schemas.microsoft.com/office/word/2010/wordml")";

/// The XML of a new checkbox with id `id`.
std::string new_box(std::int32_t id, bool ticked) {
  return fmt::format(
      R"(<w:sdt><w:sdtPr><w:id w:val="{}"/><w14:checkbox><w14:checked w14:val="{}"/>)"
      R"(<w14:checkedState w14:val="2612" w14:font="MS Gothic"/><w14:uncheckedState w14:val="2610" w14:font="MS Gothic"/>)"
      R"(</w14:checkbox></w:sdtPr><w:sdtContent><w:r><w:rPr><w:rFonts w:ascii="MS Gothic" w:eastAsia="MS Gothic" )"
      R"(w:hAnsi="MS Gothic" w:hint="eastAsia"/></w:rPr><w:t>{}</w:t></w:r></w:sdtContent></w:sdt>)",
      id, ticked ? 1 : 0, ticked ? "\u2612" : "\u2610");
}

/// The id of the checkbox of flat paragraph p.
std::int32_t box_id(const EditDoc& doc, std::uint64_t p) {
  for (const auto& [pos, item] : doc.para_node(p)->value.items)
    if (const auto* box = std::get_if<m::SdtCheckbox>(&item)) return box->new_id.value_or(-1);
  ADD_FAILURE() << "no checkbox in paragraph " << p;
  return 0;
}

/// A content-control checkbox as a file holds it.
std::string file_box(bool ticked) {
  return fmt::format(R"(<w:sdt><w:sdtPr><w:id w:val="77"/><w14:checkbox><w14:checked w14:val="{}"/>)"
                     R"(<w14:checkedState w14:val="2612"/><w14:uncheckedState w14:val="2610"/></w14:checkbox></w:sdtPr>)"
                     R"(<w:sdtContent><w:r><w:t>{}</w:t></w:r></w:sdtContent></w:sdt>)",
                     ticked ? 1 : 0, ticked ? "\u2612" : "\u2610");
}

EditDoc open_w14(std::string_view body) {
  std::string xml = doc_xml(body);
  xml.replace(xml.find("<w:document ") + 12, 0, std::string(kW14) + " ");
  return open_doc(std::move(xml));
}

TEST(Checkbox, InsertTickUntickXml) {
  auto doc = open_body(paras_xml({"Milk"}));
  const std::string source = doc.serialize();
  ASSERT_TRUE(doc.insert_checkbox(0));
  EXPECT_FALSE(doc.insert_checkbox(0));  // one is there already
  EXPECT_EQ(*doc.para_text(0), " Milk");
  EXPECT_EQ(dump(doc.para_node(0)->value.items), "<cb>r( )r(Milk)");
  const std::int32_t id = box_id(doc, 0);
  const std::string inserted = doc.serialize();
  EXPECT_EQ(body_of(inserted), "<w:p>" + new_box(id, false) +
                                   R"(<w:r><w:t xml:space="preserve"> </w:t></w:r><w:r><w:t>Milk</w:t></w:r></w:p>)");
  // The root declares w14 and makes it ignorable.
  EXPECT_NE(inserted.find(std::string(kW14)), std::string::npos);
  EXPECT_NE(inserted.find(R"(mc:Ignorable="w15 w14")"), std::string::npos);
  EXPECT_EQ(kivo_xmltree::nsverify::find_unbound_prefix(inserted), std::nullopt);

  ASSERT_TRUE(doc.toggle_checkbox(0, 0));
  EXPECT_EQ(body_of(doc.serialize()),
            "<w:p><w:pPr><w:rPr><w:strike/></w:rPr></w:pPr>" + new_box(id, true) +
                R"(<w:r><w:rPr><w:strike/></w:rPr><w:t xml:space="preserve"> </w:t></w:r>)"
                R"(<w:r><w:rPr><w:strike/></w:rPr><w:t>Milk</w:t></w:r></w:p>)");
  ASSERT_TRUE(doc.toggle_checkbox(0, 0));
  // Unticking removes the strike it put there, with no strike-off elements left.
  EXPECT_EQ(body_of(doc.serialize()), body_of(inserted));
  EXPECT_FALSE(doc.toggle_checkbox(0, 1));

  while (doc.undo()) {
  }
  EXPECT_EQ(doc.serialize(), source);
}

TEST(Checkbox, StrikeOwnership) {
  // One run already struck: ticking strikes all, unticking leaves all struck.
  auto doc = open_w14("<w:p>" + file_box(false) +
                      R"(<w:r><w:rPr><w:strike/></w:rPr><w:t>a</w:t></w:r><w:r><w:t>b</w:t></w:r></w:p>)");
  ASSERT_TRUE(doc.toggle_checkbox(0, 0));
  EXPECT_EQ(doc.kept_strike_keys().size(), 1u);
  ASSERT_TRUE(doc.toggle_checkbox(0, 0));
  const auto s = doc.marks_in(0, 0, 0, 2, direct_facts);
  EXPECT_EQ(s.strike, marks::state::MarkTri::On);
  // Undo does not touch the set.
  ASSERT_TRUE(doc.undo());
  EXPECT_EQ(doc.kept_strike_keys().size(), 1u);

  // Ticked in the file, never ticked here: unticking removes the strike.
  auto file = open_w14("<w:p>" + file_box(true) +
                       R"(<w:r><w:rPr><w:strike/></w:rPr><w:t>a</w:t></w:r></w:p>)");
  ASSERT_TRUE(file.toggle_checkbox(0, 0));
  EXPECT_EQ(file.marks_in(0, 0, 0, 1, direct_facts).strike, marks::state::MarkTri::Off);
  EXPECT_NE(file.serialize().find(R"(<w14:checked w14:val="0"/>)"), std::string::npos);
  EXPECT_NE(file.serialize().find("\u2610"), std::string::npos);

  // remove_checkbox: an editor-ticked box takes its strike along; an unticked one
  // only goes, leaving the space.
  auto ticked = open_body(paras_xml({"Milk"}));
  ASSERT_TRUE(ticked.insert_checkbox(0));
  ASSERT_TRUE(ticked.toggle_checkbox(0, 0));
  ASSERT_TRUE(ticked.remove_checkbox(0));
  EXPECT_EQ(body_of(ticked.serialize()),
            R"(<w:p><w:r><w:t xml:space="preserve"> </w:t></w:r><w:r><w:t>Milk</w:t></w:r></w:p>)");
  EXPECT_FALSE(ticked.remove_checkbox(0));
  EXPECT_FALSE(ticked.remove_checkbox(1));
}

TEST(Checkbox, LegacyFieldToggles) {
  const std::string field =
      R"(<w:r><w:fldChar w:fldCharType="begin"><w:ffData><w:checkBox><w:sizeAuto/><w:default w:val="0"/></w:checkBox></w:ffData></w:fldChar></w:r>)"
      R"(<w:r><w:instrText xml:space="preserve"> FORMCHECKBOX </w:instrText></w:r><w:r><w:fldChar w:fldCharType="end"/></w:r>)";
  auto doc = open_body("<w:p>" + field + "<w:r><w:t>Eggs</w:t></w:r></w:p>");
  ASSERT_TRUE(doc.has_checkbox(0));
  ASSERT_TRUE(doc.toggle_checkbox(0, 0));
  const auto out = doc.serialize();
  EXPECT_NE(out.find(R"(<w:checked w:val="1"/>)"), std::string::npos);
  EXPECT_EQ(doc.marks_in(0, 0, 0, 4, direct_facts).strike, marks::state::MarkTri::On);
}

TEST(Checkbox, EnterInAChecklistParagraph) {
  auto doc = open_body(paras_xml({"Milk and eggs"}) + R"(<w:p><w:r><w:t>x</w:t></w:r></w:p>)");
  ASSERT_TRUE(doc.insert_checkbox(0));
  ASSERT_TRUE(doc.split_para_with_checkbox(0, 5));
  EXPECT_EQ(all_texts(doc), " Milk|  and eggs|x");
  EXPECT_EQ(dump(doc.para_node(0)->value.items), "<cb>r( )r(Milk)");
  EXPECT_EQ(dump(doc.para_node(1)->value.items), "<cb>r( )r( and eggs)");
  EXPECT_NE(box_id(doc, 0), box_id(doc, 1));
  EXPECT_EQ(doc.undo_len(), 2u);

  // At the end of a ticked item: the new paragraph's empty run has no strike.
  ASSERT_TRUE(doc.toggle_checkbox(0, 0));
  ASSERT_TRUE(doc.split_para_with_checkbox(0, 5));
  const auto& fresh = doc.para_node(1)->value.items;
  ASSERT_EQ(dump(fresh), "<cb>r( )r()");
  const auto& run = std::get<Node<m::Run>>(fresh[2].second);
  EXPECT_FALSE(run.value.r_pr && run.value.r_pr->value.strike);

  // A plain paragraph: only the second part starts with a checkbox.
  ASSERT_TRUE(doc.split_para_with_checkbox(doc.para_count() - 1, 0));
  EXPECT_FALSE(doc.has_checkbox(doc.para_count() - 2));
  EXPECT_TRUE(doc.has_checkbox(doc.para_count() - 1));
  EXPECT_FALSE(doc.split_para_with_checkbox(0, 99));
  EXPECT_FALSE(doc.split_para_with_checkbox(99, 0));
}

TEST(Checkbox, W14BoundElsewhere) {
  std::string xml = doc_xml("<w:p>" + file_box(false) + "<w:r><w:t>a</w:t></w:r></w:p>" + paras_xml({"b", "c"}));
  xml.replace(xml.find("<w:document ") + 12, 0, R"(xmlns:w14="urn:other" )");
  auto doc = open_doc(std::move(xml));
  const DocSnapshot before(doc);
  EXPECT_FALSE(doc.insert_checkbox(1));
  EXPECT_FALSE(doc.split_para_with_checkbox(1, 0));
  EXPECT_FALSE(doc.toggle_checkbox_range(1, 0, 2, 0));  // add mode
  EXPECT_EQ(DocSnapshot(doc), before);
  EXPECT_TRUE(doc.toggle_checkbox(0, 0));
  EXPECT_TRUE(doc.toggle_checkbox_range(0, 0, 1, 0));  // remove mode still works
  EXPECT_FALSE(doc.has_checkbox(0));
}

TEST(ChecklistRange, AddAndRemove) {
  // Existing ids 1 to 5, one unreadable id and ids in a header: new ids avoid them all.
  auto doc = open_body(
      R"(<w:p><w:r><w:t>one</w:t></w:r><w:x><w:id w:val="1"/><w:id w:val="+2"/></w:x></w:p>)"
      R"(<w:p><w:r><w:t>two</w:t></w:r><w:x><w:id w:val="3"/><w14:id w14:val="4" xmlns:w14="urn:x"/></w:x></w:p>)"
      R"(<w:p><w:r><w:t>three</w:t></w:r><w:x><w:id w:val="5"/><w:id w:val="1.5"/><w:id w:val="-"/><w:id w:val="9999999999"/></w:x></w:p>)" +
      paras_xml({"four"}));
  doc.hf_store().add_loaded("word/header1.xml", R"(<w:hdr xmlns:w="urn:w"><w:id w:val="-9"/></w:hdr>)");
  const auto existing = doc.existing_ids_live();
  EXPECT_EQ(existing, (std::unordered_set<std::int32_t>{1, 2, 3, 4, 5, -9}));

  const std::string source = doc.serialize();
  ASSERT_TRUE(doc.toggle_checkbox_range(2, 1, 0, 1));
  EXPECT_EQ(doc.checkbox_flags(0, 3), (std::vector<bool>{true, true, true, false}));
  const std::unordered_set<std::int32_t> ids{box_id(doc, 0), box_id(doc, 1), box_id(doc, 2)};
  EXPECT_EQ(ids.size(), 3u);
  for (const auto id : ids) EXPECT_FALSE(existing.contains(id)) << id;
  EXPECT_EQ(doc.undo_len(), 1u);
  ASSERT_TRUE(doc.undo());
  EXPECT_EQ(doc.serialize(), source);
  ASSERT_TRUE(doc.redo());

  // First has one, next has none: remove mode, the next stays without.
  ASSERT_TRUE(doc.toggle_checkbox_range(2, 0, 3, 0));
  EXPECT_EQ(doc.checkbox_flags(0, 3), (std::vector<bool>{true, true, false, false}));
  // First has none, next has one: add mode, only the first gets one.
  ASSERT_TRUE(doc.toggle_checkbox_range(0, 0, 1, 0));
  ASSERT_TRUE(doc.insert_checkbox(1));
  EXPECT_EQ(doc.checkbox_flags(0, 3), (std::vector<bool>{false, true, false, false}));
  ASSERT_TRUE(doc.toggle_checkbox_range(1, 0, 0, 0));  // focus before anchor: first is paragraph 0
  EXPECT_EQ(doc.checkbox_flags(0, 3), (std::vector<bool>{true, true, false, false}));
  ASSERT_TRUE(doc.toggle_checkbox_range(3, 2, 3, 2));  // a caret toggles its paragraph alone
  EXPECT_EQ(doc.checkbox_flags(0, 3), (std::vector<bool>{true, true, false, true}));
  EXPECT_EQ(doc.checkbox_flags(3, 1), (std::vector<bool>{true}));
  EXPECT_TRUE(doc.checkbox_flags(9, 12).empty());
  EXPECT_FALSE(doc.toggle_checkbox_range(0, 0, 3, 9));
}

TEST(ChecklistRange, RemovingTakesOnlyTheStrikeItPut) {
  auto doc = open_body(paras_xml({"a"}) + R"(<w:p><w:r><w:rPr><w:strike/></w:rPr><w:t>b</w:t></w:r></w:p>)");
  ASSERT_TRUE(doc.toggle_checkbox_range(0, 0, 1, 0));
  ASSERT_TRUE(doc.toggle_checkbox(0, 0));
  ASSERT_TRUE(doc.toggle_checkbox(1, 0));
  ASSERT_TRUE(doc.toggle_checkbox_range(0, 0, 1, 0));
  EXPECT_FALSE(doc.has_checkbox(0));
  EXPECT_FALSE(doc.has_checkbox(1));
  EXPECT_EQ(doc.marks_in(0, 0, 0, 2, direct_facts).strike, marks::state::MarkTri::Off);
  EXPECT_EQ(doc.marks_in(1, 1, 1, 2, direct_facts).strike, marks::state::MarkTri::On);
}

TEST(CheckboxIds, FreshIdsAvoidTheUsedOnes) {
  std::unordered_set<std::int32_t> used;
  for (int i = 0; i < 200; ++i) used.insert(checkbox::id_pool::fresh_id(used));
  EXPECT_EQ(used.size(), 200u);
  // Unique even when almost every draw collides.
  std::unordered_set<std::int32_t> crowded;
  const std::int32_t taken = checkbox::id_pool::random_id();
  crowded.insert(taken);
  EXPECT_NE(checkbox::id_pool::fresh_id(crowded), taken);
}

}  // namespace
}  // namespace kivo_doc::testing
