// Clean-table targets: merged cells make a table unclean, cell properties with only
// widths and borders do not, and nested tables are searched depth first up to a limit.
#include <gtest/gtest.h>

#include "state_fixture.h"
#include "viewer_doc/table_target.h"

namespace viewer::table_target {
namespace {

// The tcPr XML goes into the cell verbatim before the content; an empty string gives a cell
// without properties, and the default content is one empty paragraph.
std::string cell(std::string_view tc_pr, std::string_view content = "<w:p/>") {
  return "<w:tc>" + std::string(tc_pr) + std::string(content) + "</w:tc>";
}

// One-row table over a two-column grid of 2000 each, so a gridSpan of 2 covers the whole row.
std::string table(std::string_view cells) {
  return "<w:tbl><w:tblGrid><w:gridCol w:w=\"2000\"/><w:gridCol w:w=\"2000\"/></w:tblGrid><w:tr>" + std::string(cells) +
         "</w:tr></w:tbl>";
}

TEST(TableTarget, FirstCleanTable) {
  const std::string merged = table(cell("<w:tcPr><w:gridSpan w:val=\"2\"/></w:tcPr>"));
  const std::string vmerged = table(cell("<w:tcPr><w:vMerge w:val=\"restart\"/></w:tcPr>") + cell(""));
  const std::string plain = table(cell("<w:tcPr><w:tcW w:w=\"2000\" w:type=\"dxa\"/><w:tcBorders><w:top w:val=\"single\"/>"
                                       "</w:tcBorders></w:tcPr>") +
                                  cell(""));
  struct Case {
    const char* name;
    std::string body;
    std::optional<std::uint64_t> clean, first_if_clean;
  } cases[] = {
      {"merged then plain", "<w:p/>" + merged + "<w:p/>" + plain + "<w:p/>", 3, std::nullopt},
      {"vertical merge", vmerged + "<w:p/>", std::nullopt, std::nullopt},
      {"widths and borders only", "<w:p/><w:p/>" + plain + "<w:p/>", 2, 2},
      {"no table", "<w:p/>", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // edit_doc records a test failure and falls back to a single empty paragraph when the body
    // does not build.
    const kivo_doc::EditDoc doc = doc_state::test::edit_doc(c.body);
    EXPECT_EQ(first_clean_table_caret(doc), c.clean);
    EXPECT_EQ(first_table_caret_if_clean(doc), c.first_if_clean);
  }
}

TEST(TableTarget, NestedSearch) {
  // The tree lives on the heap, so returning it from the lambda moves only the pointer and not the
  // XmlTree.
  const auto parse = [](const std::string& outer) {
    auto tree = kivo_xmltree::XmlTree::parse(doc_state::test::doc_xml(outer));
    EXPECT_TRUE(tree.has_value());
    return std::make_unique<kivo_xmltree::XmlTree>(std::move(*tree));
  };
  const auto outer_table = [](const kivo_wml::model::Document& d) -> const kivo_wml::model::Table& {
    for (const auto& [pos, item] : d.body->value.items)
      if (const auto* t = std::get_if<kivo_xmltree::node::Node<kivo_wml::model::Table>>(&item)) return t->value;
    // A static empty table gives the failure path a reference that stays valid after the lambda
    // returns.
    static const kivo_wml::model::Table none;
    ADD_FAILURE() << "no table";
    return none;
  };
  // wrapper's only cell holds nothing but the inner table, so a search must go through it to reach
  // a paragraph.
  const std::string inner = table(cell("", "<w:p><w:r><w:t>in</w:t></w:r></w:p>"));
  // A clean nested table whose first cell holds only another table.
  const std::string wrapper = table(cell("", inner));
  std::string deep = inner;
  // Every wrapping level is a gridSpan-merged, unclean table, so the only clean table is inner, 33
  // tables below the outer one.
  for (int i = 0; i < 33; ++i) deep = table(cell("<w:tcPr><w:gridSpan w:val=\"2\"/></w:tcPr>", deep + "<w:p/>"));
  struct Case {
    const char* name;
    std::string outer;
    bool found;
  } cases[] = {
      {"one level", table(cell("", inner + "<w:p/>")), true},
      {"through a cell holding only a table", table(cell("", wrapper + "<w:p/>")), true},
      {"no nested table", table(cell("")), false},
      {"deeper than the limit", deep, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto tree = parse(c.outer);
    auto doc = kivo_wml::model::Document::build(*tree);
    ASSERT_TRUE(doc.has_value());
    const auto id = first_clean_nested_id_at(outer_table(doc->value), 0);
    EXPECT_EQ(id.has_value(), c.found);
    if (id) {
      // A found id names a paragraph node of the clean nested table, so reading its tag back from
      // the same tree must give "p".
      auto tag = tree->read_tag(*id);
      ASSERT_TRUE(tag);
      EXPECT_TRUE(tag->is("p"));
    }
  }
}

}  // namespace
}  // namespace viewer::table_target
