// Every table command on every table of the .docx corpus and of broken tables:
// each one applies or refuses; an applied one writes a part that parses and binds
// its prefixes, undo gives the source bytes back and redo the edited ones.
#include <random>

#include "corpus_part.h"
#include "table_fixture.h"

namespace kivo_doc::testing {
namespace {

using table_cmd::ColSide;
using table_cmd::HeightRule;
using table_cmd::RowSide;

// Many of these commands target rows, columns or spans that a small table lacks; those are
// expected to be refused without changing the document.
std::vector<TableCmd> commands_at(const EditDoc& doc, std::uint64_t p) {
  std::vector<TableCmd> out = {
      cmd::InsertRow{RowSide::Above},
      cmd::InsertRow{RowSide::Below},
      cmd::InsertCol{ColSide::Left},
      cmd::InsertCol{ColSide::Right},
      cmd::DeleteRow{},
      cmd::DeleteCol{},
      cmd::DeleteTable{},
      cmd::MergeCells{{0, 0}, 1, 2},
      cmd::MergeCells{{0, 0}, 2, 1},
      cmd::MergeCells{{0, 1}, 2, 2},
      cmd::SplitCell{1, 2},
      cmd::SplitCell{3, 1},
      cmd::SetColWidth{0, 1500},
      cmd::SetColWidth{1, 0},
      cmd::SetRowHeight{0, 500, HeightRule::Exact},
      cmd::SetRowHeight{1, 300, HeightRule::AtLeast},
  };
  // Where split_cell_plan offers a split for the caret's cell, that split is tried as well.
  if (const auto plan = doc.split_cell_plan(p)) out.push_back(cmd::SplitCell{plan->first, plan->second});
  return out;
}

/// The first paragraph of every table (nested ones included) and of every cell of
/// the first rows, as carets: at most `per_table` per table.
std::vector<std::uint64_t> carets_in_tables(const EditDoc& doc, std::size_t per_table) {
  std::vector<std::uint64_t> out;
  std::unordered_map<NodeRef, std::size_t> seen_tables;
  std::unordered_set<NodeRef> seen_cells;
  // flat counts paragraphs of live slots only, so it is the paragraph index the commands take as a
  // caret.
  std::uint64_t flat = 0;
  for (std::uint64_t s = 0; s < doc.slots().size(); ++s) {
    const auto& slot = doc.slots()[s];
    if (!doc.slot_live(s)) continue;
    // Cells are keyed by the innermost cell (cells.back()), so cells of nested tables count
    // against their own table; only a cell's first slot with paragraphs is used.
    if (!slot.cells.empty() && !slot.paras.empty() && seen_cells.insert(slot.cells.back().cell).second) {
      auto& n = seen_tables[slot.cells.back().table];
      // The table's count rises on every new cell, but only the first per_table cells in document
      // order give a caret.
      if (n++ < per_table) out.push_back(flat);
    }
    flat += slot.paras.size();
  }
  return out;
}

/// Runs every command at every caret of the document's tables on `doc`, each one
/// undone before the next. Returns the number of commands applied.
int exercise(EditDoc& doc, std::size_t per_table) {
  // Every applied command is undone back to these bytes before the next one runs.
  const std::string source = doc.serialize();
  int applied = 0;
  for (const std::uint64_t p : carets_in_tables(doc, per_table)) {
    // Consistency is read before any command; a table that starts out inconsistent is not held to
    // the check after the edit.
    const bool consistent = doc.table_cell_identity_is_consistent(p).value_or(false);
    for (const auto& command : commands_at(doc, p)) {
      SCOPED_TRACE(::testing::Message() << "caret " << p << " command " << command.index());
      const auto before = state_of(doc);
      const auto r = doc.table_cmd(p, command);
      if (!r) {
        // A refused command must leave the whole document state as it was, and the failure message
        // names the refusal.
        EXPECT_EQ(state_of(doc), before) << table_cmd::kinds::refusal_name(r.error().code);
        continue;
      }
      ++applied;
      // An applied command adds exactly one undo step.
      EXPECT_EQ(doc.undo_len(), before.undo + 1);
      // The returned caret must be a paragraph index; the bound is at least 1, so caret 0 passes
      // when no paragraphs remain.
      EXPECT_LT(*r, std::max<std::uint64_t>(doc.para_count(), 1));
      const std::string edited = doc.serialize();
      EXPECT_TRUE(kivo_xmltree::XmlTree::parse(edited));
      EXPECT_EQ(kivo_xmltree::nsverify::find_unbound_prefix(edited), std::nullopt);
      EXPECT_TRUE(EditDoc::create(edited));
      // Only commands that keep the table in place are checked for consistent cell identity
      // afterwards; deletions may remove the caret's table.
      const bool keeps_table =
          std::holds_alternative<cmd::InsertRow>(command) || std::holds_alternative<cmd::InsertCol>(command) ||
          std::holds_alternative<cmd::MergeCells>(command) || std::holds_alternative<cmd::SplitCell>(command);
      if (consistent && keeps_table) {
        EXPECT_EQ(doc.table_cell_identity_is_consistent(*r), true);
      }
      // Undo must give the source, redo the edited bytes, and the last undo leaves the source for
      // the next command.
      EXPECT_TRUE(doc.undo());
      EXPECT_EQ(doc.serialize(), source);
      EXPECT_TRUE(doc.redo());
      EXPECT_EQ(doc.serialize(), edited);
      EXPECT_TRUE(doc.undo());
      // The run stops at the first failure, so one broken state does not repeat across every later
      // command.
      if (::testing::Test::HasFailure()) return applied;
    }
  }
  return applied;
}

TEST(TableCorpus, EveryCommandOnEveryTable) {
  const auto files = kivo_test::corpus_files({".docx"});
  if (files.empty()) GTEST_SKIP() << "no .docx in the corpus";
  int tables = 0;
  int applied = 0;
  for (const auto& path : files) {
    SCOPED_TRACE(path.string());
    auto bytes = corpus_main_part(path);
    if (!bytes) continue;
    auto doc = EditDoc::create(std::move(*bytes));
    if (!doc) continue;
    // With per_table 1, each table that has a cell paragraph adds one caret.
    tables += static_cast<int>(carets_in_tables(*doc, 1).size());
    applied += exercise(*doc, 1);
    if (HasFailure()) return;
  }
  EXPECT_GT(tables, 0);
  EXPECT_GT(applied, 0);
}

TEST(TableCorpus, BrokenTables) {
  const std::string p = paras_xml({"z"});
  // Each case breaks one assumption of the table model: row lengths, span values, vertical merges
  // without a start, widths, empty rows and cells, missing grid and properties, row exceptions,
  // unknown attributes on merge marks, and namespace declarations on rows and cells.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"ragged rows", table_xml({1000, 1000, 1000}, tr(cell_w(1000, {"a"})) +
                                                        tr(cell_w(1000, {"b"}) + cell_w(1000, {"c"}) +
                                                           cell_w(1000, {"d"}) + cell_w(1000, {"e"})) +
                                                        tr(cell_w(1000, {"f"}) + cell_w(1000, {"g"})))},
      {"spans past the grid",
       table_xml({1000, 1000},
                 tr(cell_w(1000, {"a"}, R"(<w:gridSpan w:val="10"/>)") + cell_w(1000, {"b"})) +
                     tr(cell_w(1000, {"c"}, R"(<w:gridSpan w:val="99999999999"/>)")) +
                     tr(cell_w(1000, {"d"}, R"(<w:gridSpan w:val="-1"/>)") + cell_w(1000, {"e"}, R"(<w:gridSpan/>)")))},
      {"vertical merges without a start",
       table_xml({1000, 1000},
                 tr(cell_w(1000, {"a"}, "<w:vMerge/>") + cell_w(1000, {"b"}, R"(<w:vMerge w:val="x"/>)")) +
                     tr(cell_w(1000, {"c"}, "<w:vMerge/>") + cell_w(1000, {"d"})))},
      {"absurd widths",
       "<w:tbl><w:tblPr><w:tblW w:w=\"99999999999999\" w:type=\"dxa\"/></w:tblPr><w:tblGrid><w:gridCol w:w=\"0\"/>"
       "<w:gridCol w:w=\"4294967295\"/><w:gridCol w:w=\"-5\"/><w:gridCol/></w:tblGrid>" +
           tr(cell_w(0, {"a"}) + cell_w(4294967295u, {"b"}) + tc(paras_xml({"c"})) + tc(paras_xml({"d"}))) +
           tr(tc(paras_xml({"e"})) + tc(paras_xml({"f"})) + tc(paras_xml({"g"})) + tc(paras_xml({"h"}))) + "</w:tbl>"},
      {"empty rows and cells", table_xml({1000, 1000}, "<w:tr/>" + tr(tc(paras_xml({"a"})) + "<w:tc/>") + "<w:tr/>" +
                                                           tr("<w:tc/>" + tc(paras_xml({"b"}))))},
      {"no grid, no properties", "<w:tbl>" + tr(tc(paras_xml({"a"})) + tc(paras_xml({"b"}))) +
                                     tr(tc(paras_xml({"c"})) + tc(paras_xml({"d"}))) + "</w:tbl>"},
      {"table-property exceptions",
       table_xml({1000, 1000}, R"(<w:tr><w:tblPrEx><w:jc w:val="left"/></w:tblPrEx>)" + tc(paras_xml({"a"})) +
                                   tc(paras_xml({"b"})) + "</w:tr>" + tr(tc(paras_xml({"c"})) + tc(paras_xml({"d"}))))},
      {"uninterpreted merge marks",
       table_xml({1000, 1000},
                 tr(cell_w(2000, {"a"}, R"(<w:gridSpan w:val="2" w:x="1"/>)")) +
                     tr(cell_w(1000, {"b"}, R"(<w:vMerge w:val="restart" w:x="1"/>)") + cell_w(1000, {"c"})))},
      {"declarations on rows and cells",
       table_xml({1000, 1000},
                 R"(<w:tr xmlns:x="urn:x"><w:trPr><x:h/></w:trPr><w:tc xmlns:y="urn:y"><w:tcPr><y:c/></w:tcPr>)"
                 R"(<w:p><w:pPr><y:p/></w:pPr><w:r><w:t>a</w:t></w:r></w:p></w:tc>)" +
                     tc(paras_xml({"b"})) + "</w:tr>" + tr(tc(paras_xml({"c"})) + tc(paras_xml({"d"}))))},
  };
  for (const auto& [name, table] : cases) {
    SCOPED_TRACE(name);
    // Each table is tried both between paragraphs and as the whole body.
    for (const std::string& xml : {doc_xml(paras_xml({"y"}) + table + p), doc_xml(table)}) {
      auto doc = open_doc(xml);
      // With per_table 8, up to eight cells of each table serve as carets.
      EXPECT_GT(exercise(doc, 8), 0);  // every table takes some command
      if (HasFailure()) return;
    }
  }
}

