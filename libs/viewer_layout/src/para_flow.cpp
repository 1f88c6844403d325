/*
 * Resolves a paragraph's layout properties and derives the numbers line layout needs: horizontal
 * geometry, spacing between paragraphs and line pitch. place_para_virtual chains these to lay a
 * paragraph onto one page with no page breaks. It resolves properties, advances numbering, breaks
 * lines, offsets them by gap_before, and emits each line, advancing by its pitch. Finally
 * record_after stores this paragraph's after spacing in the PendGap that the next paragraph reads.
 */
#include "viewer_layout/para_flow.h"

#include <algorithm>
#include <cmath>

#include "kivo_style/adapt.h"
#include "viewer_layout/engine.h"

namespace viewer::layout::para_flow {

// Converts the paragraph's XML properties into a patch plus style id, and lets numbering resolve
// them against the styles; that step also reports whether the paragraph is numbered.
ParaLayoutProps para_layout_props(const Engine& engine, const kivo_xmltree::XmlTree& tree,
                                  const kivo_wml::model::Paragraph& para) {
  auto [patch, style_id] = kivo_style::adapt::para_patch(tree, para);
  std::optional<std::string_view> own;
  if (style_id) own = *style_id;
  auto [props, numbered] = engine.numbering.resolve_para(engine.styles, own, &patch);
  return {std::move(props), std::move(style_id), numbered};
}

std::vector<TabStop> tab_stops_of(const std::vector<kivo_style::TabStopDef>& defs) {
  std::vector<TabStop> out;
  out.reserve(defs.size());
  for (const kivo_style::TabStopDef& d : defs)
    if (auto kind = classify_tab_val(d.val)) out.push_back({d.pos, *kind});
  return out;
}

HGeom horizontal(const kivo_style::ParaProps& p, float x0, float width, FirstLine first, float marker_end) {
  HGeom g;
  // Indents are clamped so that at least 60 of text width remains.
  const float m = std::max(width - 60.0f, 0.0f);
  const float l = std::clamp(p.ind_left, 0.0f, m);
  const float r = std::clamp(p.ind_right, 0.0f, m - l);
  g.left = l;
  g.text_left = x0 + l;
  g.width = std::max(width - l - r, 60.0f);
  switch (first) {
    case FirstLine::Plain: {
      const float d = p.hanging > 0.0f ? p.hanging : -p.first_line;
      g.first_width = std::max(g.width + d, 60.0f);
      g.first_offset = g.width - g.first_width;
      break;
    }
    case FirstLine::PlannedMarker:
      // With a planned marker the first line starts after the marker's end: marker end 1080 with
      // left indent 720 gives offset 360.
      g.first_offset = std::max(marker_end - l, 0.0f);
      g.first_width = std::max(g.width - g.first_offset, 60.0f);
      break;
    case FirstLine::UnplannedMarker:
      g.first_width = g.width;
      g.first_offset = 0.0f;
      break;
  }
  return g;
}

std::optional<std::string> spacing_style_id(const Engine& engine, const ParaLayoutProps& p) {
  // Contextual spacing compares this id, so a paragraph with no style matches neighbours that also
  // fall back to the default style.
  if (p.style_id) return p.style_id;
  return engine.styles.default_para_style;
}

// Space between the previous paragraph and this one. Autospaced before gives 280, or 0 at a
// paginated page top or a column's first paragraph. Two numbered neighbours drop their auto
// spacing, and contextual spacing drops a side between same-style neighbours.
float gap_before(const ParaLayoutProps& p, const std::optional<std::string>& style_id, const PendGap& prev,
                 GapPlace place) {
  const kivo_style::ParaProps& pp = p.props;
  float before = pp.space_before;
  if (pp.before_autospacing) {
    const bool zero = place == GapPlace::PaginatedAtTop || (place == GapPlace::Column && !prev.has_prev);
    before = zero ? 0.0f : 280.0f;
  }
  float prev_after = prev.after;
  if (prev.numbered && p.numbered && prev.has_prev) {
    if (prev.after_auto) prev_after = 0.0f;
    if (pp.before_autospacing) before = 0.0f;
  }
  const bool same = prev.has_prev && style_id == prev.style_id;
  const float part_after = same && prev.contextual ? 0.0f : prev_after;
  // The before part counts only its excess over the previous after. So after 200 and before 300
  // give 200 + 100, and if the previous paragraph was contextual with the same style, only the 100
  // remains.
  const float part_before = same && pp.contextual_spacing ? 0.0f : std::max(before - prev_after, 0.0f);
  return part_after + part_before;
}

PendGap record_after(const ParaLayoutProps& p, std::optional<std::string> style_id) {
  PendGap g;
  g.style_id = std::move(style_id);
  // Autospaced after is a fixed 280, whatever space_after holds.
  g.after = p.props.after_autospacing ? 280.0f : p.props.space_after;
  g.contextual = p.props.contextual_spacing;
  g.has_prev = true;
  g.after_auto = p.props.after_autospacing;
  g.numbered = p.numbered;
  return g;
}

// Line advance before any tall object. Without a line value it keeps h. Under auto, or with no
// rule, it scales h by line/240, so 360 gives 1.5h. Exact uses line, and atLeast uses the larger
// of the two, or line when h is NaN. Non-positive values and unknown rules fall back to h.
float LinePitch::base(float h) const {
  if (!m_line) return h;
  const float line = *m_line;
  if (!m_rule || *m_rule == "auto") return line > 0.0f ? h * line / 240.0f : h;
  if (*m_rule == "exact") return line > 0.0f ? line : h;
  if (*m_rule == "atLeast") return std::isnan(h) ? line : std::max(line, h);
  return h;
}

bool LinePitch::exact() const { return m_rule && *m_rule == "exact" && m_line && *m_line > 0.0f; }

// o is the line's object height. With no object, or under an exact rule, the base pitch stands.
// Otherwise the result is the object plus any extra leading the rule adds, when that is larger.
// With h 240 and auto 360 the pitch is 360; a 1000 object makes it 1120.
float LinePitch::operator()(float h, float o) const {
  const float b = base(h);
  if (!(o > 0.0f) || exact()) return b;
  const float enlarged = o + std::max(b - h, 0.0f);
  if (std::isnan(b)) return enlarged;
  return std::max(b, enlarged);
}

bool justify_flag(const Engine& engine, const kivo_style::ParaProps& p) {
  // Breaking justifies only under compat15, and only for both or distribute.
  return engine.compat15 && p.jc && (*p.jc == "both" || *p.jc == "distribute");
}

std::string_view justification(const kivo_style::ParaProps& p) { return p.jc ? std::string_view(*p.jc) : "left"; }

}  // namespace viewer::layout::para_flow

