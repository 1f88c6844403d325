// Writing the main part: untouched bytes stay, changed elements are spliced in.
#include "doc_fixture.h"
#include "kivo_xmltree/nsverify.h"

namespace kivo_doc::testing {
namespace {

using I = EditDocInternals;

/// The output parses, is namespace-well-formed and builds to a model again.
void expect_sound(const std::string& bytes) {
  EXPECT_EQ(kivo_xmltree::nsverify::find_unbound_prefix(bytes), std::nullopt) << bytes;
  auto again = EditDoc::create(bytes);
  EXPECT_TRUE(again) << bytes;
}

TEST(Serialize, NoEditGivesTheSource) {
  const std::string xml = doc_xml(paras_xml({"ab"}) + "\n  <w:tbl><w:tr><w:tc><w:p/></w:tc></w:tr></w:tbl>\n<w:sectPr/>");
  auto doc = open_doc(xml);
  EXPECT_EQ(doc.serialize(), xml);
}

TEST(Serialize, OnlyTheTypedParagraphChanges) {
  const std::string xml = doc_xml(R"(<w:p w:rsidR="1"><w:r><w:t>ab</w:t></w:r></w:p> <w:p><w:r><w:t>cd</w:t></w:r></w:p>)");
  auto doc = open_doc(xml);
  ASSERT_TRUE(doc.insert_text(1, 2, "!"));
  const auto patches = I::patches(doc);
  const std::string out = doc.serialize();
  EXPECT_EQ(I::patches(doc), patches);  // serialising changes nothing
  std::string expected = xml;
  expected.replace(expected.find("cd"), 2, "cd!");
  EXPECT_EQ(out, expected);
}

TEST(Serialize, SplitAndMergedAwayParagraphs) {
  const std::string xml = doc_xml(paras_xml({"abcd"}) + "\n" + paras_xml({"ef"}) + "\n" + paras_xml({"gh"}));
  auto doc = open_doc(xml);
  ASSERT_TRUE(doc.split_para(0, 2));
  ASSERT_TRUE(doc.merge_with_prev(3));  // "gh" into "ef"
  const std::string want = doc_xml("<w:p><w:r><w:t xml:space=\"preserve\">ab</w:t></w:r></w:p>"
                                   "<w:p><w:r><w:t xml:space=\"preserve\">cd</w:t></w:r></w:p>\n"
                                   "<w:p><w:r><w:t>ef</w:t></w:r><w:r><w:t>gh</w:t></w:r></w:p>\n");
  EXPECT_EQ(doc.serialize(), want);
  doc.rebuild_slots();  // the same bytes once they are stored as patches
  EXPECT_EQ(doc.serialize(), want);
}

TEST(Serialize, NewTablesRowsAndDeletedObjects) {
  const std::string xml = doc_xml(paras_xml({"a"}) + "<w:tbl><w:tr><w:tc>" + paras_xml({"x"}) +
                                  "</w:tc></w:tr><w:tr><w:tc>" + paras_xml({"y"}) + "</w:tc></w:tr></w:tbl>" +
                                  "<w:sectPr/>");
  auto doc = open_doc(xml);
  const auto& table = std::get<Node<m::Table>>(body_item(doc, 1));
  const auto& sect = std::get<Node<m::SectPr>>(body_item(doc, 2));
  const NodeRef a = doc.slots()[0].key;

  // Two tables before "a" go there together; one at the end goes before sectPr.
  put_table(doc, new_table(1, 1, "p"), body_ref(doc), a);
  put_table(doc, new_table(1, 1, "q"), body_ref(doc), a);
  put_table(doc, new_table(1, 1, "e"), body_ref(doc), NodeRef::src(sect.id));
  // A new row before the source table's second row.
  std::vector<insert::Insert> records;
  Node<m::Row> new_row = std::move(new_table(1, 1, "n").value.rows[0].second);
  doc.decompose_row(std::move(new_row), NodeRef::src(table.id), NodeRef::src(table.value.rows[1].second.id), records);
  std::move(records.begin(), records.end(), std::back_inserter(I::inserts(doc)));
  doc.rebuild_slots();
  EXPECT_EQ(all_texts(doc), "pr0c0|qr0c0|a|x|nr0c0|y|er0c0");

  const std::string out = doc.serialize();
  auto new_tbl = [](std::string_view text) {
    return "<w:tbl><w:tr><w:tc><w:p><w:r><w:t xml:space=\"preserve\">" + std::string(text) +
           "</w:t></w:r></w:p></w:tc></w:tr></w:tbl>";
  };
  const std::string want =
      doc_xml(new_tbl("pr0c0") + new_tbl("qr0c0") + paras_xml({"a"}) + "<w:tbl><w:tr><w:tc>" + paras_xml({"x"}) +
              "</w:tc></w:tr><w:tr><w:tc><w:p><w:r><w:t xml:space=\"preserve\">nr0c0</w:t></w:r></w:p></w:tc></w:tr>"
              "<w:tr><w:tc>" + paras_xml({"y"}) + "</w:tc></w:tr></w:tbl>" + new_tbl("er0c0") + "<w:sectPr/>");
  EXPECT_EQ(out, want);
  expect_sound(out);

  // Deleting the source table's first row, then the whole table.
  const NodeId row0 = table.value.rows[0].second.id;
  doc.set_object_deleted(1, row0, true);
  doc.rebuild_slots();
  EXPECT_EQ(doc.serialize().find(">x<"), std::string::npos);
  doc.set_object_deleted(1, table.id, true);
  doc.rebuild_slots();
  const std::string gone = doc.serialize();
  EXPECT_EQ(gone.find(">y<"), std::string::npos);
  EXPECT_EQ(gone.find(">nr0c0<"), std::string::npos);  // inside the deleted table
  EXPECT_TRUE(doc.pid_under_a_deleted_table(row0));
  EXPECT_TRUE(doc.pid_under_a_deleted_table(table.value.rows[1].second.id));
  EXPECT_FALSE(doc.pid_under_a_deleted_table(doc.slots()[0].source_id));
  expect_sound(gone);
}

TEST(Serialize, NewRowPropertiesGoFirstOrAfterTblPrEx) {
  const std::string xml = doc_xml(
      "<w:tbl><w:tr><w:tc><w:p/></w:tc></w:tr><w:tr><w:tblPrEx><w:jc w:val=\"left\"/></w:tblPrEx><w:tc><w:p/></w:tc></w:tr></w:tbl>");
  auto doc = open_doc(xml);
  const auto& table = std::get<Node<m::Table>>(body_item(doc, 0));
  Node<m::TrPr> tr_pr{m::TrPr{}, kNoNode, {}, {}, {}};
  tr_pr.value.tr_height = m::TrHeight{"500", std::nullopt};
  for (const auto& [pos, row] : table.value.rows) {
    I::row_props(doc)[row.id] = tr_pr;
    I::new_row_props(doc).insert(row.id);
  }
  const std::string out = doc.serialize();
  const std::string h = "<w:trPr><w:trHeight w:val=\"500\"/></w:trPr>";
  EXPECT_EQ(out, doc_xml("<w:tbl><w:tr>" + h + "<w:tc><w:p/></w:tc></w:tr><w:tr><w:tblPrEx><w:jc w:val=\"left\"/></w:tblPrEx>" +
                         h + "<w:tc><w:p/></w:tc></w:tr></w:tbl>"));
  // The same with a table inserted elsewhere in the body.
  put_table(doc, new_table(1, 1), body_ref(doc), std::nullopt);
  const std::string with_table = doc.serialize();
  EXPECT_NE(with_table.find(h + "<w:tc><w:p/></w:tc></w:tr><w:tr><w:tblPrEx>"), std::string::npos);
  EXPECT_NE(with_table.find("</w:tblPrEx>" + h), std::string::npos);
}

constexpr std::string_view kW14 = "http://schemas.microsoft.com/office/word/2010/wordml";

/// Puts a new content-control checkbox at the start of paragraph 0, as the checkbox
/// operations do.
void add_checkbox(EditDoc& doc) {
  const SlotRange r{0, 0, 1};
  doc.mutate(std::span(&r, 1), [](auto slots) {
    m::SdtCheckbox cb;
    cb.sdt = cb.state_node = kNoNode;
    cb.new_id = -5;
    auto& items = (*slots[0])[0].value.items;
    items.insert(items.begin(), {0, m::ParaItem{cb}});
    items = para_edit::renumber(std::move(items));
  });
}

TEST(Serialize, W14IsDeclaredWhenNewContentUsesIt) {
  auto doc = open_body(paras_xml({"milk"}));
  add_checkbox(doc);
  const std::string out = doc.serialize();
  const auto root_end = out.find('>', out.find("<w:document"));
  const std::string root = out.substr(0, root_end);
  EXPECT_NE(root.find("<w:document xmlns:w14=\"" + std::string(kW14) + "\""), std::string::npos) << root;
  EXPECT_NE(root.find("mc:Ignorable=\"w15 w14\""), std::string::npos) << root;
  EXPECT_EQ(doc.serialize(), out);
  expect_sound(out);

  // A root that already declares w14 is written as read.
  const std::string xml = doc_xml(paras_xml({"milk"}));
  std::string declared = xml;
  declared.insert(declared.find("xmlns:w="), "xmlns:w14=\"" + std::string(kW14) + "\" ");
  auto doc2 = open_doc(declared);
  add_checkbox(doc2);
  const std::string out2 = doc2.serialize();
  EXPECT_EQ(out2.substr(0, out2.find("<w:body>")), declared.substr(0, declared.find("<w:body>")));
}

TEST(Serialize, AddedElementsUseThePrefixThePartBindsToWordprocessingML) {
  struct Case {
    std::string_view name;
    std::string xml;
    std::string_view tbl;
    std::string_view texts;
  };
  const std::string w(kW);
  const Case cases[] = {
      {"another prefix", "<ns0:document xmlns:ns0=\"" + w + "\"><ns0:body><ns0:p><ns0:r><ns0:t>a</ns0:t></ns0:r></ns0:p>"
                         "<ns0:sectPr/></ns0:body></ns0:document>",
       "<ns0:tbl>", "|a|r0c0"},
      {"the default namespace", "<document xmlns=\"" + w + "\"><body><p><r><t>a</t></r></p><sectPr/></body></document>",
       "<tbl>", "|a|r0c0"},
      {"w bound elsewhere, W under another prefix",
       "<x:document xmlns:x=\"" + w + "\" xmlns:w=\"urn:other\"><x:body><x:p/><x:sectPr/></x:body></x:document>",
       "<x:tbl>", "||r0c0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    auto doc = open_doc(c.xml);
    const auto& sect = std::get<Node<m::SectPr>>(body_item(doc, 1));
    put_table(doc, new_table(1, 1), body_ref(doc), NodeRef::src(sect.id));
    ASSERT_TRUE(doc.split_para(0, 0));
    const std::string out = doc.serialize();
    EXPECT_NE(out.find(c.tbl), std::string::npos) << out;
    expect_sound(out);
    auto again = open_doc(out);
    EXPECT_EQ(all_texts(again), c.texts);
  }
}

TEST(Serialize, SplicingMatchesTheTreeWriter) {
  // finish_serialize copies the untouched stretches itself; it must give what the
  // tree's own patched writer gives, for patches at any depth, nested or not.
  std::string xml = doc_xml(paras_xml({"a", "b"}) + "<w:tbl><w:tr><w:tc>" + paras_xml({"c"}) +
                            "<w:p/></w:tc></w:tr></w:tbl><?pi x?>" + paras_xml({"d"}) + "<w:sectPr/>");
  xml.insert(xml.find("<w:document"), "<!-- c -->");
  xml += "\n<!-- tail -->";
  auto doc = open_doc(xml);
  const auto n = static_cast<std::uint32_t>(doc.tree().elems().size());
  for (std::uint32_t step = 1; step <= 5; ++step)
    for (std::uint32_t first = 0; first < step; ++first) {
      kivo_xmltree::PatchMap patches;
      for (std::uint32_t id = first; id < n; id += step) patches[NodeId{id}] = "<P" + std::to_string(id) + "/>";
      SCOPED_TRACE(::testing::Message() << step << " " << first);
      EXPECT_EQ(doc.finish_serialize(patches), doc.tree().serialize_patched(patches));
    }
  for (std::uint32_t id = 0; id < n; ++id) {
    const kivo_xmltree::PatchMap one{{NodeId{id}, ""}};
    EXPECT_EQ(doc.finish_serialize(one), doc.tree().serialize_patched(one)) << id;
  }
}

TEST(Serialize, DirectInsertsAndVerbatimCopies) {
  auto doc = open_body(paras_xml({"a", "b"}));
  const NodeRef b = doc.slots()[1].key;
  EXPECT_TRUE(doc.direct_inserts_bytes(doc.document().value.body->id).empty());
  put_table(doc, new_table(1, 1, "t"), body_ref(doc), b);
  put_table(doc, new_table(1, 1, "u"), body_ref(doc), std::nullopt);
  const auto items = doc.direct_inserts_bytes(doc.document().value.body->id);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].anchor, b.node_id());
  EXPECT_NE(items[0].bytes.find(">tr0c0<"), std::string::npos);
  EXPECT_FALSE(items[1].anchor);
  std::string out;
  doc.push_verbatim(doc.slots()[0].source_id, out);
  EXPECT_EQ(out, paras_xml({"a"}));
  std::string none;
  doc.regen_new_table(9999, none);
  EXPECT_TRUE(none.empty());
}

}  // namespace
}  // namespace kivo_doc::testing
