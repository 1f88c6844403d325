/*
 * Positions anchored drawings on a page in twips. float_box sizes a drawing from its extent.
 * position_x and position_y place it against the frame its relativeFrom names. The wrap distances
 * widen the drawing rectangle into the exclusion rectangle that text keeps out of. Tight and
 * through wrapping also read a wrap polygon. The result records page, node id and wrap side.
 * emu_to_twips and twips_to_emu convert between the model's EMU and layout twips.
 */
#include "viewer_layout/float_place.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <variant>

#include "kivo_base/panic.h"

namespace viewer::layout::floats::place {

namespace dr = kivo_wml::model::drawing;
using kivo_xmltree::NodeId;
using kivo_xmltree::XmlTree;

// Divides by 635 EMU per twip, rounding halves away from zero: 952 EMU gives 1, 953 gives 2 and
// -953 gives -2. Results beyond the int32 range saturate.
std::int32_t emu_to_twips(std::int64_t emu) {
  std::int64_t q = emu / 635;
  const std::int64_t r = emu - 635 * q;
  if (r >= 318) ++q;
  else if (r <= -318) --q;
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(q, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

std::int64_t twips_to_emu(float twips) {
  // NaN maps to 0; other values round to the nearest EMU.
  if (std::isnan(twips)) return 0;
  const double v = std::round(static_cast<double>(twips) * 635.0);
  // 2^63 is exact in a double; anything at or beyond it saturates.
  if (v >= 9223372036854775808.0) return std::numeric_limits<std::int64_t>::max();
  if (v <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(v);
}

// An offset wins over any alignment. center centers the box, and right, bottom or outside put it
// at the end; any other alignment, or none, puts it at the start. Example: a span of 0..12240 with
// a size of 2000 centered gives 5120.
float place_in(float start, float end, float size, const dr::AnchorPos& pos) {
  if (pos.offset) return start + static_cast<float>(emu_to_twips(*pos.offset));
  if (pos.align) {
    const std::string& a = *pos.align;
    if (a == "center") return (start + end - size) * 0.5f;
    if (a == "right" || a == "bottom" || a == "outside") return end - size;
  }
  return start;
}

// Square, tight and through give 1 plus the WrapText value, and top-and-bottom gives 5.
// Behind-document and unlisted wrap kinds give 0, which place_anchors treats as not wrapping text.
std::uint8_t wrap_side_of(const dr::Anchor& anchor) {
  if (anchor.behind_doc) return 0;
  const auto side = [](dr::WrapText t) { return static_cast<std::uint8_t>(1 + static_cast<std::uint8_t>(t)); };
  if (const auto* s = std::get_if<dr::wrap::Square>(&anchor.wrap)) return side(s->wrap_text);
  if (const auto* t = std::get_if<dr::wrap::Tight>(&anchor.wrap)) return side(t->wrap_text);
  if (const auto* t = std::get_if<dr::wrap::Through>(&anchor.wrap)) return side(t->wrap_text);
  if (std::holds_alternative<dr::wrap::TopAndBottom>(anchor.wrap)) return 5;
  return 0;
}

namespace {

// The first element child of `id` with that local name.
std::optional<NodeId> child_named(const XmlTree& tree, NodeId id, std::string_view local) {
  for (const auto& c : tree.children(id)) {
    if (!c.is_elem()) continue;
    if (auto tag = tree.read_tag(c.node()); tag && tag->is(local)) return c.node();
  }
  return std::nullopt;
}

// Reference ranges of the page, by relativeFrom.
std::pair<float, float> frame_h(dr::RelativeFrom from, const AnchorFrame& f) {
  const sect::SectGeo& g = *f.section;
  switch (from) {
    // Inside margin counts as the left margin and outside margin as the right, on every page. Any
    // other value, column included, is the column.
    case dr::RelativeFrom::InsideMargin:
    case dr::RelativeFrom::LeftMargin: return {0.0f, g.margin_left};
    case dr::RelativeFrom::Margin: return {g.margin_left, g.page_w - g.margin_right};
    case dr::RelativeFrom::OutsideMargin:
    case dr::RelativeFrom::RightMargin: return {g.page_w - g.margin_right, g.page_w};
    case dr::RelativeFrom::Page: return {0.0f, g.page_w};
    default: return {f.col_x, f.col_x + f.col_width};
  }
}

// Character positions are taken from the anchor's x on its line: right or outside ends the box
// there, and center centers the box on it.
float position_x(const dr::AnchorPos& pos, float w, const AnchorFrame& f) {
  if (pos.relative_from != dr::RelativeFrom::Character) {
    const auto [start, end] = frame_h(pos.relative_from, f);
    return place_in(start, end, w, pos);
  }
  const float a = f.anchor_x;
  if (pos.offset) return a + static_cast<float>(emu_to_twips(*pos.offset));
  if (pos.align) {
    if (*pos.align == "right" || *pos.align == "outside") return a - w;
    if (*pos.align == "center") return a - w / 2.0f;
  }
  return a;
}

float position_y(const dr::AnchorPos& pos, float h, const AnchorFrame& f) {
  const sect::SectGeo& g = *f.section;
  std::optional<std::pair<float, float>> frame;
  switch (pos.relative_from) {
    case dr::RelativeFrom::InsideMargin:
    case dr::RelativeFrom::TopMargin: frame = {0.0f, g.margin_top}; break;
    case dr::RelativeFrom::Margin: frame = {g.margin_top, g.page_h - g.margin_bottom}; break;
    case dr::RelativeFrom::OutsideMargin:
    case dr::RelativeFrom::BottomMargin: frame = {g.page_h - g.margin_bottom, g.page_h}; break;
    case dr::RelativeFrom::Page: frame = {0.0f, g.page_h}; break;
    // The line frame runs one line pitch down from the top of the anchor's line.
    case dr::RelativeFrom::Line: frame = {f.line_top, f.line_top + f.line_pitch}; break;
    default: break;
  }
  // Alignment counts only within these frames; the fallback below uses the offset alone.
  if (frame) return place_in(frame->first, frame->second, h, pos);
  // Paragraph, character, column and the margins of the other axis: from the paragraph top.
  return f.para_top + (pos.offset ? static_cast<float>(emu_to_twips(*pos.offset)) : 0.0f);
}

// Distances text keeps on each side (left, top, right, bottom), twips: the
// larger of the anchor's and the wrap element's, plus the effect extent.
std::array<float, 4> wrap_distances(const dr::Anchor& a) {
  // Each side starts from the anchor's distance and takes the larger value from the wrap element.
  // Tight and through widen only left and right; top-and-bottom widens only top and bottom.
  std::array<std::uint32_t, 4> d{a.dist_l, a.dist_t, a.dist_r, a.dist_b};
  const auto widen = [&d](std::uint32_t l, std::uint32_t t, std::uint32_t r, std::uint32_t b) {
    d = {std::max(d[0], l), std::max(d[1], t), std::max(d[2], r), std::max(d[3], b)};
  };
  if (const auto* s = std::get_if<dr::wrap::Square>(&a.wrap)) widen(s->dist_l, s->dist_t, s->dist_r, s->dist_b);
  else if (const auto* t = std::get_if<dr::wrap::Tight>(&a.wrap)) widen(t->dist_l, 0, t->dist_r, 0);
  else if (const auto* h = std::get_if<dr::wrap::Through>(&a.wrap)) widen(h->dist_l, 0, h->dist_r, 0);
  else if (const auto* tb = std::get_if<dr::wrap::TopAndBottom>(&a.wrap)) widen(0, tb->dist_t, 0, tb->dist_b);
  // Negative effect extents count as zero. Every value is EMU converted per side, so a distance of
  // 114300 EMU becomes 180 twips.
  const std::array<std::int64_t, 4> effect{a.effect_extent.l, a.effect_extent.t, a.effect_extent.r,
                                           a.effect_extent.b};
  std::array<float, 4> out{};
  for (std::size_t i = 0; i < 4; ++i)
    out[i] = static_cast<float>(emu_to_twips(d[i])) + static_cast<float>(emu_to_twips(std::max<std::int64_t>(effect[i], 0)));
  return out;
}

}  // namespace

// Reads the wrap polygon straight from the drawing's XML, taking start and lineTo points in order.
std::optional<std::vector<Point>> wrap_polygon(const XmlTree& tree, NodeId drawing, const Box4& box) {
  const auto anchor = child_named(tree, drawing, "anchor");
  if (!anchor) return std::nullopt;
  auto wrap = child_named(tree, *anchor, "wrapTight");
  if (!wrap) wrap = child_named(tree, *anchor, "wrapThrough");
  if (!wrap) return std::nullopt;
  const auto poly = child_named(tree, *wrap, "wrapPolygon");
  if (!poly) return std::nullopt;
  std::vector<std::pair<std::int64_t, std::int64_t>> raw;
  for (const auto& c : tree.children(*poly)) {
    // At most kMaxPolygonPoints valid points are kept; points with a missing or out-of-range
    // coordinate are skipped.
    if (raw.size() >= kMaxPolygonPoints) break;
    if (!c.is_elem()) continue;
    const auto tag = tree.read_tag(c.node());
    if (!tag || !(tag->is("start") || tag->is("lineTo"))) continue;
    const auto x = tag->attr_i64_in("x", dr::kMinCoordinate, dr::kMaxCoordinate);
    const auto y = tag->attr_i64_in("y", dr::kMinCoordinate, dr::kMaxCoordinate);
    if (x && y) raw.emplace_back(*x, *y);
  }
  // The polygon is closed by repeating its first point, so a lone start point becomes two points
  // and is refused.
  if (!raw.empty() && raw.back() != raw.front()) raw.push_back(raw.front());
  if (raw.size() < 3) return std::nullopt;
  const double w = static_cast<double>(box[2]) - box[0];
  const double h = static_cast<double>(box[3]) - box[1];
  std::vector<Point> out;
  out.reserve(raw.size());
  // Coordinates scale to the drawing box: 21600 lands on the far edge and 10800 in the middle.
  for (const auto& [px, py] : raw)
    out.emplace_back(static_cast<float>(box[0] + static_cast<double>(px) * w / 21600.0),
                     static_cast<float>(box[1] + static_cast<double>(py) * h / 21600.0));
  return out;
}

// Panics on a drawing without an anchor. Otherwise it answers the placed box, or none for a
// drawing under one twip in both directions.
std::optional<FloatBox> float_box(const XmlTree& tree, const dr::Drawing& drawing, const AnchorFrame& frame) {
  if (!drawing.anchor) kivo::panic("float_box đòi anchor");
  const dr::Anchor& a = *drawing.anchor;
  const auto w = static_cast<float>(emu_to_twips(drawing.cx));
  const auto h = static_cast<float>(emu_to_twips(drawing.cy));
  // One side of a twip or more is enough for the drawing to be placed.
  if (w < 1.0f && h < 1.0f) return std::nullopt;
  // Without section geometry, a default-constructed SectGeo is used; it lives only for this call.
  const sect::SectGeo fallback;
  AnchorFrame f = frame;
  if (!f.section) f.section = &fallback;

  FloatBox box;
  const float x = position_x(a.position_h, w, f);
  const float y = position_y(a.position_v, h, f);
  box.drawing = {x, y, x + w, y + h};
  const std::array<float, 4> d = wrap_distances(a);
  // Example: a box at x 1000 with a width of 2000 and 180 twips of distance on each side excludes
  // text from 820 to 3180.
  box.exclusion = {x - d[0], y - d[1], x + w + d[2], y + h + d[3]};
  box.side_dist = {d[0], d[2]};
  // Only tight and through wrapping read a polygon, and a missing or short one leaves none.
  if (std::holds_alternative<dr::wrap::Tight>(a.wrap) || std::holds_alternative<dr::wrap::Through>(a.wrap))
    box.polygon = wrap_polygon(tree, drawing.node, box.drawing);
  box.page = f.page;
  box.id = drawing.node.value;
  box.wrap_side = wrap_side_of(a);
  return box;
}

}  // namespace viewer::layout::floats::place
