// The effective structure, slots, decomposition and materialisation of tables.
#include "doc_fixture.h"

namespace kivo_doc::testing {
namespace {

using I = EditDocInternals;

std::string cell(std::string_view inner) { return "<w:tc>" + std::string(inner) + "</w:tc>"; }
std::string row(std::string_view inner) { return "<w:tr>" + std::string(inner) + "</w:tr>"; }
std::string tbl(std::string_view inner) { return "<w:tbl>" + std::string(inner) + "</w:tbl>"; }

TEST(Create, ErrorsAndEmptyBodies) {
  auto bad = EditDoc::create("<w:document><w:body>");
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().code, kivo_xmltree::XmlErrc::Unclosed);

  auto other = EditDoc::create("<x/>");
  ASSERT_FALSE(other);
  EXPECT_EQ(other.error().code, kivo_xmltree::XmlErrc::NotWmlDocument);

  auto no_body = open_doc(R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"/>)");
  EXPECT_TRUE(no_body.slots().empty());
  EXPECT_EQ(no_body.para_count(), 0u);
  EXPECT_FALSE(no_body.para_text(0));
  EXPECT_EQ(no_body.take_dirty(), std::nullopt);
  EXPECT_EQ(no_body.word_stats(), std::make_pair(std::uint64_t{0}, std::uint64_t{0}));
}

TEST(Slots, CellParagraphsInRowMajorOrderWithNestedTablesInPlace) {
  const std::string nested = tbl(row(cell(paras_xml({"n"}))));
  auto doc = open_body(tbl(row(cell(paras_xml({"a", "b"})) + cell(paras_xml({"c"}) + nested + paras_xml({"d"}))) +
                           row(cell(paras_xml({"e"})))));
  EXPECT_EQ(all_texts(doc), "a|b|c|n|d|e");
  const auto& slots = doc.slots();
  ASSERT_EQ(slots.size(), 6u);
  EXPECT_EQ(slots[3].path.size(), 2u);      // the nested table's paragraph
  EXPECT_EQ(slots[4].index, 2u);            // d is item 2 of its cell
  EXPECT_EQ(slots[5].path[0].row, 1u);
  for (const auto& s : slots) EXPECT_EQ(s.top_key(), (TopKey{0, kSourceOrd}));
}

TEST(Slots, SplitParagraphKeepsItsSlotAcrossRebuild) {
  auto doc = open_body(paras_xml({"abcd"}));
  ASSERT_TRUE(doc.split_para(0, 2));
  doc.rebuild_slots();
  ASSERT_EQ(doc.slots().size(), 1u);
  EXPECT_EQ(doc.slots()[0].paras.size(), 2u);
  ASSERT_TRUE(doc.merge_with_prev(1));
  ASSERT_TRUE(doc.insert_text(0, 0, "x"));
  EXPECT_EQ(all_texts(doc), "xabcd");
}

TEST(Effective, InsertedTablesGetKeysBeforeTheNextSourceItem) {
  auto doc = open_body(paras_xml({"a", "b"}) + "<w:sectPr/>");
  const NodeRef before_b = doc.slots()[1].key;
  const Uid t1 = put_table(doc, new_table(1, 1, "x"), body_ref(doc), before_b);
  const Uid t2 = put_table(doc, new_table(1, 1, "y"), body_ref(doc), before_b);
  const Uid t3 = put_table(doc, new_table(1, 1, "z"), body_ref(doc), std::nullopt);
  const auto body = doc.effective_body();
  std::vector<std::tuple<std::uint32_t, std::uint64_t, TopOrd>> got;
  for (const auto& e : body) got.emplace_back(static_cast<std::uint32_t>(e.kind), e.top_pos, e.top_ord);
  using T = std::tuple<std::uint32_t, std::uint64_t, TopOrd>;
  constexpr TopOrd src = kSourceOrd;
  EXPECT_EQ(got, (std::vector<T>{{0, 0, src}, {2, 1, 0}, {2, 1, 1}, {0, 1, src}, {4, 2, src}, {2, 3, 0}}));
  EXPECT_EQ(body[1].uid, t1);
  EXPECT_EQ(body[2].uid, t2);
  EXPECT_EQ(body[5].uid, t3);
  EXPECT_EQ(all_texts(doc), "a|xr0c0|yr0c0|b|zr0c0");
}

TEST(Effective, AnInsertAnchoredAtADeletedTableGoesToTheEnd) {
  auto doc = open_body(paras_xml({"a"}) + tbl(row(cell(paras_xml({"t"})))) + paras_xml({"b"}));
  const auto& table = std::get<Node<m::Table>>(body_item(doc, 1));
  doc.set_object_deleted(1, table.id, true);
  put_table(doc, new_table(1, 1), body_ref(doc), NodeRef::src(table.id));
  const auto body = doc.effective_body();
  ASSERT_EQ(body.size(), 3u);
  EXPECT_EQ(body.back().kind, effective::BodyKind::NewTable);
}

TEST(Effective, DeletedRowsAndCellsAreLeftOut) {
  auto doc = open_body(tbl(row(cell(paras_xml({"a"})) + cell(paras_xml({"b"}))) + row(cell(paras_xml({"c"})))));
  const auto& table = std::get<Node<m::Table>>(body_item(doc, 0));
  const auto& row0 = table.value.rows[0].second;
  const auto& row1 = table.value.rows[1].second;
  I::deleted(doc).insert(row1.id);
  I::deleted(doc).insert(row0.value.cells[1].second.id);
  EXPECT_EQ(doc.effective_rows(NodeRef::src(table.id))->size(), 1u);
  EXPECT_EQ(doc.effective_cells(NodeRef::src(row0.id))->size(), 1u);
  EXPECT_FALSE(doc.effective_rows(NodeRef::src(row0.id)));  // not a table
  EXPECT_FALSE(doc.effective_cells(NodeRef::fresh(77)));
  doc.rebuild_slots();
  EXPECT_EQ(all_texts(doc), "a");
}

TEST(SlotLive, ADeletedTableHasNoFlatIndicesBeforeTheRebuild) {
  auto doc = open_body(paras_xml({"a"}) + tbl(row(cell(paras_xml({"t1", "t2"})))) + paras_xml({"b"}));
  EXPECT_EQ(doc.para_count(), 4u);
  const auto& table = std::get<Node<m::Table>>(body_item(doc, 1));
  doc.set_object_deleted(1, table.id, true);
  EXPECT_EQ(doc.slots().size(), 4u);  // still there, not live
  EXPECT_FALSE(doc.slot_live(1));
  EXPECT_TRUE(doc.object_deleted_at(1));
  EXPECT_FALSE(doc.object_deleted_at(0));
  EXPECT_FALSE(doc.object_deleted_at(9));
  EXPECT_EQ(doc.para_count(), 2u);
  EXPECT_EQ(*doc.para_text(1), "b");
  EXPECT_EQ(doc.para_texts(0, 5), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(doc.para_texts(1, 0), (std::vector<std::string>{"b"}));
  EXPECT_TRUE(doc.para_texts(2, 3).empty());
}

TEST(SlotsRunAdjacent, ContainersAndObjectsBetween) {
  // Slots: 0 "a", 1 cell "c1", 2 cell "c2", 3 nested "n", 4 cell "c3", 5 "b", 6 "z".
  auto doc = open_body(paras_xml({"a"}) +
                       tbl(row(cell(paras_xml({"c1", "c2"}) + tbl(row(cell(paras_xml({"n"})))) + paras_xml({"c3"})))) +
                       paras_xml({"b", "z"}));
  EXPECT_TRUE(doc.slots_run_adjacent(0, 0));
  EXPECT_FALSE(doc.slots_run_adjacent(0, 5));  // a live table between
  EXPECT_FALSE(doc.slots_run_adjacent(5, 0));
  EXPECT_FALSE(doc.slots_run_adjacent(0, 1));  // different containers
  EXPECT_TRUE(doc.slots_run_adjacent(1, 2));
  EXPECT_FALSE(doc.slots_run_adjacent(2, 4));  // a nested table between
  EXPECT_TRUE(doc.slots_run_adjacent(5, 6));
  EXPECT_FALSE(doc.slots_run_adjacent(5, 60));
  const auto& table = std::get<Node<m::Table>>(body_item(doc, 1));
  doc.set_object_deleted(1, table.id, true);
  EXPECT_TRUE(doc.slots_run_adjacent(0, 5));
}

TEST(Decompose, UidsAreHandedOutParentsFirst) {
  auto doc = open_body(paras_xml({"a"}));
  I::set_next_uid(doc, 10);
  std::vector<insert::Insert> out;
  const Uid top = doc.decompose_table(new_table(2, 2), body_ref(doc), std::nullopt, out);
  EXPECT_EQ(top, 11u);
  std::vector<Uid> uids;
  for (const auto& ins : out) {
    uids.push_back(ins.uid);
    for (const auto& [p, para] : ins.paras) {
      uids.push_back(p);
      EXPECT_EQ(para.id, kNoNode);
    }
  }
  EXPECT_EQ(uids, (std::vector<Uid>{11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21}));
  EXPECT_EQ(out[1].parent, NodeRef::fresh(11));
  EXPECT_EQ(out[2].parent, NodeRef::fresh(12));
  EXPECT_TRUE(std::get<Node<m::Table>>(out[0].node).value.rows.empty());
}

TEST(Decompose, TablesInACellStandBeforeTheNextParagraph) {
  auto doc = open_body(paras_xml({"a"}));
  Node<m::Cell> c{m::Cell{}, kNoNode, {}, {}, {}};
  c.value.items.emplace_back(0, m::BodyItem{new_para("A")});
  c.value.items.emplace_back(1, m::BodyItem{new_table(1, 1)});
  c.value.items.emplace_back(2, m::BodyItem{new_para("B")});
  c.value.items.emplace_back(3, m::BodyItem{new_table(1, 1)});
  std::vector<insert::Insert> out;
  const Uid cell_uid = doc.decompose_cell(std::move(c), NodeRef::fresh(5), std::nullopt, out);
  ASSERT_EQ(out[0].paras.size(), 2u);
  const Uid b_uid = out[0].paras[1].first;
  std::vector<std::optional<NodeRef>> befores;
  for (const auto& ins : out)
    if (std::holds_alternative<Node<m::Table>>(ins.node)) {
      EXPECT_EQ(ins.parent, NodeRef::fresh(cell_uid));
      befores.push_back(ins.before);
    }
  EXPECT_EQ(befores, (std::vector<std::optional<NodeRef>>{NodeRef::fresh(b_uid), std::nullopt}));
}

TEST(ValidateCell, ContentRule) {
  auto cell_of = [](auto... items) {
    std::vector<m::BodyEntry> v;
    SourcePos pos = 0;
    (v.emplace_back(pos++, m::BodyItem{std::move(items)}), ...);
    return v;
  };
  Node<m::Table> no_rows{m::Table{}, kNoNode, {}, {}, {}};
  EXPECT_FALSE(validate_cell({}));
  EXPECT_TRUE(validate_cell(cell_of(new_para("a"))));
  EXPECT_FALSE(validate_cell(cell_of(new_table(1, 1))));
  EXPECT_TRUE(validate_cell(cell_of(new_table(1, 1), new_para("a"))));
  EXPECT_FALSE(validate_cell(cell_of(no_rows, new_para("a"))));
  EXPECT_FALSE(validate_cell(cell_of(new_para("a"), Node<m::SectPr>{})));
}

TEST(Materialize, TouchedSourceTablesAreBuiltFromTheOverlay) {
  auto doc = open_body(paras_xml({"a"}) + tbl(row(cell(paras_xml({"x"})) + cell(paras_xml({"y"})))) + paras_xml({"b"}));
  {
    const auto v = doc.view();
    ASSERT_EQ(v.items.size(), 3u);
    EXPECT_TRUE(std::holds_alternative<doc_item::SrcTable>(v.items[1]));
    EXPECT_EQ(v.para_map.size(), 2u);
  }
  const auto& table = std::get<Node<m::Table>>(body_item(doc, 1));
  const auto& row0 = table.value.rows[0].second;
  I::deleted(doc).insert(row0.value.cells[0].second.id);
  SrcTouchSet touch{{row0.value.cells[0].second.id}};
  EXPECT_TRUE(touch.touches_table(table));
  EXPECT_FALSE(SrcTouchSet{}.touches_table(table));

  Node<m::TrPr> tr_pr{m::TrPr{}, kNoNode, {}, {}, {}};
  tr_pr.value.tr_height = m::TrHeight{"400", std::nullopt};
  I::row_props(doc)[row0.id] = tr_pr;
  doc.rebuild_slots();
  const auto v = doc.view();
  ASSERT_EQ(v.items.size(), 3u);
  const auto* owned = std::get_if<doc_item::OwnedTable>(&v.items[1]);
  ASSERT_TRUE(owned);
  EXPECT_EQ(owned->first_para, 1u);
  const auto& cells = owned->table.value.rows.at(0).second.value.cells;
  ASSERT_EQ(cells.size(), 1u);
  EXPECT_EQ(cells[0].second.id, row0.value.cells[1].second.id);
  EXPECT_EQ(owned->table.value.rows[0].second.value.tr_pr->value.tr_height->val, "400");
  EXPECT_EQ(std::get<doc_item::Para>(v.items[2]).first_para, 2u);
}

TEST(Materialize, NewTablesAndTheirParagraphKeys) {
  auto doc = open_body(paras_xml({"a"}) + "<w:sectPr/>");
  const Uid uid = put_table(doc, new_table(1, 2), body_ref(doc), std::nullopt);
  ASSERT_TRUE(doc.insert_text(1, 0, "!"));
  const auto v = doc.view();
  ASSERT_EQ(v.items.size(), 3u);  // a, sectPr, table
  const auto& owned = std::get<doc_item::OwnedTable>(v.items[2]);
  EXPECT_EQ(owned.first_para, 1u);
  EXPECT_EQ(owned.table.id, kNoNode);
  ASSERT_EQ(owned.table.value.rows.size(), 1u);
  EXPECT_EQ(owned.table.value.rows[0].second.value.cells.size(), 2u);
  // The cells' paragraphs are uid + 3 and uid + 5 (row uid + 1, cell uid + 2, ...).
  const auto it = v.para_map.find(para_map_key(uid + 3));
  ASSERT_NE(it, v.para_map.end());
  EXPECT_EQ(it->second.first_flat, 1u);
  std::string text;
  para_edit::edit_text::walk(it->second.paras->at(0).value.items, text);
  EXPECT_EQ(text, "!r0c0");
  EXPECT_EQ(para_map_key(0xFFFFFFFFu), 0u);
}

}  // namespace
}  // namespace kivo_doc::testing
