/*
 * Parses DrawingML colour elements into a base colour and an ordered list of modifiers, and
 * resolves them to a 32-bit word with alpha in the top byte. parse_color_spec accepts either a
 * colour element or an element holding one. resolve takes the base either as a direct RGB value or
 * from the scheme, following the bg and tx slots through the colour map. It then applies the
 * modifiers in order: luminance, tint, shade and saturation changes are made in HLS space, and
 * alpha is held apart.
 */
#include "kivo_dml/theme/color.h"

#include <algorithm>
#include <cmath>

#include "kivo_base/ascii.h"
#include "kivo_base/utf8.h"
#include "kivo_dml/theme.h"

namespace kivo_dml::theme::color {

namespace {

using kivo_xmltree::NodeId;

// The double machine epsilon: a narrower channel spread counts as grey.
constexpr double kEpsilon = 2.220446049250313e-16;

struct Hls {
  double h = 0, l = 0, s = 0;
};

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

std::uint8_t to_byte(double unit) {
  // Rounds to nearest and then clamps: 0.5 becomes 127.5 and rounds to 128.
  return static_cast<std::uint8_t>(std::clamp(std::round(unit * 255.0), 0.0, 255.0));
}

Hls rgb_to_hls(std::uint32_t rgb) {
  const Rgb c = Rgb::from_word(rgb);
  const double r = c.r / 255.0, g = c.g / 255.0, b = c.b / 255.0;
  const double max = std::max({r, g, b});
  const double min = std::min({r, g, b});
  Hls out;
  out.l = (max + min) / 2.0;
  const double d = max - min;
  // A grey colour, where max equals min, keeps hue and saturation at 0.
  if (std::fabs(d) < kEpsilon) return out;
  out.s = out.l <= 0.5 ? d / (max + min) : d / (2.0 - max - min);
  const double rc = (max - r) / d, gc = (max - g) / d, bc = (max - b) / d;
  double h = 0;
  // For pure red, l is 0.5, s is 1, and h is bc - gc = 1 - 1 = 0.
  if (r == max) h = bc - gc;
  else if (g == max) h = 2.0 + rc - bc;
  else h = 4.0 + gc - rc;
  // Hue is in turns, 0 <= h < 1: magenta gives -1, then -1/6, and the wrap turns that into 5/6.
  out.h = std::fmod(h / 6.0, 1.0);
  if (out.h < 0) out.h += 1.0;
  return out;
}

double hue_channel(double m1, double m2, double x) {
  x = std::fmod(x, 1.0);
  if (x < 0) x += 1.0;
  if (x < 1.0 / 6.0) return m1 + (m2 - m1) * x * 6.0;
  if (x < 0.5) return m2;
  if (x < 2.0 / 3.0) return m1 + (m2 - m1) * (2.0 / 3.0 - x) * 6.0;
  return m1;
}

struct ModRange {
  std::string_view name;
  ColorMod mod;
  std::int64_t lo, hi;
};

// Values are in thousandths of a percent; a modifier whose val is absent or outside its range is
// dropped, so tint 150000 is ignored.
constexpr ModRange kMods[] = {
    {"lumMod", ColorMod::LumMod, 0, 100000000}, {"lumOff", ColorMod::LumOff, -100000, 100000},
    {"tint", ColorMod::Tint, 0, 100000},        {"shade", ColorMod::Shade, 0, 100000},
    {"alpha", ColorMod::Alpha, 0, 100000},      {"satMod", ColorMod::SatMod, 0, 100000000},
};

struct NamedRgb {
  std::string_view name;
  std::uint32_t hex;  // 0xRRGGBB
};

constexpr NamedRgb kPresets[] = {
    {"black", 0x000000},  {"white", 0xFFFFFF}, {"red", 0xFF0000},     {"green", 0x008000},   {"lime", 0x00FF00},
    {"blue", 0x0000FF},   {"yellow", 0xFFFF00}, {"maroon", 0x800000}, {"olive", 0x808000},   {"purple", 0x800080},
    {"aqua", 0x00FFFF},   {"cyan", 0x00FFFF},  {"fuchsia", 0xFF00FF}, {"magenta", 0xFF00FF}, {"silver", 0xC0C0C0},
    {"gray", 0x808080},   {"grey", 0x808080},  {"teal", 0x008080},    {"navy", 0x000080},    {"orange", 0xFFA500},
};

// parse_scheme_slot casts the index to SchemeSlot, so the position of a name here is its slot
// value.
constexpr std::string_view kSlotNames[] = {
    "dk1",     "lt1",     "dk2",     "lt2",   "accent1",  "accent2", "accent3", "accent4", "accent5",
    "accent6", "hlink",   "folHlink", "bg1",  "tx1",      "bg2",     "tx2",     "phClr",
};

}  // namespace

bool is_color_elem(std::string_view local) {
  return local == "srgbClr" || local == "schemeClr" || local == "sysClr" || local == "prstClr";
}

std::optional<Rgb> parse_hex(std::string_view text) {
  const std::string_view s = kivo::utf8::trim_white_space(text);
  // After trimming, exactly six hex digits are required: "FF8000" gives 255, 128, 0.
  if (s.size() != 6) return std::nullopt;
  std::uint8_t bytes[3];
  for (int i = 0; i < 3; ++i) {
    const int hi = kivo::hex_digit_value(s[2 * i]);
    const int lo = kivo::hex_digit_value(s[2 * i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    bytes[i] = static_cast<std::uint8_t>(hi * 16 + lo);
  }
  return Rgb{bytes[0], bytes[1], bytes[2]};
}

std::optional<Rgb> preset_rgb(std::string_view name) {
  for (const auto& p : kPresets) {
    // Names match exactly, case included, so "Red" finds nothing.
    if (p.name == name) {
      return Rgb{static_cast<std::uint8_t>(p.hex >> 16), static_cast<std::uint8_t>((p.hex >> 8) & 0xFF),
                 static_cast<std::uint8_t>(p.hex & 0xFF)};
    }
  }
  return std::nullopt;
}

std::optional<SchemeSlot> parse_scheme_slot(std::string_view text) {
  for (std::size_t i = 0; i < std::size(kSlotNames); ++i)
    if (kSlotNames[i] == text) return static_cast<SchemeSlot>(i);
  return std::nullopt;
}

std::optional<ColorSpec> parse_color_spec(const kivo_xmltree::XmlTree& tree, NodeId id) {
  auto tag = tree.read_tag(id);
  if (!tag) return std::nullopt;
  NodeId elem = id;
  // A non-colour element, such as a style reference or fill, is searched for its first colour
  // child, and only that child is used.
  if (!is_color_elem(tag->local_name())) {
    std::optional<NodeId> found;
    for (NodeId child : elem_children(tree, id)) {
      auto child_tag = tree.read_tag(child);
      if (child_tag && is_color_elem(child_tag->local_name())) {
        found = child;
        tag = std::move(child_tag);
        break;
      }
    }
    if (!found) return std::nullopt;
    elem = *found;
  }

  ColorSpec color_spec;
  const std::string_view local = tag->local_name();
  std::optional<Rgb> rgb;
  if (local == "srgbClr" || local == "sysClr") {
    // sysClr takes its RGB from lastClr; without a valid lastClr the whole spec fails below.
    auto v = tag->attr(local == "srgbClr" ? "val" : "lastClr");
    if (v) rgb = parse_hex(*v);
    color_spec.base.kind = local == "srgbClr" ? ColorBaseKind::Rgb : ColorBaseKind::Sys;
  } else if (local == "prstClr") {
    auto v = tag->attr("val");
    if (v) rgb = preset_rgb(*v);
    color_spec.base.kind = ColorBaseKind::Preset;
  } else {
    auto v = tag->attr("val");
    auto slot = v ? parse_scheme_slot(*v) : std::nullopt;
    // An unknown scheme name gives no colour at all.
    if (!slot) return std::nullopt;
    color_spec.base.kind = ColorBaseKind::Scheme;
    color_spec.base.slot = *slot;
  }
  if (color_spec.base.kind != ColorBaseKind::Scheme) {
    // A non-scheme base without a parsed RGB gives no colour, and its modifiers are ignored too.
    if (!rgb) return std::nullopt;
    color_spec.base.rgb = *rgb;
  }

  for (NodeId child : elem_children(tree, elem)) {
    auto mod_tag = tree.read_tag(child);
    if (!mod_tag) continue;
    for (const auto& m : kMods) {
      if (mod_tag->local_name() != m.name) continue;
      // Modifiers are children of the colour element, kept in document order; unknown children are
      // ignored.
      if (auto v = mod_tag->attr_i64_in("val", m.lo, m.hi)) color_spec.mods.emplace_back(m.mod, static_cast<std::int32_t>(*v));
      break;
    }
  }
  return color_spec;
}

std::uint32_t ClrScheme::get(SchemeSlot slot, const ColorMap& map) const {
  // Four hops follow any chain through the map's four entries; a fifth means the
  // map refers to itself, which would never end.
  for (int hop = 0; hop <= 4; ++hop) {
    const auto i = static_cast<std::size_t>(slot);
    // A slot whose index lies within colors is returned directly; the map is used only for slots
    // past its end.
    if (i < colors.size()) return colors[i].word();
    switch (slot) {
      case SchemeSlot::Bg1: slot = map[0]; break;
      case SchemeSlot::Tx1: slot = map[1]; break;
      case SchemeSlot::Bg2: slot = map[2]; break;
      case SchemeSlot::Tx2: slot = map[3]; break;
      default: return 0;  // phClr: no placeholder colour is supplied
    }
  }
  return 0;
}

std::uint32_t hls_to_rgb(double h, double l, double s) {
  if (std::fabs(s) < kEpsilon) {
    // With zero saturation the colour is grey: l 0.5 gives 128 in every channel.
    const std::uint8_t v = to_byte(l);
    return Rgb{v, v, v}.word();
  }
  const double m2 = l <= 0.5 ? l * (1.0 + s) : l + s - l * s;
  const double m1 = 2.0 * l - m2;
  // For red, with h 0, l 0.5 and s 1: m2 is 1 and m1 is 0, so R uses x = 1/3, giving m2 = 1; G
  // uses x = 0, giving 0; B uses x = 2/3, giving m1 = 0.
  return Rgb{to_byte(hue_channel(m1, m2, h + 1.0 / 3.0)), to_byte(hue_channel(m1, m2, h)),
             to_byte(hue_channel(m1, m2, h - 1.0 / 3.0))}
      .word();
}

std::uint32_t apply_mods(std::uint32_t rgb, std::span<const ColorModValue> mods) {
  // Input alpha bits are discarded; the result's alpha is 255 unless an alpha modifier sets it.
  rgb &= 0xFFFFFF;
  std::uint32_t alpha = 255;
  bool changed = false;
  Hls hls;
  for (const auto& [mod, value] : mods) {
    const double v = value / 100000.0;
    if (mod == ColorMod::Alpha) {
      // A later alpha modifier replaces an earlier one.
      alpha = to_byte(v);
      continue;
    }
    // HLS is computed once, at the first non-alpha modifier, and later ones chain on it: with l
    // 0.4, lumMod 75000 gives 0.3 and then lumOff 25000 gives 0.55.
    if (!changed) hls = rgb_to_hls(rgb);
    changed = true;
    switch (mod) {
      case ColorMod::LumMod:
      // Shade scales luminance the same way lumMod does.
      case ColorMod::Shade: hls.l = clamp01(hls.l * v); break;
      case ColorMod::LumOff: hls.l = clamp01(hls.l + v); break;
      // A tint of 0.4 on l 0.5 gives 0.2 + 0.6 = 0.8.
      case ColorMod::Tint: hls.l = clamp01(hls.l * v + (1.0 - v)); break;
      case ColorMod::SatMod: hls.s = clamp01(hls.s * v); break;
      case ColorMod::Alpha: break;
    }
  }
  // With only alpha modifiers, the RGB passes through unchanged rather than through HLS.
  const std::uint32_t color = changed ? hls_to_rgb(hls.h, hls.l, hls.s) : rgb;
  return (alpha << 24) | color;
}

std::uint32_t tint_luminance(std::uint32_t rgb, double tint) {
  rgb &= 0xFFFFFF;
  // A zero or non-finite tint returns the colour as it is, with its alpha bits cleared.
  if (tint == 0.0 || !std::isfinite(tint)) return rgb;
  const double t = std::clamp(tint, -1.0, 1.0);
  const Hls hls = rgb_to_hls(rgb);
  // Negative tints darken and positive ones lighten: t -0.25 on l 0.8 gives 0.6, and t 0.5 on l
  // 0.4 gives 0.7.
  const double l = clamp01(t < 0 ? hls.l * (1.0 + t) : hls.l * (1.0 - t) + t);
  return hls_to_rgb(hls.h, l, hls.s);
}

std::uint32_t resolve(const ColorSpec& color_spec, const ClrScheme& scheme, const ColorMap& map) {
  const std::uint32_t base =
      color_spec.base.kind == ColorBaseKind::Scheme ? scheme.get(color_spec.base.slot, map) : color_spec.base.rgb.word();
  return apply_mods(base, color_spec.mods);
}

}  // namespace kivo_dml::theme::color