/// A body holding `depth` tables nested one in another.
std::string nested(std::uint32_t depth) {
  std::string xml = paras_xml({"in", "in2"});
  // Each pass puts the body so far into the first cell of a one-row, two-column table followed by
  // a "p" paragraph; depth 2 gives a table whose first cell holds a table whose first cell holds
  // "in" and "in2".
  for (std::uint32_t i = 0; i < depth; ++i)
    xml = table_xml({1000, 1000}, tr(tc(xml) + tc(paras_xml({"s"})))) + paras_xml({"p"});
  return xml;
}

TEST(TableCorpus, NestingToTheDepthLimit) {
  // At the limit and three levels past it, the deepest paragraph the model reads is kMaxTableDepth
  // tables deep.
  for (const std::uint32_t depth : {m::table::kMaxTableDepth, m::table::kMaxTableDepth + 3}) {
    SCOPED_TRACE(depth);
    auto doc = open_body(nested(depth));
    // The deepest paragraph the model types.
    std::uint64_t in = 0;
    std::size_t deepest = 0;
    // The caret is the first paragraph with the longest table path.
    for (std::uint64_t p = 0; p < doc.para_count(); ++p)
      if (const auto path = doc.table_path_of(p); path && path->size() > deepest) {
        deepest = path->size();
        in = p;
      }
    EXPECT_EQ(deepest, m::table::kMaxTableDepth);
    const std::string source = doc.serialize();
    for (const auto& command : commands_at(doc, in)) {
      SCOPED_TRACE(command.index());
      const auto before = state_of(doc);
      const auto r = doc.table_cmd(in, command);
      if (!r) {
        EXPECT_EQ(state_of(doc), before);
        continue;
      }
      expect_sound(doc.serialize());
      EXPECT_TRUE(doc.undo());
      EXPECT_EQ(doc.serialize(), source);
    }
    // A table at the caret there nests no deeper than the model reads.
    const auto len = *doc.para_len(in);
    // A new table at the end of that paragraph would exceed the depth limit, so the insert is
    // refused.
    EXPECT_FALSE(table_anchor::insert_table_at_caret(doc, in, len, false, {1, 1, 1000, false}));
  }
}

