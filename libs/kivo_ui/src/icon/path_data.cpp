// SVG path data to outlines: relative steps made absolute, H and V as lines,
// S and T with their reflected control points, and elliptical arcs as cubic
// pieces (SVG 1.1 implementation notes, F.6.5 conversion from endpoint to
// centre parameterisation and F.6.6 correction of out-of-range radii).
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <cmath>
#include <numbers>

#include "kivo_ui/icon_outline.h"

namespace kivo_ui::icon::path_data {
namespace {

// Coordinates are kept in double while parsing and are converted to float only when the Builder
// stores them.
struct Pt {
  double x = 0, y = 0;
};

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Reads the numbers and flags of path data and view boxes.
class Scanner {
 public:
  explicit Scanner(std::string_view s) : m_s(s) {}

  void skip_space() {
    while (m_pos < m_s.size() && is_space(m_s[m_pos])) ++m_pos;
  }
  // White space, then at most one comma with white space around it.
  void skip_separator() {
    skip_space();
    if (m_pos < m_s.size() && m_s[m_pos] == ',') {
      ++m_pos;
      skip_space();
    }
  }
  bool at_end() const { return m_pos >= m_s.size(); }
  // Returns '\0' at the end, so a character test fails there without a separate bounds check.
  char peek() const { return m_pos < m_s.size() ? m_s[m_pos] : '\0'; }
  void advance() { ++m_pos; }
  // A sign or dot counts as a start, so "-.5" is accepted here, but number() can still reject a
  // lone "-" or ".".
  bool starts_number() const {
    const char c = peek();
    return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+';
  }

  // sign? (digits ('.' digits?)? | '.' digits) exponent?
  std::optional<double> number() {
    const std::size_t start = m_pos;
    std::size_t p = m_pos;
    if (p < m_s.size() && (m_s[p] == '+' || m_s[p] == '-')) ++p;
    std::size_t digits = 0;
    while (p < m_s.size() && std::isdigit(static_cast<unsigned char>(m_s[p]))) ++p, ++digits;
    if (p < m_s.size() && m_s[p] == '.') {
      ++p;
      while (p < m_s.size() && std::isdigit(static_cast<unsigned char>(m_s[p]))) ++p, ++digits;
    }
    // A sign or dot without any digit fails; m_pos only moves on success, so a failed read leaves
    // the scanner where it was.
    if (digits == 0) return std::nullopt;
    if (p < m_s.size() && (m_s[p] == 'e' || m_s[p] == 'E')) {
      std::size_t q = p + 1;
      if (q < m_s.size() && (m_s[q] == '+' || m_s[q] == '-')) ++q;
      std::size_t exp_digits = 0;
      while (q < m_s.size() && std::isdigit(static_cast<unsigned char>(m_s[q]))) ++q, ++exp_digits;
      if (exp_digits > 0) p = q;  // an 'e' without digits belongs to what follows
    }
    std::string_view text = m_s.substr(start, p - start);
    // The leading '+' is stripped because std::from_chars does not accept it.
    if (text.front() == '+') text.remove_prefix(1);
    double v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec == std::errc::result_out_of_range) {
      // Too large is infinite (refused later), too small is zero.
      const std::size_t e = text.find_first_of("eE");
      // A negative exponent means underflow: "1e-400" reads as 0, "1e400" as infinity and "-1e400"
      // as minus infinity.
      const bool tiny = e != std::string_view::npos && e + 1 < text.size() && text[e + 1] == '-';
      v = tiny ? 0.0 : (text.front() == '-' ? -INFINITY : INFINITY);
    } else if (ec != std::errc() || end != text.data() + text.size()) {
      return std::nullopt;
    }
    m_pos = p;
    return v;
  }

  // A flag is exactly one character, so packed flags such as "11" read as two flags without a
  // separator.
  std::optional<bool> flag() {
    const char c = peek();
    if (c != '0' && c != '1') return std::nullopt;
    ++m_pos;
    return c == '1';
  }

