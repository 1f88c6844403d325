// Anchored drawings of a body paragraph: positioned on the paragraph's page,
// drawn (a picture, or a shape with its outline, colours and text box), and
// registered in the flow's float context so that lines wrap around them.
//
// The paragraph flow calls place_anchors after its first line breaking; the
// result tells it to break the lines again and, for a float that text placed
// earlier on the page should have wrapped around, asks the page flow for a
// rewind. A float the context already holds (pushed by that rewind) keeps its
// box and asks for nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "kivo_dml/model/shape.h"
#include "kivo_wml/model/drawing.h"
#include "kivo_xmltree/tree.h"
#include "viewer_layout/floats.h"
#include "viewer_layout/laid.h"
#include "viewer_layout/line/break.h"
#include "viewer_layout/sect.h"

namespace viewer::layout {
class Engine;
}

namespace viewer::layout::anchors {

/// Where the paragraph stands (page twips).
struct ParaSpot {
  std::uint64_t page = 0;     // the page of its first line
  float top = 0.0f;           // the y of its first line
  float first_pitch = 0.0f;   // the pitch of its first line
  float col_x = 0.0f, col_width = 0.0f;
  const sect::SectGeo* section = nullptr;
};

struct Outcome {
  bool rebreak = false;                  // a new float wraps text: break the lines again
  std::optional<floats::FloatBox> rewind;  // the first new float above the paragraph on its page
};

/// Places the anchors in list order; `spots` are where the line breaker met them.
Outcome place_anchors(Engine& engine, const kivo_xmltree::XmlTree& tree,
                      std::span<const kivo_wml::model::drawing::Drawing> anchors,
                      std::span<const line::AnchorSpot> spots, const ParaSpot& para, std::vector<Page>& pages,
                      floats::FloatCtx& floats);

/// Draws an anchored drawing with its box on a page: a picture found in the
/// engine's image table, or a shape with outline, colours and text.
void draw_anchor(Engine& engine, const kivo_xmltree::XmlTree& tree, const kivo_wml::model::drawing::Drawing& drawing,
                 const floats::Box4& box, Page& page);

/// Lays the paragraphs of a shape's text box inside `shape.box`, which may
/// widen (text that does not wrap) or grow (a shape that fits its text).
void lay_text_box(Engine& engine, const kivo_xmltree::XmlTree& tree, kivo_xmltree::NodeId drawing,
                  const kivo_dml::model::shape::TextBox& text_box, floats::shape::ShapeTw& shape);

}  // namespace viewer::layout::anchors