// Commands chained without undo, then all undone at once.
TEST(TableCorpus, ChainedCommandsUndoToTheSource) {
  const std::string xml = doc_xml(paras_xml({"a"}) + plain_table(3, {2000, 2000, 2000}) + paras_xml({"b"}));
  auto doc = open_doc(xml);
  // Structural commands first: once cells are merged, they are refused.
  const std::vector<TableCmd> chain = {
      cmd::InsertRow{RowSide::Above},
      cmd::InsertCol{ColSide::Right},
      cmd::SetColWidth{2, 900},
      cmd::DeleteRow{},
      cmd::InsertCol{ColSide::Left},
      cmd::SetRowHeight{0, 700, HeightRule::Exact},
      cmd::DeleteCol{},
      cmd::InsertRow{RowSide::Below},
      cmd::SplitCell{1, 2},
      cmd::SplitCell{2, 1},
      cmd::MergeCells{{0, 0}, 2, 2},
  };
  // The chain starts in cell 11, the middle of the 3 by 3 table, and each command's returned caret
  // becomes the next command's caret.
  std::uint64_t caret = para_of(doc, "11");
  std::vector<std::string> states = {doc.serialize()};
  for (const auto& command : chain) {
    SCOPED_TRACE(command.index());
    const auto r = doc.table_cmd(caret, command);
    if (!r) {
      ADD_FAILURE() << table_cmd::kinds::refusal_name(r.error().code) << "\n" << table_dump(doc.serialize());
      continue;
    }
    caret = *r;
    states.push_back(doc.serialize());
    expect_sound(states.back());
  }
  EXPECT_EQ(states.size(), chain.size() + 1);
  // Undo walks back through every recorded state in reverse to the source, then redo replays them
  // in order.
  for (std::size_t i = states.size() - 1; i > 0; --i) {
    ASSERT_TRUE(doc.undo());
    EXPECT_EQ(doc.serialize(), states[i - 1]);
  }
  EXPECT_EQ(doc.serialize(), xml);
  for (std::size_t i = 1; i < states.size(); ++i) {
    ASSERT_TRUE(doc.redo());
    EXPECT_EQ(doc.serialize(), states[i]);
  }
}

}  // namespace
}  // namespace kivo_doc::testing