 private:
  std::string_view m_s;
  std::size_t m_pos = 0;
};

// Collects elements with the builder's rules: a move after a move replaces it,
// a close after a close adds nothing, drawing after a close starts a new
// sub-path at the closed one's first point.
class Builder {
 public:
  // Every step returns false when a point does not fit in a finite float, and parse_svg_path then
  // rejects the whole path.
  bool move_to(Pt p) {
    const auto q = to_float(p);
    if (!q) return false;
    if (!m_els.empty() && m_els.back().verb == PathVerb::Move)
      m_els.back().pts[0] = *q;
    else
      m_els.push_back({PathVerb::Move, {*q}});
    // m_start remembers the sub-path's first point, which reopen needs after a close.
    m_start = *q;
    return true;
  }
  bool line_to(Pt p) {
    const auto q = to_float(p);
    if (!q) return false;
    reopen();
    m_els.push_back({PathVerb::Line, {*q}});
    return true;
  }
  bool quad_to(Pt c, Pt p) {
    const auto qc = to_float(c), qp = to_float(p);
    if (!qc || !qp) return false;
    reopen();
    m_els.push_back({PathVerb::Quad, {*qc, *qp}});
    return true;
  }
  bool cubic_to(Pt c1, Pt c2, Pt p) {
    const auto q1 = to_float(c1), q2 = to_float(c2), qp = to_float(p);
    if (!q1 || !q2 || !qp) return false;
    reopen();
    m_els.push_back({PathVerb::Cubic, {*q1, *q2, *qp}});
    return true;
  }
  void close() {
    // A close with nothing before it is ignored, as is a close right after another close.
    if (m_els.empty() || m_els.back().verb == PathVerb::Close) return;
    m_els.push_back({PathVerb::Close, {}});
  }
  std::optional<Path> finish() {
    while (!m_els.empty() && m_els.back().verb == PathVerb::Move) m_els.pop_back();
    if (m_els.empty()) return std::nullopt;
    return Path{std::move(m_els)};
  }

 private:
  static std::optional<Point> to_float(Pt p) {
    const float x = static_cast<float>(p.x), y = static_cast<float>(p.y);
    // A finite double beyond float range becomes infinite here, so it is refused like NaN.
    if (!std::isfinite(x) || !std::isfinite(y)) return std::nullopt;
    return Point{x, y};
  }
  void reopen() {
    // For example, "M0 0 L1 0 Z L2 2" builds Move, Line, Close, Move(0, 0), Line(2, 2).
    if (!m_els.empty() && m_els.back().verb == PathVerb::Close) m_els.push_back({PathVerb::Move, {m_start}});
  }

  std::vector<Element> m_els;
  Point m_start;
};

// The arc from `from` to `to` as cubic pieces within 0.1 units.
bool arc_to(Builder& out, Pt from, double rx, double ry, double angle_deg, bool large, bool sweep, Pt to) {
  rx = std::fabs(rx), ry = std::fabs(ry);
  // With a zero radius or coincident endpoints there is no ellipse to follow, so the arc degrades
  // to a straight line, or to a zero-length line.
  if (rx == 0 || ry == 0 || (from.x == to.x && from.y == to.y)) return out.line_to(to);
  const double phi = angle_deg * std::numbers::pi / 180.0;
  const double cphi = std::cos(phi), sphi = std::sin(phi);
  const double dx = (from.x - to.x) / 2, dy = (from.y - to.y) / 2;
  // x1 and y1 are half the chord, rotated into the ellipse's own axes.
  const double x1 = cphi * dx + sphi * dy, y1 = -sphi * dx + cphi * dy;
  const double lambda = x1 * x1 / (rx * rx) + y1 * y1 / (ry * ry);
  // Radii too small to span the chord are scaled up together until they just fit. From (0, 0) to
  // (10, 0) with both radii 2, lambda is 6.25, the radii grow by 2.5 to 5, and the arc becomes a
  // half circle centred on the chord.
  if (lambda > 1) {
    const double s = std::sqrt(lambda);
    rx *= s, ry *= s;
  }
  const double num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
  const double den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
  if (!(den > 0) || !std::isfinite(num)) return out.line_to(to);
  // Of the two possible centres, the sign selects the one matching the flags: opposite large and
  // sweep flags take the positive root.
  const double coef = (large != sweep ? 1.0 : -1.0) * std::sqrt(std::max(0.0, num / den));
  const double cxp = coef * rx * y1 / ry, cyp = -coef * ry * x1 / rx;
  const double cx = cphi * cxp - sphi * cyp + (from.x + to.x) / 2;
  const double cy = sphi * cxp + cphi * cyp + (from.y + to.y) / 2;
  auto angle = [](double ux, double uy, double vx, double vy) { return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy); };
  const double theta1 = angle(1, 0, (x1 - cxp) / rx, (y1 - cyp) / ry);
  double delta = angle((x1 - cxp) / rx, (y1 - cyp) / ry, (-x1 - cxp) / rx, (-y1 - cyp) / ry);
  if (!sweep && delta > 0) delta -= 2 * std::numbers::pi;
  // delta is forced to run in the sweep direction, clockwise or counter-clockwise, so its
  // magnitude can reach a full turn.
  if (sweep && delta < 0) delta += 2 * std::numbers::pi;
  if (!std::isfinite(delta) || !std::isfinite(cx) || !std::isfinite(cy)) return out.line_to(to);

