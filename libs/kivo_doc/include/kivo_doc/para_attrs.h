// The paragraph attributes a paragraph sets directly, as the toolbar, the
// paragraph dialog and the ruler show them, and heading levels of style ids.
//
// Nothing here consults styles, document defaults or list levels: a value that
// comes from them is absent. Values are the attribute texts as stored, so callers
// can compare them with what they would write.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "kivo_doc/marks.h"
#include "kivo_wml/model/paragraph.h"

namespace kivo_doc::para_attrs {

using marks::Jc;

struct ParaAttrsRead {
  std::optional<std::string> style;           // pStyle
  std::optional<Jc> jc;                       // jc, when its value is known
  std::optional<std::string> line;            // spacing/@line
  std::optional<std::string> line_rule;       // spacing/@lineRule
  std::optional<std::string> space_before;    // spacing/@before
  std::optional<std::string> space_after;     // spacing/@after
  std::optional<std::string> ind_left;        // ind/@left
  std::optional<std::string> ind_first_line;  // ind/@firstLine, else "-" and ind/@hanging
  std::optional<std::string> num_id;          // numPr/numId
  std::optional<std::string> ilvl;            // numPr/ilvl
  std::optional<std::string> ind_right;       // ind/@right
  std::optional<std::string> ind_hanging;     // ind/@hanging

  /// The typed paragraph properties of `para`; every field empty without any.
  /// Children the model keeps verbatim contribute nothing.
  static ParaAttrsRead of(const kivo_xmltree::node::Node<kivo_wml::model::Paragraph>& para);

  /// Keeps each field only where `other` holds the same value.
  void intersect(const ParaAttrsRead& other);

  friend bool operator==(const ParaAttrsRead&, const ParaAttrsRead&) = default;
};

// HeadingLevel: kivo_doc/para_basics.h.

/// The debug form: ParaAttrsRead { style: Some("x"), jc: None, ... }.
std::string debug_string(const ParaAttrsRead& attrs);

}  // namespace kivo_doc::para_attrs

template <>
struct fmt::formatter<kivo_doc::para_attrs::ParaAttrsRead> : fmt::formatter<std::string_view> {
  template <typename FormatContext>
  auto format(const kivo_doc::para_attrs::ParaAttrsRead& a, FormatContext& ctx) const {
    return fmt::formatter<std::string_view>::format(kivo_doc::para_attrs::debug_string(a), ctx);
  }
};