namespace kivo_doc::testing {
namespace {

// Random command sequences with undo and redo mixed in: every state reached is
// sound, and undo walks back through exactly the states the commands made.
TEST(TableCorpus, RandomCommandSequences) {
  // The body has a 3 by 3 table and a 2 by 2 table whose first cell holds a nested 2 by 2 table,
  // so carets also land in nested and outer cells.
  const std::string xml = doc_xml(
      paras_xml({"a"}) + plain_table(3, {1500, 1500, 1500}) + paras_xml({"b"}) +
      table_xml({2000, 2000}, tr(tc(paras_xml({"o"}) + plain_table(2, {700, 700}) + paras_xml({"p"})) +
                                 cell_w(2000, {"q"})) +
                                  tr(cell_w(2000, {"r"}) + cell_w(2000, {"s"}))) +
      paras_xml({"c"}));
  int applied = 0;
  for (std::uint32_t seed = 1; seed <= 6; ++seed) {
    auto doc = open_doc(xml);
    std::mt19937 rng(seed);
    // pick draws uniformly from 0 to n - 1.
    auto pick = [&](std::uint64_t n) { return std::uniform_int_distribution<std::uint64_t>(0, n - 1)(rng); };
    std::vector<std::string> states = {doc.serialize()};  // states[i]: after i applied steps
    std::size_t done = 0;                                // steps applied and not undone
    for (int op = 0; op < 60; ++op) {
      SCOPED_TRACE(::testing::Message() << "seed " << seed << " op " << op);
      // About one step in six is an undo, taken only when some applied step remains.
      if (pick(6) == 0 && done > 0) {
        ASSERT_TRUE(doc.undo());
        --done;
        ASSERT_EQ(doc.serialize(), states[done]);
        continue;
      }
      // About one step in eight is a redo, taken only when redo history exists.
      if (pick(8) == 0 && doc.redo_len() > 0) {
        ASSERT_TRUE(doc.redo());
        ++done;
        ASSERT_EQ(doc.serialize(), states[done]);
        continue;
      }
      const std::uint64_t p = pick(doc.para_count());
      TableCmd command;
      switch (pick(9)) {
        case 0: command = cmd::InsertRow{pick(2) ? RowSide::Above : RowSide::Below}; break;
        case 1: command = cmd::InsertCol{pick(2) ? ColSide::Left : ColSide::Right}; break;
        case 2: command = cmd::DeleteRow{}; break;
        case 3: command = cmd::DeleteCol{}; break;
        case 4: command = cmd::DeleteTable{}; break;
        case 5: command = cmd::MergeCells{{pick(4), pick(4)}, 1 + pick(3), 1 + pick(3)}; break;
        // Each split has one factor of 1, so it divides into rows only or into columns only, 2 to
        // 5 ways.
        case 6: command = pick(2) ? TableCmd{cmd::SplitCell{1, 1 + pick(4)}} : TableCmd{cmd::SplitCell{1 + pick(4), 1}}; break;
        case 7: command = cmd::SetColWidth{pick(5), static_cast<std::uint32_t>(pick(3000))}; break;
        default: command = cmd::SetRowHeight{pick(5), static_cast<std::uint32_t>(pick(900)), HeightRule::Exact}; break;
      }
      const auto before = state_of(doc);
      const auto r = doc.table_cmd(p, command);
      if (!r) {
        ASSERT_EQ(state_of(doc), before);
        continue;
      }
      ASSERT_LT(*r, doc.para_count());
      ++applied;
      ++done;
      // States past done belong to undone steps; they are dropped before the new state is
      // appended, so states[i] stays the state after i applied steps.
      states.resize(done);
      states.push_back(doc.serialize());
      ASSERT_EQ(kivo_xmltree::nsverify::find_unbound_prefix(states.back()), std::nullopt);
      ASSERT_TRUE(EditDoc::create(states.back()));
    }
    // Whatever steps remain are undone one by one, each landing on its recorded state and finally
    // on the source.
    while (done > 0) {
      ASSERT_TRUE(doc.undo());
      --done;
      ASSERT_EQ(doc.serialize(), states[done]);
    }
    EXPECT_EQ(doc.serialize(), xml);
  }
  // Six seeds with 60 steps each must apply more than 60 commands in all.
  EXPECT_GT(applied, 60);
}

}  // namespace
}  // namespace kivo_doc::testing
