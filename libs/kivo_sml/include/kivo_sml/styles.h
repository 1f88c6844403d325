// What the model keeps of the styles part: cell formats, fonts, borders and custom
// number formats, with every colour already resolved to RGB against the theme.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "kivo_dml/theme/color.h"
#include "kivo_sml/error.h"
#include "kivo_xmltree/tree.h"

namespace kivo_sml::styles {

/// Red, green, blue: the DrawingML colour type, so theme colours pass without conversion.
using Rgb = kivo_dml::theme::color::Rgb;

namespace theme {

/// The twelve colours of the workbook theme's colour scheme.
struct WorkbookTheme {
  /// dk1, lt1, dk2, lt2, accent1..accent6, hlink, folHlink.
  kivo_dml::theme::color::ClrScheme scheme;

  /// The colours used when the package has no readable theme.
  static WorkbookTheme default_theme();
  /// The theme part's colour scheme as the DrawingML theme reader finds it; the default
  /// theme when the part does not parse or holds no complete scheme (never fails).
  static WorkbookTheme parse(std::string bytes, std::string_view part);

  /// Index 0 lt1, 1 dk1, 2 lt2, 3 dk2, 4..9 accents, 10 hlink, 11 folHlink, then the
  /// tint or shade applied; nothing for any other index.
  std::optional<Rgb> color(std::uint32_t index, double tint) const;
};

}  // namespace theme

namespace font {

struct FontInfo {
  std::string name = "Calibri";
  double size = 11.0;  // points
  std::optional<Rgb> color;
  bool bold = false;
  bool italic = false;
  bool underline = false;

  friend bool operator==(const FontInfo&, const FontInfo&) = default;
};

/// The colour of a colour element (`color`, `fgColor` …): rgb, else theme with tint,
/// else indexed palette entry; nothing otherwise.
std::optional<Rgb> read_color(const kivo_xmltree::XmlTree& tree, kivo_xmltree::NodeId elem,
                              const theme::WorkbookTheme& theme);

/// Entry `index` of the legacy indexed palette; nothing from 64 on.
std::optional<Rgb> indexed_color(std::uint32_t index);

}  // namespace font

namespace border {

enum class BorderStyle : std::uint8_t {
  Hair,
  Thin,
  Medium,
  Thick,
  Double,
  Dotted,
  Dashed,
  DashDot,
  DashDotDot,
  MediumDashed,
  MediumDashDot,
  MediumDashDotDot,
  SlantDashDot,
};

/// The exact attribute text ("thin", "dashDot" …); nothing for "none" and anything else.
std::optional<BorderStyle> parse_border_style(std::string_view text);

struct BorderEdge {
  std::optional<Rgb> color;
  BorderStyle style = BorderStyle::Thin;
  friend bool operator==(const BorderEdge&, const BorderEdge&) = default;
};

struct Border {
  std::optional<BorderEdge> left;
  std::optional<BorderEdge> right;
  std::optional<BorderEdge> top;
  std::optional<BorderEdge> bottom;
  friend bool operator==(const Border&, const Border&) = default;
};

/// The edge `name` ("left" …) of a `border` element; nothing when it is not drawn.
std::optional<BorderEdge> edge(const kivo_xmltree::XmlTree& tree, kivo_xmltree::NodeId border, std::string_view name,
                               const theme::WorkbookTheme& theme);

}  // namespace border

enum class HAlign : std::uint8_t { General, Left, Center, Right };
enum class VAlign : std::uint8_t { Top, Center, Bottom };

/// One `xf` record of `cellXfs`.
struct CellXf {
  std::uint32_t num_fmt_id = 0;  // at most 65,535
  std::uint32_t font_id = 0;     // at most 200,000
  std::uint32_t border_id = 0;   // at most 200,000
  std::uint32_t indent = 0;      // at most 250
  HAlign horizontal = HAlign::General;
  VAlign vertical = VAlign::Bottom;
  bool apply_number_format = false;
  bool wrap = false;

  friend bool operator==(const CellXf&, const CellXf&) = default;
};

inline constexpr std::size_t max_style_records = 200'000;

/// The built-in code of a number-format id (ECMA-376 Part 1, 18.8.30); nothing for
/// ids without one.
std::optional<std::string_view> builtin_num_fmt(std::uint32_t id);

struct StyleTable {
  std::vector<CellXf> cell_xfs;
  std::vector<font::FontInfo> fonts;
  std::vector<border::Border> borders;
  std::unordered_map<std::uint32_t, std::string> num_fmts;  // custom codes by id

  /// Reads the root of a styles part. Fails only with TooLarge (200,000 records of
  /// numFmt, font, border or cellXfs).
  [[nodiscard]] static std::expected<StyleTable, SmlError> read(const kivo_xmltree::XmlTree& tree,
                                                                const theme::WorkbookTheme& theme);

  /// The first font, or the default FontInfo.
  const font::FontInfo& normal_font() const;
  const font::FontInfo& font_for_cell(std::uint32_t style) const;
  std::optional<border::Border> border_for_cell(std::uint32_t style) const;
  VAlign vertical_for_cell(std::uint32_t style) const;
  /// Horizontal alignment of the cell format; General when out of range.
  HAlign horizontal_for_cell(std::uint32_t style) const;
  /// Custom code, else built-in code, else nothing.
  std::optional<std::string> num_fmt_code(std::uint32_t id) const;
  /// The code the grid formats a cell with; id 14 shows as "d/m/yy" unless the
  /// workbook defines 14 itself. Nothing for an out-of-range style.
  std::optional<std::string> display_fmt_for_cell(std::uint32_t style) const;
};

}  // namespace kivo_sml::styles

namespace kivo_sml {
using styles::StyleTable;
using styles::font::FontInfo;
}
