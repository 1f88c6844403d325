/*
 * Checks loading a docx package from bytes or from a file into DocParts: which parts are found,
 * how relationship targets become entry names, and how limits on file size, reference counts,
 * image bytes and total inflated bytes drop parts with a warning or fail the load. Warnings reach
 * the test through the warn callback in LoadOptions, and errors carry a LoadError variant with
 * display_text. The last test turns loaded parts into an editable document with edit_doc.
 */
#include "viewer_docio/doc_load.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "docx_fixture.h"

namespace {

using namespace docio_test;
using viewer::doc_load::DocParts;
using viewer::doc_load::load_bytes;
using viewer::doc_load::LoadError;
using viewer::doc_load::LoadOptions;

/// Options that collect the warning lines.
struct Collect {
  std::vector<std::string> warnings;
  LoadOptions options;
  // The callback captures this, so a Collect must stay where it was built; a copy would still
  // append to the original's warnings.
  Collect() {
    options.warn = [this](std::string_view line) { warnings.emplace_back(line); };
  }
};

std::string minimal_body() { return para("x"); }

// No content types or relationships are needed: the main part alone loads, with no headers,
// footers or optional parts and an empty image map.
TEST(Load, MainPartAloneLoads) {
  auto parts = load_bytes(zip_of({entry("word/document.xml", document_xml(minimal_body()))}));
  ASSERT_TRUE(parts) << parts.error().display_text();
  EXPECT_EQ(parts->document, document_xml(minimal_body()));
  EXPECT_TRUE(parts->hf.headers.empty());
  EXPECT_TRUE(parts->hf.footers.empty());
  EXPECT_TRUE(parts->hf.images->empty());
  EXPECT_FALSE(parts->styles || parts->theme || parts->numbering || parts->settings || parts->footnotes);
}

// The main part's name must match word/document.xml exactly, letter case included and with no
// leading slash, and a bad CRC on it fails the load, unlike on optional parts. Every failure here
// is an Opc error whose text starts with opc: and a space.
TEST(Load, Failures) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string message;
  };
  const Case cases[] = {
      {"main part named otherwise", zip_of({entry("word/main.xml", document_xml(""))}),
       R"(opc: part not found: "word/document.xml")"},
      {"letter case differs", zip_of({entry("word/Document.xml", document_xml(""))}),
       R"(opc: part not found: "word/document.xml")"},
      {"leading slash", zip_of({entry("/word/document.xml", document_xml(""))}),
       R"(opc: part not found: "word/document.xml")"},
      {"main part fails its CRC", zip_of({entry("word/document.xml", document_xml("")).stating_crc(7)}), ""},
      {"not a package", "plain text, no archive", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto parts = load_bytes(c.bytes);
    ASSERT_FALSE(parts);
    ASSERT_TRUE(std::holds_alternative<LoadError::Opc>(parts.error().value));
    if (!c.message.empty()) {
      EXPECT_EQ(parts.error().display_text(), c.message);
    }
    EXPECT_TRUE(parts.error().display_text().starts_with("opc: "));
  }
}

// A missing file, a folder and a FIFO each fail as read errors, while a package larger than
// limits.file_bytes fails as TooLarge.
TEST(Load, FileErrors) {
  ScratchDir dir;
  auto missing = viewer::doc_load::load_docx(dir / "nothing.docx");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().display_text(), "cannot read the file: No such file or directory");
  auto folder = viewer::doc_load::load_docx(dir.path());
  ASSERT_FALSE(folder);
  EXPECT_TRUE(std::holds_alternative<LoadError::Io>(folder.error().value));

  ASSERT_EQ(::mkfifo((dir / "pipe.docx").c_str(), 0600), 0);
  auto pipe = viewer::doc_load::load_docx(dir / "pipe.docx");  // never waits for a writer
  ASSERT_FALSE(pipe);
  EXPECT_EQ(pipe.error().display_text(), "cannot read the file: Invalid argument");

  write_file(dir / "a.docx", docx(minimal_body(), {}));
  // 100 bytes is less than any complete package built by docx(), so the size check alone decides
  // this load.
  LoadOptions small;
  small.limits.file_bytes = 100;
  auto big = viewer::doc_load::load_docx(dir / "a.docx", small);
  ASSERT_FALSE(big);
  EXPECT_NE(std::get_if<LoadError::TooLarge>(&big.error().value), nullptr);

  auto ok = viewer::doc_load::load_docx(dir / "a.docx");
  ASSERT_TRUE(ok) << ok.error().display_text();
  EXPECT_EQ(ok->document, document_xml(minimal_body()));
}

