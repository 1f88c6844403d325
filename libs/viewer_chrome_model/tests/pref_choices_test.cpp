/*
 * Tests for the preference pickers: which choices are selected, the label and value each row
 * shows, localized and search-filtered lists, colour names, the drawn pick row and the renderer
 * segments. with_defaults builds a UI state from a prefs record, a language and a fixed five-font
 * list, and each case reads items and row_text from it. The per-level heading cases show level n
 * reading index n-1 of the level arrays.
 */
#include "viewer_chrome_model/pref_choices.h"

#include <gtest/gtest.h>

#include "viewer_i18n/strings.h"

namespace viewer::ui::pref_choices {
namespace {

using kivo_ui::frame::Frame;
using kivo_ui::frame::RectPx;
using kivo_ui::frame::ids::PrefId;
using kivo_ui::frame::ids::PrefIdKind;
using kivo_ui::lang::Lang;
using doc_defaults::DocDefaultsPrefs;
using doc_defaults::LevelOverride;
using state::UiState;

UiState with_defaults(DocDefaultsPrefs d, Lang lang = Lang::En) {
  UiState ui;
  ui.lang = lang;
  ui.doc_defaults = std::make_shared<const DocDefaultsPrefs>(std::move(d));
  ui.fonts = std::make_shared<const std::vector<std::string>>(
      std::vector<std::string>{"Arial", "Carlito", "Liberation Serif", "Times New Roman", "Garamond"});
  return ui;
}

PrefCombo P(PrefComboKind k, std::uint8_t level = 0) { return PrefCombo{k, level}; }

// Collects the labels of selected choices in list order, so a case can expect none, one or a
// particular choice.
std::vector<std::string> selected(const std::vector<Choice>& cs) {
  std::vector<std::string> out;
  for (const Choice& c : cs)
    if (c.selected) out.push_back(c.label);
  return out;
}

// Custom paper selects the custom entry and shows its size in cm, and paper names are matched
// after trimming. Unknown paper and spacing fall back to A4 and 1, and custom margins select
// nothing and show "Custom". A lower-case hex matches no named colour and shows with '#'. 13
// half-points is not in the size list, so it shows 6.5.
TEST(PrefChoices, SelectionsAndRowTexts) {
  using V = std::vector<std::string>;
  DocDefaultsPrefs custom_paper;
  custom_paper.paper_custom = std::array<std::uint32_t, 2>{11906, 16838};
  DocDefaultsPrefs normal;
  normal.margins = "normal";
  DocDefaultsPrefs custom_margins = normal;
  custom_margins.margins_custom = std::array<std::uint32_t, 4>{1, 2, 3, 4};
  DocDefaultsPrefs letter;
  letter.paper = " Letter ";
  letter.line = "1.5";
  DocDefaultsPrefs unknown;
  unknown.paper = "b5";
  unknown.line = "triple";
  DocDefaultsPrefs lower_colour;
  lower_colour.heading_color = "1f2328";
  DocDefaultsPrefs odd_size;
  odd_size.size_half_pt = 13;
  DocDefaultsPrefs levels;
  // heading_sizes[1] holds half-points for level 2, which shows 14. Level 1 uses the Word theme
  // font, and level 3 colour and level 4 font carry explicit values.
  levels.heading_sizes[1] = 28;
  levels.heading_fonts[0] = {LevelOverride::Kind::WordTheme, ""};
  levels.heading_colors[2] = {LevelOverride::Kind::Value, "D93025"};
  levels.heading_fonts[3] = {LevelOverride::Kind::Value, "Carlito"};

  struct Case {
    const char* name;
    DocDefaultsPrefs d;
    PrefCombo combo;
    V sel;
    RowText row;
  };
  const Case cases[] = {
      {"custom paper", custom_paper, P(PrefComboKind::Paper), V{"Custom…"}, {"Paper size", "21×29.7 cm"}},
      {"preset paper", DocDefaultsPrefs{}, P(PrefComboKind::Paper), V{"A4"}, {"Paper size", "A4"}},
      {"letter paper", letter, P(PrefComboKind::Paper), V{"Letter"}, {"Paper size", "Letter"}},
      {"unknown paper", unknown, P(PrefComboKind::Paper), V{"A4"}, {"Paper size", "A4"}},
      {"unknown line spacing", unknown, P(PrefComboKind::LineSpacing), V{"1"}, {"Line spacing", "1"}},
      {"line spacing 1.5", letter, P(PrefComboKind::LineSpacing), V{"1.5"}, {"Line spacing", "1.5"}},
      {"normal margins", normal, P(PrefComboKind::Margins), V{"Normal (2.54 cm all sides)"},
       {"Margins", "Normal (2.54 cm all sides)"}},
      {"custom margins", custom_margins, P(PrefComboKind::Margins), V{}, {"Margins", "Custom"}},
      {"lower-case heading colour", lower_colour, P(PrefComboKind::HeadingColor), V{},
       {"Heading color", "#1f2328"}},
      {"no heading colour", DocDefaultsPrefs{}, P(PrefComboKind::HeadingColor), V{"As Word (theme color)"},
       {"Heading color", "As Word (theme color)"}},
      {"size not listed", odd_size, P(PrefComboKind::Size), V{}, {"Font size", "6.5"}},
      {"size listed", DocDefaultsPrefs{}, P(PrefComboKind::Size), V{"13"}, {"Font size", "13"}},
      {"line spacing", DocDefaultsPrefs{}, P(PrefComboKind::LineSpacing), V{"1"}, {"Line spacing", "1"}},
      {"heading size of level 2", levels, P(PrefComboKind::HeadingSize, 2), V{"14"}, {"Heading 2 size", "14"}},
      {"heading size of level 1", levels, P(PrefComboKind::HeadingSize, 1), V{"As Word"}, {"Heading 1 size", "As Word"}},
      {"heading size of level 9", levels, P(PrefComboKind::HeadingSize, 9), V{"As Word"}, {"Heading 9 size", "As Word"}},
      {"font of level 1", levels, P(PrefComboKind::HeadingFontLevel, 1), V{"As Word (theme font)"},
       {"Heading 1 font", "As Word (theme font)"}},
      {"font of level 4", levels, P(PrefComboKind::HeadingFontLevel, 4), V{"Carlito"}, {"Heading 4 font", "Carlito"}},
      {"font of level 0", levels, P(PrefComboKind::HeadingFontLevel, 0), V{"As shared"}, {"Heading 0 font", "As shared"}},
      {"colour of level 3", levels, P(PrefComboKind::HeadingColorLevel, 3), V{"Red"}, {"Heading 3 color", "Red"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const UiState ui = with_defaults(c.d);
    EXPECT_EQ(selected(items(ui, c.combo)), c.sel);
    EXPECT_EQ(row_text(ui, c.combo), c.row);
  }
}

// Vietnamese labels use ',' ("1,15", "1,27 cm"). Each per-level list has one entry more than its
// shared counterpart.
TEST(PrefChoices, ListsInVietnamese) {
  const UiState ui = with_defaults(DocDefaultsPrefs{}, Lang::Vi);
  const auto spacing = items(ui, P(PrefComboKind::LineSpacing));
  ASSERT_EQ(spacing.size(), 5u);
  EXPECT_EQ(spacing[1].label, "1,15");
  EXPECT_EQ(spacing[4].label, "2");
  EXPECT_EQ(items(ui, P(PrefComboKind::Size)).size(), 18u);
  EXPECT_EQ(items(ui, P(PrefComboKind::HeadingSize, 1)).size(), 19u);
  EXPECT_EQ(items(ui, P(PrefComboKind::HeadingColor)).size(), 11u);
  EXPECT_EQ(items(ui, P(PrefComboKind::HeadingColorLevel, 1)).size(), 12u);
  EXPECT_EQ(items(ui, P(PrefComboKind::Paper)).size(), 6u);
  EXPECT_EQ(items(ui, P(PrefComboKind::FirstLine))[1].label, "1,27 cm");
}

// The search keeps fonts containing it, case-insensitively: three of five for "ar". The selected
// Times New Roman is filtered out, so nothing shows selected until a search matches it.
TEST(PrefChoices, FontsFollowTheSearchText) {
  UiState ui = with_defaults(DocDefaultsPrefs{});
  ui.combo = state::ComboView{{}, kivo_textline::TextLine("ar")};
  std::vector<std::string> names;
  for (const Choice& c : items(ui, P(PrefComboKind::Font))) names.push_back(c.label);
  for (const std::string& n : names) EXPECT_NE(kivo_ui::combo::to_lower(n).find("ar"), std::string::npos) << n;
  EXPECT_EQ(names.size(), 3u);
  EXPECT_TRUE(selected(items(ui, P(PrefComboKind::Font))).empty());  // Times New Roman is filtered out
  ui.combo->search = kivo_textline::TextLine("times");
  EXPECT_EQ(selected(items(ui, P(PrefComboKind::Font))), std::vector<std::string>{"Times New Roman"});
}

// Only an exact upper-case hex match gets a colour name; anything else shows '#' plus the hex as
// given.
TEST(PrefChoices, ColourLabel) {
  const auto& en = i18n::strings::get(Lang::En);
  EXPECT_EQ(color_label_for_hex(en, "D93025"), "Red");
  EXPECT_EQ(color_label_for_hex(en, "d93025"), "#d93025");
  EXPECT_EQ(color_label_for_hex(en, "123456"), "#123456");
}

// Hover puts the ElementHover fill first. The hit area is capped at 420 px of the 900 px rect, and
// the text joins label and value. A NaN width draws nothing and registers no hit.
TEST(PrefRows, RowIsCappedAndHitTested) {
  const kivo_ui::measure::FixedMeasure m(8, 1);
  UiState ui = with_defaults(DocDefaultsPrefs{});
  const kivo_ui::frame::WidgetId id = kivo_ui::frame::ids::wid::Pref{PrefId::of_pick(P(PrefComboKind::Font))};
  ui.hover = id;
  Frame f(RectPx{0, 0, 1000, 100});
  prefs::draw_pick_row(f, {0, 0, 900, 40}, P(PrefComboKind::Font), ui, m);
  ASSERT_EQ(f.hits.size(), 1u);
  EXPECT_EQ(f.hits[0].rect, (RectPx{0, 0, 420, 40}));
  EXPECT_EQ(f.hits[0].id, id);
  const auto* fill = std::get_if<kivo_ui::frame::draw::Rect>(&f.cmds[0]);
  ASSERT_NE(fill, nullptr);
  EXPECT_EQ(fill->tok, kivo_ui::frame::ColorTok::ElementHover);
  bool text_found = false;
  for (const auto& c : f.cmds)
    if (auto* t = std::get_if<kivo_ui::frame::draw::Text>(&c)) {
      EXPECT_EQ(t->text, "Font: Times New Roman");
      text_found = true;
    }
  EXPECT_TRUE(text_found);

  Frame none(RectPx{0, 0, 1000, 100});
  prefs::draw_pick_row(none, {0, 0, std::numeric_limits<float>::quiet_NaN(), 40}, P(PrefComboKind::Font), ui, m);
  EXPECT_TRUE(none.cmds.empty());
  EXPECT_TRUE(none.hits.empty());
}

// The GPU segment shows the lower-cased backend only when the flag is true; the CPU one shows the
// raw info only when it is false. Empty info leaves the bare label. Info is cut to 12 characters,
// counted as characters rather than bytes, as the Vietnamese case shows.
TEST(RendererPicker, SegmentLabels) {
  using prefs::renderer_picker::segment_label;
  const PrefId gpu = PrefId::of(PrefIdKind::RendererGpu), cpu = PrefId::of(PrefIdKind::RendererCpu);
  const std::string tmpl = "{label} ({info})";
  const std::string gpu_info = "gpu adapter=\"X\" backend=Dx12 present=Fifo";
  EXPECT_EQ(segment_label(gpu, "GPU", gpu_info, true, tmpl), "GPU (dx12)");
  EXPECT_EQ(segment_label(cpu, "CPU", gpu_info, true, tmpl), "CPU");
  EXPECT_EQ(segment_label(cpu, "CPU", "cpu-present", false, tmpl), "CPU (cpu-present)");
  EXPECT_EQ(segment_label(gpu, "GPU", "cpu-present", false, tmpl), "GPU");
  EXPECT_EQ(segment_label(cpu, "CPU", "", false, tmpl), "CPU");
  EXPECT_EQ(segment_label(cpu, "CPU", "software-rasteriser(fast)", false, tmpl), "CPU (software-ras)");
  EXPECT_EQ(prefs::renderer_picker::truncate_chars("Tiếng Việt có dấu"), "Tiếng Việt c");
}

// With renderer_gpu set, only the GPU segment draws a Check icon, yet both labels start at the
// same x.
TEST(RendererPicker, SegmentDrawsCheckWhenChosen) {
  const kivo_ui::measure::FixedMeasure m(8, 1);
  UiState ui;
  ui.renderer_gpu = true;
  Frame f(RectPx{0, 0, 400, 100});
  prefs::renderer_picker::draw_segment(f, {0, 0, 200, 40}, PrefId::of(PrefIdKind::RendererGpu), "GPU", "…", ui, m);
  bool check = false;
  for (const auto& c : f.cmds)
    if (auto* i = std::get_if<kivo_ui::frame::draw::Icon>(&c)) check = i->icon == kivo_ui::frame::IconId::Check;
  EXPECT_TRUE(check);
  Frame g(RectPx{0, 0, 400, 100});
  prefs::renderer_picker::draw_segment(g, {0, 0, 200, 40}, PrefId::of(PrefIdKind::RendererCpu), "CPU", "…", ui, m);
  for (const auto& c : g.cmds) EXPECT_FALSE(std::holds_alternative<kivo_ui::frame::draw::Icon>(c));
  // Both labels start at the same offset, check or not.
  auto text_x = [](const Frame& fr) {
    for (const auto& c : fr.cmds)
      if (auto* t = std::get_if<kivo_ui::frame::draw::Text>(&c)) return t->x;
    return -1.0f;
  };
  EXPECT_FLOAT_EQ(text_x(f), text_x(g));
}

}  // namespace
}  // namespace viewer::ui::pref_choices
