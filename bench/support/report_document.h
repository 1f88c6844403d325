// A generated report: headings, list items and body paragraphs in Calibri, a small
// table every 100 paragraphs and a page break every 300, with its numbering part.
// 6,000 paragraphs give about 680 pages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

namespace kivo_bench {

// The paragraph kind depends only on i: a heading when i % 25 == 0, else a list item when i % 7 ==
// 0, else a body paragraph of 40 + i % 40 words. So i = 175 is a heading, i = 35 a list item, and
// i = 36 a body paragraph of 76 words.
inline std::string report_document(std::size_t paragraphs) {
  const char* words[] = {"the", "layout", "engine", "breaks", "ordinary", "prose", "into", "lines", "of",
                         "measured", "width", "quickly", "and", "without", "surprises", "paragraph", "a", "document"};
  // One linear congruential sequence is shared by every sentence, so the text depends on the order
  // of calls.
  std::uint32_t seed = 777;
  const auto sentence = [&](std::size_t n) {
    std::string t;
    for (std::size_t i = 0; i < n; ++i) {
      seed = seed * 1103515245u + 12345u;
      if (i) t += ' ';
      // Each word is picked from the state shifted right by 16, modulo the 18 words.
      t += words[(seed >> 16) % std::size(words)];
    }
    return t;
  };
  // Every paragraph is a single Calibri run, with the given paragraph and run properties spliced
  // in verbatim.
  const auto para = [&](std::string_view ppr, std::string_view rpr, std::size_t words_n) {
    return "<w:p><w:pPr>" + std::string(ppr) + "</w:pPr><w:r><w:rPr><w:rFonts w:ascii=\"Calibri\" w:hAnsi=\"Calibri\"/>" +
           std::string(rpr) + "</w:rPr><w:t xml:space=\"preserve\">" + sentence(words_n) + "</w:t></w:r></w:p>";
  };
  std::string s = "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>";
  for (std::size_t i = 0; i < paragraphs; ++i) {
    if (i % 25 == 0) s += para("<w:spacing w:before=\"240\" w:after=\"120\"/>", "<w:b/><w:sz w:val=\"32\"/>", 4);
    else if (i % 7 == 0) s += para("<w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/></w:numPr>", "<w:sz w:val=\"22\"/>", 12);
    else s += para("<w:spacing w:after=\"160\" w:line=\"259\" w:lineRule=\"auto\"/>", "<w:sz w:val=\"22\"/>", 40 + i % 40);
    // After paragraphs 99, 199 and so on comes a 3-row, 2-column table of three-word cells.
    if (i % 100 == 99) {
      s += "<w:tbl><w:tblGrid><w:gridCol w:w=\"4500\"/><w:gridCol w:w=\"4500\"/></w:tblGrid>";
      for (int r = 0; r < 3; ++r) s += "<w:tr><w:tc>" + para("", "", 3) + "</w:tc><w:tc>" + para("", "", 3) + "</w:tc></w:tr>";
      s += "</w:tbl>";
    }
    // After paragraphs 299, 599 and so on comes a page-break paragraph, placed after that index's
    // table.
    if (i % 300 == 299) s += "<w:p><w:r><w:br w:type=\"page\"/></w:r></w:p>";
  }
  s += "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1440\" w:right=\"1440\" w:bottom=\"1440\" "
       "w:left=\"1440\" w:header=\"708\" w:footer=\"708\"/></w:sectPr></w:body></w:document>";
  return s;
}

// One list, numId 1 level 0, decimal "%1.", matching the numId that the list items use.
inline constexpr std::string_view kReportNumbering =
    "<w:numbering xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
    "<w:abstractNum w:abstractNumId=\"0\"><w:lvl w:ilvl=\"0\"><w:start w:val=\"1\"/><w:numFmt w:val=\"decimal\"/>"
    "<w:lvlText w:val=\"%1.\"/><w:pPr><w:ind w:left=\"720\" w:hanging=\"360\"/></w:pPr></w:lvl></w:abstractNum>"
    "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num></w:numbering>";

}  // namespace kivo_bench
