/*
 * Evaluates a Geometry for a shape of given width and height into drawable paths and an optional
 * text rectangle. evaluate binds the adjust guides, with caller overrides, and then the formula
 * guides into one EvalCtx. It resolves the text rectangle's edges, then runs one PathBuilder per
 * path, which resolves each command's coordinates through path::resolve_coord and turns arcs into
 * cubics. The first failing value ends the whole evaluation with its GeomError; nothing partial is
 * returned.
 */
#include "kivo_dml/geom/evaluate.h"

#include <cmath>
#include <unordered_map>

#include <fmt/format.h>

#include "kivo_dml/geom/num.h"
#include "kivo_geom/arc.h"

namespace kivo_dml::geom {

namespace {

constexpr double kPi = 3.141592653589793;

using kivo_geom::Point;

// Re-wraps the error of an expected of any value type so it can be returned from a function whose
// value type differs.
template <typename T>
std::unexpected<GeomError> fail(const std::expected<T, GeomError>& r) {
  return std::unexpected(r.error());
}

std::expected<Point, GeomError> resolve_pt(const PtText& pt, double sx, double sy, const EvalCtx& ctx) {
  auto x = path::resolve_coord(pt.x, sx, ctx);
  if (!x) return fail(x);
  auto y = path::resolve_coord(pt.y, sy, ctx);
  if (!y) return fail(y);
  return Point{*x, *y};
}

// Angles are in 60000ths of a degree: 5400000 gives 90 degrees, π/2 radians. Only finiteness is
// checked, so sweeps of many turns pass here and are bounded later by the segment count.
std::expected<double, GeomError> resolve_angle(const EvalCtx& ctx, std::string_view text) {
  auto v = ctx.resolve(text);
  if (!v) return v;
  auto checked = num::require_within(*v, num::kFiniteOnly, ctx.ctx, "<arc-ang>", text);
  if (!checked) return checked;
  return *checked / 60000.0 * kPi / 180.0;
}

// Walks the commands of one path; arc segments count against the geometry's budget.
class PathBuilder {
public:
  // arc_budget refers to the caller's counter, so segments spent by one path reduce what later
  // paths of the same geometry may use.
  PathBuilder(const EvalCtx& ctx, double sx, double sy, double& arc_budget)
      : m_ctx(ctx), m_sx(sx), m_sy(sy), m_arc_budget(arc_budget) {}

  // Stops at the first failing command; evaluate then discards the builder and whatever it
  // appended.
  std::expected<void, GeomError> run(const std::vector<PathCmd>& cmds) {
    for (const auto& cmd : cmds) {
      auto r = std::visit([this](const auto& c) { return step(c); }, cmd);
      if (!r) return r;
    }
    return {};
  }

