// Small helpers for tests that read XML snippets.
#pragma once

#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "kivo_xmltree/tree.h"

namespace kivo_style_test {

inline constexpr std::string_view kW = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

/// Parses `xml`, failing the test when it does not parse.
inline kivo_xmltree::XmlTree tree_of(std::string xml) {
  auto tree = kivo_xmltree::XmlTree::parse(std::move(xml));
  EXPECT_TRUE(tree.has_value());
  if (!tree) return *kivo_xmltree::XmlTree::parse("<empty/>");
  return std::move(*tree);
}

/// `body` wrapped in an element named `name` that declares the w prefix.
inline std::string w_elem(std::string_view name, std::string_view body) {
  return "<w:" + std::string(name) + " xmlns:w=\"" + std::string(kW) + "\">" + std::string(body) + "</w:" +
         std::string(name) + ">";
}

}  // namespace kivo_style_test
