/*
 * Builds the preference panel's texts and checks a custom page typed in centimetres before turning
 * it into twips. Most helpers read one language's Prefs or Color texts and either return a new
 * string or return a reference into that record. A returned reference lives only as long as the
 * record does. Renderer labels and tooltips change only for the segment that is the chosen one.
 */
#include "viewer_i18n/prefs.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "kivo_base/ascii.h"
#include "kivo_base/panic.h"
#include "kivo_base/utf8.h"
#include "viewer_i18n/format.h"

namespace viewer::i18n::prefs {

namespace {

constexpr double kTwipsPerCm = 566.9291338582677;
constexpr double kMaxCm = 55.88;
constexpr double kMinBetweenCm = 0.42333333333333334;  // 240 twips

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// The first `n` Unicode scalar values of `s`.
std::string first_chars(std::string_view s, std::size_t n) {
  std::size_t at = 0;
  // Moves forward by each decoded length, so the cut falls where decode says a character ends. A
  // string with fewer than n characters comes back whole.
  for (std::size_t k = 0; k < n && at < s.size(); ++k) at += kivo::utf8::decode(s, at).length;
  return std::string(s.substr(0, at));
}

}  // namespace

std::string row_text(const Prefs& texts, std::string_view name, std::string_view value) {
  return format::fill(texts.row_value, {{"name", name}, {"value", value}});
}

// Preset numbers 0 to 4 index this list in order. Any other number gives null.
const std::string* paper_name(const Prefs& t, unsigned preset) {
  const std::string* const kNames[] = {&t.paper_a4, &t.paper_a5, &t.paper_a3, &t.paper_a2, &t.paper_letter};
  return preset < 5 ? kNames[preset] : nullptr;
}

const std::string* margins_name(const Prefs& t, unsigned preset) {
  const std::string* const kNames[] = {&t.margin_nd30, &t.margin_normal, &t.margin_narrow, &t.margin_moderate,
                                       &t.margin_wide};
  return preset < 5 ? kNames[preset] : nullptr;
}

std::string with_level(std::string_view tmpl, std::uint8_t level) {
  return format::fill(tmpl, {{"n", fmt::format("{}", level)}});
}

// Sizes come in half points, so 23 gives "11" followed by ".5" in English and ",5" in any other
// language.
std::string size_label(std::uint32_t half_points, Lang lang) {
  std::string out = format::num(half_points / 2, lang);
  if (half_points % 2 != 0) {
    out += lang == Lang::En ? '.' : ',';
    out += '5';
  }
  return out;
}

std::string first_line_on(const Prefs& texts, Lang lang) {
  return format::fill(texts.first_line_on, {{"cm", format::decimal2(1.27f, lang)}});
}

std::string custom_dims(const Prefs& texts, std::uint32_t width_twips, std::uint32_t height_twips, Lang lang) {
  const std::string w = format::decimal2(static_cast<float>(width_twips / kTwipsPerCm), lang);
  const std::string h = format::decimal2(static_cast<float>(height_twips / kTwipsPerCm), lang);
  return format::fill(texts.page_custom_dims, {{"w", w}, {"h", h}});
}

std::string color_label(const Color& names, std::string_view hex) {
  // Any one leading '#' is dropped, then the code is compared without regard to case, so "#d93025"
  // names red. An unknown value comes back as '#' plus the given digits.
  if (!hex.empty() && hex.front() == '#') hex.remove_prefix(1);
  const struct {
    std::string_view hex;
    const std::string* name;
  } kList[] = {{"1F2328", &names.black}, {"D93025", &names.red},  {"E8710A", &names.orange}, {"F9AB00", &names.yellow},
               {"188038", &names.green}, {"12A4AF", &names.teal}, {"1A56C4", &names.blue},   {"8430CE", &names.purple},
               {"D01884", &names.pink},  {"FFFFFF", &names.white}};
  for (const auto& c : kList)
    if (kivo::ascii_iequals(c.hex, hex)) return *c.name;
  return "#" + std::string(hex);
}

// For the GPU, the word after "backend=" is taken up to the next whitespace and lower-cased, so "x
// backend=Vulkan y" gives "vulkan". Otherwise the text before the first space or '(' is used, or
// all of it when neither occurs. Either way only the first 12 characters are kept.
std::string renderer_info(Renderer segment, std::string_view description) {
  std::string out;
  const std::size_t backend = description.find("backend=");
  if (segment == Renderer::Gpu && backend != std::string_view::npos) {
    std::string_view rest = description.substr(backend + 8);
    const auto end = std::find_if(rest.begin(), rest.end(), is_space);
    rest = rest.substr(0, static_cast<std::size_t>(end - rest.begin()));
    for (char c : rest) out += kivo::ascii_lower(c);
  } else {
    out = std::string(description.substr(0, std::min(description.find_first_of(" ("), description.size())));
  }
  return first_chars(out, 12);
}

std::string segment_label(const Prefs& texts, Renderer segment, Renderer chosen, std::string_view description) {
  const std::string& label = segment == Renderer::Gpu ? texts.renderer_gpu : texts.renderer_cpu;
  // Only the chosen segment with a non-empty description gets its info added.
  if (segment != chosen || description.empty()) return label;
  return format::fill(texts.renderer_selected_with_info,
                      {{"label", label}, {"info", renderer_info(segment, description)}});
}

std::string segment_tooltip(const Prefs& texts, Renderer segment, Renderer chosen, std::string_view description) {
  const bool gpu = segment == Renderer::Gpu;
  std::string out = fmt::format("{}: {}", gpu ? texts.renderer_gpu : texts.renderer_cpu,
                                gpu ? texts.renderer_gpu_desc : texts.renderer_cpu_desc);
  if (segment == chosen && !description.empty()) {
    out += " · ";
    out += format::fill(texts.renderer_tooltip_running, {{"info", description}});
  }
  out += " · ";
  out += texts.renderer_apply_note;
  return out;
}

// Refuses the page as Invalid unless all six fields are present and finite. Width 21 with left 10
// and right 10.7 leaves 0.3 cm, under the 240-twip minimum, so it is refused as MarginsExceed.
std::expected<CustomPage, PageRefused> custom_page(const PageFields& fields) {
  const std::optional<double> all[] = {fields.top,   fields.bottom, fields.left,
                                       fields.right, fields.width,  fields.height};
  double cm[6];
  for (std::size_t i = 0; i < 6; ++i) {
    if (!all[i] || !std::isfinite(*all[i])) return std::unexpected(PageRefused::Invalid);
    // Clamped before the margins are checked, so the check sees the page that would
    // be stored: a width typed as 60 is 55.88 and margins of 28 cm each do not fit.
    cm[i] = std::clamp(*all[i], 0.0, kMaxCm);
  }
  const double top = cm[0], bottom = cm[1], left = cm[2], right = cm[3], width = cm[4], height = cm[5];
  if (width - left - right < kMinBetweenCm || height - top - bottom < kMinBetweenCm)
    return std::unexpected(PageRefused::MarginsExceed);
  const auto twips = [](double v) { return static_cast<std::uint32_t>(std::lround(v * kTwipsPerCm)); };
  // CustomPage takes width and height, then margins in the order top, right, bottom, left, which
  // differs from the order of PageFields.
  return CustomPage{twips(width), twips(height), twips(top), twips(right), twips(bottom), twips(left)};
}

const std::string& page_refusal(const Prefs& texts, PageRefused refused) {
  switch (refused) {
    case PageRefused::Invalid: return texts.page_custom_invalid;
    case PageRefused::MarginsExceed: return texts.page_custom_margin_exceeds;
  }
  // Reached only for a value outside the two named reasons.
  kivo::panicf("prefs::page_refusal: lý do từ chối {} không có", static_cast<int>(refused));
}

}  // namespace viewer::i18n::prefs
