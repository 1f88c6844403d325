// Applying paragraph attributes: what to set on the paragraphs of a selection, and
// the per-paragraph writer that records nothing.
//
// A property element that the model keeps verbatim (it carries something the model
// does not interpret) is adopted into the typed properties before it is changed,
// so that a change never leaves two competing elements and keeps the values the
// model understood. Every length written is limited to ±31680 twips (22 inches).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "kivo_doc/para_basics.h"
#include "kivo_wml/model/paragraph.h"
#include "kivo_xmltree/tree.h"

namespace kivo_doc::para_attrs {

namespace model = kivo_wml::model;
using kivo_xmltree::NodeId;
using kivo_xmltree::node::Node;

namespace border_patch {

/// What to do with one border edge.
struct EdgePatch {
  enum class Kind : std::uint8_t { Keep, Remove, Set };
  Kind kind = Kind::Keep;
  model::Border border;  // Set only

  static EdgePatch keep() { return {}; }
  static EdgePatch remove() { return EdgePatch{Kind::Remove, {}}; }
  static EdgePatch set(model::Border b) { return EdgePatch{Kind::Set, std::move(b)}; }

  friend bool operator==(const EdgePatch&, const EdgePatch&) = default;
};

/// Patches of the six paragraph border edges: top, left, bottom, right, between,
/// bar (the index is the edge kind of model::border::PBdrEdge).
struct ParaBorderPatch {
  std::array<EdgePatch, 6> edges;

  /// True when every edge is Keep: the patch changes nothing.
  bool all_keep() const;

  friend bool operator==(const ParaBorderPatch&, const ParaBorderPatch&) = default;
};

}  // namespace border_patch

using border_patch::EdgePatch;
using border_patch::ParaBorderPatch;

/// Line spacing: a number of lines (1.0 single), or an exact or minimum height.
struct ParaLine {
  enum class Kind : std::uint8_t { Auto, Exact, AtLeast };
  Kind kind = Kind::Auto;
  float lines = 1.0f;      // Auto
  std::int32_t twips = 0;  // Exact, AtLeast

  static ParaLine auto_lines(float n) { return ParaLine{Kind::Auto, n, 0}; }
  static ParaLine exact(std::int32_t t) { return ParaLine{Kind::Exact, 0.0f, t}; }
  static ParaLine at_least(std::int32_t t) { return ParaLine{Kind::AtLeast, 0.0f, t}; }
};

/// The "line" and "lineRule" texts of a line spacing: lines times 240 rounded half
/// away from zero and limited to 0..31680 with "auto", or the height limited to
/// ±31680 with "exact" or "atLeast". Nothing for a number of lines that is not
/// finite: such a value is refused, never written.
std::optional<std::pair<std::string, std::string>> line_texts(const ParaLine& line);

/// The value limited to ±31680 as decimal text.
std::string twips_text(std::int32_t v);

/// The paragraph style to set: body text (no style) or a heading level.
struct ParaStyleKind {
  enum class Kind : std::uint8_t { BodyText, Heading };
  Kind kind = Kind::BodyText;
  std::uint8_t level = 1;  // Heading: 1..6

  static ParaStyleKind body_text() { return {}; }
  static ParaStyleKind heading(HeadingLevel l) { return ParaStyleKind{Kind::Heading, l.get()}; }
};

/// What to apply; an absent field leaves that property alone.
struct ParaAttrs {
  std::optional<ParaStyleKind> style{};
  std::optional<marks::Jc> jc{};
  std::optional<ParaLine> line{};
  std::optional<std::int32_t> space_before{};    // twips
  std::optional<std::int32_t> space_after{};
  std::optional<std::int32_t> ind_left{};
  std::optional<std::int32_t> ind_first_line{};  // negative: hanging by the magnitude
  std::optional<std::int32_t> ind_right{};
  std::optional<std::int32_t> ind_hanging{};     // negative counts as 0
  std::optional<ParaBorderPatch> borders{};

  /// True when nothing is requested (the border patch absent or all Keep).
  bool is_empty() const;
};

/// The understood content of one kept child of a paragraph's properties.
struct DemotedPPr {
  std::optional<model::Spacing> spacing;
  std::optional<model::Ind> ind;
  std::optional<model::PBdr> pbdr;
};

using DemotedMap = std::unordered_map<NodeId, DemotedPPr>;

/// Writes the attributes into one paragraph (adopting the kept elements of
/// `demoted` first); `heading_id` is the style id for a heading request. Records
/// nothing.
void set_para_attrs(Node<model::Paragraph>& para, const ParaAttrs& attrs, const std::optional<std::string>& heading_id,
                    const DemotedMap& demoted);

/// Whether set_para_attrs would change the paragraph (adoption aside).
bool para_would_change(const Node<model::Paragraph>& para, const ParaAttrs& attrs,
                       const std::optional<std::string>& heading_id);

}  // namespace kivo_doc::para_attrs