  // A cubic piece spanning a quarter turn strays about 2.7e-4 of the radius
  // from the ellipse; the error shrinks with the sixth power of the span.
  int n = std::max(1, static_cast<int>(std::ceil(std::fabs(delta) / (std::numbers::pi / 2) - 1e-9)));
  const double r = std::max(rx, ry);
  while (n < 1024 && r * 2.7e-4 * std::pow(std::fabs(delta) / n / (std::numbers::pi / 2), 6) > 0.1) n *= 2;
  auto map = [&](double ux, double uy) { return Pt{cx + rx * cphi * ux - ry * sphi * uy, cy + rx * sphi * ux + ry * cphi * uy}; };
  const double step = delta / n;
  // k is the control-handle length, relative to the radius, of a cubic piece approximating a
  // circular arc of angle step.
  const double k = 4.0 / 3.0 * std::tan(step / 4);
  for (int i = 0; i < n; ++i) {
    const double a = theta1 + step * i, b = a + step;
    const double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b);
    const Pt c1 = map(ca - k * sa, sa + k * ca);
    const Pt c2 = map(cb + k * sb, sb - k * cb);
    // The last piece ends exactly on `to`, so rounding in the angle sum cannot leave a gap before
    // the next command.
    const Pt end = i + 1 == n ? to : map(cb, sb);
    if (!out.cubic_to(c1, c2, end)) return false;
  }
  return true;
}

}  // namespace

// Reads four numbers separated by white space or one comma, for example "0 0 24 24". Trailing text
// is refused, and so are values that become non-finite in float, and a width or height that is not
// positive.
std::optional<ViewBox> parse_view_box(std::string_view text) {
  Scanner s(text);
  double v[4];
  s.skip_space();
  for (int i = 0; i < 4; ++i) {
    if (i > 0) s.skip_separator();
    const auto n = s.number();
    if (!n) return std::nullopt;
    v[i] = *n;
  }
  s.skip_space();
  if (!s.at_end()) return std::nullopt;
  const ViewBox box{static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]), static_cast<float>(v[3])};
  if (!std::isfinite(box.x) || !std::isfinite(box.y) || !std::isfinite(box.width) || !std::isfinite(box.height))
    return std::nullopt;
  if (!(box.width > 0) || !(box.height > 0)) return std::nullopt;
  return box;
}

