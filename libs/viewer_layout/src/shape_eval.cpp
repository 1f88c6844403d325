/*
 * Turns DrawingML shapes into drawable data. path_of evaluates a preset or custom geometry at a
 * box size and converts its paths into PathEl lists in page twips, offset by the box origin.
 * paint_of picks the fill colour and the outline colour and width, taking them from the shape's
 * own properties or else from its style references. rgb_of resolves a colour spec against a given
 * theme scheme, or against a built-in scheme when none is given. Sizes cross between twips and EMU
 * through the place helpers.
 */
#include "viewer_layout/shape_eval.h"

#include <variant>

#include "kivo_dml/geom/evaluate.h"
#include "kivo_dml/geom/preset.h"
#include "viewer_layout/float_place.h"

namespace viewer::layout::floats::shape {

namespace color = kivo_dml::theme::color;
namespace sp = kivo_dml::model::sp_pr;

// Built once on first use as a function-local static and shared after that. Each of the twelve
// packed 0xRRGGBB values is split into its red, green and blue bytes by shifting and masking.
const color::ClrScheme& builtin_scheme() {
  static const color::ClrScheme scheme = [] {
    color::ClrScheme s;
    const std::uint32_t hex[12] = {0x000000, 0xFFFFFF, 0x44546A, 0xE7E6E6, 0x4472C4, 0xED7D31,
                                   0xA5A5A5, 0xFFC000, 0x5B9BD5, 0x70AD47, 0x0563C1, 0x954F72};
    for (std::size_t i = 0; i < 12; ++i)
      s.colors[i] = {static_cast<std::uint8_t>(hex[i] >> 16), static_cast<std::uint8_t>((hex[i] >> 8) & 0xFF),
                     static_cast<std::uint8_t>(hex[i] & 0xFF)};
    return s;
  }();
  return scheme;
}

// A null scheme falls back to the built-in one. The resolved value has its top byte masked off
// before it is unpacked into red, green and blue.
Rgb rgb_of(const color::ColorSpec& c, const color::ClrScheme* scheme) {
  const std::uint32_t argb = color::resolve(c, scheme ? *scheme : builtin_scheme(), color::kStandardColorMap);
  return unpack_rgb(argb & 0xFFFFFF);
}

namespace {

// Evaluated points are in EMU; dividing by 635 gives twips, and then the box origin is added. For
// example, (635000, 0) at origin (100, 200) becomes (1100, 200).
Point twips_of(const kivo_geom::Point& p, float x, float y) {
  return {static_cast<float>(p.x / 635.0) + x, static_cast<float>(p.y / 635.0) + y};
}

// Each geometry element becomes a PathEl with as many points filled as its kind needs: one for a
// move or line, two for a quadratic, three for a cubic. Any other alternative becomes Close, which
// carries no points.
PathEl element_of(const kivo_geom::PathEl& el, float x, float y) {
  PathEl out;
  std::visit(
      [&](const auto& e) {
        using T = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<T, kivo_geom::MoveTo>) {
          out.op = PathOp::Move;
          out.pts[0] = twips_of(e.p, x, y);
        } else if constexpr (std::is_same_v<T, kivo_geom::LineTo>) {
          out.op = PathOp::Line;
          out.pts[0] = twips_of(e.p, x, y);
        } else if constexpr (std::is_same_v<T, kivo_geom::QuadTo>) {
          out.op = PathOp::Quad;
          out.pts[0] = twips_of(e.p1, x, y);
          out.pts[1] = twips_of(e.p2, x, y);
        } else if constexpr (std::is_same_v<T, kivo_geom::CurveTo>) {
          out.op = PathOp::Cubic;
          out.pts[0] = twips_of(e.p1, x, y);
          out.pts[1] = twips_of(e.p2, x, y);
          out.pts[2] = twips_of(e.p3, x, y);
        } else {
          out.op = PathOp::Close;
        }
      },
      el);
  return out;
}

// The outline width of a line: its own w, else 9525 EMU.
float line_width(const sp::Line& ln) { return static_cast<float>(place::emu_to_twips(ln.w.value_or(9525))); }

}  // namespace

