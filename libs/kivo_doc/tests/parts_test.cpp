// Header and footer store, word statistics, section margins, and the style and
// numbering pieces the history uses.
#include "doc_fixture.h"
#include "kivo_doc/word_stats.h"

namespace kivo_doc::testing {
namespace {

using I = EditDocInternals;

// Part bytes are held as shared const string buffers. Names come back sorted, so footer1 precedes
// header1 and header1 precedes header10.
TEST(HfStore, LoadedCurrentAndUndo) {
  auto doc = open_body(paras_xml({"a"}));
  EXPECT_TRUE(doc.hf_part_names().empty());
  EXPECT_TRUE(doc.modified_hf_parts().empty());
  EXPECT_EQ(doc.hf_part("word/header1.xml"), nullptr);

  doc.hf_store().add_loaded("word/header1.xml", "<h>old</h>");
  doc.hf_store().add_loaded("word/footer1.xml", "<f/>");
  doc.hf_store().add_loaded("word/header10.xml", "<h/>");
  EXPECT_EQ(doc.hf_part_names(),
            (std::vector<std::string>{"word/footer1.xml", "word/header1.xml", "word/header10.xml"}));
  EXPECT_EQ(doc.hf_part("word/Header1.xml"), nullptr);  // names compare exactly
  const auto loaded = doc.hf_part("word/header1.xml");
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded, doc.hf_store().loaded.at("word/header1.xml"));  // one shared buffer

  // A replace in the header, recorded as a header/footer-only step.
  const auto before = doc.hf_store().current;
  doc.hf_store().current["word/header1.xml"] = std::make_shared<const std::string>("<h>new</h>");
  doc.set_keep_redo(true);
  // The step records the before and after maps of current. It forces a full relayout and moves the
  // revision to 1, after which modified_hf_parts lists header1 with its new bytes.
  doc.push_hf_only_step(before, doc.hf_store().current);
  EXPECT_TRUE(doc.full_relayout());
  EXPECT_EQ(doc.revision(), 1u);
  EXPECT_EQ(doc.modified_hf_parts(), (std::vector<std::pair<std::string, std::string>>{{"word/header1.xml", "<h>new</h>"}}));

  // Undo restores the snapshot's own pointers, not new copies, as the pointer comparison below
  // shows.
  ASSERT_TRUE(doc.undo());
  EXPECT_TRUE(doc.modified_hf_parts().empty());
  EXPECT_EQ(doc.hf_part("word/header1.xml"), loaded);  // the very buffer of the snapshot
  ASSERT_TRUE(doc.redo());
  EXPECT_EQ(*doc.hf_part("word/header1.xml"), "<h>new</h>");

