/*
 * Builds the choice lists and row texts for the document-defaults preference combos, draws their
 * rows, and draws the renderer picker segments. items reads the language strings and the UiState's
 * DocDefaultsPrefs, falling back to the shared defaults, and marks which choice is selected.
 * row_text shows the current value, reusing items to find preset paper and margin labels. The
 * prefs namespace turns those texts into drawn rows with a widget id derived from the combo kind.
 * No function here writes to UiState.
 */
#include "viewer_chrome_model/pref_choices.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "kivo_base/utf8.h"
#include "kivo_ui/widget.h"
#include "viewer_i18n/format.h"
#include "viewer_i18n/prefs.h"
#include "viewer_i18n/strings.h"

namespace viewer::ui::pref_choices {

namespace {

using i18n::Strings;
using doc_defaults::DocDefaultsPrefs;
using doc_defaults::LevelOverride;
namespace fmt_text = i18n::format;

// Pairs a palette hex string with a member pointer into i18n::Color, so the localized name is read
// as strings.color.*name.
struct PaletteColor {
  std::string_view hex;
  std::string i18n::Color::*name;
};
// This order is the order of colour choices in every colour combo; stored colours are matched
// against these strings exactly.
constexpr std::array<PaletteColor, 10> kPalette = {{
    {"1F2328", &i18n::Color::black},
    {"D93025", &i18n::Color::red},
    {"E8710A", &i18n::Color::orange},
    {"F9AB00", &i18n::Color::yellow},
    {"188038", &i18n::Color::green},
    {"12A4AF", &i18n::Color::teal},
    {"1A56C4", &i18n::Color::blue},
    {"8430CE", &i18n::Color::purple},
    {"D01884", &i18n::Color::pink},
    {"FFFFFF", &i18n::Color::white},
}};

// Point sizes offered by the size combos. Selection compares stored half points with twice each
// entry, so a stored 25 (12.5 pt) selects nothing.
constexpr std::array<std::uint32_t, 18> kSizesPt = {8, 9, 10, 11, 12, 13, 14, 15, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
// Indexed by DocDefaultsPrefs::line_choice; entries 0 and 4 are whole numbers and are labelled as
// integers in the list.
constexpr std::array<float, 5> kLineMultiples = {1.0f, 1.15f, 1.25f, 1.5f, 2.0f};

const Strings& texts_of(const state::UiState& ui) { return i18n::strings::get(ui.lang); }
const DocDefaultsPrefs& defaults_of(const state::UiState& ui) {
  // Falls back to the shared default prefs when the UI state carries no document defaults, so
  // callers always get a reference.
  return ui.doc_defaults ? *ui.doc_defaults : *state::shared_default_prefs();
}

/// The level as an index 0 to 5, or none outside 1..6.
std::optional<std::size_t> level_index(std::uint8_t level) {
  // Level 1 gives 0 and level 6 gives 5; 0 and 7 give none, which callers treat as no override or
  // no size.
  if (level < 1 || level > 6) return std::nullopt;
  return level - 1u;
}

/// The snapshot's font names that pass the font filter with the combo's search text.
std::vector<std::string> filtered_fonts(const state::UiState& ui) {
  std::vector<std::string> out;
  // Without a font snapshot the list is empty; without an open combo the query is empty.
  if (!ui.fonts) return out;
  std::vector<std::string_view> names(ui.fonts->begin(), ui.fonts->end());
  const std::string query = ui.combo ? kivo_ui::combo::to_lower(ui.combo->search.text) : std::string();
  // font_filter returns indexes into names; they are mapped back to owned strings in the order
  // returned.
  for (std::size_t i : kivo_ui::combo::font_filter(names, query)) out.emplace_back(names[i]);
  return out;
}

// Each filtered font becomes a choice, selected when it equals current exactly; with no current
// value none is selected.
void add_fonts(const state::UiState& ui, const std::optional<std::string>& current, std::vector<Choice>& out) {
  for (std::string& name : filtered_fonts(ui)) {
    const bool sel = current && *current == name;
    out.push_back({std::move(name), sel});
  }
}

void add_palette(const Strings& t, const std::optional<std::string>& current, std::vector<Choice>& out) {
  // Labels are localized colour names, while selection compares the stored hex with the palette
  // hex.
  for (const PaletteColor& c : kPalette) out.push_back({t.color.*c.name, current && *current == c.hex});
}

std::string level_text(std::string_view tmpl, std::uint8_t level) { return i18n::prefs::with_level(tmpl, level); }

// Points into list, or null for a level outside 1..6.
const LevelOverride* override_at(const std::array<LevelOverride, 6>& list, std::uint8_t level) {
  auto i = level_index(level);
  return i ? &list[*i] : nullptr;
}

}  // namespace

// Palette colours show their localized name; any other hex is shown as "#" followed by the hex
// unchanged, so "123456" becomes "#123456".
std::string color_label_for_hex(const Strings& texts, std::string_view hex) {
  for (const PaletteColor& c : kPalette)
    if (hex == c.hex) return texts.color.*c.name;
  return "#" + std::string(hex);
}

// Builds the list for one combo kind, with each entry's selected flag taken from the current
// defaults. For the heading kinds, combo.value is read as the heading level.
std::vector<Choice> items(const state::UiState& ui, PrefCombo combo) {
  const Strings& t = texts_of(ui);
  const DocDefaultsPrefs& d = defaults_of(ui);
  const std::uint8_t level = combo.value;
  std::vector<Choice> out;
  switch (combo.kind) {
    case PrefComboKind::Paper: {
      const std::string* presets[] = {&t.prefs.paper_a4, &t.prefs.paper_a5, &t.prefs.paper_a3, &t.prefs.paper_a2,
                                      &t.prefs.paper_letter};
      // A preset is selected only when no custom paper is set and paper_kind equals its index, so
      // these five labels follow paper_kind's order.
      for (std::size_t i = 0; i < 5; ++i) out.push_back({*presets[i], !d.paper_custom && DocDefaultsPrefs::paper_kind(d.paper) == i});
      // The custom entry comes last and is selected whenever custom paper dimensions exist.
      out.push_back({t.prefs.paper_custom, d.paper_custom.has_value()});
      break;
    }
    case PrefComboKind::Orientation:
      out = {{t.prefs.portrait, !d.landscape}, {t.prefs.landscape, d.landscape}};
      break;
    case PrefComboKind::Margins: {
      const std::string* presets[] = {&t.prefs.margin_nd30, &t.prefs.margin_normal, &t.prefs.margin_narrow,
                                      &t.prefs.margin_moderate, &t.prefs.margin_wide};
      // Margins lists only the five presets, with no custom entry; custom margins leave every
      // preset unselected.
      for (std::size_t i = 0; i < 5; ++i) out.push_back({*presets[i], !d.margins_custom && DocDefaultsPrefs::margins_preset(d.margins) == i});
      break;
    }
    case PrefComboKind::Font:
      add_fonts(ui, d.font, out);
      break;
    case PrefComboKind::Size:
      // Labels are localized point numbers; the stored half points are compared with 2*pt.
      for (std::uint32_t pt : kSizesPt)
        out.push_back({fmt_text::num(pt, ui.lang), d.size_half_pt == 2 * pt});
      break;
    case PrefComboKind::LineSpacing:
      for (std::size_t i = 0; i < kLineMultiples.size(); ++i) {
        const float m = kLineMultiples[i];
        // Entries 0 and 4 print as 1 and 2; the others go through decimal2.
        std::string label = (i == 0 || i == 4) ? fmt_text::num(static_cast<std::int64_t>(m), ui.lang)
                                               : fmt_text::decimal2(m, ui.lang);
        out.push_back({std::move(label), DocDefaultsPrefs::line_choice(d.line) == i});
      }
      break;
    case PrefComboKind::FirstLine:
      out = {{t.prefs.first_line_none, !d.first_line}, {i18n::prefs::first_line_on(t.prefs, ui.lang), d.first_line}};
      break;
    case PrefComboKind::HeadingFont:
      // The first entry means no explicit heading font and is selected when none is stored; the
      // filtered fonts follow.
      out.push_back({t.prefs.heading_font_word, !d.heading_font});
      add_fonts(ui, d.heading_font, out);
      break;
    case PrefComboKind::HeadingSize: {
      const auto i = level_index(level);
      // An invalid level reads as no size, so the "word" entry is the selected one.
      const std::optional<std::uint32_t> size = i ? d.heading_sizes[*i] : std::nullopt;
      out.push_back({t.prefs.heading_size_word, !size});
      for (std::uint32_t pt : kSizesPt) out.push_back({i18n::prefs::size_label(2 * pt, ui.lang), size == 2 * pt});
      break;
    }
    case PrefComboKind::HeadingColor:
      out.push_back({t.prefs.heading_color_word, !d.heading_color});
      add_palette(t, d.heading_color, out);
      break;
    case PrefComboKind::HeadingFontLevel:
    case PrefComboKind::HeadingColorLevel: {
      const bool fonts = combo.kind == PrefComboKind::HeadingFontLevel;
      const LevelOverride* o = override_at(fonts ? d.heading_fonts : d.heading_colors, level);
      // A missing override reads as AsShared. A stored value is offered for selection only when
      // the kind is Value.
      const LevelOverride::Kind kind = o ? o->kind : LevelOverride::Kind::AsShared;
      std::optional<std::string> value;
      if (o && kind == LevelOverride::Kind::Value) value = o->value;
      out.push_back({t.prefs.heading_as_shared, kind == LevelOverride::Kind::AsShared});
      out.push_back({fonts ? t.prefs.heading_font_word : t.prefs.heading_color_word,
                     kind == LevelOverride::Kind::WordTheme});
      if (fonts) add_fonts(ui, value, out);
      else add_palette(t, value, out);
      break;
    }
  }
  return out;
}

// Returns the row's name and value text. Paper and margins call items to find the selected preset
// label; custom values are shown directly instead.
RowText row_text(const state::UiState& ui, PrefCombo combo) {
  const Strings& t = texts_of(ui);
  const DocDefaultsPrefs& d = defaults_of(ui);
  const std::uint8_t level = combo.value;
  // Takes the label of the first selected choice, or an empty string when nothing is selected.
  auto selected_label = [&] {
    for (Choice& c : items(ui, combo))
      if (c.selected) return std::move(c.label);
    return std::string();
  };
  switch (combo.kind) {
    case PrefComboKind::Paper:
      if (d.paper_custom)
        return {t.prefs.paper, i18n::prefs::custom_dims(t.prefs, (*d.paper_custom)[0], (*d.paper_custom)[1], ui.lang)};
      return {t.prefs.paper, selected_label()};
    case PrefComboKind::Orientation:
      return {t.prefs.orientation, d.landscape ? t.prefs.landscape : t.prefs.portrait};
    case PrefComboKind::Margins:
      return {t.prefs.margins, d.margins_custom ? t.prefs.margin_custom : selected_label()};
    case PrefComboKind::Font:
      return {t.prefs.font, d.font};
    case PrefComboKind::Size:
      return {t.prefs.size, i18n::prefs::size_label(d.size_half_pt, ui.lang)};
    case PrefComboKind::LineSpacing:
      // A line choice beyond 4 shows the last multiple (2). The row always uses decimal2, unlike
      // the integer labels in the list.
      return {t.prefs.line_spacing, fmt_text::decimal2(kLineMultiples[std::min<std::size_t>(DocDefaultsPrefs::line_choice(d.line), 4)], ui.lang)};
    case PrefComboKind::FirstLine:
      return {t.prefs.first_line, d.first_line ? i18n::prefs::first_line_on(t.prefs, ui.lang) : t.prefs.first_line_none};
    case PrefComboKind::HeadingFont:
      return {t.prefs.heading_font, d.heading_font.value_or(t.prefs.heading_font_word)};
    case PrefComboKind::HeadingSize: {
      const auto i = level_index(level);
      const std::optional<std::uint32_t> size = i ? d.heading_sizes[*i] : std::nullopt;
      // The row name includes the level through level_text. The value falls back to the "word"
      // text when the level is invalid or has no size.
      return {level_text(t.prefs.heading_size, level),
              size ? i18n::prefs::size_label(*size, ui.lang) : t.prefs.heading_size_word};
    }
    case PrefComboKind::HeadingColor:
      return {t.prefs.heading_color,
              d.heading_color ? color_label_for_hex(t, *d.heading_color) : t.prefs.heading_color_word};
    case PrefComboKind::HeadingFontLevel:
    case PrefComboKind::HeadingColorLevel: {
      const bool fonts = combo.kind == PrefComboKind::HeadingFontLevel;
      const LevelOverride* o = override_at(fonts ? d.heading_fonts : d.heading_colors, level);
      std::string name = level_text(fonts ? t.prefs.heading_font_level : t.prefs.heading_color_level, level);
      // A missing or AsShared override shows the as-shared text and WordTheme shows the word text.
      // A value shows the font name, or the colour label from color_label_for_hex.
      if (!o || o->kind == LevelOverride::Kind::AsShared) return {std::move(name), t.prefs.heading_as_shared};
      if (o->kind == LevelOverride::Kind::WordTheme)
        return {std::move(name), fonts ? t.prefs.heading_font_word : t.prefs.heading_color_word};
      return {std::move(name), fonts ? o->value : color_label_for_hex(t, o->value)};
    }
  }
  // Reached only for a kind none of the cases handle, giving an empty name and value.
  return {};
}

}  // namespace viewer::ui::pref_choices

namespace viewer::ui::prefs {

namespace {

using kivo_ui::combo::ComboKindTag;
using kivo_ui::frame::ColorTok;
using kivo_ui::frame::IconId;
using kivo_ui::frame::WidgetId;
using kivo_ui::frame::ids::ToolId;
using kivo_ui::measure::TextSize;
namespace wid = kivo_ui::frame::ids::wid;

// Maps a combo kind to the widget id used for the row's hit area and hover test; the kinds listed
// last all share the FontCombo id.
WidgetId row_id(const ComboKind& kind) {
  switch (kind.tag) {
    case ComboKindTag::Pref: return wid::Pref{kivo_ui::frame::ids::PrefId::of_pick(kind.pref)};
    case ComboKindTag::ColorTheme: return wid::Pref{kivo_ui::frame::ids::PrefId::of(kivo_ui::frame::ids::PrefIdKind::ColorTheme)};
    case ComboKindTag::Size: return wid::Tool{ToolId::SizeCombo};
    case ComboKindTag::TextColor: return wid::Tool{ToolId::TextColor};
    case ComboKindTag::Highlight: return wid::Tool{ToolId::Highlight};
    case ComboKindTag::ParaStyle: return wid::Tool{ToolId::ParaStyleCombo};
    case ComboKindTag::LineSpacing: return wid::Tool{ToolId::LineSpacingCombo};
    case ComboKindTag::Overflow: return wid::Tool{ToolId::Overflow};
    case ComboKindTag::Font:
    case ComboKindTag::StatusLang:
    case ComboKindTag::StatusZoom:
    case ComboKindTag::NumberingLib:
    case ComboKindTag::BulletLib:
    case ComboKindTag::TableSize:
      return wid::Tool{ToolId::FontCombo};
  }
  return wid::Tool{ToolId::FontCombo};
}

// Rects that are not finite or are empty get nothing drawn or registered.
bool usable(RectPx r) { return r.is_finite() && !r.is_empty(); }

/// The rectangle inset by `inset` on the left and right, never past the other edge.
RectPx inset_x(RectPx r, float inset) {
  // For x0=0, x1=20 and inset 12, x0 becomes 12 and x1 becomes max(8, 12)=12, an empty rect that
  // callers test with usable.
  const float x0 = std::min(r.x0 + inset, r.x1);
  const float x1 = std::max(r.x1 - inset, x0);
  return {x0, r.y0, x1, r.y1};
}

/// A square of `side` centred in `square`, 0.65 of its side.
RectPx icon_rect(RectPx square) {
  // A 20 by 30 square gives side 13, centred on the square's centre.
  const float side = std::min(square.width(), square.height()) * 0.65f;
  const float cx = (square.x0 + square.x1) / 2, cy = (square.y0 + square.y1) / 2;
  return {cx - side / 2, cy - side / 2, cx + side / 2, cy + side / 2};
}

}  // namespace

void draw_pick_row(Frame& frame, RectPx row, pref_choices::PrefCombo combo, const state::UiState& ui,
                   const TextMeasure& measure) {
  const pref_choices::RowText text = pref_choices::row_text(ui, combo);
  draw_name_value_row(frame, row, ComboKind::of_pref(combo), text.name, text.value, ui, measure);
}

void draw_name_value_row(Frame& frame, RectPx row, ComboKind kind, std::string_view name, std::string_view value,
                         const state::UiState& ui, const TextMeasure& measure) {
  const float s = measure.px(1);
  // Caps the row at 420 scaled pixels wide, measured from its left edge.
  row.x1 = std::min(row.x1, row.x0 + 420 * s);
  if (!usable(row)) return;
  const WidgetId id = row_id(kind);
  // The row shows as open when the open combo's kind equals this row's kind, and as hovered when
  // the hover id equals its widget id.
  const bool open = ui.combo && ui.combo->state.kind && *ui.combo->state.kind == kind;
  const bool hovered = ui.hover && *ui.hover == id;
  frame.state_fill(row, open, hovered, ColorTok::ElementHover, 8 * s);
  frame.hit_area(row, id);

  const RectPx inner = inset_x(row, 12 * s);
  if (!usable(inner)) return;
  // The chevron sits in a square at the inner right edge, vertically centred, as wide as the row
  // is tall unless the inner width is smaller.
  const float side = std::min(inner.width(), row.height());
  const RectPx arrow{inner.x1 - side, row.y0 + (row.height() - side) / 2, inner.x1, row.y0 + (row.height() + side) / 2};
  frame.icon(icon_rect(arrow), IconId::ChevronDown, ColorTok::TextMuted);
  // Joins name and value through i18n::prefs::row_text, then elides the result to fit between the
  // inner left edge and the chevron.
  const std::string text = i18n::prefs::row_text(i18n::strings::get(ui.lang).prefs, name, value);
  kivo_ui::widget::Label{text, ColorTok::Text, TextSize::LabelLarge}.draw_elided(
      frame, {inner.x0, row.y0, arrow.x0, row.y1}, "\u2026", measure);
}

namespace renderer_picker {

// Keeps the first 12 characters, stepping by the lengths decode reports so cuts fall on those
// boundaries; shorter text comes back whole.
std::string truncate_chars(std::string_view text) {
  std::size_t at = 0;
  for (int n = 0; n < 12 && at < text.size(); ++n) at += kivo::utf8::decode(text, at).length;
  return std::string(text.substr(0, at));
}

std::string segment_label(PrefId segment, std::string_view label, std::string_view info, bool setting_is_gpu,
                          std::string_view tmpl) {
  const bool gpu = segment.kind == kivo_ui::frame::ids::PrefIdKind::RendererGpu;
  // Only the segment that matches the current setting, and only with non-empty info, gets the
  // shortened info filled into the template's label and info slots.
  if (gpu != setting_is_gpu || info.empty()) return std::string(label);
  const std::string shortened = i18n::prefs::renderer_info(gpu ? i18n::prefs::Renderer::Gpu : i18n::prefs::Renderer::Cpu, info);
  return i18n::format::fill(tmpl, {{"label", label}, {"info", shortened}});
}

void draw_segment(Frame& frame, RectPx rect, PrefId segment, std::string_view label, std::string_view ellipsis,
                  const state::UiState& ui, const TextMeasure& measure) {
  if (!usable(rect)) return;
  const float s = measure.px(1);
  const WidgetId id = wid::Pref{segment};
  // The GPU segment is selected when the setting is GPU, and any other segment when it is not.
  const bool selected = (segment.kind == kivo_ui::frame::ids::PrefIdKind::RendererGpu) == ui.renderer_gpu;
  const bool hovered = ui.hover && *ui.hover == id;
  frame.state_fill(rect, selected, hovered, ColorTok::ElementHover, 8 * s);
  frame.hit_area(rect, id);
  const RectPx inner = inset_x(rect, 12 * s);
  const float side = std::min(inner.width(), rect.height());
  // The check mark square sits at the inner left and is drawn only when the segment is selected.
  const RectPx square{inner.x0, rect.y0 + (rect.height() - side) / 2, inner.x0 + side, rect.y0 + (rect.height() + side) / 2};
  if (selected) frame.icon(icon_rect(square), IconId::Check, ColorTok::ElementActiveForeground);
  // The label starts 8 scaled pixels after the check square, never past the inner right edge.
  const RectPx text_rect{std::min(square.x1 + 8 * s, inner.x1), rect.y0, inner.x1, rect.y1};
  kivo_ui::widget::Label{label, selected ? ColorTok::ElementActiveForeground : ColorTok::Text, TextSize::LabelLarge}
      .draw_elided(frame, text_rect, ellipsis, measure);
}

}  // namespace renderer_picker

}  // namespace viewer::ui::prefs
