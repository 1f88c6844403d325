// The generated report as a .docx package: its main part, numbering part and the
// relationship between them.
#pragma once

#include <cstddef>
#include <string>

#include "kivo_opc/raw.h"
#include "support/report_document.h"

namespace kivo_bench {

inline std::string report_package(std::size_t paragraphs) {
  // Default content types by extension, so every .rels and .xml part gets a type without Override
  // entries.
  const std::string types =
      R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
      R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
      R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
      R"(<Default Extension="xml" ContentType="application/xml"/></Types>)";
  // The main document's relationships, linking it to numbering.xml beside it in word/.
  const std::string rels =
      R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
      R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
      R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/numbering" Target="numbering.xml"/>)"
      R"(</Relationships>)";
  const std::string document = report_document(paragraphs);
  // 22 bytes forming an end-of-central-directory record with every count and offset zero: a ZIP
  // with no entries, to which the parts are then added.
  std::string empty(22, '\0');
  empty[0] = 'P', empty[1] = 'K', empty[2] = 5, empty[3] = 6;
  // .value() relies on the empty archive parsing successfully.
  const auto zip = kivo_opc::raw::RawZip::parse(std::move(empty)).value();
  const kivo_opc::raw::PartContent parts[] = {{"[Content_Types].xml", types},
                                              {"word/document.xml", document},
                                              {"word/_rels/document.xml.rels", rels},
                                              {"word/numbering.xml", kReportNumbering}};
  // Nothing is replaced; all four parts are added under their package paths.
  return zip.save_with_replacements_and_additions({}, parts).value();
}

}  // namespace kivo_bench
