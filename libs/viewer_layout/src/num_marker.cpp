/*
 * Turns a paragraph's list numbering into a drawn marker, in three calls made in order. advance
 * moves the list counters and formats the marker text. plan works out the marker's run properties:
 * the paragraph mark first, then the mark's own colour and background, then the level's run
 * properties. It also shapes the text, retrying with Unicode bullets when glyphs are missing, and
 * places the marker from the justification and suffix. paint then adds the background rectangle
 * and the glyphs to the page at absolute positions.
 */
#include "viewer_layout/num_marker.h"

#include <algorithm>
#include <cmath>

#include "kivo_base/ascii.h"
#include "kivo_wml/model/ppr.h"
#include "kivo_wml/model/rpr.h"
#include "viewer_layout/engine.h"
#include "viewer_layout/run_props.h"
#include "viewer_layout/shape_text.h"

namespace viewer::layout::num_marker {

namespace {

// Compares sizes first, then folds each byte with tolower, so only the ASCII letters compare
// without case.
bool iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// A level size: decimal digits with an optional "+", held to 2..3276.
std::optional<std::uint32_t> level_size(std::string_view s) {
  // Examples: "+24" gives 24, "1" gives 2, and a very long digit string stops growing at 1000000
  // and then clamps to 3276. Any non-digit rejects the value.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  std::uint64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    v = std::min<std::uint64_t>(v * 10 + static_cast<unsigned>(c - '0'), 1000000);
  }
  return static_cast<std::uint32_t>(std::clamp<std::uint64_t>(v, 2, 3276));
}

// Symbol and Wingdings bullets are written in the private-use area (U+F0xx);
// without those fonts they are drawn with their Unicode equivalents.
std::string symbol_to_unicode(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    // Only the three-byte sequences EF 80..83 xx, which encode U+F000..U+F0FF, are decoded.
    // Example: EF 82 B7 gives 0xF000 | (2 << 6) | 0x37 = 0xF0B7, the bullet. Sequences with no
    // mapping are copied byte by byte.
    if (b0 == 0xEF && i + 2 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xFC) == 0x80) {
      const unsigned cp = 0xF000u | ((static_cast<unsigned char>(text[i + 1]) & 0x3Fu) << 6) |
                          (static_cast<unsigned char>(text[i + 2]) & 0x3Fu);
      const char* repl = nullptr;
      switch (cp) {
        case 0xF0B7: repl = "\u2022"; break;  // bullet
        case 0xF0A7: repl = "\u25AA"; break;  // small square
        case 0xF0FC: repl = "\u2713"; break;  // check mark
        case 0xF0D8: repl = "\u27A2"; break;  // arrowhead
        case 0xF076: repl = "\u2756"; break;  // diamond of four
        case 0xF06E: repl = "\u25A0"; break;  // black square
        case 0xF06F: repl = "\u25A1"; break;  // white square
        case 0xF071: repl = "\u2751"; break;  // shadowed square
        case 0xF0A8: repl = "\u25CB"; break;  // circle
        default: break;
      }
      if (repl) {
        out += repl;
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

}  // namespace

std::optional<ListMarker> advance(const Engine& engine, kivo_numbering::Counters& counters,
                                  std::optional<std::int64_t> num_id, std::optional<std::int64_t> ilvl) {
  // A num_id below 1 means no numbering, and ilvl is clamped to 0..8.
  if (!num_id || *num_id < 1) return std::nullopt;
  const auto level = static_cast<std::uint8_t>(std::clamp<std::int64_t>(ilvl.value_or(0), 0, 8));
  const kivo_numbering::LvlDef* def = engine.list_defs.lvl(*num_id, level);
  if (!def) return std::nullopt;
  // Counters move only once the level definition exists; if formatting then fails, they have still
  // moved, but no marker is returned.
  const auto values = counters.next(engine.list_defs, *num_id, level);
  auto marker = kivo_numbering::format::format_marker(engine.list_defs, *num_id, level, values);
  if (!marker) return std::nullopt;
  return ListMarker{def, *num_id, level, std::move(*marker)};
}

std::optional<MarkerPlan> plan(Engine& engine, const kivo_xmltree::XmlTree& tree, const kivo_wml::model::Paragraph& para,
                               std::optional<std::string_view> para_style, const ListMarker& marker,
                               const para_flow::ParaLayoutProps& props) {
  if (marker.marker.text.empty()) return std::nullopt;
  Props p = run_props::para_mark_props(engine, tree, para, para_style);
  if (para.p_pr) {
    if (auto mark = kivo_wml::model::ppr::effective_mark_rpr(*para.p_pr, tree)) {
      const kivo_wml::model::RPr& r = mark->value;
      // The paragraph mark's colour applies unless it is "auto". A highlight wins over a shading
      // fill, and a "none" highlight or an "auto" fill gives no background.
      if (r.color && !iequals(*r.color, "auto")) p.color = run_props::parse_color_str(*r.color);
      std::optional<Rgb> bg;
      if (r.highlight && !r.highlight->empty() && !iequals(*r.highlight, "none"))
        if (auto rgb = kivo_wml::model::rpr::highlight_rgb(*r.highlight)) bg = Rgb{rgb->r, rgb->g, rgb->b};
      if (!bg && r.shd && r.shd->fill && !r.shd->fill->empty() && !iequals(*r.shd->fill, "auto"))
        bg = run_props::parse_color_str(*r.shd->fill);
      if (bg) p.background = bg;
    }
  }
  // The level's run properties are applied last, so its font, bold, italic, strike, size and
  // colour win over the paragraph mark.
  if (marker.level_def && marker.level_def->rpr) {
    const kivo_wml::model::RPr& r = *marker.level_def->rpr;
    if (r.fonts && r.fonts->ascii) p.family = *r.fonts->ascii;
    if (r.b) p.bold = *r.b;
    if (r.i) p.italic = *r.i;
    if (r.strike) p.strike = *r.strike;
    if (r.sz)
      if (auto s = level_size(*r.sz)) p.size = p.nominal_size = *s;
    if (r.color) p.color = run_props::parse_color_str(*r.color);
  }
  auto shaped = shape_text::shape_family_text(engine, p.family, p.bold, p.italic, marker.marker.text, p.size,
                                              pack_rgb(p.color));
  if (!shaped) return std::nullopt;
  // Glyph id 0 marks a missing glyph. The first shaping is kept when the mapping changes nothing
  // or when shaping again fails.
  const bool missing = std::any_of(shaped->first.begin(), shaped->first.end(), [](const Placed& g) { return g.glyph == 0; });
  if (missing) {
    if (const std::string text = symbol_to_unicode(marker.marker.text); text != marker.marker.text)
      if (auto again = shape_text::shape_family_text(engine, p.family, p.bold, p.italic, text, p.size, pack_rgb(p.color)))
        shaped = std::move(again);
  }
  const float w = shaped->second;
  const kivo_style::ParaProps& pp = props.props;
  // A negative first_line or hanging counts as 0. Example: with ind_left 720 and hanging 360,
  // start is 360; right justification with w 200 moves it to 160, and centre justification to 260.
  float start = pp.ind_left + std::max(pp.first_line, 0.0f) - std::max(pp.hanging, 0.0f);
  switch (marker.marker.jc) {
    case kivo_numbering::LvlJc::Right:
      start -= w;
      break;
    case kivo_numbering::LvlJc::Center:
      start -= w / 2.0f;
      break;
    case kivo_numbering::LvlJc::Left:
      break;
  }
  const float text_end = start + w;
  float end = text_end;
  switch (marker.marker.suff) {
    case kivo_numbering::LvlSuff::Nothing:
      break;
    case kivo_numbering::LvlSuff::Space: {
      auto space = shape_text::shape_family_text(engine, p.family, p.bold, p.italic, " ", p.size, pack_rgb(p.color));
      end = text_end + (space ? space->second : 0.0f);
      break;
    }
    case kivo_numbering::LvlSuff::Tab: {
      std::vector<kivo_inline::TabStop> stops = para_flow::tab_stops_of(pp.tabs);
      // ind_left is added as a left stop, so a hanging marker can tab to the text indent. The
      // stable sort keeps equal positions in order. Bar stops are skipped, and a stop must lie
      // more than 1 past text_end.
      stops.push_back({pp.ind_left, kivo_inline::TabKind::Left});
      std::stable_sort(stops.begin(), stops.end(), [](const auto& a, const auto& b) { return a.pos < b.pos; });
      std::optional<float> target;
      for (const auto& s : stops)
        if (s.kind != kivo_inline::TabKind::Bar && s.pos > text_end + 1.0f) {
          target = s.pos;
          break;
        }
      if (!target) {
        // The fallback is the next multiple of the default tab strictly after text_end. With d =
        // 720, text_end 500 gives 720 and text_end 1440 gives 2160.
        const float d = engine.default_tab > 0.0f ? engine.default_tab : 720.0f;
        target = (std::floor(text_end / d) + 1.0f) * d;
      }
      end = std::max(text_end, *target);
      break;
    }
  }
  return MarkerPlan{marker.marker.text, std::move(shaped->first), p.family, p.background, start, text_end, end};
}

MarkerRun paint(const MarkerPlan& plan, float area_x, float top, float baseline, float line_height, Page& page) {
  const float x0 = area_x + plan.start;
  // The background covers only the marker text, not its suffix, and it is at least 1 high.
  if (plan.background && plan.text_end - plan.start > 0.0f)
    page.rects.push_back(RectTw{plan.background, x0, top, plan.text_end - plan.start, std::max(line_height, 1.0f), 1});
  for (const Placed& g : plan.glyphs) {
    Placed p = g;
    p.x = x0 + g.x;
    p.y = baseline + g.y;
    page.glyphs.push_back(std::move(p));
  }
  // All x values in the run are absolute: area_x is added to text_end and end as well as to start.
  return MarkerRun{plan.text, plan.family, plan.background, x0, area_x + plan.text_end, area_x + plan.end, top, baseline};
}

}  // namespace viewer::layout::num_marker
