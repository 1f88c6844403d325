/*
 * Tests the built-in new-document template and new_document_bytes, which rebuilds that template
 * from preferences. The Template test unzips the template and checks each of its five entries by
 * name, order, deflate method, size and exact bytes, then loads it and asks for an editing view.
 * The NewDocument tests show three things. Default preferences return the template byte for byte.
 * Other preferences rewrite only the main part and the style sheet, while the other three parts
 * keep their bytes. Malformed templates are refused with specific error texts.
 */
#include "viewer_docio/new_document.h"

#include <gtest/gtest.h>

#include "docx_fixture.h"
#include "kivo_opc/package.h"
#include "viewer_docio/doc_load.h"

namespace {

using namespace docio_test;
using viewer::doc_defaults::builtin_template;
using viewer::doc_defaults::DocDefaultsPrefs;
using viewer::doc_defaults::new_document_bytes;

// XML declaration shared by every expected part; parts are compared as exact strings, so its
// quoting and the standalone attribute must match.
constexpr std::string_view kDecl = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";
// WordprocessingML namespace declaration spliced by fmt::format into the w:document and w:styles
// root elements below.
constexpr std::string_view kW = R"(xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main")";

TEST(Template, Bytes) {
  const std::string_view t = builtin_template();
  // The length of the whole archive is pinned, so any change to the template bytes fails here
  // first, even one that unpacks to the same parts.
  ASSERT_EQ(t.size(), 1854u);
  auto zip = kivo_opc::raw::RawZip::parse(std::string(t));
  ASSERT_TRUE(zip);
  struct Part {
    std::string name;
    std::string content;
  };
  // Expected entries in archive order; the loop below compares them by index, so reordering either
  // this list or the archive breaks the test.
  const Part parts[] = {
      {"[Content_Types].xml",
       std::string(kDecl) +
           R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
           R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
           R"(<Default Extension="xml" ContentType="application/xml"/>)"
           R"(<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>)"
           R"(<Override PartName="/word/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml"/>)"
           "</Types>\n"},
      {"_rels/.rels",
       std::string(kDecl) +
           R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
           R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/>)"
           "</Relationships>\n"},
      {"word/document.xml",
       fmt::format("{}<w:document {}><w:body><w:p/><w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\" w:code=\"9\"/>"
                   "<w:pgMar w:top=\"1134\" w:right=\"1134\" w:bottom=\"1134\" w:left=\"1701\" w:header=\"709\" "
                   "w:footer=\"709\" w:gutter=\"0\"/><w:cols w:space=\"708\"/><w:docGrid w:linePitch=\"360\"/>"
                   "</w:sectPr></w:body></w:document>\n",
                   kDecl, kW)},
      {"word/_rels/document.xml.rels",
       std::string(kDecl) +
           R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
           R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>)"
           "</Relationships>\n"},
      {"word/styles.xml",
       fmt::format(
           "{}<w:styles {}><w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Times New Roman\" "
           "w:hAnsi=\"Times New Roman\" w:cs=\"Times New Roman\"/><w:sz w:val=\"26\"/><w:szCs w:val=\"26\"/>"
           "<w:lang w:val=\"vi-VN\"/></w:rPr></w:rPrDefault><w:pPrDefault><w:pPr><w:spacing w:after=\"0\" "
           "w:line=\"240\" w:lineRule=\"auto\"/></w:pPr></w:pPrDefault></w:docDefaults>"
           "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/><w:qFormat/>"
           "</w:style><w:style w:type=\"table\" w:default=\"1\" w:styleId=\"TableNormal\"><w:name "
           "w:val=\"Normal Table\"/><w:uiPriority w:val=\"99\"/><w:semiHidden/><w:unhideWhenUsed/><w:tblPr>"
           "<w:tblInd w:w=\"0\" w:type=\"dxa\"/><w:tblCellMar><w:top w:w=\"0\" w:type=\"dxa\"/><w:left w:w=\"108\" "
           "w:type=\"dxa\"/><w:bottom w:w=\"0\" w:type=\"dxa\"/><w:right w:w=\"108\" w:type=\"dxa\"/></w:tblCellMar>"
           "</w:tblPr></w:style></w:styles>\n",
           kDecl, kW)},
  };
  ASSERT_EQ(zip->entries().size(), std::size(parts));
  // Uncompressed lengths in the same order; since each entry's bytes must also equal the content
  // above, these are the lengths of those strings.
  const std::uint64_t sizes[] = {557, 298, 404, 283, 944};
  for (std::size_t i = 0; i < std::size(parts); ++i) {
    const auto& e = zip->entries()[i];
    SCOPED_TRACE(e.name);
    EXPECT_EQ(e.name, parts[i].name);
    // Method 8 is deflate in the zip format, so a stored entry fails here.
    EXPECT_EQ(e.method, 8);
    EXPECT_EQ(e.uncompressed_size, sizes[i]);
    EXPECT_EQ(e.flags & 0x0008, 0);  // no data descriptor
    EXPECT_EQ(zip->entry_bytes(i).value(), parts[i].content);
  }
  // The template opens as a document.
  auto loaded = viewer::doc_load::load_bytes(std::string(t));
  // Loading must yield a styles part, and edit_doc must succeed, so the template is editable and
  // not only viewable.
  ASSERT_TRUE(loaded);
  ASSERT_TRUE(loaded->styles);
  EXPECT_TRUE(viewer::doc_load::edit_doc(*loaded));
}