  std::vector<kivo_geom::PathEl> take() { return std::move(m_out); }

private:
  std::expected<void, GeomError> step(const PathMoveTo& c) {
    auto p = resolve_pt(c.pt, m_sx, m_sy, m_ctx);
    if (!p) return fail(p);
    m_out.emplace_back(kivo_geom::MoveTo{*p});
    m_cur = *p;
    return {};
  }
  std::expected<void, GeomError> step(const PathLnTo& c) {
    auto p = resolve_pt(c.pt, m_sx, m_sy, m_ctx);
    if (!p) return fail(p);
    m_out.emplace_back(kivo_geom::LineTo{*p});
    m_cur = *p;
    return {};
  }
  std::expected<void, GeomError> step(const PathQuadBezTo& c) {
    auto p1 = resolve_pt(c.p1, m_sx, m_sy, m_ctx);
    if (!p1) return fail(p1);
    auto p2 = resolve_pt(c.p2, m_sx, m_sy, m_ctx);
    if (!p2) return fail(p2);
    m_out.emplace_back(kivo_geom::QuadTo{*p1, *p2});
    m_cur = *p2;
    return {};
  }
  std::expected<void, GeomError> step(const PathCubicBezTo& c) {
    auto p1 = resolve_pt(c.p1, m_sx, m_sy, m_ctx);
    if (!p1) return fail(p1);
    auto p2 = resolve_pt(c.p2, m_sx, m_sy, m_ctx);
    if (!p2) return fail(p2);
    auto p3 = resolve_pt(c.p3, m_sx, m_sy, m_ctx);
    if (!p3) return fail(p3);
    m_out.emplace_back(kivo_geom::CurveTo{*p1, *p2, *p3});
    m_cur = *p3;
    return {};
  }
  // m_cur stays at the last drawn point, so an arc after a close starts from there.
  std::expected<void, GeomError> step(const PathClose&) {
    m_out.emplace_back(kivo_geom::ClosePath{});
    return {};
  }
  std::expected<void, GeomError> step(const PathArcTo& c) {
    auto rx = path::resolve_coord(c.wr, m_sx, m_ctx);
    if (!rx) return fail(rx);
    auto ry = path::resolve_coord(c.hr, m_sy, m_ctx);
    if (!ry) return fail(ry);
    auto st = resolve_angle(m_ctx, c.st_ang);
    if (!st) return fail(st);
    auto sw = resolve_angle(m_ctx, c.sw_ang);
    if (!sw) return fail(sw);
    // The arc belongs to the ellipse whose point at the start angle is the current point.
    const Point center = m_cur - Point{*rx * std::cos(*st), *ry * std::sin(*st)};
    // Example: current point (100, 0), wR = hR = 100, stAng 0 gives center (0, 0); swAng 5400000
    // then ends at (0, 100).
    const kivo_geom::Arc arc{center, {*rx, *ry}, *st, *sw, 0.0};
    // Bounded before anything is allocated: a sweep of millions of turns (a crafted
    // angle or a huge guide value) would otherwise ask for billions of segments.
    const double n = arc.segment_count(kArcTolerance);
    // Written as a negated comparison so that a NaN segment count is rejected too.
    if (!(n <= kMaxArcSegments)) {
      return std::unexpected(GeomError::bad_value(
          m_ctx.ctx, "<arc-segments>",
          fmt::format("swAng {} (wR {}, hR {}) -> {} doan, toi da {}", c.sw_ang, c.wr, c.hr, num::shortest(n),
                      num::shortest(kMaxArcSegments))));
    }
    // Even an arc within the per-arc limit fails when it needs more segments than remain of the
    // geometry's budget.
    if (n > m_arc_budget) {
      return std::unexpected(GeomError::bad_value(
          m_ctx.ctx, "<geom-segments>",
          fmt::format("swAng {} -> {} doan, con lai {} / {}", c.sw_ang, num::shortest(n), num::shortest(m_arc_budget),
                      num::shortest(kMaxGeometryArcSegments))));
    }
    m_arc_budget -= n;
    arc.append_cubics(kArcTolerance, m_out);
    // The new current point is the ellipse point at stAng + swAng.
    m_cur = center + Point{*rx * std::cos(*st + *sw), *ry * std::sin(*st + *sw)};
    return {};
  }

