// Shared helpers of the document-state tests: documents from body XML and quiet
// loading; the test fonts are the layout tests' (KIVO_NEED_FONTS).
#pragma once

#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "layout_fixture.h"
#include "viewer_doc/doc_state.h"
#include "viewer_layout/page_flow.h"

namespace viewer::doc_state::test {

using layout::test::use_test_fonts;

inline doc_load::LoadOptions quiet_load() {
  doc_load::LoadOptions o;
  o.warn = [](std::string_view) {};
  return o;
}

inline constexpr std::string_view kNamespaces =
    R"( xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main")"
    R"( xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships")";

/// A main part holding `body` inside w:body.
inline std::string doc_xml(std::string_view body) {
  return "<w:document" + std::string(kNamespaces) + "><w:body>" + std::string(body) + "</w:body></w:document>";
}

/// An editable document from body XML.
inline kivo_doc::EditDoc edit_doc(std::string_view body) {
  auto doc = kivo_doc::EditDoc::create(doc_xml(body));
  if (!doc) ADD_FAILURE() << "document does not build";
  return doc ? std::move(*doc) : std::move(*kivo_doc::EditDoc::create(doc_xml("<w:p/>")));
}

/// A laid-out state of body XML without a package.
inline DocState laid_state(std::string_view body, std::optional<std::string> styles = std::nullopt) {
  DocState st = DocState::no_geometry(edit_doc(body), std::nullopt);
  st.engine = layout::Engine(styles, std::nullopt, std::nullopt, std::nullopt);
  st.laid = layout::layout_edit_full(st.engine, *st.edit, st.hf, st.footnotes_xml);
  st.faces = st.engine.faces_snapshot();
  return st;
}

}  // namespace viewer::doc_state::test
