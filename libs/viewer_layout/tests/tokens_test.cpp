/*
 * Checks how paragraphs become layout tokens: tokens_of_para for text, spaces, tabs, breaks,
 * pictures and anchors; tokens_refs_anchors_of_para for footnote marks, anchors and picture bytes;
 * and checkbox sizing. describe turns each token into one comparable string, so each case states
 * its whole token list with offsets, script and font family. inline_pic and kAnchor supply the
 * drawing markup.
 */
#include <gtest/gtest.h>

#include "layout_fixture.h"
#include "viewer_layout/run_props.h"

namespace viewer::layout {
namespace {

namespace tok = props::tok;

// One token as a line of text: kind, offset, text and script where it has them.
std::string describe(const Tok& t) {
  // std::visit dispatches on the token's alternative. The final else takes whatever is left, which
  // is an anchor, printed by its index with no offset.
  return std::visit(
      [](const auto& v) -> std::string {
        using T = std::decay_t<decltype(v)>;
        // Scripts print as the enum's integer value, so cases compare numbers such as s0 rather
        // than names.
        auto script = [](Script s) { return std::to_string(static_cast<int>(s)); };
        if constexpr (std::is_same_v<T, tok::Text>) return "text@" + std::to_string(v.offset) + " " + v.text + " s" + script(v.props.script) + " " + v.props.family;
        else if constexpr (std::is_same_v<T, tok::Space>) return "space@" + std::to_string(v.offset) + " '" + v.text + "' " + v.props.family;
        else if constexpr (std::is_same_v<T, tok::Tab>) return "tab@" + std::to_string(v.offset);
        else if constexpr (std::is_same_v<T, tok::LineBreak>) return "br@" + std::to_string(v.offset);
        else if constexpr (std::is_same_v<T, tok::PageBreak>) return "page@" + std::to_string(v.offset);
        else if constexpr (std::is_same_v<T, tok::Image>) return "image@" + std::to_string(v.offset) + " " + std::to_string(static_cast<int>(v.width)) + "x" + std::to_string(static_cast<int>(v.height));
        else if constexpr (std::is_same_v<T, tok::Checkbox>) return "checkbox@" + std::to_string(v.offset) + " #" + std::to_string(v.ordinal) + (v.checked ? " on" : " off") + " " + std::to_string(static_cast<int>(v.side));
        else return "anchor " + std::to_string(v.index);
      },
      t);
}

// No paragraph style is passed; the tokens are those of the document's first paragraph.
std::vector<std::string> describe_para(const Engine& engine, const test::Doc& doc) {
  std::vector<std::string> got;
  for (const Tok& t : run_props::tokens_of_para(engine, *doc.tree, std::nullopt, doc.para())) got.push_back(describe(t));
  return got;
}

// Extents are in EMU, 635 to a twip, so 635000 by 1270000 comes out as 1000x2000. The embed id
// rId9 matches the image table set up in FootnotesAnchorsAndPictures.
std::string inline_pic(std::string_view cx, std::string_view cy) {
  return std::string(R"(<w:r><w:drawing><wp:inline><wp:extent cx=")") + std::string(cx) + R"(" cy=")" + std::string(cy) +
         R"("/><wp:docPr id="1" name="p"/><a:graphic><a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/picture"><pic:pic><pic:blipFill><a:blip r:embed="rId9"/></pic:blipFill></pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing></w:r>)";
}

// An anchored, square-wrapped drawing of relative height 5, which the footnote test reads back.
const char* kAnchor =
    R"(<wp:anchor relativeHeight="5" behindDoc="0"><wp:positionH relativeFrom="column"><wp:posOffset>0</wp:posOffset></wp:positionH><wp:positionV relativeFrom="paragraph"><wp:posOffset>0</wp:posOffset></wp:positionV><wp:extent cx="635000" cy="635000"/><wp:wrapSquare wrapText="bothSides"/><wp:docPr id="2" name="a"/></wp:anchor>)";

// Offsets count the paragraph's characters: "Hello" takes 0 to 4, both spaces become one token at
// 5, and "world" starts at 7. Under an east Asian font, Han text uses SimSun and the space uses
// the ascii Arial. Text splits where the script changes, a keycap or emoji selector stays with its
// character, and adjacent runs are never merged.
TEST(Tokens, ParagraphsFlattenIntoTokens) {
  KIVO_NEED_FONTS();
  Engine engine;
  struct Case {
    const char* name;
    std::string para;
    std::vector<std::string> want;
  };
  // Only a lowercase "page" type gives a page break; "Page", column, a plain br and cr give line
  // breaks, each taking one offset. An inline picture and an anchor take no offset, a negative
  // extent clamps to 0, and hyperlink runs continue the count.
  const Case cases[] = {
      {"two spaces", "<w:p><w:r><w:t xml:space=\"preserve\">Hello  world</w:t></w:r></w:p>",
       {"text@0 Hello s0 Times New Roman", "space@5 '  ' Times New Roman", "text@7 world s0 Times New Roman"}},
      {"han space han with an east asian font",
       "<w:p><w:r><w:rPr><w:rFonts w:ascii=\"Arial\" w:eastAsia=\"SimSun\"/></w:rPr><w:t>\u4E2D \u6587</w:t></w:r></w:p>",
       {"text@0 \u4E2D s2 SimSun", "space@1 ' ' Arial", "text@2 \u6587 s2 SimSun"}},
      {"latin then hangul", "<w:p><w:r><w:t>ab\uD55C\uAE00</w:t></w:r></w:p>",
       {"text@0 ab s0 Times New Roman", "text@2 \uD55C\uAE00 s1 Times New Roman"}},
      {"katakana then han", "<w:p><w:r><w:t>\u30AB\u30BF\u6F22</w:t></w:r></w:p>",
       {"text@0 \u30AB\u30BF s3 Times New Roman", "text@2 \u6F22 s2 Times New Roman"}},
      {"keycap sequence", "<w:p><w:r><w:t>x1\uFE0F\u20E3</w:t></w:r></w:p>",
       {"text@0 x s0 Times New Roman", "text@1 1\uFE0F\u20E3 s4 Times New Roman"}},
      {"letter with emoji selector", "<w:p><w:r><w:t>A\uFE0F</w:t></w:r></w:p>", {"text@0 A\uFE0F s4 Times New Roman"}},
      {"no merging across runs", "<w:p><w:r><w:t>ab</w:t></w:r><w:r><w:t>cd</w:t></w:r></w:p>",
       {"text@0 ab s0 Times New Roman", "text@2 cd s0 Times New Roman"}},
      {"breaks",
       "<w:p><w:r><w:br w:type=\"page\"/><w:br w:type=\"Page\"/><w:br w:type=\"column\"/><w:br/><w:cr/></w:r></w:p>",
       {"page@0", "br@1", "br@2", "br@3", "br@4"}},
      {"tab offsets", "<w:p><w:r><w:t>x</w:t><w:tab/><w:t>y</w:t></w:r></w:p>",
       {"text@0 x s0 Times New Roman", "tab@1", "text@2 y s0 Times New Roman"}},
      {"picture counts nothing",
       "<w:p><w:r><w:t>x</w:t></w:r>" + inline_pic("635000", "1270000") + "<w:r><w:t>y</w:t></w:r></w:p>",
       {"text@0 x s0 Times New Roman", "image@1 1000x2000", "text@1 y s0 Times New Roman"}},
      {"negative extent is clamped", "<w:p>" + inline_pic("635000", "-1270000") + "</w:p>", {"image@0 1000x0"}},
      {"hyperlink continues the count",
       "<w:p><w:r><w:t>ab</w:t></w:r><w:hyperlink r:id=\"rId1\"><w:r><w:t>cd</w:t></w:r></w:hyperlink><w:r><w:t>e</w:t></w:r></w:p>",
       {"text@0 ab s0 Times New Roman", "text@2 cd s0 Times New Roman", "text@4 e s0 Times New Roman"}},
      {"anchored drawing", std::string("<w:p><w:r><w:t>a</w:t><w:drawing>") + kAnchor + "</w:drawing></w:r></w:p>",
       {"text@0 a s0 Times New Roman", "anchor 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(describe_para(engine, test::Doc(c.para)), c.want);
  }
}

// rId9 maps to three bytes of value 7, which is enough to compare identity. The footnote reference
// with id 3 follows "ab", so its mark is at offset 2.
TEST(Tokens, FootnotesAnchorsAndPictures) {
  KIVO_NEED_FONTS();
  Engine engine;
  auto images = std::make_shared<drawing::ImageTable>();
  (*images)["rId9"] = drawing::ImageRef{std::make_shared<const std::vector<std::uint8_t>>(3, 7)};
  engine.images = images;
  test::Doc doc(std::string("<w:p><w:r><w:t>ab</w:t><w:footnoteReference w:id=\"3\"/><w:drawing>") + kAnchor +
                "</w:drawing></w:r>" + inline_pic("635", "635") + "</w:p>");
  auto out = run_props::tokens_refs_anchors_of_para(engine, *doc.tree, std::nullopt, doc.para());
  ASSERT_EQ(out.footnotes.size(), 1u);
  EXPECT_EQ(out.footnotes[0], (run_props::FootnoteMark{3, 2}));
  ASSERT_EQ(out.anchors.size(), 1u);
  EXPECT_EQ(out.anchors[0].anchor->relative_height, 5u);
  // The inline picture is the last token, and its bytes must be the very pointer held by the
  // table.
  const auto& image = std::get<tok::Image>(out.tokens.back());
  EXPECT_EQ(image.picture.bytes, (*images)["rId9"].bytes) << "bytes are shared, not copied";
}

// A checkbox token takes no offset, and its side comes from the first run after it that shows
// something: 30 half-points is 15 points, or 300 twips. The second checkbox sits at 5, after "
// task", and is numbered #1. When the following run is only white space, the paragraph mark's 40
// decides instead, giving 400.
TEST(Tokens, CheckboxesTakeTheFirstVisibleRun) {
  KIVO_NEED_FONTS();
  Engine engine;
  const std::string box =
      R"(<w:sdt><w:sdtPr><w14:checkbox><w14:checked w14:val="1"/><w14:checkedState w14:val="2612"/><w14:uncheckedState w14:val="2610"/></w14:checkbox></w:sdtPr><w:sdtContent><w:r><w:t>☒</w:t></w:r></w:sdtContent></w:sdt>)";
  struct Case {
    const char* name;
    std::string para;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"sized by the text run",
       "<w:p>" + box + R"(<w:r><w:rPr><w:sz w:val="30"/></w:rPr><w:t xml:space="preserve"> task</w:t></w:r>)" + box + "</w:p>",
       {"checkbox@0 #0 on 300", "space@0 ' ' Times New Roman", "text@1 task s0 Times New Roman", "checkbox@5 #1 on 300"}},
      {"white space only: the mark decides",
       "<w:p><w:pPr><w:rPr><w:sz w:val=\"40\"/></w:rPr></w:pPr>" + box +
           R"(<w:r><w:rPr><w:sz w:val="30"/></w:rPr><w:t xml:space="preserve">  </w:t></w:r></w:p>)",
       {"checkbox@0 #0 on 400", "space@0 '  ' Times New Roman"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(describe_para(engine, test::Doc(c.para)), c.want);
  }
}

}  // namespace
}  // namespace viewer::layout