// Relative targets resolve against word/, and a leading slash, single or double, makes them
// absolute; a target starting with ./ finds no header.
TEST(Load, HeaderTargets) {
  struct Case {
    std::string target;
    bool found;
  };
  const Case cases[] = {
      {"header1.xml", true}, {"/word/header1.xml", true}, {"//word/header1.xml", true}, {"./header1.xml", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    auto parts = load_bytes(docx(minimal_body(), {{"rId7", "header", c.target}}, {entry("word/header1.xml", "<h/>")}));
    ASSERT_TRUE(parts);
    ASSERT_EQ(parts->hf.headers.size(), c.found ? 1u : 0u);
    if (c.found) {
      EXPECT_EQ(parts->hf.headers[0].name, "word/header1.xml");
      EXPECT_EQ(*parts->hf.headers[0].bytes, "<h/>");
    }
  }
}

// Two header references to one part give one header entry listing both ids; the footer that reuses
// the part shares the same loaded bytes, and the external reference adds nothing.
TEST(Load, SharedHeaderAndFooterParts) {
  auto parts = load_bytes(docx(minimal_body(),
                               {{"rId1", "header", "hf.xml"},
                                {"rId2", "header", "hf.xml"},
                                {"rId3", "footer", "hf.xml"},
                                {"rId4", "header", "http://example.com/h.xml", true}},
                               {entry("word/hf.xml", "<hf/>")}));
  ASSERT_TRUE(parts);
  ASSERT_EQ(parts->hf.headers.size(), 1u);
  EXPECT_EQ(parts->hf.headers[0].rel_ids, (std::vector<std::string>{"rId1", "rId2"}));
  ASSERT_EQ(parts->hf.footers.size(), 1u);
  EXPECT_EQ(parts->hf.footers[0].rel_ids, (std::vector<std::string>{"rId3"}));
  EXPECT_EQ(parts->hf.headers[0].bytes, parts->hf.footers[0].bytes);  // one block
}

// The missing part uses one of the 64 reference slots without adding a footer. With 64 references,
// 63 footers load and there is no warning; with 65, 64 footers are offered but only 63 slots
// remain, so one is dropped with a single warning.
TEST(Load, HeaderFooterReferenceLimit) {
  for (std::uint32_t refs : {64u, 65u}) {
    SCOPED_TRACE(refs);
    std::vector<Rel> rels;
    // The first reference names a missing part: dropped, but counted.
    rels.push_back({"rId0", "header", "missing.xml"});
    for (std::uint32_t i = 1; i < refs; ++i) rels.push_back({fmt::format("rId{}", i), "footer", fmt::format("f{}.xml", i)});
    std::vector<TestEntry> extra;
    for (std::uint32_t i = 1; i < refs; ++i) extra.push_back(entry(fmt::format("word/f{}.xml", i), "<f/>").stored());
    Collect c;
    auto parts = load_bytes(docx(minimal_body(), rels, std::move(extra)), c.options);
    ASSERT_TRUE(parts);
    EXPECT_TRUE(parts->hf.headers.empty());
    EXPECT_EQ(parts->hf.footers.size(), 63u);
    if (refs == 64) {
      EXPECT_TRUE(c.warnings.empty());
    } else {
      EXPECT_EQ(c.warnings, (std::vector<std::string>{"cảnh báo: quá 64 ref header/footer — bỏ phần dư"}));
    }
  }
}

// Targets resolve against word/: .. climbs one folder, . segments vanish, a leading slash is
// absolute, and climbing past the root stops there, so ../../../x.png names x.png.
TEST(Load, ImageTargets) {
  struct Case {
    std::string target;
    std::string part;
  };
  const Case cases[] = {{"media/image1.png", "word/media/image1.png"},
                        {"../media/x.png", "media/x.png"},
                        {"/word/media/x.png", "word/media/x.png"},
                        {"./media/./x.png", "word/media/x.png"},
                        {"../../../x.png", "x.png"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    auto parts = load_bytes(docx(minimal_body(), {{"rId5", "image", c.target}}, {entry(c.part, "PNGDATA")}));
    ASSERT_TRUE(parts);
    ASSERT_EQ(parts->hf.images->size(), 1u);
    const auto& bytes = *parts->hf.images->at("rId5").bytes;
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "PNGDATA");
  }
}

TEST(Load, ImageLimits) {
  // Two relationships to one part cost its size once.
  {
    LoadOptions o;
    // a.png and b.png are 5 bytes each, 10 in all; rId2 reuses a.png and adds nothing, so three
    // entries fit a 10-byte limit and the two for a.png share one buffer.
    o.limits.image_bytes = 10;
    auto parts = load_bytes(docx(minimal_body(),
                                 {{"rId1", "image", "media/a.png"}, {"rId2", "image", "media/a.png"},
                                  {"rId3", "image", "media/b.png"}, {"rId4", "image", "http://x/y.png", true}},
                                 {entry("word/media/a.png", "AAAAA"), entry("word/media/b.png", "BBBBB")}),
                            o);
    ASSERT_TRUE(parts);
    ASSERT_EQ(parts->hf.images->size(), 3u);  // exactly at the limit: all taken
    EXPECT_EQ(parts->hf.images->at("rId1").bytes, parts->hf.images->at("rId2").bytes);
  }
  // One byte more drops the image that crosses the limit and every later one.
  {
    Collect c;
    // 5 bytes of a.png plus 6 of b.png make 11, over 10, so b.png is dropped, and so is the 1-byte
    // c.png that would have fit. The warning states the limit in whole MiB, so 10 bytes prints as
    // 0.
    c.options.limits.image_bytes = 10;
    auto parts = load_bytes(docx(minimal_body(),
                                 {{"rId1", "image", "media/a.png"}, {"rId2", "image", "media/b.png"},
                                  {"rId3", "image", "media/c.png"}},
                                 {entry("word/media/a.png", "AAAAA"), entry("word/media/b.png", "BBBBBB"),
                                  entry("word/media/c.png", "C")}),
                            c.options);
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->hf.images->size(), 1u);
    EXPECT_EQ(c.warnings, (std::vector<std::string>{"cảnh báo: tổng ảnh vượt 0 MiB tại word/media/b.png — bỏ ảnh còn lại"}));
  }
  // A missing image does not count toward the entry limit.
  {
    Collect c;
    // With images limited to 2, the missing gone.png takes no slot, a.png and b.png fill both, and
    // rId4 is refused even though a.png is already loaded, with one warning naming the
    // relationships part.
    c.options.limits.images = 2;
    auto parts = load_bytes(docx(minimal_body(),
                                 {{"rId1", "image", "media/gone.png"}, {"rId2", "image", "media/a.png"},
                                  {"rId3", "image", "media/b.png"}, {"rId4", "image", "media/a.png"}},
                                 {entry("word/media/a.png", "A"), entry("word/media/b.png", "B")}),
                            c.options);
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->hf.images->size(), 2u);
    EXPECT_EQ(c.warnings,
              (std::vector<std::string>{"cảnh báo: quá 2 ref ảnh trong word/_rels/document.xml.rels — bỏ phần dư"}));
  }
}

