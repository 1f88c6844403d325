// Numbering parts written inline for the tests.
#pragma once

#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "kivo_numbering/defs.h"
#include "kivo_wml/numbering_part.h"

namespace kivo_numbering_test {

// Binds the w prefix to the WordprocessingML main namespace on a w:numbering root, so fragments
// written with w: names parse as a numbering part.
inline std::string numbering_xml(std::string_view inner) {
  return std::string(R"(<w:numbering xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)") +
         std::string(inner) + "</w:numbering>";
}

// Wraps and parses the fragment; EXPECT_TRUE logs a failed parse as a test failure and lets the
// test go on.
inline kivo_wml::numbering_part::NumberingPart source_of(std::string_view inner) {
  auto part = kivo_wml::numbering_part::NumberingPart::parse(numbering_xml(inner));
  EXPECT_TRUE(part.has_value());
  return std::move(*part);
}

// For example, defs_of(abstract_num("0", lvl(0, "")) + num("1", "0")) gives the definitions of one
// list.
inline kivo_numbering::ListDefs defs_of(std::string_view inner) {
  return kivo_numbering::ListDefs::from_part(source_of(inner));
}

/// A w:lvl with the given children.
inline std::string lvl(int ilvl, std::string_view inner) {
  // lvl(2, "<w:start w:val=\"3\"/>") gives <w:lvl w:ilvl="2"><w:start w:val="3"/></w:lvl>; inner
  // text is inserted unescaped.
  return "<w:lvl w:ilvl=\"" + std::to_string(ilvl) + "\">" + std::string(inner) + "</w:lvl>";
}

inline std::string abstract_num(std::string_view id, std::string_view inner) {
  return "<w:abstractNum w:abstractNumId=\"" + std::string(id) + "\">" + std::string(inner) + "</w:abstractNum>";
}

// The abstractNumId child always comes first, then `inner`, such as a lvlOverride; num("1", "0")
// gives a num with only that child.
inline std::string num(std::string_view id, std::string_view abstract_id, std::string_view inner = "") {
  return "<w:num w:numId=\"" + std::string(id) + "\"><w:abstractNumId w:val=\"" + std::string(abstract_id) + "\"/>" +
         std::string(inner) + "</w:num>";
}

}  // namespace kivo_numbering_test