  const EvalCtx& m_ctx;
  double m_sx, m_sy;
  double& m_arc_budget;
  // Starts at the origin, so an arc before any moveTo is drawn from (0, 0).
  Point m_cur{0, 0};
  std::vector<kivo_geom::PathEl> m_out;
};

}  // namespace

namespace path {

// A number text is bounded, then multiplied by the path's scale into shape coordinates; any other
// text is resolved through ctx and used unscaled. Example: shape width 200, path w 100, scale 2,
// so "50" gives 100. Both results must lie within 2^53 in magnitude.
std::expected<double, GeomError> resolve_coord(std::string_view text, double scale, const EvalCtx& ctx) {
  double value = 0.0;
  if (auto literal = num::parse_number(text)) {
    auto checked = num::require_within(*literal, num::kBound53, ctx.ctx, "<coord-literal>", text);
    if (!checked) return checked;
    value = *checked * scale;
  } else {
    auto resolved = ctx.resolve(text);
    if (!resolved) return resolved;
    value = *resolved;
  }
  return num::require_within(value, num::kBound53, ctx.ctx, "<coord>",
                             fmt::format("{} (scale={}) -> {}", text, num::shortest(scale), num::shortest(value)));
}

}  // namespace path

// Edges are resolved through ctx directly, with no path scale, and bounded to 2^53.
std::expected<double, GeomError> rect_edge(const EvalCtx& ctx, std::string_view edge, std::string_view label) {
  auto v = ctx.resolve(edge);
  if (!v) return v;
  return num::require_within(*v, num::kBound53, ctx.ctx, label, edge);
}

std::expected<Evaluated, GeomError> evaluate(const Geometry& geometry, std::int64_t width, std::int64_t height,
                                             std::span<const Adjust> adjusts) {
  const auto w = static_cast<double>(width);
  const auto h = static_cast<double>(height);
  // The empty ctx argument: the shape size is checked before any geometry context exists.
  if (auto c = num::require_within(w, num::kBound53, "", "<shape-w>", fmt::format("{}", width)); !c) return fail(c);
  if (auto c = num::require_within(h, num::kBound53, "", "<shape-h>", fmt::format("{}", height)); !c) return fail(c);

  std::unordered_map<std::string_view, double> overrides;
  // With repeated adjust names the last one wins. Keys view the callers' names, which outlive this
  // map.
  for (const auto& a : adjusts) overrides.insert_or_assign(a.name, static_cast<double>(a.value));

  EvalCtx ctx(w, h);
  // Adjust guides bind first, in list order, each taking an override when one matches its name;
  // formula guides follow with none.
  for (const auto& g : geometry.av_lst) {
    std::optional<double> ov;
    if (auto it = overrides.find(g.name); it != overrides.end()) ov = it->second;
    if (auto r = ctx.bind_guide(g.name, g.fmla, ov); !r) return fail(r);
  }
  for (const auto& g : geometry.gd_lst) {
    if (auto r = ctx.bind_guide(g.name, g.fmla, std::nullopt); !r) return fail(r);
  }

  Evaluated out;
  if (geometry.rect) {
    const std::pair<const std::string*, std::string_view> edges[] = {{&geometry.rect->l, "<rect-l>"},
                                                                      {&geometry.rect->t, "<rect-t>"},
                                                                      {&geometry.rect->r, "<rect-r>"},
                                                                      {&geometry.rect->b, "<rect-b>"}};
    std::array<double, 4> rect{};
    for (std::size_t i = 0; i < 4; ++i) {
      auto v = rect_edge(ctx, *edges[i].first, edges[i].second);
      if (!v) return fail(v);
      rect[i] = *v;
    }
    out.text_rect = rect;
  }

  // One budget for all paths of the geometry; each arc subtracts its segment count.
  double arc_budget = kMaxGeometryArcSegments;
  out.paths.reserve(geometry.path_lst.size());
  for (const auto& path_def : geometry.path_lst) {
    const double pw = path_def.w ? static_cast<double>(*path_def.w) : w;
    const double ph = path_def.h ? static_cast<double>(*path_def.h) : h;
    // Path units map to shape units by w/pw; a path without w takes the shape width (scale 1), and
    // a zero width also gives 1 rather than dividing by zero. Example: shape width 200, path w 400
    // gives sx 0.5.
    const double sx = pw == 0.0 ? 1.0 : w / pw;
    const double sy = ph == 0.0 ? 1.0 : h / ph;
    PathBuilder builder(ctx, sx, sy, arc_budget);
    if (auto r = builder.run(path_def.cmds); !r) return fail(r);
    out.paths.push_back(EvaluatedPath{builder.take(), path_def.fill, path_def.stroke, path_def.extrusion_ok});
  }
  return out;
}

}  // namespace kivo_dml::geom
