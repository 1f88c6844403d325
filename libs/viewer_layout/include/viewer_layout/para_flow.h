// A paragraph's effective layout properties, its tab stops, and the geometry
// rules shared by the paginated and unpaginated placements: indents, spacing
// between paragraphs and line pitch.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kivo_inline/tab.h"
#include "kivo_style/props.h"
#include "kivo_wml/model/paragraph.h"
#include "kivo_xmltree/tree.h"
#include "viewer_layout/pend_gap.h"

namespace viewer::layout {
class Engine;
}

namespace viewer::layout::para_flow {

using kivo_inline::classify_tab_val;
using kivo_inline::TabKind;
using kivo_inline::TabStop;

struct ParaLayoutProps {
  kivo_style::ParaProps props;          // the full cascade
  std::optional<std::string> style_id;  // the paragraph's own pStyle; absent without one
  bool numbered = false;                // a list level took part in the cascade
};

/// Resolves a paragraph: document defaults, style chain, list level, direct formatting.
ParaLayoutProps para_layout_props(const Engine& engine, const kivo_xmltree::XmlTree& tree,
                                  const kivo_wml::model::Paragraph& para);

/// The cascade's tab stops as (position, kind), unknown kinds dropped, bars kept.
std::vector<TabStop> tab_stops_of(const std::vector<kivo_style::TabStopDef>& defs);

/// How a list paragraph's first line starts.
enum class FirstLine : std::uint8_t { Plain, PlannedMarker, UnplannedMarker };

/// Horizontal geometry of a paragraph in a column (twips).
struct HGeom {
  float text_left = 0.0f;    // column x + clamped left indent
  float left = 0.0f;         // the clamped left indent L
  float width = 0.0f;        // later lines, at least 60
  float first_width = 0.0f;  // the first line, at least 60
  float first_offset = 0.0f; // added to the first line's start (negative for a hanging indent)
};

/// Indents turned into line widths. `marker_end` is the planned marker's end
/// (from the column edge) for FirstLine::PlannedMarker.
HGeom horizontal(const kivo_style::ParaProps& p, float x0, float width, FirstLine first, float marker_end = 0.0f);

/// Where a paragraph stands in its flow, for the automatic space before it.
enum class GapPlace : std::uint8_t {
  Paginated,       // the body flow
  PaginatedAtTop,  // the body flow before its first gap
  Column,          // an unpaginated column
};

/// The paragraph's own style id for spacing comparisons: its pStyle, else the
/// style sheet's default paragraph style.
std::optional<std::string> spacing_style_id(const Engine& engine, const ParaLayoutProps& p);

/// The vertical gap before a paragraph after the one recorded in `prev`.
float gap_before(const ParaLayoutProps& p, const std::optional<std::string>& style_id, const PendGap& prev,
                 GapPlace place);
/// The state recorded after placing the paragraph.
PendGap record_after(const ParaLayoutProps& p, std::optional<std::string> style_id);

/// The line pitch rule of one paragraph.
class LinePitch {
public:
  LinePitch(std::optional<float> line, std::optional<std::string> rule) : m_line(line), m_rule(std::move(rule)) {}
  explicit LinePitch(const kivo_style::ParaProps& p) : LinePitch(p.line, p.line_rule) {}

  /// The advance of a line of natural height h holding objects up to height o.
  float operator()(float h, float o) const;
  /// The base pitch without objects.
  float base(float h) const;
  /// Exact pitch: rule "exact" with a positive line.
  bool exact() const;

private:
  std::optional<float> m_line;
  std::optional<std::string> m_rule;
};

/// Whether the line breaker tolerates justified overflow: compat15 and "both" or "distribute".
bool justify_flag(const Engine& engine, const kivo_style::ParaProps& p);
/// The justification word for line emission ("left" when absent).
std::string_view justification(const kivo_style::ParaProps& p);

}  // namespace viewer::layout::para_flow

#include "kivo_numbering/counter.h"
#include "viewer_layout/laid.h"

namespace viewer::layout::para_flow {

/// Where emitted lines record their caret geometry.
struct CaretSink {
  std::uint64_t para = 0;                    // the caller's paragraph index
  std::vector<CaretLine>* carets = nullptr;
};

/// Places a paragraph in a column without page breaks (table cells, header and
/// footer measurement, text boxes) and answers the y below its last line; the
/// after spacing is left in `gap`.
float place_para_virtual(Engine& engine, const kivo_xmltree::XmlTree& tree, const kivo_wml::model::Paragraph& para,
                         float x, float width, Page& page, float y, PendGap& gap, std::optional<CaretSink> caret,
                         kivo_numbering::Counters& counters);

}  // namespace viewer::layout::para_flow