  // Equal bytes in a new buffer are not a modification.
  doc.hf_store().current["word/header1.xml"] = std::make_shared<const std::string>("<h>old</h>");
  // Parts are compared by content with the loaded bytes, so a fresh buffer holding the loaded text
  // is not reported.
  EXPECT_TRUE(doc.modified_hf_parts().empty());
}

// char_slice takes a start and an exclusive end in characters, not bytes. Slicing 1 to 3 of the
// first string gives its two-byte second character and "l". An end past the string is clamped, as
// 3 to 0xFFFFFFFF gives "lo". An end at or before the start gives "".
TEST(WordStats, CharSlice) {
  using word_stats::char_slice;
  EXPECT_EQ(char_slice("h\xC3\xA9llo", 1, 3), "\xC3\xA9l");
  EXPECT_EQ(char_slice("hello", 3, 0xFFFFFFFFu), "lo");
  EXPECT_EQ(char_slice("hello", 2, 99), "llo");
  EXPECT_EQ(char_slice("hello", 3, 3), "");
  EXPECT_EQ(char_slice("hello", 4, 2), "");
  EXPECT_EQ(char_slice("hello", 0, 0), "");
  EXPECT_EQ(char_slice("", 0, 5), "");
}

// The five words are "a", "b", "one", "two" and "three". The multi-byte characters in the first
// two paragraphs are not counted as words.
TEST(WordStats, DocumentAndSelection) {
  auto doc = open_body(paras_xml({"a \xE2\x80\x93 b", "\xE2\x80\x94", "one two three"}));
  EXPECT_EQ(doc.word_stats(), std::make_pair(std::uint64_t{5}, std::uint64_t{2}));

  struct Case {
    DocPos anchor;
    DocPos focus;
    std::uint64_t words;
  };
  // A selection counts each word it touches, in either direction. Paragraph 2 offsets 1 to 7 cover
  // "ne two" and count 2. Paragraph 0 offset 2 to paragraph 2 offset 3 counts "b" and "one". A
  // selection in paragraph 9, past the end, counts 0.
  const Case cases[] = {
      {{2, 0}, {2, 3}, 1},    {{2, 3}, {2, 0}, 1},    {{2, 1}, {2, 7}, 2},  {{0, 0}, {2, 13}, 5},
      {{0, 5}, {1, 0}, 0},    {{0, 2}, {2, 3}, 2},    {{2, 13}, {0, 0}, 5}, {{9, 0}, {9, 4}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.anchor.para << ":" << c.anchor.offset << " " << c.focus.para << ":"
                                      << c.focus.offset);
    EXPECT_EQ(doc.word_count_in_selection(c.anchor, c.focus), c.words);
    EXPECT_EQ(doc.word_count_in_selection(c.anchor, c.focus), c.words);  // from the memo
  }
  // The insertion must invalidate the memo: the total rises to 6, and "zero" at offsets 0 to 4 is
  // one word.
  ASSERT_TRUE(doc.insert_text(2, 0, "zero "));
  EXPECT_EQ(doc.word_stats(), std::make_pair(std::uint64_t{6}, std::uint64_t{2}));
  EXPECT_EQ(doc.word_count_in_selection({2, 0}, {2, 4}), 1u);
}

// Each checkbox control counts as one word, so two checkboxes plus "abc def" make 4.
TEST(WordStats, CheckboxesCountAsAWord) {
  const std::string checkbox =
      R"(<w:sdt><w:sdtPr><w14:checkbox><w14:checked w14:val="1"/><w14:checkedState w14:val="2612"/>)"
      R"(<w14:uncheckedState w14:val="2610"/></w14:checkbox></w:sdtPr><w:sdtContent><w:r><w:t>x</w:t></w:r></w:sdtContent></w:sdt>)";
  std::string xml = doc_xml("<w:p>" + checkbox + "</w:p><w:p>" + checkbox +
                            "<w:r><w:t>abc def</w:t></w:r></w:p>");
  // The w14 prefix is declared on the same element as w, inserted just before the w declaration.
  xml.insert(xml.find("xmlns:w="), R"(xmlns:w14="http://schemas.microsoft.com/office/word/2010/wordml" )");
  auto doc = open_doc(xml);
  EXPECT_EQ(doc.checkbox_flags(0, 5), (std::vector<bool>{true, true}));
  EXPECT_EQ(doc.word_stats(), std::make_pair(std::uint64_t{4}, std::uint64_t{2}));
  // In paragraph 1, the selection from offset 0 takes in the checkbox and counts 2, while from
  // offset 1 it counts one word.
  EXPECT_EQ(doc.word_count_in_selection({1, 0}, {1, 3}), 2u);
  EXPECT_EQ(doc.word_count_in_selection({1, 1}, {1, 3}), 1u);
  // The empty first paragraph is selected from its start, so its checkbox counts;
  // the second is selected up to char 0, so its checkbox does not.
  EXPECT_EQ(doc.word_count_in_selection({0, 0}, {1, 0}), 1u);
}

// Margins run top, right, bottom, left, as the second section shows. In the first section the
// negative top and fractional left fall back to 1440, like the missing bottom. The right of 40000
// is limited to 31680. The body's final sectPr has no pgMar and index 3 is past the last section,
// so both give the default Margins.
TEST(SectMargins, SectionsAndTheirMargins) {
  auto doc = open_body(
      R"(<w:p><w:pPr><w:sectPr><w:pgMar w:top="-5" w:right="40000" w:left="1.5"/></w:sectPr></w:pPr></w:p>)"
      R"(<w:p><w:pPr><w:sectPr><w:pgMar w:top="1" w:right="2" w:bottom="3" w:left="4" w:foo="x"/></w:sectPr></w:pPr></w:p>)"
      R"(<w:sectPr><w:pgSz w:w="100"/></w:sectPr>)");
  // Only the two paragraph-level sectPrs count here.
  EXPECT_EQ(sect_margins::mid_sect_prs(doc.slots()).size(), 2u);
  EXPECT_EQ(doc.sect_margins(0), (sect_margins::Margins{1440, 31680, 1440, 1440}));
  EXPECT_EQ(doc.sect_margins(1), (sect_margins::Margins{1, 2, 3, 4}));  // read from the kept pgMar
  EXPECT_EQ(doc.sect_margins(2), sect_margins::Margins{});             // no pgMar
  EXPECT_EQ(doc.sect_margins(3), sect_margins::Margins{});

  auto plain = open_body(paras_xml({"a"}));
  EXPECT_EQ(plain.sect_margins(0), sect_margins::Margins{});
}

// has compares style ids exactly, case included. ensure_table_normal adds a TableNormal table
// style only when no default table style exists, and only once. Its XML must parse inside a root
// that declares w.
TEST(Styles, HasAndTableNormal) {
  const std::string w(kW);
  auto part = styles::StylesPart::parse("<w:styles xmlns:w=\"" + w + "\"><w:style w:type=\"paragraph\" w:styleId=\"Normal\"/>"
                                        "<w:style w:type=\"table\"/></w:styles>");
  ASSERT_TRUE(part && *part);
  auto& styles = **part;
  EXPECT_TRUE(styles.has("Normal"));
  EXPECT_FALSE(styles.has("normal"));
  EXPECT_FALSE(styles.is_modified());
  styles.ensure_table_normal();
  ASSERT_EQ(styles.state().added.size(), 1u);
  EXPECT_TRUE(styles.has("TableNormal"));
  const auto& xml = styles.state().added[0].second;
  EXPECT_EQ(xml.rfind("<w:style w:type=\"table\" w:default=\"1\" w:styleId=\"TableNormal\">", 0), 0u);
  EXPECT_NE(xml.find("<w:left w:w=\"108\" w:type=\"dxa\"/>"), std::string::npos);
  EXPECT_TRUE(kivo_xmltree::XmlTree::parse("<r xmlns:w=\"" + w + "\">" + xml + "</r>"));
  styles.ensure_table_normal();
  EXPECT_EQ(styles.state().added.size(), 1u);

  // A table style marked default with "on", under prefix x, prevents the addition, and the part
  // reports the prefix it found.
  auto with_default = styles::StylesPart::parse(
      "<x:styles xmlns:x=\"" + w + "\"><x:style x:type=\"table\" x:default=\"on\" x:styleId=\"Grid\"/></x:styles>");
  ASSERT_TRUE(with_default && *with_default);
  (*with_default)->ensure_table_normal();
  EXPECT_TRUE((*with_default)->state().added.empty());
  EXPECT_EQ((*with_default)->prefix(), "x");

  // These parse as XML but yield no part: a root without the namespace, a childless styles root,
  // and a different root. Malformed XML fails outright.
  for (const std::string& bad : std::vector<std::string>{"<styles/>", "<w:styles xmlns:w=\"" + w + "\"/>", "<w:other xmlns:w=\"" + w + "\"></w:other>"}) {
    auto r = styles::StylesPart::parse(bad);
    ASSERT_TRUE(r) << bad;
    EXPECT_FALSE(*r) << bad;
  }
  EXPECT_FALSE(styles::StylesPart::parse("<a>"));
}

// A minimal part reports itself as new and has no abstract numbering: its highest abstract id is
// -1 and its highest num id 0. Its source is an XML declaration followed by an empty numbering
// root.
TEST(Numbering, MinimalPartIsEmptyAndNew) {
  const auto part = numbering_part::NumberingPartEdit::new_minimal();
  EXPECT_TRUE(part.new_part);
  EXPECT_EQ(part.highest_abstract_id, -1);
  EXPECT_EQ(part.highest_num_id, 0);
  EXPECT_TRUE(part.part.numbering.value.abstract_nums.empty());
  const std::string& src = part.part.tree.source();
  EXPECT_EQ(src.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:numbering xmlns:w=", 0), 0u);
  EXPECT_TRUE(src.ends_with("\"></w:numbering>"));
}

}  // namespace
}  // namespace kivo_doc::testing
