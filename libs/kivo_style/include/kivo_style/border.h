// Paragraph borders (w:pBdr) in the form the cascade and the layout use: six
// optional edges, each with a line kind, a width and a distance in twips.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "kivo_xmltree/tree.h"

namespace kivo_wml::model::border {
struct Border;
struct PBdr;
}  // namespace kivo_wml::model::border

namespace kivo_style::border {

/// The line kind of an edge, by its val text (compared byte for byte).
enum class BorderKind : std::uint8_t {
  Single,                  // "single"
  Double,                  // "double"
  Dotted,                  // "dotted"
  Wave,                    // "wave"
  ThinThickThinMediumGap,  // "thinThickThinMediumGap"
  Other,                   // any other text
  Nil,                     // "nil" or "none": erases an inherited edge
};

/// The kind for a val text.
BorderKind border_kind(std::string_view val);

/// One edge.
struct BorderSpec {
  BorderKind kind = BorderKind::Single;
  float size = 0.0f;                 // line width, twips (sz eighths of a point, at most 1584, times 2.5)
  float space = 0.0f;                // distance to the text, twips (points, at most 31, times 20)
  std::optional<std::string> color;  // as written; absent means automatic

  /// The edge of a typed border; absent when it has no val. Theme colours, shadow
  /// and frame are not read.
  static std::optional<BorderSpec> from_wml(const kivo_wml::model::border::Border& b);

  friend bool operator==(const BorderSpec&, const BorderSpec&) = default;
};

/// Six optional edges; an unset edge is not specified at this layer.
struct ParaBorders {
  std::optional<BorderSpec> top;
  std::optional<BorderSpec> left;
  std::optional<BorderSpec> bottom;
  std::optional<BorderSpec> right;
  std::optional<BorderSpec> between;
  std::optional<BorderSpec> bar;

  /// Every edge that `other` sets replaces this one's, whole.
  void merge_over(const ParaBorders& other);
  /// Unsets every edge of kind Nil.
  void drop_erased_edges();
  /// True when all six edges are unset.
  bool is_empty() const;

  friend bool operator==(const ParaBorders&, const ParaBorders&) = default;
};

/// The edges of a typed w:pBdr; a typed edge without val leaves its edge unset.
ParaBorders para_borders_from_p_bdr(const kivo_wml::model::border::PBdr& p_bdr);

/// The edges of a pBdr element read from the tree: children named top, left,
/// bottom, right, between and bar (by local name); a later child of the same name
/// with a val replaces the earlier one.
ParaBorders para_borders_from_element(const kivo_xmltree::XmlTree& tree, kivo_xmltree::NodeId p_bdr);

}  // namespace kivo_style::border

namespace kivo_style {
using border::BorderKind;
using border::BorderSpec;
using border::ParaBorders;
}  // namespace kivo_style
