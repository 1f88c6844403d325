// Building models from small documents in tests.
#pragma once

#include <string>
#include <string_view>
#include <variant>

#include <gtest/gtest.h>

#include "kivo_wml/model/document.h"
#include "kivo_wml/ns.h"
#include "kivo_xmltree/tree.h"

namespace kivo_wml::testing {

namespace m = kivo_wml::model;
using kivo_xmltree::XmlTree;

/// The usual root: w and r declared.
inline std::string wrap_body(std::string_view body) {
  return std::string(R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" )"
                     R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><w:body>)") +
         std::string(body) + "</w:body></w:document>";
}

struct Built {
  XmlTree tree;
  m::Node<m::Document> doc;

  const m::Body& body() const { return doc.value.body->value; }
  /// The i-th paragraph among the body items.
  const m::Node<m::Paragraph>& para(std::size_t i = 0) const {
    for (const auto& [pos, item] : body().items)
      if (const auto* p = std::get_if<m::Node<m::Paragraph>>(&item)) {
        if (i == 0) return *p;
        --i;
      }
    throw std::out_of_range("no such paragraph");
  }
  m::Node<m::Paragraph>& para_mut(std::size_t i = 0) { return const_cast<m::Node<m::Paragraph>&>(para(i)); }
  /// The first run of the i-th paragraph.
  const m::Node<m::Run>& run(std::size_t i = 0) const {
    for (const auto& [pos, item] : para(i).value.items)
      if (const auto* r = std::get_if<m::Node<m::Run>>(&item)) return *r;
    throw std::out_of_range("no run");
  }
};

/// Parses and builds a whole part; fails the test on an error.
inline Built build_part(std::string xml) {
  auto tree = XmlTree::parse(std::move(xml));
  if (!tree) throw std::runtime_error("parse: " + tree.error().display_text());
  auto doc = m::Document::build(*tree);
  if (!doc) throw std::runtime_error("build: " + doc.error().display_text());
  return Built{std::move(*tree), std::move(*doc)};
}

/// Builds a document whose body holds `body`.
inline Built build_body(std::string_view body) { return build_part(wrap_body(body)); }

}  // namespace kivo_wml::testing
