/*
 * Places a paragraph's floating drawings and draws them onto pages. place_anchors walks the
 * anchors in order. A drawing whose node id already has a box in the float context reuses that
 * box; otherwise float_box positions it from a frame built out of the paragraph's spot and the
 * drawing's own spot on its line. draw_anchor then emits each box as a picture image, or as a
 * shape with its fill, outline path and laid text box, and the box is pushed into the float
 * context. Newly placed boxes that wrap text ask the caller to re-break the paragraph, and
 * possibly to rewind.
 */
#include "viewer_layout/anchors.h"

#include <algorithm>
#include <limits>
#include <variant>

#include "kivo_base/panic.h"
#include "kivo_base/utf8.h"
#include "kivo_style/adapt.h"
#include "kivo_wml/model/txbx.h"
#include "viewer_layout/drawing.h"
#include "viewer_layout/float_place.h"
#include "viewer_layout/engine.h"
#include "viewer_layout/para_flow.h"
#include "viewer_layout/run_props.h"
#include "viewer_layout/shape_eval.h"
#include "viewer_layout/table_flow.h"

namespace viewer::layout::anchors {

namespace {

namespace dr = kivo_wml::model::drawing;
namespace txbx = kivo_dml::model::txbx;
namespace tok = props::tok;
using floats::Box4;
using floats::FloatBox;
using floats::place::emu_to_twips;
using floats::shape::ShapeTw;

// Room above and below the text of a text box, twips.
constexpr float kTextTop = 9.0f;
constexpr float kTextBottom = 13.0f;

// The anchor's relative height, or 0 when the drawing has no anchor, capped at the largest signed
// 32-bit value.
std::uint32_t z_order_of(const dr::Drawing& d) {
  return std::min<std::uint32_t>(d.anchor ? d.anchor->relative_height : 0, 2147483647u);
}

// Text box insets arrive in EMU; a negative inset counts as zero twips.
float inset(std::int64_t emu) { return std::max(static_cast<float>(emu_to_twips(emu)), 0.0f); }

// The width a paragraph of a text box that does not wrap is laid out in: its
// widest line measured, with room so that the measured text does not wrap.
float unwrapped_width(Engine& engine, const kivo_xmltree::XmlTree& tree, const kivo_wml::model::Paragraph& para,
                      float inner) {
  const std::optional<std::string> style = kivo_style::adapt::para_patch(tree, para).second;
  const std::vector<Tok> tokens = run_props::tokens_of_para(
      engine, tree, style ? std::optional<std::string_view>(*style) : std::nullopt, para);
  // A paragraph with no tokens gets the inner width, but never less than 120 twips.
  if (tokens.empty()) return std::max(inner, 120.0f);
  // line sums the advance of the current line; a line or page break closes it, and widest keeps
  // the largest closed line.
  float line = 0.0f, widest = 0.0f;
  for (const Tok& t : tokens) {
    if (const auto* x = std::get_if<tok::Text>(&t)) line += table_flow::text_width(engine, x->props, x->text);
    else if (const auto* s = std::get_if<tok::Space>(&t)) line += table_flow::text_width(engine, s->props, s->text);
    else if (std::holds_alternative<tok::Tab>(t)) line += engine.default_tab;
    else if (const auto* i = std::get_if<tok::Image>(&t)) line += i->width;
    else if (const auto* c = std::get_if<tok::Checkbox>(&t)) line += c->side;
    else if (std::holds_alternative<tok::LineBreak>(t) || std::holds_alternative<tok::PageBreak>(t)) {
      widest = std::max(widest, line);
      line = 0.0f;
    }
  }
  widest = std::max(widest, line);
  // The widest line plus 5% and 120 twips of slack, never narrower than the inner width: a widest
  // line of 1000 twips gives 1170, while an inner width of 1500 wins over that.
  return std::max(widest * 1.05f + 120.0f, inner);
}

}  // namespace

// Lays the box's paragraphs on a scratch page from y = 0, each one starting where the previous
// ended, then sizes the box and moves the text into it. Without wrapping, the box widens to fit
// its widest non-blank text. With shape autofit, it grows to fit its content. A centered or bottom
// anchor pushes the text down but never above the top inset. The shape's glyphs, rectangles and
// carets are replaced by the laid ones.
void lay_text_box(Engine& engine, const kivo_xmltree::XmlTree& tree, kivo_xmltree::NodeId drawing,
                  const kivo_dml::model::shape::TextBox& text_box, ShapeTw& shape) {
  const txbx::BodyPr& body = text_box.body_pr;
  const float left = inset(body.l_ins), top = inset(body.t_ins), right = inset(body.r_ins), bottom = inset(body.b_ins);
  Box4& box = shape.box;
  const float w = box[2] - box[0], h = box[3] - box[1];
  // The room between the side insets, kept at 60 twips or more even for a box narrower than its
  // insets.
  const float inner = std::max(w - left - right, 60.0f);

  Page scratch;
  std::vector<CaretLine> carets;
  PendGap gap;
  // Counters are fresh for each text box, so list numbering inside it is counted apart from the
  // body's.
  kivo_numbering::Counters counters;
  float y = 0.0f;
  for (const auto& para : kivo_wml::model::drawing::txbx_paragraphs(tree, drawing, text_box.content)) {
    // With wrapping on, every paragraph gets the inner width; otherwise each gets its own
    // unwrapped width.
    const float width = body.wrap ? inner : unwrapped_width(engine, tree, para.value, inner);
    y = para_flow::place_para_virtual(engine, tree, para.value, 0.0f, width, scratch, y, gap,
                                      para_flow::CaretSink{kNoIndex, &carets}, counters);
  }
  // The laid height plus the fixed room above and below the text.
  const float content = y + kTextTop + kTextBottom;

  if (!body.wrap) {
    // The right edge of the furthest caret item that is not all white space, measured from the
    // text's left edge.
    float end = 0.0f;
    for (const CaretLine& l : carets)
      for (const CaretItem& it : l.items)
        if (!kivo::utf8::trim_white_space(it.text).empty()) end = std::max(end, it.x + it.width);
    // The width only grows: a box whose text already fits keeps its width.
    box[2] = box[0] + std::max(w, left + end + right + kTextTop + kTextBottom);
  }
  // Shape autofit only grows the height; a box taller than its content keeps its height.
  if (body.autofit.kind == txbx::AutofitKind::Shape) box[3] = box[1] + std::max(h, top + content + bottom);
  const float inner_h = box[3] - box[1] - top - bottom;
  float offset = 0.0f;
  // Example: with an inner height of 2000 and content of 1200, centered text moves 400 twips down
  // and bottom-anchored text 800. Content taller than the room gives 0.
  if (body.anchor == txbx::TextAnchor::Ctr) offset = std::max((inner_h - content) / 2.0f, 0.0f);
  else if (body.anchor == txbx::TextAnchor::B) offset = std::max(inner_h - content, 0.0f);

  // The text starts inside the left inset, and below the top inset, the anchor offset and
  // kTextTop.
  const float dx = box[0] + left, dy = box[1] + top + offset + kTextTop;
  Page moved;
  table_flow::translate_into(moved, scratch, dx, dy);
  table_flow::shift_carets(carets, dx, dy);
  shape.glyphs = std::move(moved.glyphs);
  shape.rects = std::move(moved.rects);
  shape.carets = std::move(carets);
}

void draw_anchor(Engine& engine, const kivo_xmltree::XmlTree& tree, const dr::Drawing& d, const Box4& box, Page& page) {
  if (!d.graphic) return;
  const auto& graphic = d.graphic->value;
  if (graphic.pic()) {
    // A picture whose embed is not in the engine's image table draws nothing.
    const drawing::PictureRef pic = drawing::image_ref_of(d, *engine.images);
    if (!pic) return;
    page.images.push_back(
        drawing::ImageTw{pic.bytes, pic.crop, box[0], box[1], box[2] - box[0], box[3] - box[1], z_order_of(d)});
    return;
  }
  const auto* node = graphic.shape();
  if (!node) return;  // groups, charts and other kinds are not drawn
  const kivo_dml::model::shape::Shape& sh = node->value;
  ShapeTw out;
  out.box = box;
  out.z_order = z_order_of(d);
  out.behind_text = d.anchor && d.anchor->behind_doc;
  // Only horizontal text is laid out; a box with another vert value keeps its paint but shows no
  // text.
  if (sh.txbx && (!sh.txbx->body_pr.vert || *sh.txbx->body_pr.vert == "horz"))
    lay_text_box(engine, tree, d.node, *sh.txbx, out);
  const floats::shape::Paint paint =
      floats::shape::paint_of(sh, engine.theme_colors ? &*engine.theme_colors : nullptr);
  const bool has_text = !out.glyphs.empty() || !out.rects.empty() || !out.carets.empty();
  // A shape with no fill, no outline and no laid text adds nothing to the page.
  if (!paint.fill && !paint.line && !has_text) return;
  out.fill = paint.fill;
  out.line = paint.line;
  // The outline path is built only for a painted shape that has a geometry; when path_of gives
  // none, the path keeps its default.
  if ((paint.fill || paint.line) && sh.sp_pr.value.geom)
    if (auto path = floats::shape::path_of(*sh.sp_pr.value.geom, out.box[2] - out.box[0], out.box[3] - out.box[1],
                                           out.box[0], out.box[1]))
      out.path = std::move(*path);
  page.shapes.push_back(std::move(out));
}

// Every drawing passed in must carry an anchor, or the call panics. The outcome reports whether
// the paragraph must be re-broken, and which box, if any, to rewind to.
Outcome place_anchors(Engine& engine, const kivo_xmltree::XmlTree& tree, std::span<const dr::Drawing> anchors,
                      std::span<const line::AnchorSpot> spots, const ParaSpot& para, std::vector<Page>& pages,
                      floats::FloatCtx& floats) {
  Outcome out;
  for (std::size_t i = 0; i < anchors.size(); ++i) {
    const dr::Drawing& d = anchors[i];
    if (!d.anchor) kivo::panic("float_box đòi anchor");
    FloatBox box;
    bool known = false;
    // A drawing already placed, matched by node id, is reused where it was put, with its rewind
    // flag cleared.
    for (const FloatBox& held : std::as_const(floats).boxes())
      if (held.id == d.node.value) {
        box = held;
        box.rewind = false;
        known = true;
        break;
      }
    if (!known) {
      floats::place::AnchorFrame frame;
      frame.page = para.page;
      frame.para_top = para.top;
      frame.line_top = para.top;
      frame.anchor_x = para.col_x;
      // The drawing's spot on its line is matched by its index in anchors. Without a spot, the
      // line top and anchor x fall back to the paragraph top and the column x.
      for (const line::AnchorSpot& s : spots)
        if (s.index == i) {
          frame.line_top = s.y;
          frame.anchor_x = s.x;
          break;
        }
      frame.line_pitch = para.first_pitch;
      frame.col_x = para.col_x;
      frame.col_width = para.col_width;
      frame.section = para.section;
      auto placed = floats::place::float_box(tree, d, frame);
      // A drawing that float_box declines, such as one under a twip on both sides, is neither
      // drawn nor recorded.
      if (!placed) continue;
      box = std::move(*placed);
    }
    while (pages.size() <= box.page) pages.emplace_back();
    draw_anchor(engine, tree, d, box.drawing, pages[box.page]);
    // Only newly placed boxes that wrap text set rebreak. The first such box on the paragraph's
    // page whose exclusion bottom lies above the paragraph top is reported for rewind.
    if (!known && box.wrap_side != 0) {
      out.rebreak = true;
      if (!out.rewind && box.page == para.page && box.exclusion[1] < para.top) out.rewind = box;
    }
    floats.push(std::move(box));
  }
  return out;
}

}  // namespace viewer::layout::anchors
