// Style sheets for the tests of styles, paragraph formatting and document defaults.
#pragma once

#include <string>
#include <string_view>

#include "doc_fixture.h"
#include "kivo_doc/styles.h"

namespace kivo_doc::testing {

/// A styles part with `inner` inside the root, prefix w.
inline std::string styles_xml(std::string_view inner) {
  return std::string(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)") + "\n<w:styles xmlns:w=\"" +
         std::string(kW) + "\">" + std::string(inner) + "</w:styles>";
}

/// A paragraph style element.
inline std::string para_style(std::string_view id, std::string_view inner, std::string_view extra_attrs = "") {
  return "<w:style w:type=\"paragraph\" w:styleId=\"" + std::string(id) + "\"" + std::string(extra_attrs) + ">" +
         std::string(inner) + "</w:style>";
}

inline styles::StylesPart parse_sheet(std::string bytes) {
  auto part = styles::StylesPart::parse(std::move(bytes));
  if (!part || !*part) throw std::runtime_error("styles part does not parse");
  return std::move(**part);
}

/// A document with `body` and the style sheet `sheet` attached.
inline EditDoc open_with_styles(std::string_view body, const std::string& sheet) {
  auto doc = open_body(body);
  auto r = doc.attach_styles(sheet);
  if (!r || !*r) throw std::runtime_error("attach_styles refused the sheet");
  return doc;
}

}  // namespace kivo_doc::testing
