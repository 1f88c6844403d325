// A top-level body paragraph placed on the pages of the flow: spacing, border
// group, list marker, line breaking and the distribution of its lines over pages
// with widow control and footnote space.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <tuple>
#include <vector>

#include "kivo_numbering/counter.h"
#include "kivo_wml/model/paragraph.h"
#include "kivo_xmltree/tree.h"
#include "viewer_layout/cursor_page.h"
#include "viewer_layout/engine.h"
#include "viewer_layout/floats.h"
#include "viewer_layout/laid.h"
#include "viewer_layout/line/out.h"
#include "viewer_layout/num_marker.h"
#include "viewer_layout/para_flow.h"
#include "viewer_layout/run_props.h"
#include "viewer_layout/sect.h"

namespace viewer::layout {
class Engine;
}

namespace viewer::layout::para_flow {

/// A debug trace switch: the variable is set to valid UTF-8.
bool debug_flag(const char* name);

/// A float that text placed earlier on its page should have wrapped around.
using FloatRequest = std::optional<floats::FloatBox>;

/// The flow's output lists and state that a paragraph changes.
struct FlowRefs {
  std::vector<Page>& pages;
  cursor_page::Cursor& cursor;
  std::vector<CaretLine>& carets;
  PendGap& pend_gap;
  cursor_page::IdSet& reserved_footnotes;
  kivo_numbering::Counters& counters;
  std::vector<std::tuple<std::uint64_t, std::uint64_t, MarkerRun>>& markers;
  floats::FloatCtx& floats;
  para_border::PendBorder& pend_border;
};

/// Places one body paragraph in the column (x0, width) of the flow.
FloatRequest place_para_flow(Engine& engine, const kivo_xmltree::XmlTree& tree, const kivo_wml::model::Paragraph& para,
                             float x0, float width, FlowRefs flow, std::uint64_t item, bool section_carrier,
                             const sect::SectGeo& section);

/// How the lines of one paragraph are distributed over the pages.
struct LinePlace {
  LinePitch pitch;
  bool widow_control = true;
  bool section_carrier = false;
  std::uint64_t item = 0;
  std::string_view jc = "left";
  float x0 = 0.0f, width = 0.0f, text_left = 0.0f;
  const num_marker::MarkerPlan* marker = nullptr;
};

/// Footnote space each line reserves: the heights of the footnotes first
/// referenced in it (ids already reserved are skipped and new ones recorded).
std::vector<float> footnote_reservations(const std::vector<line::out::LineOut>& lines,
                                         std::span<const run_props::FootnoteMark> refs,
                                         cursor_page::IdSet& reserved, const FnState& fn);

/// Places and emits the lines page by page. Every line is placed: when the
/// chunked attempts run out, the rest go line by line onto the following pages.
void place_lines(const std::vector<line::out::LineOut>& lines, const std::vector<float>& reserve, float separator,
                 const LinePlace& lp, std::vector<Page>& pages, cursor_page::Cursor& cursor,
                 std::vector<CaretLine>& carets, std::vector<std::tuple<std::uint64_t, std::uint64_t, MarkerRun>>& markers);

}  // namespace viewer::layout::para_flow
