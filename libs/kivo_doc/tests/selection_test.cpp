// Selections: planning over paragraphs, cells and whole tables, replacing and
// deleting them, breaks, multi-line paste, clearing cells and moving paragraphs.
#include "table_fixture.h"

namespace kivo_doc::testing {
namespace {

using breaks::BreakKind;
using selection::AcrossItems;
using selection::InContainer;
using selection::SelectionInsert;

std::string cell1(std::initializer_list<std::string_view> texts) { return tc(paras_xml(texts)); }

/// hello | table (cell "t00a" "t00b", cell "t01") | world | table ("u") | tail
std::string planning_body() {
  return paras_xml({"hello"}) + "<w:tbl>" + tr(cell1({"t00a", "t00b"}) + cell1({"t01"})) + "</w:tbl>" +
         paras_xml({"world"}) + "<w:tbl>" + tr(cell1({"u"})) + "</w:tbl>" + paras_xml({"tail"}) + "<w:sectPr/>";
}

/// A plan in one line: "in s.i-s.i", "across P|T ... P|T paras=n objs=m", "none".
std::string plan_text(const EditDoc& doc, DocPos a, DocPos b) {
  const auto plan = doc.plan_selection(a.para, a.offset, b.para, b.offset);
  if (!plan) return "none";
  if (const auto* in = std::get_if<InContainer>(&*plan))
    return fmt::format("in {}.{}-{}.{}", in->start_slot, in->start_index, in->end_slot, in->end_index);
  const auto& x = std::get<AcrossItems>(*plan);
  return fmt::format("across {} {} paras={} objs={}", x.starts_in_para ? "P" : "T", x.ends_in_para ? "P" : "T",
                     x.whole_para_slots.size(), x.whole_objects.size());
}

/// Checks one edit's outcome: "refused" must leave the document as it was; otherwise
/// the texts are `want`, there is one Step more, the bytes are sound, and undo and
/// redo give the source and the edited bytes back.
void expect_outcome(EditDoc& doc, bool ok, const DocState& before, const std::string& source, std::string_view want) {
  if (want == "refused") {
    EXPECT_FALSE(ok);
    EXPECT_EQ(state_of(doc), before);
    return;
  }
  ASSERT_TRUE(ok);
  EXPECT_EQ(all_texts(doc), want);
  EXPECT_EQ(doc.undo_len(), before.undo + 1);
  EXPECT_EQ(doc.revision(), before.revision + 1);
  const auto edited = doc.serialize();
  expect_sound(edited);
  ASSERT_TRUE(doc.undo());
  EXPECT_EQ(doc.serialize(), source);
  ASSERT_TRUE(doc.redo());
  EXPECT_EQ(doc.serialize(), edited);
}

struct PlanCase {
  DocPos start;
  DocPos end;
  std::string_view want;
};

TEST(PlanSelection, ShapesOverParagraphsCellsAndTables) {
  // Flat paragraphs: 0 hello, 1 t00a, 2 t00b, 3 t01, 4 world, 5 u, 6 tail.
  const auto doc = open_body(planning_body());
  const PlanCase cases[] = {
      {{0, 1}, {0, 1}, "in 0.0-0.0"},
      {{0, 0}, {0, 5}, "in 0.0-0.0"},                     // offsets equal to the length are accepted
      {{0, 0}, {0, 6}, "none"},                           // one more is not
      {{1, 0}, {2, 2}, "in 1.0-2.0"},                     // two paragraphs of one cell
      {{1, 0}, {3, 1}, "none"},                           // two cells of one table
      {{0, 2}, {4, 3}, "across P P paras=0 objs=1"},      // hello, table, world
      {{1, 0}, {4, 2}, "across T P paras=0 objs=1"},      // from the table's very start
      {{1, 1}, {4, 2}, "none"},                           // not its first character
      {{2, 0}, {4, 2}, "none"},                           // not its first paragraph
      {{0, 1}, {3, 3}, "across P T paras=0 objs=1"},      // to the table's very end
      {{0, 1}, {3, 2}, "none"},                           // one character short of it
      {{1, 0}, {5, 1}, "none"},                           // from one table to another
      {{1, 0}, {3, 3}, "none"},                           // exactly one whole table
      {{0, 0}, {6, 4}, "across P P paras=1 objs=2"},      // world between, two tables
      {{0, 0}, {7, 0}, "none"},                           // past the last paragraph
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.start.para << ":" << c.start.offset << " - " << c.end.para << ":"
                                      << c.end.offset);
    EXPECT_EQ(plan_text(doc, c.start, c.end), c.want);
  }
  // Across items, the whole objects list a consumed end table first.
  const auto plan = doc.plan_selection(1, 0, 6, 1);
  ASSERT_TRUE(plan);
  const auto& x = std::get<AcrossItems>(*plan);
  EXPECT_EQ(x.whole_objects.size(), 2u);
  EXPECT_EQ(x.whole_objects[0], doc.slots()[1].cells[0].table);
  EXPECT_EQ(x.whole_objects[1], doc.slots()[5].cells[0].table);
}

TEST(PlanSelection, SectionBreaksAlternateContentAndDeletedTables) {
  const std::string sect = R"(<w:p><w:pPr><w:sectPr/></w:pPr><w:r><w:t>s</w:t></w:r></w:p>)";
  {
    auto doc = open_body(sect + paras_xml({"b", "c"}));
    EXPECT_EQ(plan_text(doc, {0, 0}, {2, 1}), "in 0.0-2.0");  // the first paragraph may carry one
  }
  for (const std::string& body : {paras_xml({"a"}) + sect + paras_xml({"c"}), paras_xml({"a", "b"}) + sect}) {
    auto doc = open_body(body);
    EXPECT_EQ(plan_text(doc, {0, 0}, {2, 1}), "none");
  }
  {
    const std::string alt = R"(<mc:AlternateContent><mc:Choice Requires="w14"><w:p/></mc:Choice>)"
                            R"(<mc:Fallback><w:p/></mc:Fallback></mc:AlternateContent>)";
    auto doc = open_body(paras_xml({"a"}) + alt + paras_xml({"b"}));
    EXPECT_EQ(plan_text(doc, {0, 0}, {1, 1}), "across P P paras=0 objs=1");
  }
  {
    auto doc = open_body(paras_xml({"a"}) + "<w:tbl>" + tr(cell1({"t"})) + "</w:tbl>" + paras_xml({"b"}));
    const auto& table = std::get<Node<m::Table>>(body_item(doc, 1));
    doc.set_object_deleted(1, table.id, true);
    EXPECT_EQ(plan_text(doc, {0, 0}, {1, 1}), "in 0.0-2.0");
    EXPECT_TRUE(doc.selection_editable(1, 1, 0, 0));
  }
}

TEST(PlanSelection, EditableAndItemSearches) {
  const auto doc = open_body(planning_body());
  EXPECT_TRUE(doc.selection_editable(0, 99, 0, 99));  // collapsed: the offset is not checked
  EXPECT_FALSE(doc.selection_editable(7, 0, 7, 0));
  EXPECT_TRUE(doc.selection_editable(4, 2, 0, 2));    // either order
  EXPECT_FALSE(doc.selection_editable(3, 1, 1, 0));

  const auto& slots = doc.slots();
  EXPECT_EQ(EditDoc::first_slot_of_item(slots, TopKey{1, kSourceOrd}), (std::pair<bool, std::uint64_t>{true, 1}));
  EXPECT_EQ(EditDoc::last_slot_of_item(slots, TopKey{1, kSourceOrd}), (std::pair<bool, std::uint64_t>{true, 3}));
  EXPECT_EQ(EditDoc::first_slot_of_item(slots, TopKey{1, 0}), (std::pair<bool, std::uint64_t>{false, 1}));
  EXPECT_EQ(EditDoc::first_slot_of_item(slots, TopKey{9, 0}), (std::pair<bool, std::uint64_t>{false, slots.size()}));
  EXPECT_EQ(EditDoc::last_slot_of_item(slots, TopKey{0, 0}), (std::pair<bool, std::uint64_t>{false, 0}));
  const auto refs = doc.body_item_refs();
  std::string classes;
  for (const auto& r : refs) classes += std::to_string(static_cast<int>(r.item_class));
  EXPECT_EQ(classes, "010102");
}

TEST(PlanSelection, ManyInsertedObjectsKeepDistinctKeys) {
  // More inserted tables before one source item than an order byte could count.
  auto doc = open_body(paras_xml({"a", "b"}));
  const NodeRef before_b = doc.slots()[1].key;
  std::vector<insert::Insert> records;
  for (int t = 0; t < 300; ++t) (void)doc.decompose_table(new_table(1, 1, "x"), body_ref(doc), before_b, records);
  auto& inserts = EditDocInternals::inserts(doc);
  std::move(records.begin(), records.end(), std::back_inserter(inserts));
  doc.rebuild_slots();
  const auto refs = doc.body_item_refs();
  ASSERT_EQ(refs.size(), 302u);
  for (std::size_t i = 1; i < refs.size(); ++i) ASSERT_LT(refs[i - 1].key(), refs[i].key()) << i;
  // The table of rank 280 is found as itself: a selection from its start to "b" takes it.
  const auto [found, slot] = EditDoc::first_slot_of_item(doc.slots(), TopKey{1, 280});
  ASSERT_TRUE(found);
  EXPECT_EQ(slot, 281u);
  ASSERT_TRUE(doc.delete_selection(281, 0, 301, 1));
  EXPECT_EQ(doc.para_count(), 282u);
  EXPECT_EQ(*doc.para_text(281), "");
  EXPECT_EQ(*doc.para_text(280), "xr0c0");
  expect_sound(doc.serialize());
}

// --- Replacing and deleting ------------------------------------------------------------

struct EditCase {
  std::string_view name;
  std::string body;
  DocPos anchor;
  DocPos focus;
  SelectionInsert insert;
  std::string_view want;  // all_texts afterwards, or "refused"
};

TEST(EditSelection, WorkedExamples) {
  const std::string cell3 = "<w:tbl>" + tr(cell1({"abcd", "efgh", "ijkl"})) + "</w:tbl>";
  const std::string hello_table_world =
      paras_xml({"hello"}) + "<w:tbl>" + tr(cell1({"t"})) + "</w:tbl>" + paras_xml({"world", "after"});
  const EditCase cases[] = {
      {"in one paragraph", paras_xml({"abcd"}), {0, 1}, {0, 3}, SelectionInsert::typed("X"), "aXd"},
      {"ends in either order", paras_xml({"abcd"}), {0, 3}, {0, 1}, SelectionInsert::typed("X"), "aXd"},
      {"three paragraphs of a cell", cell3, {0, 2}, {2, 1}, SelectionInsert::nothing(), "abjkl"},
      {"collapsed delete", paras_xml({"abcd"}), {0, 1}, {0, 1}, SelectionInsert::nothing(), "refused"},
      {"collapsed typing", paras_xml({"abcd"}), {0, 1}, {0, 1}, SelectionInsert::typed("Z"), "aZbcd"},
      {"empty text deletes", paras_xml({"abcd"}), {0, 1}, {0, 3}, SelectionInsert::typed(""), "ad"},
      {"line feed refused", paras_xml({"abcd"}), {0, 1}, {0, 3}, SelectionInsert::typed("a\nb"), "refused"},
      {"line break", paras_xml({"abcd"}), {0, 1}, {0, 3}, SelectionInsert::line_break(BreakKind::Line), "a\nd"},
      {"hello table world", hello_table_world, {0, 2}, {2, 3}, SelectionInsert::typed("Y"), "heYld|after"},
      {"from the table's start", hello_table_world, {1, 0}, {2, 2}, SelectionInsert::nothing(), "hello|rld|after"},
      {"to the table's end", hello_table_world, {0, 1}, {1, 1}, SelectionInsert::nothing(), "h|world|after"},
      {"across paragraphs", paras_xml({"ab", "cd", "ef"}), {0, 1}, {2, 1}, SelectionInsert::typed("-"), "a-f"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto doc = open_body(c.body);
    const auto source = doc.serialize();
    const auto before = state_of(doc);
    const bool ok = doc.edit_selection(c.anchor.para, c.anchor.offset, c.focus.para, c.focus.offset, c.insert);
    expect_outcome(doc, ok, before, source, c.want);
  }
}

TEST(EditSelection, RunsAndProperties) {
  const std::string bold_then_plain = R"(<w:p><w:r><w:rPr><w:b/></w:rPr><w:t>ab</w:t></w:r><w:r><w:t>cd</w:t></w:r></w:p>)";
  {
    // Typed text joins the run of the character before the start.
    auto doc = open_body(paras_xml({"abcd"}));
    ASSERT_TRUE(doc.replace_selection(0, 1, 0, 3, "X"));
    EXPECT_EQ(dump(doc.para_node(0)->value.items), "r(aX)r(d)");
  }
  {
    // From offset 0 it takes the first run's properties even though that run goes
    // (the cut leaves an empty copy of the bold run in front).
    auto doc = open_body(bold_then_plain);
    ASSERT_TRUE(doc.replace_selection(0, 0, 0, 3, "X"));
    EXPECT_EQ(dump(doc.para_node(0)->value.items), "rb()rb(X)r(d)");
    // Where the first character after the selection has the same properties, the
    // text joins it.
    auto plain = open_body(paras_xml({"abcd"}));
    ASSERT_TRUE(plain.replace_selection(0, 0, 0, 3, "X"));
    EXPECT_EQ(dump(plain.para_node(0)->value.items), "r(Xd)");
  }
  {
    // A line break in place of a selection inside one run: before, a fresh run with
    // the break (no type) and the inherited properties, after.
    auto doc = open_body(R"(<w:p><w:r><w:rPr><w:b/></w:rPr><w:t>abcd</w:t></w:r></w:p>)");
    ASSERT_TRUE(doc.insert_break(0, 3, 0, 1, BreakKind::Line));
    EXPECT_EQ(dump(doc.para_node(0)->value.items), "rb(a)rb(<br>)rb(d)");
    const auto bytes = doc.serialize();
    EXPECT_NE(bytes.find("<w:br/>"), std::string::npos) << bytes;
  }
  {
    // The paragraph where the selection begins keeps its properties; the end's go.
    auto doc = open_body(R"(<w:p><w:pPr><w:jc w:val="center"/></w:pPr><w:r><w:t>ab</w:t></w:r></w:p>)"
                         R"(<w:p><w:pPr><w:jc w:val="right"/></w:pPr><w:r><w:t>cd</w:t></w:r></w:p>)");
    ASSERT_TRUE(doc.delete_selection(0, 1, 1, 1));
    const auto bytes = doc.serialize();
    EXPECT_NE(bytes.find("center"), std::string::npos);
    EXPECT_EQ(bytes.find("right"), std::string::npos);
  }
  {
    // A drawing inside the deleted range survives.
    auto doc = open_body(R"(<w:p><w:r><w:t>ab</w:t></w:r><w:r><w:drawing/></w:r><w:r><w:t>cd</w:t></w:r></w:p>)");
    ASSERT_TRUE(doc.delete_selection(0, 1, 0, 3));
    EXPECT_EQ(dump(doc.para_node(0)->value.items), "r(a)r(<drawing>)r(d)");
  }
}

TEST(EditSelection, WholeTablesGoWithTheStep) {
  {
    auto doc = open_body(paras_xml({"hello"}) + "<w:tbl>" + tr(cell1({"t"})) + "</w:tbl>" + paras_xml({"world"}));
    const auto source = doc.serialize();
    (void)doc.take_dirty();
    ASSERT_TRUE(doc.replace_selection(0, 2, 2, 3, "Y"));
    EXPECT_EQ(all_texts(doc), "heYld");
    const auto bytes = doc.serialize();
    EXPECT_EQ(bytes.find("<w:tbl>"), std::string::npos);
    expect_sound(bytes);
    ASSERT_TRUE(doc.undo());
    EXPECT_EQ(all_texts(doc), "hello|t|world");
    EXPECT_EQ(doc.serialize(), source);
  }
  {
    // An inserted table removed: the slots are rebuilt and the layout starts afresh.
    auto doc = open_body(paras_xml({"a", "b"}));
    put_table(doc, new_table(1, 2), body_ref(doc), doc.slots()[1].key);
    (void)doc.take_dirty();
    doc.clear_full_relayout();
    ASSERT_EQ(all_texts(doc), "a|r0c0|r0c1|b");
    ASSERT_TRUE(doc.delete_selection(0, 1, 3, 0));
    EXPECT_EQ(all_texts(doc), "ab");
    EXPECT_TRUE(doc.full_relayout());
    EXPECT_EQ(doc.slots().size(), 2u);
    ASSERT_TRUE(doc.undo());
    EXPECT_EQ(all_texts(doc), "a|r0c0|r0c1|b");
  }
}

TEST(EditSelection, BadInputChangesNothing) {
  auto doc = open_body(planning_body());
  put_table(doc, new_table(1, 1), body_ref(doc), std::nullopt);
  {
    const auto& table = std::get<Node<m::Table>>(body_item(doc, 3));  // the "u" table
    doc.set_object_deleted(3, table.id, true);
  }
  // Flat paragraphs: 0 hello, 1 t00a, 2 t00b, 3 t01, 4 world, 5 tail, 6 r0c0.
  ASSERT_EQ(all_texts(doc), "hello|t00a|t00b|t01|world|tail|r0c0");
  const std::string surrogate = "a\xED\xA0\x80";
  struct Bad {
    std::string_view name;
    DocPos a, b;
    std::string text;
  };
  const Bad cases[] = {
      {"caret past the end", {0, 1}, {9, 0}, "x"},
      {"offset past the paragraph", {0, 6}, {0, 1}, "x"},
      {"cells of different tables", {3, 0}, {6, 1}, "x"},
      {"ends in a table, not at its end", {4, 1}, {6, 0}, "x"},
      {"zero-width space", {0, 1}, {0, 2}, "a\u200Bb"},
      {"control character", {0, 1}, {0, 2}, "a\x01"},
      {"unpaired surrogate", {0, 1}, {0, 2}, surrogate},
      {"line separator", {0, 1}, {4, 1}, "\u2028"},
  };
  const auto before = state_of(doc);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(doc.replace_selection(c.a.para, c.a.offset, c.b.para, c.b.offset, c.text));
    const std::vector<std::string> lines{c.text, "second"};
    EXPECT_FALSE(doc.paste_selection(c.a.para, c.a.offset, c.b.para, c.b.offset, lines));
    EXPECT_EQ(state_of(doc), before);
  }
  EXPECT_FALSE(doc.paste_selection(0, 0, 0, 1, {}));
  EXPECT_FALSE(doc.insert_break(0, 0, 9, 0, BreakKind::Line));
  EXPECT_FALSE(doc.insert_break(0, 6, 0, 6, BreakKind::Line));
  EXPECT_FALSE(doc.delete_selection(0, 1, 0, 1));
  EXPECT_EQ(state_of(doc), before);
}

// --- Breaks -------------------------------------------------------------------------------

TEST(Breaks, PageBreakSplitsTheParagraph) {
  struct Case {
    std::string_view name;
    std::string body;
    DocPos at;
    std::string_view want;   // all_texts afterwards, "\n" for the break
    std::string_view first;  // dump of the first part
    std::string_view second;
  };
  const std::string bold = R"(<w:p><w:r><w:rPr><w:b/></w:rPr><w:t>abc</w:t></w:r></w:p>)";
  const Case cases[] = {
      {"middle", paras_xml({"abc"}), {0, 1}, "a\n|bc", "r(a)r(<br>)", "r(bc)"},
      {"end of a bold paragraph", bold, {0, 3}, "abc\n|", "rb(abc)rb(<br>)", "rb()"},
      {"start of a bold paragraph", bold, {0, 0}, "\n|abc", "rb()rb(<br>)", "rb(abc)"},
      {"start of a plain paragraph", paras_xml({"abc"}), {0, 0}, "\n|abc", "r(<br>)", "r(abc)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto doc = open_body(c.body);
    ASSERT_TRUE(doc.insert_page_break_and_split(c.at.para, c.at.offset));
    EXPECT_EQ(all_texts(doc), c.want);
    EXPECT_EQ(dump(doc.para_node(0)->value.items), c.first);
    EXPECT_EQ(dump(doc.para_node(1)->value.items), c.second);
    const auto bytes = doc.serialize();
    EXPECT_NE(bytes.find(R"(<w:br w:type="page"/>)"), std::string::npos) << bytes;
    expect_sound(bytes);
    EXPECT_EQ(doc.undo_len(), 1u);
  }
  {
    // Typing where the bold paragraph's end was split off is bold.
    auto doc = open_body(bold);
    ASSERT_TRUE(doc.insert_page_break_and_split(0, 3));
    ASSERT_TRUE(doc.insert_text(1, 0, "x"));
    EXPECT_EQ(dump(doc.para_node(1)->value.items), "rb()rb(x)");
  }
  {
    auto doc = open_body(paras_xml({"abc"}));
    const auto before = state_of(doc);
    EXPECT_FALSE(doc.insert_page_break_and_split(0, 4));
    EXPECT_FALSE(doc.insert_page_break_and_split(1, 0));
    EXPECT_EQ(state_of(doc), before);
  }
}

TEST(Breaks, SectionBreakAndListStayRight) {
  auto doc = open_body(
      R"(<w:p><w:pPr><w:numPr><w:ilvl w:val="0"/><w:numId w:val="3"/></w:numPr><w:sectPr><w:pgSz w:w="100"/></w:sectPr></w:pPr>)"
      R"(<w:r><w:t>abcd</w:t></w:r></w:p>)" +
      paras_xml({"next"}));
  ASSERT_TRUE(doc.insert_page_break_and_split(0, 2));
  const auto* first = doc.para_node(0);
  const auto* second = doc.para_node(1);
  ASSERT_TRUE(first->value.p_pr && second->value.p_pr);
  EXPECT_FALSE(first->value.p_pr->value.sect_pr);
  EXPECT_TRUE(second->value.p_pr->value.sect_pr);
  EXPECT_TRUE(first->value.p_pr->value.num_pr);
  EXPECT_TRUE(second->value.p_pr->value.num_pr);
  const auto bytes = doc.serialize();
  EXPECT_EQ(bytes.find("<w:pgSz"), bytes.rfind("<w:pgSz"));  // written once
  expect_sound(bytes);

  auto line = open_body(R"(<w:p><w:r><w:rPr><w:b/></w:rPr><w:t>a</w:t></w:r><w:r><w:t>bc</w:t></w:r></w:p>)");
  ASSERT_TRUE(line.insert_break(0, 1, 0, 1, BreakKind::Line));
  EXPECT_EQ(all_texts(line), "a\nbc");
  EXPECT_EQ(dump(line.para_node(0)->value.items), "rb(a)rb(<br>)r(bc)");
  EXPECT_EQ(breaks::debug_name(BreakKind::Page), "Page");
  EXPECT_EQ(breaks::debug_name(BreakKind::Line), "Line");
}

// --- Paste ---------------------------------------------------------------------------------

struct PasteCase {
  std::string_view name;
  std::string body;
  DocPos anchor;
  DocPos focus;
  std::vector<std::string> lines;
  std::string_view want;
};

TEST(Paste, LinesBecomeParagraphs) {
  const std::string table_between = paras_xml({"hello"}) + "<w:tbl>" + tr(cell1({"t"})) + "</w:tbl>" +
                                    paras_xml({"world"});
  const PasteCase cases[] = {
      {"collapsed caret", paras_xml({"abcd"}), {0, 2}, {0, 2}, {"one", "two"}, "abone|twocd"},
      {"three lines over two paragraphs", paras_xml({"abcd", "efgh"}), {1, 2}, {0, 2}, {"a", "b", "c"},
       "aba|b|cgh"},
      {"first line empty", paras_xml({"abcd"}), {0, 2}, {0, 2}, {"", "x"}, "ab|xcd"},
      {"two empty lines at the end", paras_xml({"abcd"}), {0, 4}, {0, 4}, {"", ""}, "abcd|"},
      {"last line empty", paras_xml({"abcd"}), {0, 1}, {0, 3}, {"x", ""}, "ax|d"},
      {"tabs in lines", paras_xml({"ab"}), {0, 1}, {0, 1}, {"\tx", "y\t", "z"}, "a\tx|y\t|zb"},
      {"one line replaces", paras_xml({"abcd"}), {0, 1}, {0, 3}, {"X"}, "aXd"},
      {"one empty line deletes", paras_xml({"abcd"}), {0, 1}, {0, 3}, {""}, "ad"},
      {"one empty line at a caret", paras_xml({"abcd"}), {0, 1}, {0, 1}, {""}, "refused"},
      {"two lines across a table", table_between, {0, 2}, {2, 3}, {"x", "y"}, "refused"},
      {"one line across a table", table_between, {0, 2}, {2, 3}, {"x"}, "hexld"},
      {"second line with U+200B", paras_xml({"abcd"}), {0, 1}, {0, 1}, {"a", "\u200B"}, "refused"},
      {"one line with U+200B", paras_xml({"abcd"}), {0, 1}, {0, 1}, {"\u200B"}, "refused"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto doc = open_body(c.body);
    const auto source = doc.serialize();
    const auto before = state_of(doc);
    const bool editable =
        doc.paste_editable(c.anchor.para, c.anchor.offset, c.focus.para, c.focus.offset, c.lines.size());
    const bool ok = doc.paste_selection(c.anchor.para, c.anchor.offset, c.focus.para, c.focus.offset, c.lines);
    if (c.want != "refused") EXPECT_TRUE(editable);
    expect_outcome(doc, ok, before, source, c.want);
  }
}

TEST(Paste, PropertiesAndSectionBreak) {
  // The start paragraph's properties go to every new paragraph, its section break
  // only to the last; every line looks like text typed at the start of the selection.
  auto doc = open_body(
      R"(<w:p><w:pPr><w:jc w:val="center"/><w:sectPr><w:pgSz w:w="100"/></w:sectPr></w:pPr>)"
      R"(<w:r><w:t>ab</w:t></w:r><w:r><w:rPr><w:b/></w:rPr><w:t>cd</w:t></w:r></w:p>)" +
      paras_xml({"next"}));
  const std::vector<std::string> lines{"1", "2", "3"};
  ASSERT_TRUE(doc.paste_selection(0, 2, 0, 3, lines));
  EXPECT_EQ(all_texts(doc), "ab1|2|3d|next");
  for (std::uint64_t p = 0; p < 3; ++p) {
    SCOPED_TRACE(p);
    const auto* para = doc.para_node(p);
    ASSERT_TRUE(para->value.p_pr);
    EXPECT_EQ(para->value.p_pr->value.jc.value_or(""), "center");
    EXPECT_EQ(static_cast<bool>(para->value.p_pr->value.sect_pr), p == 2);
  }
  EXPECT_EQ(dump(doc.para_node(0)->value.items), "r(ab1)");
  EXPECT_EQ(dump(doc.para_node(1)->value.items), "r(2)");
  EXPECT_EQ(dump(doc.para_node(2)->value.items), "r(3)rb(d)");
  EXPECT_EQ(doc.para_node(1)->id, kNoNode);
  expect_sound(doc.serialize());
}

// --- Clearing cells ----------------------------------------------------------------------

TEST(ClearCells, BlocksEmptyWholeCells) {
  // Cell A: three paragraphs, the first centred with a picture; cell B: one empty
  // paragraph; cell C: a paragraph, a nested table, a paragraph.
  const std::string cell_a = R"(<w:tc><w:p><w:pPr><w:jc w:val="center"/></w:pPr><w:r><w:t>a1</w:t></w:r>)"
                             R"(<w:r><w:drawing/></w:r></w:p>)" +
                             paras_xml({"a2"}) + R"(<w:p><w:r><w:drawing/><w:t>a3</w:t></w:r></w:p></w:tc>)";
  const std::string cell_b = "<w:tc><w:p/></w:tc>";
  const std::string cell_c = tc(paras_xml({"c1"}) + "<w:tbl>" + tr(cell1({"n"})) + "</w:tbl>" + paras_xml({"c2"}));
  const std::string body = "<w:tbl>" + tr(cell_a + cell_b + cell_c) + "</w:tbl>" + paras_xml({"after"});
  // Flat: 0 a1, 1 a2, 2 a3, 3 (empty), 4 c1, 5 n, 6 c2, 7 after.
  using Blocks = std::vector<std::pair<std::uint64_t, std::uint64_t>>;
  struct Case {
    std::string_view name;
    Blocks blocks;
    std::string_view want;
  };
  const Case cases[] = {
      {"a cell of three paragraphs", {{0, 2}}, "||c1|n|c2|after"},
      {"an empty cell", {{3, 3}}, "a1|a2|a3||c1|n|c2|after"},
      {"the same cell twice", {{0, 2}, {0, 2}, {3, 3}}, "||c1|n|c2|after"},
      {"two cells in any order", {{3, 3}, {0, 2}}, "||c1|n|c2|after"},
      {"the nested table's cell", {{5, 5}}, "a1|a2|a3||c1||c2|after"},
      {"around a nested table", {{4, 6}}, "refused"},
      {"nested table next to a good block", {{0, 2}, {4, 6}}, "refused"},
      {"inside a slot", {{2, 2}}, "refused"},
      {"last before first", {{2, 0}}, "refused"},
      {"body paragraph", {{7, 7}}, "refused"},
      {"past the end", {{8, 8}}, "refused"},
      {"no blocks", {}, "refused"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto doc = open_body(body);
    // "a2" and "a3" as two paragraphs of one slot, for the block inside a slot.
    if (c.name == "inside a slot") ASSERT_TRUE(doc.merge_with_prev(2) && doc.split_para(1, 2));
    const auto source = doc.serialize();
    const auto before = state_of(doc);
    const bool ok = doc.clear_cell_blocks(c.blocks);
    expect_outcome(doc, ok, before, source, c.want);
  }

  // The cleared cell keeps its first paragraph's properties and picture; the picture
  // of its third paragraph goes with that paragraph.
  auto doc = open_body(body);
  const std::pair<std::uint64_t, std::uint64_t> block{0, 2};
  ASSERT_TRUE(doc.clear_cell_blocks(std::span(&block, 1)));
  const auto* first = doc.para_node(0);
  EXPECT_EQ(dump(first->value.items), "r(<drawing>)");
  ASSERT_TRUE(first->value.p_pr);
  EXPECT_EQ(first->value.p_pr->value.jc.value_or(""), "center");
  const auto bytes = doc.serialize();
  EXPECT_EQ(bytes.find("<w:drawing/>"), bytes.rfind("<w:drawing/>"));
}

// --- Moving paragraphs ------------------------------------------------------------------

TEST(MovePara, ExchangesWithinTheContainer) {
  const std::string table = "<w:tbl>" + tr(cell1({"c1", "c2"}) + cell1({"d1"})) + "</w:tbl>";
  struct Case {
    std::string_view name;
    std::string body;
    std::uint64_t para;
    bool down;
    std::string_view want;
  };
  const Case cases[] = {
      {"down", paras_xml({"a", "b", "c"}), 1, true, "a|c|b"},
      {"up", paras_xml({"a", "b", "c"}), 1, false, "b|a|c"},
      {"first up", paras_xml({"a", "b", "c"}), 0, false, "refused"},
      {"last down", paras_xml({"a", "b", "c"}), 2, true, "refused"},
      {"in a cell", table, 0, true, "c2|c1|d1"},
      {"first of a cell up", paras_xml({"a"}) + table, 1, false, "refused"},
      {"last of a cell down", table, 1, true, "refused"},
      {"into the next cell", table, 2, false, "refused"},
      {"after a table up", table + paras_xml({"x"}), 3, false, "refused"},
      {"before a table down", paras_xml({"x"}) + table, 0, true, "refused"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto doc = open_body(c.body);
    const auto source = doc.serialize();
    const auto before = state_of(doc);
    (void)doc.take_dirty();
    const bool ok = doc.move_para(c.para, c.down);
    EXPECT_EQ(doc.full_relayout(), c.want != "refused");
    expect_outcome(doc, ok, before, source, c.want);
  }
}

TEST(MovePara, DeletedTablesSplitParagraphsAndProperties) {
  {
    auto doc = open_body(paras_xml({"a"}) + "<w:tbl>" + tr(cell1({"t"})) + "</w:tbl>" + paras_xml({"b"}));
    const auto& table = std::get<Node<m::Table>>(body_item(doc, 1));
    doc.set_object_deleted(1, table.id, true);
    ASSERT_TRUE(doc.move_para(1, false));
    EXPECT_EQ(all_texts(doc), "b|a");
    expect_sound(doc.serialize());
  }
  {
    // Two paragraphs made by Enter share one slot.
    auto doc = open_body(paras_xml({"abcd"}));
    ASSERT_TRUE(doc.split_para(0, 2));
    ASSERT_TRUE(doc.move_para(0, true));
    EXPECT_EQ(all_texts(doc), "cd|ab");
  }
  {
    // The list reference and the section break travel with the paragraph.
    auto doc = open_body(
        paras_xml({"a"}) +
        R"(<w:p><w:pPr><w:numPr><w:ilvl w:val="1"/><w:numId w:val="3"/></w:numPr><w:sectPr/></w:pPr>)"
        R"(<w:r><w:t>b</w:t></w:r></w:p>)");
    ASSERT_TRUE(doc.move_para(1, false));
    const auto* moved = doc.para_node(0);
    ASSERT_TRUE(moved->value.p_pr);
    EXPECT_TRUE(moved->value.p_pr->value.num_pr);
    EXPECT_TRUE(moved->value.p_pr->value.sect_pr);
    EXPECT_FALSE(doc.para_node(1)->value.p_pr);
    const auto bytes = doc.serialize();
    EXPECT_LT(bytes.find("numPr"), bytes.find(">a<"));
    expect_sound(bytes);
  }
}

}  // namespace
}  // namespace kivo_doc::testing