TEST(NewDocument, DefaultsGiveTheTemplate) {
  // With every preference left at its default the result must equal the template byte for byte; a
  // rebuild that recompressed or reordered parts would fail.
  auto bytes = new_document_bytes(builtin_template(), DocDefaultsPrefs{});
  ASSERT_TRUE(bytes);
  EXPECT_EQ(*bytes, builtin_template());
}

/// The entries of a package by name.
std::map<std::string, std::string> entries_of(std::string_view bytes) {
  // Maps entry name to bytes; an unparsable package gives an empty map and an unreadable entry
  // gives "?", so later comparisons fail visibly.
  std::map<std::string, std::string> out;
  auto zip = kivo_opc::raw::RawZip::parse(std::string(bytes));
  if (!zip) return out;
  for (const auto& e : zip->entries()) out[e.name] = zip->entry_bytes(e.index).value_or("?");
  return out;
}

TEST(NewDocument, PreferencesRebuildTheParts) {
  DocDefaultsPrefs spelled;  // converts as the defaults but is not equal to them
  spelled.paper = "A4";
  // Only the orientation changes, so the expected pgSz swaps width and height: 11906 by 16838
  // becomes 16838 by 11906, with w:orient added before w:code.
  DocDefaultsPrefs landscape;
  landscape.landscape = true;
  DocDefaultsPrefs letter;
  letter.paper = "letter";
  letter.margins = "wide";
  letter.font = "Arial";
  struct Case {
    const char* name;
    DocDefaultsPrefs prefs;
    std::string pg_sz;    // the page size element of the new main part
    std::string pg_mar;   // text that the page margins element holds
    std::string font;     // the body font the style sheet's defaults name
  };
  // Each case gives the exact pgSz element, the four margin attributes and the body font; the
  // spelled case expects the template's own page and font values after the rebuild.
  const Case cases[] = {
      {"spelled otherwise", spelled, R"(<w:pgSz w:w="11906" w:h="16838" w:code="9"/>)",
       R"(w:top="1134" w:right="1134" w:bottom="1134" w:left="1701")", "Times New Roman"},
      {"landscape A4", landscape, R"(<w:pgSz w:w="16838" w:h="11906" w:orient="landscape" w:code="9"/>)",
       R"(w:top="1134" w:right="1134" w:bottom="1134" w:left="1701")", "Times New Roman"},
      {"letter, wide, Arial", letter, R"(<w:pgSz w:w="12240" w:h="15840" w:code="1"/>)",
       R"(w:top="1440" w:right="2880" w:bottom="1440" w:left="2880")", "Arial"},
  };
  // Parts of the untouched template, read once, for comparing the parts that must carry over
  // unchanged.
  const auto before = entries_of(builtin_template());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto bytes = new_document_bytes(builtin_template(), c.prefs);
    ASSERT_TRUE(bytes) << bytes.error();
    auto after = entries_of(*bytes);
    // The rebuild neither adds nor drops parts: still the template's five entries.
    ASSERT_EQ(after.size(), 5u);
    // These three parts must keep their exact bytes; only the main part and the style sheet are
    // rewritten.
    for (const char* same : {"[Content_Types].xml", "_rels/.rels", "word/_rels/document.xml.rels"})
      EXPECT_EQ(after[same], before.at(same)) << same;
    // The defaults rewrite the style sheet's fonts (all four slots), so it is replaced.
    EXPECT_NE(after["word/styles.xml"].find(fmt::format(R"(<w:rFonts w:ascii="{0}" w:hAnsi="{0}" w:eastAsia="{0}" w:cs="{0}"/>)", c.font)),
              std::string::npos)
        << after["word/styles.xml"];
    // Only substring checks: the rest of document.xml is not pinned.
    const std::string& doc = after["word/document.xml"];
    EXPECT_NE(doc.find(c.pg_sz), std::string::npos) << doc;
    EXPECT_NE(doc.find(c.pg_mar), std::string::npos) << doc;
    // The result opens through the loading path.
    auto loaded = viewer::doc_load::load_bytes(std::move(*bytes));
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(viewer::doc_load::edit_doc(*loaded));
  }
}

TEST(NewDocument, Failures) {
  DocDefaultsPrefs landscape;
  landscape.landscape = true;
  // A package without the main part fails with the package layer's part-not-found text.
  EXPECT_EQ(new_document_bytes(zip_of({entry("word/other.xml", "<x/>")}), landscape),
            std::unexpected(std::string(R"(part not found: "word/document.xml")")));
  // Bytes that are not a zip fail with a non-empty error; the exact text is not pinned.
  auto not_zip = new_document_bytes("not a package", landscape);
  ASSERT_FALSE(not_zip);
  EXPECT_FALSE(not_zip.error().empty());
  // No section to give the page to, no style sheet for the font: nothing applies.
  const std::string no_sect = zip_of({entry("word/document.xml", document_xml("<w:p/>"))});
  DocDefaultsPrefs font;
  font.font = "Arial";
  // A font preference on a template with neither section properties nor styles is an error,
  // template_refused_defaults, not a silent copy of the template.
  EXPECT_EQ(new_document_bytes(no_sect, font), std::unexpected(std::string("template_refused_defaults")));
  // The body font always comes with the preferences: without a style sheet they never apply.
  const std::string sect = zip_of({entry("word/document.xml", document_xml("<w:p/><w:sectPr/>"))});
  EXPECT_EQ(new_document_bytes(sect, landscape), std::unexpected(std::string("template_refused_defaults")));
}

}  // namespace