// The box size is converted to EMU so the geometry's guide formulas see the real extent. An
// unknown preset name, or an evaluation error, gives nullopt.
std::optional<std::vector<PathEl>> path_of(const sp::Geom& geometry, float w, float h, float x, float y) {
  const std::int64_t we = place::twips_to_emu(w), he = place::twips_to_emu(h);
  std::expected<kivo_dml::geom::Evaluated, kivo_dml::geom::GeomError> ev;
  if (const auto* preset = std::get_if<sp::PresetGeom>(&geometry)) {
    const kivo_dml::geom::Geometry* g = kivo_dml::geom::PresetLib::embedded().get(preset->prst);
    if (!g) return std::nullopt;
    ev = kivo_dml::geom::evaluate(*g, we, he, preset->av);
  } else {
    // Custom geometry is evaluated with an empty list of adjust values; only presets pass their
    // own adjust values.
    ev = kivo_dml::geom::evaluate(std::get<sp::CustomGeom>(geometry).geometry, we, he, {});
  }
  if (!ev) return std::nullopt;
  std::vector<PathEl> out;
  for (const kivo_dml::geom::EvaluatedPath& p : ev->paths) {
    // Paths that are neither filled nor stroked are left out. If nothing remains, the result is
    // nullopt rather than an empty vector.
    if (!p.fill && !p.stroke) continue;
    for (const kivo_geom::PathEl& el : p.elements) out.push_back(element_of(el, x, y));
  }
  if (out.empty()) return std::nullopt;
  return out;
}

// Fill rules: a solid fill uses its own colour, or gives no fill if it has no colour. noFill gives
// no fill even when a style exists. An Unset or Other kind, such as a gradient, falls back to the
// style's fill reference.
Paint paint_of(const kivo_dml::model::shape::Shape& shape, const color::ClrScheme* scheme) {
  Paint out;
  const sp::SpPr& pr = shape.sp_pr.value;
  const auto& style = shape.style;
  // A style colour counts only when its reference index is present and nonzero, so an index of 0
  // paints nothing.
  const auto style_fill = [&]() -> std::optional<Rgb> {
    if (style && style->fill_idx.value_or(0) != 0 && style->fill_color) return rgb_of(*style->fill_color, scheme);
    return std::nullopt;
  };
  const auto style_line = [&]() -> std::optional<Rgb> {
    if (style && style->ln_idx.value_or(0) != 0 && style->ln_color) return rgb_of(*style->ln_color, scheme);
    return std::nullopt;
  };
  switch (pr.fill.kind) {
    case sp::FillKind::Solid:
      if (pr.fill.color) out.fill = rgb_of(*pr.fill.color, scheme);
      break;
    case sp::FillKind::None: break;
    case sp::FillKind::Unset:
    case sp::FillKind::Other: out.fill = style_fill(); break;
  }
  // With an ln element, the width is its w or 9525 EMU (15 twips), whether the colour comes from
  // the line itself or from the style; for example, w=25400 gives 40 twips. With no ln element,
  // the style's line colour is used at a fixed 15 twips.
  if (pr.ln) {
    const sp::Line& ln = pr.ln->value;
    switch (ln.fill.kind) {
      case sp::FillKind::Solid:
        // A solid outline without a colour gives no outline, and it does not fall back to the
        // style.
        if (ln.fill.color) out.line = std::pair{rgb_of(*ln.fill.color, scheme), line_width(ln)};
        break;
      case sp::FillKind::None: break;
      case sp::FillKind::Unset:
      case sp::FillKind::Other:
        if (auto c = style_line()) out.line = std::pair{*c, line_width(ln)};
        break;
    }
  } else if (auto c = style_line()) {
    out.line = std::pair{*c, 15.0f};
  }
  return out;
}

}  // namespace viewer::layout::floats::shape
