// Shared helpers of the layout tests: the Debian test fonts and documents built
// from XML snippets.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "kivo_wml/model/document.h"
#include "kivo_xmltree/tree.h"
#include "viewer_layout/engine.h"

namespace viewer::layout::test {

/// Points the font store at the Debian fonts that scripts/setup installs;
/// false when they are missing.
inline bool use_test_fonts() {
  // All three directories must exist; if any is missing, the calling test skips rather than
  // running on other fonts.
  const char* dirs[] = {"/usr/share/fonts/truetype/liberation2", "/usr/share/fonts/truetype/crosextra",
                        "/usr/share/fonts/truetype/dejavu"};
  std::string joined;
  for (const char* d : dirs) {
    if (!std::filesystem::exists(d)) return false;
    // Directories are joined with ':' into one list.
    if (!joined.empty()) joined += ':';
    joined += d;
  }
  ::setenv("KIVO_FONT_DIRS", joined.c_str(), 1);
  return true;
}

// The do-while makes the check a single statement. GTEST_SKIP returns from the enclosing function,
// so the macro belongs directly in a test body.
#define KIVO_NEED_FONTS()                                                          \
  do {                                                                             \
    if (!::viewer::layout::test::use_test_fonts()) GTEST_SKIP() << "fonts missing"; \
  } while (0)

// Each declaration begins with a space so the string can follow an element name directly, as in
// "<w:document" + kNamespaces.
inline constexpr std::string_view kNamespaces =
    R"( xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main")"
    R"( xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships")"
    R"( xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing")"
    R"( xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main")"
    R"( xmlns:pic="http://schemas.openxmlformats.org/drawingml/2006/picture")"
    R"( xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006")"
    R"( xmlns:w14="http://schemas.microsoft.com/office/word/2010/wordml")";

/// A main document part built from body XML.
struct Doc {
  std::unique_ptr<kivo_xmltree::XmlTree> tree;
  kivo_xmltree::node::Node<kivo_wml::model::Document> doc;

  explicit Doc(std::string_view body) {
    std::string xml = "<w:document" + std::string(kNamespaces) + "><w:body>" + std::string(body) + "</w:body></w:document>";
    auto parsed = kivo_xmltree::XmlTree::parse(std::move(xml));
    // On a parse failure the test is marked failed and an empty body is parsed instead, so later
    // code still has a tree to build from.
    if (!parsed) {
      ADD_FAILURE() << "body does not parse";
      parsed = kivo_xmltree::XmlTree::parse("<w:document" + std::string(kNamespaces) + "><w:body/></w:document>");
    }
    tree = std::make_unique<kivo_xmltree::XmlTree>(std::move(*parsed));
    auto built = kivo_wml::model::Document::build(*tree);
    // If the model cannot be built, the failure is recorded and doc keeps its default value.
    if (!built) ADD_FAILURE() << "no document model";
    else doc = std::move(*built);
  }

  /// The i-th paragraph of the body.
  const kivo_wml::model::Paragraph& para(std::size_t i = 0) const {
    std::size_t n = 0;
    // Only top-level paragraphs count, and tables and other body items are skipped, so i indexes
    // paragraphs, not items.
    for (const auto& [pos, item] : doc.value.body->value.items)
      if (const auto* p = std::get_if<kivo_xmltree::node::Node<kivo_wml::model::Paragraph>>(&item))
        if (n++ == i) return p->value;
    // An index past the last paragraph records a failure and returns a shared empty paragraph, so
    // callers still get a reference.
    static const kivo_wml::model::Paragraph empty;
    ADD_FAILURE() << "no paragraph " << i;
    return empty;
  }
};

/// A styles part holding `body` inside w:styles.
inline std::string styles_xml(std::string_view body) {
  return "<w:styles" + std::string(kNamespaces) + ">" + std::string(body) + "</w:styles>";
}

}  // namespace viewer::layout::test