#include "viewer_layout/line/break.h"
#include "viewer_layout/line/emit.h"
#include "viewer_layout/num_marker.h"
#include "viewer_layout/run_props.h"

namespace viewer::layout::para_flow {

float place_para_virtual(Engine& engine, const kivo_xmltree::XmlTree& tree, const kivo_wml::model::Paragraph& para,
                         float x, float width, Page& page, float y, PendGap& gap, std::optional<CaretSink> caret,
                         kivo_numbering::Counters& counters) {
  const ParaLayoutProps lp = para_layout_props(engine, tree, para);
  const kivo_style::ParaProps& pp = lp.props;
  std::optional<std::string_view> own;
  if (lp.style_id) own = *lp.style_id;

  // A marker is planned only when numbering advances a level for this paragraph; advancing also
  // updates the shared counters.
  std::optional<num_marker::MarkerPlan> marker;
  if (lp.numbered)
    if (auto lm = num_marker::advance(engine, counters, pp.num_id, pp.ilvl))
      marker = num_marker::plan(engine, tree, para, own, *lm, lp);

  std::optional<std::string> style_id = spacing_style_id(engine, lp);
  const std::string_view jc = justification(pp);
  // A numbered paragraph without a plan keeps the full width on its first line.
  const FirstLine first = !lp.numbered ? FirstLine::Plain : marker ? FirstLine::PlannedMarker : FirstLine::UnplannedMarker;
  const HGeom hg = horizontal(pp, x, width, first, marker ? marker->end : 0.0f);

  const std::vector<kivo_inline::TabStop> stops = tab_stops_of(pp.tabs);
  const std::vector<Tok> tokens = run_props::tokens_of_para(engine, tree, own, para);
  const Props mark = run_props::para_mark_props(engine, tree, para, own);
  const LinePitch pitch(pp);

  line::LineGeom geom;
  geom.pitch = [&pitch](float h, float o) { return pitch(h, o); };
  geom.rest_width = hg.width;
  geom.first_width = hg.first_width;
  geom.first_x = hg.first_offset;
  geom.origin_x = hg.text_left;
  geom.top = y;
  line::BreakParams params{stops, hg.left, width, justify_flag(engine, pp)};
  std::vector<line::AnchorSpot> anchors;
  const std::vector<line::out::LineOut> lines = line::break_lines(engine, tokens, geom, mark, params, anchors);

  float y_line = y + gap_before(lp, style_id, gap, GapPlace::Column);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const line::out::LineOut& l = lines[i];
    line::emit::CaretTarget target;
    // Carets are recorded on page 0, and only when a sink was passed.
    if (caret) target = {caret->para, 0, caret->carets};
    line::emit::emit_line(l, l.seg_x + hg.text_left, l.seg_width, jc, y_line, page, x, x + width, target);
    // The marker is painted on the first line only, at that line's baseline.
    if (i == 0 && marker) num_marker::paint(*marker, x, y_line, y_line + l.baseline, l.height, page);
    y_line += pitch(l.height, l.object_height);
  }
  // Leaves this paragraph's after spacing for the next call; the returned y lies below the last
  // line.
  gap = record_after(lp, std::move(style_id));
  return y_line;
}

}  // namespace viewer::layout::para_flow
