// A generated WordprocessingML main document part, shared by the benchmarks
// that parse, model or write large documents.
#pragma once

#include <cstddef>
#include <random>
#include <string>

namespace kivo_bench {

/// A main document part of at least `min_bytes` with the mix of an ordinary long
/// document: paragraphs with properties, formatted runs, hyperlinks, bookmarks, tabs
/// and breaks, small tables (kept by the model) and a final section.
inline std::string make_document(std::size_t min_bytes) {
  // Fixed seed, so the output depends only on min_bytes. Draws happen in the order text is
  // appended, so changing one random choice changes all content after it.
  std::mt19937 rng(11);
  // Sixteen words, some of them XML entity references, so the parser has escaped text to decode.
  const char* words[] = {"lorem", "ipsum", "dolor", "sit",    "amet",  "consectetur", "adipiscing", "elit",
                         "sed",   "do",    "eiusmod", "tempor", "&amp;", "magna",      "Vi\xE1\xBB\x87t", "&lt;x&gt;"};
  std::string s;
  // The loop stops only after passing min_bytes, and the section and closing tags follow it, so
  // extra capacity is reserved for that overshoot.
  s.reserve(min_bytes + 4096);
  s += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
  // mc:Ignorable lists w14, so a reader that does not know that namespace may drop the w14
  // attributes on paragraphs.
  s += "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
       "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
       "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
       "xmlns:w14=\"http://schemas.microsoft.com/office/word/2010/wordml\" mc:Ignorable=\"w14\"><w:body>";
  // n words drawn uniformly and separated by single spaces; n = 0 gives an empty string.
  auto text = [&](int n) {
    std::string t;
    for (int i = 0; i < n; ++i) {
      if (i) t += ' ';
      t += words[rng() % (sizeof(words) / sizeof(words[0]))];
    }
    return t;
  };
  // A run with the same font, size and language every time; about 1 run in 3 is bold and 1 in 5
  // gets a theme colour.
  auto run = [&] {
    s += "<w:r w:rsidRPr=\"00123456\"><w:rPr><w:rFonts w:ascii=\"Calibri\" w:hAnsi=\"Calibri\"/>";
    if (rng() % 3 == 0) s += "<w:b/><w:bCs/>";
    if (rng() % 5 == 0) s += "<w:color w:val=\"1F3864\" w:themeColor=\"accent1\" w:themeShade=\"80\"/>";
    // 3 to 14 words plus a trailing space, which xml:space="preserve" keeps.
    s += "<w:sz w:val=\"22\"/><w:lang w:val=\"vi-VN\"/></w:rPr><w:t xml:space=\"preserve\">" +
         text(3 + static_cast<int>(rng() % 12)) + " </w:t>";
    // About 1 run in 8 adds a tab and a second text; about 1 in 20 adds a line break.
    if (rng() % 8 == 0) s += "<w:tab/><w:t>x</w:t>";
    if (rng() % 20 == 0) s += "<w:br/>";
    s += "</w:r>";
  };
  auto paragraph = [&] {
    // Every paragraph carries the same attributes and properties; only its runs vary.
    s += "<w:p w:rsidR=\"00A1B2C3\" w:rsidRDefault=\"00D4E5F6\" w14:paraId=\"1A2B3C4D\" w14:textId=\"77777777\">"
         "<w:pPr><w:pStyle w:val=\"BodyText\"/><w:keepNext/><w:spacing w:before=\"120\" w:after=\"240\" "
         "w:line=\"276\" w:lineRule=\"auto\"/><w:ind w:left=\"720\" w:hanging=\"360\"/><w:jc w:val=\"both\"/>"
         "<w:rPr><w:sz w:val=\"22\"/></w:rPr></w:pPr>";
    // One to five runs. After each run, about 1 in 10 adds an empty bookmark and 1 in 15 a
    // hyperlink around one more run.
    const int runs = 1 + static_cast<int>(rng() % 5);
    for (int r = 0; r < runs; ++r) {
      run();
      if (rng() % 10 == 0) s += "<w:bookmarkStart w:id=\"1\" w:name=\"_Toc1\"/><w:bookmarkEnd w:id=\"1\"/>";
      if (rng() % 15 == 0) {
        s += "<w:hyperlink r:id=\"rId9\" w:history=\"1\">";
        run();
        s += "</w:hyperlink>";
      }
    }
    s += "</w:p>";
  };
  // Size is checked before each block, so the result is at least min_bytes; min_bytes 0 gives a
  // body holding only the section properties.
  while (s.size() < min_bytes) {
    // About 1 block in 40 is a 3-by-2 table whose six cells each hold one paragraph.
    if (rng() % 40 == 0) {
      s += "<w:tbl><w:tblPr><w:tblW w:w=\"5000\" w:type=\"pct\"/></w:tblPr><w:tblGrid><w:gridCol w:w=\"4500\"/>"
           "<w:gridCol w:w=\"4500\"/></w:tblGrid>";
      for (int row = 0; row < 3; ++row) {
        s += "<w:tr>";
        for (int col = 0; col < 2; ++col) {
          s += "<w:tc><w:tcPr><w:tcW w:w=\"4500\" w:type=\"dxa\"/></w:tcPr>";
          paragraph();
          s += "</w:tc>";
        }
        s += "</w:tr>";
      }
      s += "</w:tbl>";
    } else {
      paragraph();
    }
  }
  // A4 page in twips, with 1440 margins on every side.
  s += "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1440\" w:right=\"1440\" w:bottom=\"1440\" "
       "w:left=\"1440\" w:header=\"708\" w:footer=\"708\" w:gutter=\"0\"/><w:cols w:space=\"708\"/></w:sectPr>";
  s += "</w:body></w:document>";
  return s;
}

/// A main document part of at least `min_bytes` as python-docx writes one: its
/// template's root with every namespace declared, then long runs of plain paragraphs
/// whose runs carry a few toggles and a text with xml:space="preserve", about 550
/// bytes per paragraph, and the template's section properties.
inline std::string make_python_docx_document(std::size_t min_bytes) {
  // Seed 7 gives the same text on every run for a given min_bytes.
  std::mt19937 rng(7);
  const char* words[] = {"lorem", "ipsum", "dolor",      "sit", "amet",   "consectetur", "adipiscing",
                         "elit",  "sed",   "do",         "eiusmod", "tempor", "incididunt", "ut",
                         "labore", "et",   "dolore",     "magna", "aliqua"};
  std::string s;
  s.reserve(min_bytes + 4096);
  s += "<?xml version='1.0' encoding='UTF-8' standalone='yes'?>\n";
  s += "<w:document xmlns:wpc=\"http://schemas.microsoft.com/office/word/2010/wordprocessingCanvas\" "
       "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
       "xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
       "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
       "xmlns:m=\"http://schemas.openxmlformats.org/officeDocument/2006/math\" xmlns:v=\"urn:schemas-microsoft-com:vml\" "
       "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" "
       "xmlns:w10=\"urn:schemas-microsoft-com:office:word\" "
       "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
       "xmlns:w14=\"http://schemas.microsoft.com/office/word/2010/wordml\" "
       "xmlns:wne=\"http://schemas.microsoft.com/office/word/2006/wordml\" mc:Ignorable=\"w14 wp14\"><w:body>";
  while (s.size() < min_bytes) {
    s += "<w:p>";
    // About 1 paragraph in 8 takes the ListBullet style.
    if (rng() % 8 == 0) s += "<w:pPr><w:pStyle w:val=\"ListBullet\"/></w:pPr>";
    // Four runs per paragraph: the second is bold, the third italic, and the other two carry no
    // properties.
    for (int r = 0; r < 4; ++r) {
      s += "<w:r>";
      if (r == 1) s += "<w:rPr><w:b/></w:rPr>";
      if (r == 2) s += "<w:rPr><w:i/></w:rPr>";
      s += "<w:t xml:space=\"preserve\">";
      // Ten words per run, each followed by a space.
      for (int i = 0; i < 10; ++i) {
        s += words[rng() % (sizeof(words) / sizeof(words[0]))];
        s += ' ';
      }
      s += "</w:t></w:r>";
    }
    s += "</w:p>";
  }
  // Letter-size page (12240 × 15840 twips) with 1800 side margins.
  s += "<w:sectPr w:rsidR=\"00FC693F\" w:rsidRPr=\"0006063C\" w:rsidSect=\"00034616\"><w:pgSz w:w=\"12240\" "
       "w:h=\"15840\"/><w:pgMar w:top=\"1440\" w:right=\"1800\" w:bottom=\"1440\" w:left=\"1800\" w:header=\"720\" "
       "w:footer=\"720\" w:gutter=\"0\"/><w:cols w:space=\"720\"/><w:docGrid w:linePitch=\"360\"/></w:sectPr>";
  s += "</w:body></w:document>";
  return s;
}

}  // namespace kivo_bench
