// Block objects: inserting and removing tables and rows as undoable steps, their
// refusals, and where inserted rows and cells stand once their anchors are gone.
#include "table_fixture.h"

namespace kivo_doc::testing {
namespace {

using I = EditDocInternals;

// false leaves out the TableGrid style, so the table carries its own borders.
Node<m::Table> fresh(std::uint64_t rows, std::uint64_t cols) {
  return table_new::fresh_table({rows, cols, 3000, false});
}

TEST(Block, TableAtTheEndGoesBeforeTheSectionPropertiesWithAParagraphAfterIt) {
  // A body holding only section properties has no items.
  auto doc = open_body("<w:sectPr/>");
  ASSERT_EQ(doc.body_len(), 0u);
  const auto loc = doc.insert_table(0, fresh(1, 1));
  ASSERT_TRUE(loc);
  EXPECT_EQ(loc->first, 0u);
  EXPECT_EQ(loc->count, 1u);
  EXPECT_EQ(doc.para_count(), 2u);  // the cell's paragraph and the one after the table
  const std::string out = doc.serialize();
  // The table goes before the section properties and gets an empty paragraph after it.
  EXPECT_NE(out.find("</w:tbl><w:p/><w:sectPr/>"), std::string::npos) << out;
  expect_sound(out);
  EXPECT_TRUE(doc.full_relayout());
  ASSERT_TRUE(doc.undo());
  // Undo also removes the paragraph that was added after the table.
  EXPECT_EQ(doc.serialize(), doc_xml("<w:sectPr/>"));
}

TEST(Block, TablesNeverStandNextToEachOther) {
  const std::string xml = doc_xml(paras_xml({"a", "b"}) + plain_table(1, {1000}) + paras_xml({"c"}));
  struct Case {
    std::uint64_t pos;
    bool allowed;
  };
  // Items: a, b, table, c.
  const Case cases[] = {{0, true}, {1, true}, {2, false}, {3, false}, {4, true}, {5, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pos);
    auto doc = open_doc(xml);
    // insert_table_editable must give the same answer that insert_table then acts on.
    EXPECT_EQ(doc.insert_table_editable(c.pos), c.allowed);
    const auto before = state_of(doc);
    const bool inserted = doc.insert_table(c.pos, fresh(1, 1)).has_value();
    EXPECT_EQ(inserted, c.allowed);
    if (!inserted) {
      // A refused insertion changes nothing.
      EXPECT_EQ(state_of(doc), before);
    }
  }
}

TEST(Block, InvalidNodesAndParentsAreRefused) {
  auto doc = open_body(paras_xml({"a"}) + plain_table(1, {1000}) + "<w:sectPr/>");
  const auto& table = std::get<Node<m::Table>>(body_item(doc, 1));
  const NodeRef t = NodeRef::src(table.id);
  const NodeRef row = NodeRef::src(table.value.rows[0].second.id);
  const auto before = state_of(doc);

  // A cell with no paragraph and a row with no cells are both refused.
  Node<m::Cell> no_para{m::Cell{}, kNoNode, {}, {}, {}};
  Node<m::Row> cell_without_para{m::Row{}, kNoNode, {}, {}, {}};
  cell_without_para.value.cells.emplace_back(0, no_para);
  EXPECT_FALSE(doc.insert_node(t, std::nullopt, cell_without_para));
  EXPECT_FALSE(doc.insert_node(t, std::nullopt, Node<m::Row>{m::Row{}, kNoNode, {}, {}, {}}));
  // Nodes in containers that cannot hold them.
  EXPECT_FALSE(doc.insert_node(body_ref(doc), std::nullopt, table_new::fresh_row(1, 100)));
  EXPECT_FALSE(doc.insert_node(row, std::nullopt, new_para("x")));
  EXPECT_FALSE(doc.insert_node(t, std::nullopt, table_new::fresh_cell(100)));
  EXPECT_FALSE(doc.insert_node(NodeRef::fresh(77), std::nullopt, table_new::fresh_cell(100)));
  EXPECT_FALSE(doc.insert_node(doc.slots()[0].key, std::nullopt, new_para("x")));  // a paragraph is no container
  EXPECT_EQ(state_of(doc), before);

  // A cell of a deleted table takes nothing.
  const NodeRef cell = NodeRef::src(table.value.rows[0].second.value.cells[0].second.id);
  ASSERT_TRUE(doc.remove_table(t));
  EXPECT_FALSE(doc.insert_table_in_cell(cell, 0, fresh(1, 1)));
  EXPECT_FALSE(doc.remove_table(t));  // already deleted
  // Only the removal made an undo step; the refused calls add none.
  EXPECT_EQ(doc.undo_len(), 1u);
}

TEST(Block, RowsRemovedAndBroughtBackWithTheirEditedText) {
  const std::string xml = doc_xml(paras_xml({"a"}) + plain_table(2, {1000}));
  auto doc = open_doc(xml);
  const auto& table = std::get<Node<m::Table>>(body_item(doc, 1));
  const NodeRef row0 = NodeRef::src(table.value.rows[0].second.id);
  const NodeRef row1 = NodeRef::src(table.value.rows[1].second.id);
  // Edits a cell of the row that is removed next, so undo must bring back the edited text.
  ASSERT_TRUE(doc.insert_text(para_of(doc, "00"), 2, "!"));
  (void)doc.take_dirty();
  ASSERT_TRUE(doc.remove_row(row0));
  EXPECT_EQ(doc.take_dirty(), (DirtyRange{1, 1, 1}));  // the table is one layout item
  EXPECT_EQ(all_texts(doc), "a|10");
  EXPECT_EQ(doc.serialize().find("00!"), std::string::npos);
  EXPECT_FALSE(doc.remove_row(row1));  // the only row left
  // The first undo restores the row with "!", and the second takes back the typed text.
  ASSERT_TRUE(doc.undo());
  EXPECT_EQ(all_texts(doc), "a|00!|10");
  ASSERT_TRUE(doc.undo());
  EXPECT_EQ(doc.serialize(), xml);
}

TEST(Block, InsertRowAndLocate) {
  auto doc = open_body(paras_xml({"a"}) + plain_table(2, {1000, 1000}));
  const auto& table = std::get<Node<m::Table>>(body_item(doc, 1));
  const NodeRef t = NodeRef::src(table.id);
  // Index 3 is past the table's two rows.
  EXPECT_FALSE(doc.insert_row(t, 3, table_new::fresh_row(2, 1000)));
  const auto loc = doc.insert_row(t, 1, table_new::fresh_row(2, 1000));
  ASSERT_TRUE(loc);
  // The flat paragraphs before it are a, 00 and 01, so the new row's two cells are paragraphs 3
  // and 4.
  EXPECT_EQ(loc->first, 3u);
  EXPECT_EQ(loc->count, 2u);
  EXPECT_EQ(EditDoc::locate_inserted(doc.slots(), loc->uid), (std::pair<std::uint64_t, std::uint64_t>(3, 2)));
  EXPECT_EQ(all_texts(doc), "a|00|01|||10|11");
  // The body holds one paragraph and the table; paragraph 1 is inside a cell, so it has no body
  // position.
  EXPECT_EQ(doc.body_len(), 2u);
  EXPECT_EQ(doc.body_pos_of_para(0), 0u);
  EXPECT_EQ(doc.body_pos_of_para(1), std::nullopt);
  EXPECT_EQ(doc.owner_table_of_row(*doc.owner_row_of_cell(*doc.cell_ref_of(3))), t);
  const auto path = doc.table_path_of(4);
  ASSERT_TRUE(path);
  // Paragraph 4 is in row 1, cell 1 of t.
  EXPECT_EQ(*path, (std::vector<TableLevel>{{t, 1, 1}}));
  EXPECT_FALSE(doc.table_path_of(0));
}

// A row or cell inserted before a sibling keeps its place when that sibling goes:
// it stands before the next surviving sibling, never at the end of the table.
TEST(Block, InsertedRowsKeepTheirPlaceWhenTheirAnchorGoes) {
  auto doc = open_body(paras_xml({"a"}) + plain_table(3, {1000}));
  const auto& table = std::get<Node<m::Table>>(body_item(doc, 1));
  const NodeRef t = NodeRef::src(table.id);
  const NodeRef src_row1 = NodeRef::src(table.value.rows[1].second.id);

  // Builds a one-cell row whose paragraph holds the given text, so the row can be found and
  // checked in the output.
  auto row_with = [](std::string_view text) {
    auto row = table_new::fresh_row(1, 1000);
    auto& items = row.value.cells[0].second.value.items;
    items.clear();
    items.emplace_back(0, m::BodyItem{new_para(text)});
    return row;
  };
  ASSERT_TRUE(doc.insert_row(t, 1, row_with("n")));  // before source row 1
  ASSERT_TRUE(doc.remove_row(src_row1));
  // n stands where source row 1 was, before 20.
  EXPECT_EQ(all_texts(doc), "a|00|n|20");
  // The same for an anchor created by editing.
  const auto m = doc.insert_row(t, 1, row_with("m"));  // before n
  ASSERT_TRUE(m);
  const auto n_row = doc.owner_row_of_cell(*doc.cell_ref_of(para_of(doc, "n")));
  // The anchor that m was placed before is itself an inserted row.
  ASSERT_TRUE(doc.remove_row(*n_row));
  EXPECT_EQ(all_texts(doc), "a|00|m|20");
  const std::string edited = doc.serialize();
  EXPECT_NE(edited.find(">m<"), std::string::npos);
  // m also comes before 20 in the saved XML.
  EXPECT_LT(edited.find(">m<"), edited.find(">20<"));
  expect_sound(edited);
  // Undo and redo go back through the same states.
  ASSERT_TRUE(doc.undo());
  // Undo takes back only the removal of n.
  EXPECT_EQ(all_texts(doc), "a|00|m|n|20");
  ASSERT_TRUE(doc.redo());
  EXPECT_EQ(doc.serialize(), edited);
}

TEST(Block, CellsKeepTheirPlaceWhenTheirAnchorGoes) {
  auto doc = open_body(paras_xml({"a"}) + plain_table(1, {1000, 1000, 1000}));
  const auto& row = std::get<Node<m::Table>>(body_item(doc, 1)).value.rows[0].second;
  const NodeRef r = NodeRef::src(row.id);
  const NodeRef middle = NodeRef::src(row.value.cells[1].second.id);
  // Builds a cell by hand with one paragraph holding the given text.
  auto cell_with = [](std::string_view text) {
    Node<m::Cell> cell{m::Cell{}, kNoNode, {}, {}, {}};
    cell.value.items.emplace_back(0, m::BodyItem{new_para(text)});
    return cell;
  };
  ASSERT_TRUE(doc.insert_node(r, middle, cell_with("x")));
  // The removal is gathered without making a step, then closed as one undo step.
  auto gone = doc.remove_node_no_step(middle);
  ASSERT_TRUE(gone);
  doc.finish_batch_step_with({}, std::move(*gone));
  // x stays between 00 and 02.
  EXPECT_EQ(all_texts(doc), "a|00|x|02");
  EXPECT_NE(doc.serialize().find(">x<"), std::string::npos);
  EXPECT_LT(doc.serialize().find(">x<"), doc.serialize().find(">02<"));
}

TEST(Block, RefusedTableLeavesTheStyleSheetAsItWas) {
  auto doc = open_body(paras_xml({"a"}) + plain_table(1, {1000}));
  attach_plain_styles(doc);
  // The refused insertion adds no style, not even a pending one.
  EXPECT_FALSE(doc.insert_table(1, fresh(1, 1)));  // next to the table
  EXPECT_TRUE(I::parts(doc).styles->state().added.empty());
  EXPECT_TRUE(I::pending_styles(doc).empty());
  doc.clear_full_relayout();
  ASSERT_TRUE(doc.insert_table(0, fresh(1, 1)));
  // The accepted table adds TableNormal, and the undo step records it, so undo removes it again.
  ASSERT_EQ(I::parts(doc).styles->state().added.size(), 1u);
  EXPECT_EQ(I::parts(doc).styles->state().added[0].first, "TableNormal");
  EXPECT_TRUE(doc.has_style("TableNormal"));
  EXPECT_EQ(I::undo_stack(doc).back().added_styles.size(), 1u);
  ASSERT_TRUE(doc.undo());
  EXPECT_TRUE(I::parts(doc).styles->state().added.empty());
}

/// A body holding `depth` tables nested one in another, innermost cell text "in".
std::string nested(std::uint32_t depth) {
  // Each level wraps the previous XML in a one-cell table and adds a "p" paragraph after it.
  std::string xml = paras_xml({"in"});
  for (std::uint32_t i = 0; i < depth; ++i)
    xml = "<w:tbl><w:tr><w:tc>" + xml + "</w:tc></w:tr></w:tbl>" + paras_xml({"p"});
  return xml;
}

TEST(Block, TablesNestNoDeeperThanTheModelTypes) {
  const auto limit = m::table::kMaxTableDepth;
  auto doc = open_body(nested(limit));
  const auto in = para_of(doc, "in");
  // The innermost paragraph sits limit tables deep.
  ASSERT_EQ(doc.table_path_of(in)->size(), limit);
  const NodeRef deepest = *doc.cell_ref_of(in);
  const auto before = state_of(doc);
  // No table fits in a cell that is already at the limit.
  EXPECT_FALSE(doc.insert_table_in_cell(deepest, 1, fresh(1, 1)));
  EXPECT_EQ(state_of(doc), before);
  // One level up there is room for exactly one more.
  auto shallower = open_body(nested(limit - 1));
  const NodeRef cell = *shallower.cell_ref_of(para_of(shallower, "in"));
  // loc->first is the new table's cell paragraph, which is now at the limit.
  const auto loc = shallower.insert_table_in_cell(cell, 1, fresh(1, 1));
  ASSERT_TRUE(loc);
  EXPECT_FALSE(shallower.insert_table_in_cell(*shallower.cell_ref_of(loc->first), 0, fresh(1, 1)));
  expect_sound(shallower.serialize());
}

TEST(Block, RemovingBlockLevelAlternateContent) {
  const std::string alt =
      R"(<mc:AlternateContent xmlns:w14="http://schemas.microsoft.com/office/word/2010/wordml"><mc:Choice Requires="w14"><w:p/></mc:Choice><mc:Fallback><w:p/></mc:Fallback></mc:AlternateContent>)";
  const std::string xml = doc_xml(paras_xml({"a"}) + alt + paras_xml({"b"}));
  auto doc = open_doc(xml);
  const auto* item = std::get_if<m::AltContent>(&body_item(doc, 1));
  ASSERT_TRUE(item);
  // Block-level alternate content is removed as a node in one step, and undo gives back the exact
  // XML.
  auto changes = doc.remove_node_no_step(NodeRef::src(item->node));
  ASSERT_TRUE(changes);
  doc.finish_batch_step_with({}, std::move(*changes));
  EXPECT_EQ(doc.serialize().find("AlternateContent"), std::string::npos);
  ASSERT_TRUE(doc.undo());
  EXPECT_EQ(doc.serialize(), xml);
}

}  // namespace
}  // namespace kivo_doc::testing