TEST(Load, TotalInflatedSizeIsCapped) {
  // A part that declares a huge size is dropped before anything is inflated.
  {
    Collect c;
    // The declared 3,000,000,000 bytes exceed the default total of 1024 MiB, which is
    // 1,073,741,824 bytes, so styles.xml is dropped on its stated size.
    auto parts = load_bytes(
        docx(minimal_body(), {}, {entry("word/styles.xml", "<s/>").stating_size(3'000'000'000ull)}), c.options);
    ASSERT_TRUE(parts);
    EXPECT_FALSE(parts->styles);
    ASSERT_EQ(c.warnings.size(), 1u);
    EXPECT_EQ(c.warnings[0], "cảnh báo: tổng dữ liệu giải nén vượt 1024 MiB tại word/styles.xml — bỏ phần còn lại");
  }
  // Secondary parts past the total: that one and every later part dropped, once warned.
  {
    Collect c;
    const std::string main = document_xml(minimal_body());
    // The total leaves exactly 10 bytes after the main part: the 10-byte header fits, the 4-byte
    // styles.xml crosses the total, and settings.xml after it is dropped too, all under one
    // warning.
    c.options.limits.total_bytes = main.size() + 10;
    auto parts = load_bytes(docx(minimal_body(), {{"rId1", "header", "h.xml"}},
                                 {entry("word/h.xml", "0123456789"), entry("word/styles.xml", "<s/>"),
                                  entry("word/settings.xml", "<t/>")}),
                            c.options);
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->hf.headers.size(), 1u);  // exactly at the total
    EXPECT_FALSE(parts->styles);
    EXPECT_FALSE(parts->settings);
    EXPECT_EQ(c.warnings.size(), 1u);
  }
  // A main part over the total fails the load and says which limit.
  {
    LoadOptions o;
    o.limits.total_bytes = 100;
    // A body of 200 spaces already makes the main part larger than 100 bytes; the message gives
    // the real size as computed by document_xml.
    auto parts = load_bytes(docx(std::string(200, ' '), {}), o);
    ASSERT_FALSE(parts);
    EXPECT_EQ(parts.error().display_text(),
              fmt::format("word/document.xml is too large to open: {} bytes, over the limit of 100 bytes for one "
                          "document",
                          document_xml(std::string(200, ' ')).size()));
  }
}

TEST(Load, OptionalParts) {
  // styles.xml states a wrong CRC, and /word/settings.xml is a second entry whose leading slash
  // keeps it from matching, so settings comes from word/settings.xml.
  auto parts = load_bytes(docx(minimal_body(), {},
                               {entry("word/styles.xml", "<styles/>").stating_crc(1), entry("word/theme/theme1.xml", "<t/>"),
                                entry("word/numbering.xml", "<n/>"), entry("word/settings.xml", "<s/>"),
                                entry("word/footnotes.xml", "<f/>"), entry("/word/settings.xml", "<other/>")}));
  ASSERT_TRUE(parts);
  EXPECT_FALSE(parts->styles);  // CRC mismatch: none, the load goes on
  EXPECT_EQ(parts->theme, "<t/>");
  EXPECT_EQ(parts->numbering, "<n/>");
  EXPECT_EQ(parts->settings, "<s/>");
  EXPECT_EQ(parts->footnotes, "<f/>");
}

// edit_doc needs a main part it can read as a document: the broken numbering part here is simply
// not attached, while a main part that is not w:document gives no editable document at all.
TEST(Load, EditDoc) {
  const std::string styles =
      R"(<w:styles xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:style w:styleId="Normal"/></w:styles>)";
  auto parts = load_bytes(docx(minimal_body(), {{"rId1", "header", "header1.xml"}, {"rId2", "footer", "footer1.xml"}},
                               {entry("word/header1.xml", "<h/>"), entry("word/footer1.xml", "<f/>"),
                                entry("word/styles.xml", styles), entry("word/numbering.xml", "not xml <")}));
  ASSERT_TRUE(parts);
  auto doc = viewer::doc_load::edit_doc(*parts);
  ASSERT_TRUE(doc);
  EXPECT_TRUE(doc->modified_hf_parts().empty());
  EXPECT_EQ(doc->hf_part_names(), (std::vector<std::string>{"word/footer1.xml", "word/header1.xml"}));
  EXPECT_NE(doc->styles_part(), nullptr);
  EXPECT_EQ(doc->numbering_part(), nullptr);  // did not attach; still editable
  EXPECT_EQ(doc->para_text(0), "x");

  auto not_word = load_bytes(zip_of({entry("word/document.xml", "<html/>")}));
  ASSERT_TRUE(not_word);
  EXPECT_FALSE(viewer::doc_load::edit_doc(*not_word));  // read-only
}

}  // namespace
