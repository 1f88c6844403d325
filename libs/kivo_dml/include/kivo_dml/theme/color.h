// DrawingML colours (ECMA-376 Part 1): reading a colour element with its
// modifiers, resolving theme slots through a colour scheme and a colour map, and
// the HLS arithmetic of the modifiers and of the spreadsheet tint.
//
// Colour words: an RGB value holds red in bits 0-7, green in 8-15, blue in 16-23
// (24-31 zero); an ARGB value adds alpha in bits 24-31 (255 opaque).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "kivo_xmltree/tree.h"

namespace kivo_dml::theme::color {

/// Three bytes, red first.
struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;

  /// The RGB word of this colour.
  constexpr std::uint32_t word() const {
    return std::uint32_t{r} | (std::uint32_t{g} << 8) | (std::uint32_t{b} << 16);
  }
  static constexpr Rgb from_word(std::uint32_t w) {
    return {static_cast<std::uint8_t>(w & 0xFF), static_cast<std::uint8_t>((w >> 8) & 0xFF),
            static_cast<std::uint8_t>((w >> 16) & 0xFF)};
  }
  friend constexpr bool operator==(Rgb, Rgb) = default;
};

/// A colour modifier; the value that goes with it is in thousandths of a percent.
enum class ColorMod : std::uint8_t { LumMod, LumOff, Tint, Shade, Alpha, SatMod };

/// Theme colour slots, in schema order; bg1..tx2 go through the colour map.
enum class SchemeSlot : std::uint8_t {
  Dk1, Lt1, Dk2, Lt2, Accent1, Accent2, Accent3, Accent4, Accent5, Accent6, Hlink, FolHlink,
  Bg1, Tx1, Bg2, Tx2, PhClr,
};

/// The colour map: which slot bg1, tx1, bg2 and tx2 stand for, in that order.
using ColorMap = std::array<SchemeSlot, 4>;
/// The map every caller uses: bg1 = lt1, tx1 = dk1, bg2 = lt2, tx2 = dk2.
inline constexpr ColorMap kStandardColorMap = {SchemeSlot::Lt1, SchemeSlot::Dk1, SchemeSlot::Lt2, SchemeSlot::Dk2};

enum class ColorBaseKind : std::uint8_t {
  Rgb,     // srgbClr val
  Scheme,  // schemeClr val
  Sys,     // sysClr lastClr
  Preset,  // prstClr val
};

struct ColorBase {
  ColorBaseKind kind = ColorBaseKind::Rgb;
  Rgb rgb;                              // all kinds but Scheme
  SchemeSlot slot = SchemeSlot::Dk1;    // Scheme only
  friend bool operator==(const ColorBase&, const ColorBase&) = default;
};

using ColorModValue = std::pair<ColorMod, std::int32_t>;

/// An unresolved colour: its base and its modifiers in document order.
struct ColorSpec {
  std::vector<ColorModValue> mods;
  ColorBase base;
  friend bool operator==(const ColorSpec&, const ColorSpec&) = default;
};

/// The twelve colours of a theme's colour scheme.
struct ClrScheme {
  /// Slots dk1, lt1, dk2, lt2, accent1..accent6, hlink, folHlink.
  std::array<Rgb, 12> colors{};

  /// The RGB word of a slot: a direct slot's colour; bg1, tx1, bg2, tx2 through the
  /// map (a map entry naming bg1..tx2 is followed at most four times, so a map that
  /// refers to itself ends, in black); phClr is black (no placeholder colour).
  std::uint32_t get(SchemeSlot slot, const ColorMap& map) const;

  friend bool operator==(const ClrScheme&, const ClrScheme&) = default;
};

/// Reads the colour at `id`: the node itself when it is a colour element, else its
/// first element child that is one. None when there is none, or when its base
/// attribute is missing or does not convert. Unknown or out-of-range modifiers are skipped.
std::optional<ColorSpec> parse_color_spec(const kivo_xmltree::XmlTree& tree, kivo_xmltree::NodeId id);

/// True for srgbClr, schemeClr, sysClr and prstClr (scrgbClr and hslClr are not read).
bool is_color_elem(std::string_view local);

/// Six hexadecimal digits (either case) after trimming white space.
std::optional<Rgb> parse_hex(std::string_view text);

/// The colour of one of the 20 preset names read (case-sensitive).
std::optional<Rgb> preset_rgb(std::string_view name);

/// One of the 17 slot names, case-sensitive.
std::optional<SchemeSlot> parse_scheme_slot(std::string_view text);

/// Applies the modifiers in order in HLS space; ARGB result. No modifiers: the
/// colour, opaque. Alpha-only lists keep the colour bits exactly.
std::uint32_t apply_mods(std::uint32_t rgb, std::span<const ColorModValue> mods);

/// HLS (each 0..1, hue a fraction of a turn) to an RGB word.
std::uint32_t hls_to_rgb(double h, double l, double s);

/// The spreadsheet tint: t < 0 darkens (L·(1+t)), t > 0 lightens (L·(1−t)+t);
/// 0 or non-finite leaves the colour unchanged. RGB result.
std::uint32_t tint_luminance(std::uint32_t rgb, double tint);

/// The colour of a ColorSpec: the slot's colour for a scheme base, else its own, with its modifiers. ARGB.
std::uint32_t resolve(const ColorSpec& color_spec, const ClrScheme& scheme, const ColorMap& map);

}  // namespace kivo_dml::theme::color