std::optional<Path> parse_svg_path(std::string_view data, const ViewBox& box) {
  // The view box is checked here as well, since a caller may pass one that did not come from
  // parse_view_box.
  if (!std::isfinite(box.x) || !std::isfinite(box.y) || !std::isfinite(box.width) || !std::isfinite(box.height) ||
      !(box.width > 0) || !(box.height > 0))
    return std::nullopt;
  Scanner s(data);
  Builder out;
  Pt cur, start, last_ctrl;
  // prev decides whether S and T reflect the last control point; it is set only after a command
  // succeeds.
  char prev = 0;  // the previous command, upper case
  char cmd = 0;
  bool any = false;
  s.skip_space();
  while (true) {
    s.skip_space();
    if (s.at_end()) break;
    const char c = s.peek();
    if (std::isalpha(static_cast<unsigned char>(c))) {
      if (!std::strchr("MmLlHhVvCcSsQqTtAaZz", c)) return std::nullopt;
      // The data must open with a move; any other first command, or a letter outside the SVG
      // command set, rejects the path.
      if (!any && c != 'M' && c != 'm') return std::nullopt;
      s.advance();
      cmd = c;
      any = true;
      if (c == 'Z' || c == 'z') {
        out.close();
        // Z returns the current point to the sub-path start. Setting prev to 'Z' means a following
        // S or T gets no reflected control point.
        cur = start;
        prev = 'Z';
        continue;
      }
    } else {
      // Repeated parameters continue the last command; after a move they are lines.
      if (!cmd || cmd == 'Z' || cmd == 'z' || !s.starts_number()) return std::nullopt;
      // For example, "M0 0 1 1" moves to (0, 0) and then draws a line to (1, 1); with a lower-case
      // m those lines stay relative.
      if (cmd == 'M') cmd = 'L';
      if (cmd == 'm') cmd = 'l';
    }
    const bool rel = std::islower(static_cast<unsigned char>(cmd)) != 0;
    const char up = static_cast<char>(std::toupper(static_cast<unsigned char>(cmd)));
    // Every coordinate of one relative command is offset from the current point before that
    // command, not from its own earlier points.
    const Pt base = rel ? cur : Pt{0, 0};
    auto num = [&](bool first) -> std::optional<double> {
      if (first) s.skip_space(); else s.skip_separator();
      return s.number();
    };
    auto point = [&](bool first) -> std::optional<Pt> {
      const auto x = num(first);
      if (!x) return std::nullopt;
      const auto y = num(false);
      if (!y) return std::nullopt;
      return Pt{base.x + *x, base.y + *y};
    };
    bool ok = true;
    switch (up) {
      case 'M': {
        const auto p = point(true);
        if (!p) return std::nullopt;
        ok = out.move_to(*p);
        cur = start = *p;
        break;
      }
      case 'L': {
        const auto p = point(true);
        if (!p) return std::nullopt;
        ok = out.line_to(*p);
        cur = *p;
        break;
      }
      case 'H': {
        const auto x = num(true);
        if (!x) return std::nullopt;
        cur = {(rel ? cur.x : 0) + *x, cur.y};
        ok = out.line_to(cur);
        break;
      }
      case 'V': {
        const auto y = num(true);
        if (!y) return std::nullopt;
        cur = {cur.x, (rel ? cur.y : 0) + *y};
        ok = out.line_to(cur);
        break;
      }
      case 'C': {
        // Each later point is read only after the earlier one succeeded, so checking the last
        // point covers all three.
        const auto c1 = point(true), c2 = c1 ? point(false) : std::nullopt, p = c2 ? point(false) : std::nullopt;
        if (!p) return std::nullopt;
        ok = out.cubic_to(*c1, *c2, *p);
        last_ctrl = *c2, cur = *p;
        break;
      }
      case 'S': {
        const auto c2 = point(true), p = c2 ? point(false) : std::nullopt;
        if (!p) return std::nullopt;
        // The first control point mirrors the previous one through the current point. With cur at
        // (10, 10) and last_ctrl at (8, 6), it becomes (12, 14); after any other command it equals
        // cur.
        const Pt c1 = (prev == 'C' || prev == 'S') ? Pt{2 * cur.x - last_ctrl.x, 2 * cur.y - last_ctrl.y} : cur;
        ok = out.cubic_to(c1, *c2, *p);
        last_ctrl = *c2, cur = *p;
        break;
      }
      case 'Q': {
        const auto c1 = point(true), p = c1 ? point(false) : std::nullopt;
        if (!p) return std::nullopt;
        ok = out.quad_to(*c1, *p);
        last_ctrl = *c1, cur = *p;
        break;
      }
      case 'T': {
        const auto p = point(true);
        if (!p) return std::nullopt;
        const Pt c1 = (prev == 'Q' || prev == 'T') ? Pt{2 * cur.x - last_ctrl.x, 2 * cur.y - last_ctrl.y} : cur;
        ok = out.quad_to(c1, *p);
        // T stores the control point it computed, so a chain of T commands keeps reflecting it.
        last_ctrl = c1, cur = *p;
        break;
      }
      case 'A': {
        const auto rx = num(true), ry = rx ? num(false) : std::nullopt, rot = ry ? num(false) : std::nullopt;
        if (!rot) return std::nullopt;
        // The two flags may be separated by white space, a comma or nothing at all; they are
        // followed by the end point, which may also follow with no separator.
        s.skip_separator();
        const auto large = s.flag();
        if (!large) return std::nullopt;
        s.skip_separator();
        const auto sweep = s.flag();
        if (!sweep) return std::nullopt;
        const auto p = point(false);
        if (!p) return std::nullopt;
        ok = arc_to(out, cur, *rx, *ry, *rot, *large, *sweep, *p);
        // The current point moves to the arc's end even when the arc was drawn as a line.
        cur = *p;
        break;
      }
      default:
        return std::nullopt;
    }
    if (!ok) return std::nullopt;
    // An implicit repeat takes the letter it was turned into, so coordinates after M leave prev as
    // 'L'.
    prev = up;
    // Allows a comma between one set of parameters and the next.
    s.skip_separator();
  }
  std::optional<Path> path = out.finish();
  if (!path) return std::nullopt;
  for (Element& e : path->elements)
    for (Point& p : e.pts) p.x -= box.x, p.y -= box.y;
  return path;
}

}  // namespace kivo_ui::icon::path_data
