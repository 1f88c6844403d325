// The workbook theme's colour scheme and the spreadsheet tint (ECMA-376 Part 1,
// 18.8.19: tint in HLS space).
#include <algorithm>
#include <cmath>

#include "kivo_sml/read.h"
#include "kivo_sml/styles.h"
#include "text_util.h"

namespace kivo_sml::styles::theme {

namespace {

constexpr double eps = 2.220446049250313e-16;

struct Hls {
  double h = 0, l = 0, s = 0;
};

Hls rgb_to_hls(Rgb c) {
  const double r = c.r / 255.0, g = c.g / 255.0, b = c.b / 255.0;
  const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
  Hls o;
  o.l = (mx + mn) / 2;
  const double d = mx - mn;
  if (std::fabs(d) < eps) return o;
  o.s = o.l <= 0.5 ? d / (mx + mn) : d / (2 - mx - mn);
  const double rc = (mx - r) / d, gc = (mx - g) / d, bc = (mx - b) / d;
  double h = 0;
  if (r == mx)
    h = bc - gc;
  else if (g == mx)
    h = 2 + rc - bc;
  else
    h = 4 + gc - rc;
  h = std::fmod(h / 6.0, 1.0);
  if (h < 0) h += 1.0;
  o.h = h;
  return o;
}

std::uint8_t to_byte(double v) { return static_cast<std::uint8_t>(std::clamp(std::round(v * 255.0), 0.0, 255.0)); }

Rgb hls_to_rgb(double h, double l, double s) {
  if (std::fabs(s) < eps) return Rgb{to_byte(l), to_byte(l), to_byte(l)};
  const double m2 = l <= 0.5 ? l * (1 + s) : l + s - l * s;
  const double m1 = 2 * l - m2;
  auto channel = [&](double x) {
    x = std::fmod(x, 1.0);
    if (x < 0) x += 1.0;
    if (x < 1.0 / 6) return m1 + (m2 - m1) * x * 6;
    if (x < 0.5) return m2;
    if (x < 2.0 / 3) return m1 + (m2 - m1) * (2.0 / 3 - x) * 6;
    return m1;
  };
  return Rgb{to_byte(channel(h + 1.0 / 3)), to_byte(channel(h)), to_byte(channel(h - 1.0 / 3))};
}

Rgb tint_luminance(Rgb c, double t) {
  if (t == 0 || !std::isfinite(t)) return c;
  t = std::clamp(t, -1.0, 1.0);
  Hls x = rgb_to_hls(c);
  double l = t < 0 ? x.l * (1 + t) : x.l * (1 - t) + t;
  l = std::clamp(l, 0.0, 1.0);
  return hls_to_rgb(x.h, l, x.s);
}

Rgb rgb(std::uint32_t v) {
  return Rgb{static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
}

std::optional<Rgb> parse_hex6(std::string_view v) {
  while (!v.empty() && (v.front() == ' ' || v.front() == '\t' || v.front() == '\n' || v.front() == '\r'))
    v.remove_prefix(1);
  while (!v.empty() && (v.back() == ' ' || v.back() == '\t' || v.back() == '\n' || v.back() == '\r'))
    v.remove_suffix(1);
  if (v.size() != 6) return std::nullopt;
  std::uint32_t out = 0;
  for (char c : v) {
    const int d = text::hex_digit(c);
    if (d < 0) return std::nullopt;
    out = out * 16 + static_cast<std::uint32_t>(d);
  }
  return rgb(out);
}

// The colour of one scheme slot (a:dk1 …): srgbClr val or sysClr lastClr.
std::optional<Rgb> slot_color(const kivo_xmltree::XmlTree& tree, kivo_xmltree::NodeId slot) {
  for (const auto& c : tree.children(slot)) {
    if (!c.is_elem()) continue;
    auto tag = tree.read_tag(c.node());
    if (!tag) continue;
    if (tag->is("srgbClr")) {
      if (auto v = tag->attr("val")) return parse_hex6(*v);
      return std::nullopt;
    }
    if (tag->is("sysClr")) {
      if (auto v = tag->attr("lastClr")) return parse_hex6(*v);
      return std::nullopt;
    }
  }
  return std::nullopt;
}

}  // namespace

WorkbookTheme WorkbookTheme::default_theme() {
  return WorkbookTheme{{rgb(0x000000), rgb(0xFFFFFF), rgb(0x44546A), rgb(0xE7E6E6), rgb(0x5B9BD5), rgb(0xED7D31),
                        rgb(0xA5A5A5), rgb(0xFFC000), rgb(0x4472C4), rgb(0x70AD47), rgb(0x0563C1), rgb(0x954F72)}};
}

WorkbookTheme WorkbookTheme::parse(std::string bytes, std::string_view part) {
  auto tree = read::parse_part(std::move(bytes), part);
  if (!tree || !tree->root()) return default_theme();
  const auto root = *tree->root();
  if (!read::is_named(*tree, root, "theme")) return default_theme();
  auto elements = read::first_child_named(*tree, root, "themeElements");
  if (!elements) return default_theme();
  auto scheme = read::first_child_named(*tree, *elements, "clrScheme");
  if (!scheme) return default_theme();
  static constexpr std::string_view slots[12] = {"dk1",     "lt1",     "dk2",     "lt2",     "accent1", "accent2",
                                                 "accent3", "accent4", "accent5", "accent6", "hlink",   "folHlink"};
  WorkbookTheme out;
  for (std::size_t i = 0; i < 12; ++i) {
    auto slot = read::first_child_named(*tree, *scheme, slots[i]);
    if (!slot) return default_theme();
    auto c = slot_color(*tree, *slot);
    if (!c) return default_theme();
    out.colors[i] = *c;
  }
  return out;
}

std::optional<Rgb> WorkbookTheme::color(std::uint32_t index, double tint) const {
  static constexpr std::size_t slot_of[12] = {1, 0, 3, 2, 4, 5, 6, 7, 8, 9, 10, 11};
  if (index >= 12) return std::nullopt;
  return tint_luminance(colors[slot_of[index]], tint);
}

}  // namespace kivo_sml::styles::theme
