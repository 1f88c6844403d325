// The Preferences page's texts that depend on values: name-value rows, size and
// indent labels, heading colours, the renderer segments and their tooltips, and the
// custom page dialog with its refusals.
#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "viewer_i18n/records.h"
#include "viewer_i18n/strings.h"

namespace viewer::i18n::prefs {

/// prefs.row_value: "{name}: {value}".
std::string row_text(const Prefs& texts, std::string_view name, std::string_view value);

/// The label of a paper preset by its place in the paper list: A4, A5, A3, A2,
/// Letter (0 to 4); none beyond.
const std::string* paper_name(const Prefs& texts, unsigned preset);

/// The label of a margins preset by its place in the margins list: Decree 30,
/// normal, narrow, moderate, wide (0 to 4); none beyond.
const std::string* margins_name(const Prefs& texts, unsigned preset);

/// A text of the heading rows filled with a level: heading_size,
/// heading_font_level, heading_color_level, heading_level_label or
/// heading_level_short with {n} = `level` in plain digits.
std::string with_level(std::string_view tmpl, std::uint8_t level);

/// A font size in half points: whole points by format::num, and for an odd count
/// the decimal separator and "5" ("10,5" in Vietnamese, "10.5" in English).
std::string size_label(std::uint32_t half_points, Lang lang);

/// prefs.first_line_on with {cm} = 1.27 by format::decimal2.
std::string first_line_on(const Prefs& texts, Lang lang);

/// prefs.page_custom_dims with the size in centimetres by format::decimal2.
std::string custom_dims(const Prefs& texts, std::uint32_t width_twips, std::uint32_t height_twips, Lang lang);

/// The name of a heading colour: the colour text of the ten list colours when the
/// six hex digits (either case, "#" allowed) are one of them, else "#" and the digits.
std::string color_label(const Color& names, std::string_view hex);

/// The two renderer segments.
enum class Renderer : std::uint8_t { Cpu, Gpu };

/// The short form of the running presenter's description shown on the chosen
/// segment: on the GPU segment the word after "backend=" lower-cased, else the text
/// up to the first space or "("; at most 12 characters.
std::string renderer_info(Renderer segment, std::string_view description);

/// A segment's label: renderer_selected_with_info on the chosen segment while the
/// description is not empty, else the plain label.
std::string segment_label(const Prefs& texts, Renderer segment, Renderer chosen, std::string_view description);

/// A segment's tooltip: "label: description", the running line on the chosen
/// segment while the description is not empty, and the apply note, joined by " · ".
std::string segment_tooltip(const Prefs& texts, Renderer segment, Renderer chosen, std::string_view description);

/// The custom page dialog's six fields, in centimetres, in dialog order; absent
/// when the field holds no number.
struct PageFields {
  std::optional<double> top, bottom, left, right, width, height;
};

/// A page size and margins in twips.
struct CustomPage {
  std::uint32_t width = 0, height = 0;
  std::uint32_t top = 0, right = 0, bottom = 0, left = 0;
  friend bool operator==(const CustomPage&, const CustomPage&) = default;
};

/// Why OK of the dialog was refused.
enum class PageRefused : std::uint8_t {
  Invalid,        // a field holds no finite number
  MarginsExceed,  // less than 0.4233 cm (240 twips) remains between the margins
};

/// The page of the dialog's fields: each value clamped to 0 to 55.88 cm first, the
/// margins then checked on the clamped values, then converted to twips (rounded).
std::expected<CustomPage, PageRefused> custom_page(const PageFields& fields);

/// The window message of a refusal.
const std::string& page_refusal(const Prefs& texts, PageRefused refused);

}  // namespace viewer::i18n::prefs
