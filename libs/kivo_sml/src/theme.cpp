// The workbook theme's colour scheme and the spreadsheet tint (ECMA-376 Part 1,
// 18.8.19: tint in HLS space), both from the DrawingML theme library.
#include "kivo_dml/theme.h"
#include "kivo_sml/read.h"
#include "kivo_sml/styles.h"

namespace kivo_sml::styles::theme {

namespace {

using kivo_dml::theme::SchemeSlot;

constexpr Rgb rgb(std::uint32_t hex) {
  return Rgb{static_cast<std::uint8_t>(hex >> 16), static_cast<std::uint8_t>(hex >> 8), static_cast<std::uint8_t>(hex)};
}

}  // namespace

WorkbookTheme WorkbookTheme::default_theme() {
  WorkbookTheme out;
  out.scheme.colors = {rgb(0x000000), rgb(0xFFFFFF), rgb(0x44546A), rgb(0xE7E6E6), rgb(0x5B9BD5), rgb(0xED7D31),
                       rgb(0xA5A5A5), rgb(0xFFC000), rgb(0x4472C4), rgb(0x70AD47), rgb(0x0563C1), rgb(0x954F72)};
  return out;
}

WorkbookTheme WorkbookTheme::parse(std::string bytes, std::string_view part) {
  auto tree = read::parse_part(std::move(bytes), part);
  if (!tree) return default_theme();
  auto data = kivo_dml::theme::parse_theme(*tree);
  if (!data) return default_theme();
  return WorkbookTheme{data->colors};
}

std::optional<Rgb> WorkbookTheme::color(std::uint32_t index, double tint) const {
  // The colour-scheme slots themselves; a workbook has no colour map.
  static constexpr SchemeSlot slot_of[12] = {
      SchemeSlot::Lt1,     SchemeSlot::Dk1,     SchemeSlot::Lt2,     SchemeSlot::Dk2,
      SchemeSlot::Accent1, SchemeSlot::Accent2, SchemeSlot::Accent3, SchemeSlot::Accent4,
      SchemeSlot::Accent5, SchemeSlot::Accent6, SchemeSlot::Hlink,   SchemeSlot::FolHlink};
  if (index >= std::size(slot_of)) return std::nullopt;
  const std::uint32_t base = scheme.get(slot_of[index], kivo_dml::theme::kStandardColorMap);
  return Rgb::from_word(kivo_dml::theme::color::tint_luminance(base, tint));
}

}  // namespace kivo_sml::styles::theme
