// The texts each feature composes: window titles, open and save messages, paragraph
// combos, table and find texts, preferences, the spreadsheet window, tabs and colours.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kivo_ui/frame/frame.h"
#include "viewer_i18n/cmd.h"
#include "viewer_i18n/core_texts.h"
#include "viewer_i18n/edit.h"
#include "viewer_i18n/find.h"
#include "viewer_i18n/para.h"
#include "viewer_i18n/prefs.h"
#include "viewer_i18n/sheet.h"
#include "viewer_i18n/strings.h"
#include "viewer_i18n/title.h"

namespace viewer::i18n {
namespace {

// Both sets are fetched once and shared by every test below; texts are compared either with
// literals or, where a literal would only repeat the set, with the set's own members.
const Strings& EN = strings::get(Lang::En);
const Strings& VI = strings::get(Lang::Vi);

TEST(Title, Cases) {
  // Zoom is a fraction, so 1.25 appears as 125%.
  title::DocTitle doc{.name = "report.docx", .page = 2, .pages = 3, .zoom = 1.25};
  EXPECT_EQ(title::document(EN, doc), "Kivo Vededo — report.docx · page 2/3 · 125%");
  EXPECT_EQ(title::document(VI, doc), "Kivo Vededo — report.docx · trang 2/3 · 125%");
  // An unsaved change puts "• " in front of the name.
  doc.changed = true;
  EXPECT_EQ(title::document(EN, doc), "Kivo Vededo — • report.docx · page 2/3 · 125%");
  // With changed still true, the expected text loses the bullet and gains the READ-ONLY suffix, so
  // the read-only state replaces the unsaved mark instead of adding to it.
  doc.read_only = true;
  EXPECT_EQ(title::document(EN, doc), "Kivo Vededo — report.docx · page 2/3 · 125% · READ-ONLY");
  // A designated list resets every unnamed field to its default; has_package false hides the
  // bullet although changed is true, 1234/5678 show with no group separator, and 0.9 becomes 90%.
  doc = {.name = "new.docx", .has_package = false, .changed = true, .page = 1234, .pages = 5678, .zoom = 0.9};
  EXPECT_EQ(title::document(VI, doc), "Kivo Vededo — new.docx · trang 1234/5678 · 90%");

  // The workbook title puts the bullet directly against the file name, with no space, unlike the
  // document title.
  EXPECT_EQ(title::workbook(EN, true, "Book1.xlsx", "Sheet1"), "Kivo Sheet — •Book1.xlsx · Sheet1");
  // An empty sheet name still leaves the " · " separator at the end.
  EXPECT_EQ(title::workbook(EN, false, "Book1.xlsx", ""), "Kivo Sheet — Book1.xlsx · ");
  // The empty-window title depends only on the app kind, and the English article follows the
  // extension ("a .docx", "an .xlsx").
  EXPECT_EQ(title::empty(EN, title::AppKind::Document), "Kivo Vededo — drop a .docx file onto this window");
  EXPECT_EQ(title::empty(EN, title::AppKind::Workbook), "Kivo Sheet — drop an .xlsx file onto this window");
}

TEST(Title, WordmarkAndPaneTabs) {
  // The name is split at its space into the first word and the rest; a name without a space gives
  // an empty rest.
  EXPECT_EQ(title::wordmark(EN.app.app_name).first, "Kivo");
  EXPECT_EQ(title::wordmark(EN.app.app_name).rest, "Vededo");
  EXPECT_EQ(title::wordmark("Kivo").first, "Kivo");
  EXPECT_EQ(title::wordmark("Kivo").rest, "");
  // The three left tab labels come from the set passed in, in a fixed order.
  EXPECT_EQ(sidebar::left_tabs(VI), (std::array<std::string_view, 3>{"Mục lục", "Trang", "Tìm"}));
}

TEST(Title, PageUnderTheMiddleOfTheView) {
  // A4 at 100 %: pitch 16838 / 15 + 16 = 1138.53 pixels.
  title::ViewProbe v{.view_height = 800, .scroll_y = 0, .pages = 3};
  // With scroll_y 0 the middle of the 800-pixel view sits at 400, inside the first 1138.53-pixel
  // pitch, so page 1.
  EXPECT_EQ(title::page_under_middle(v), 1u);
  // 756 + 400 = 1156 lies just past the first pitch, so page 2.
  v.scroll_y = 1140 - 400 + 16;
  EXPECT_EQ(title::page_under_middle(v), 2u);
  // A scroll far past the end clamps to the last page.
  v.scroll_y = 1e9;  // past the last page
  EXPECT_EQ(title::page_under_middle(v), 3u);
  // With no pages the result is still 1, never page 0.
  v.pages = 0;
  EXPECT_EQ(title::page_under_middle(v), 1u);
  // The earlier cases use the default page height; a negative height gives page 1 whatever the
  // scroll.
  v = {.page_height_twips = -30000, .view_height = 800, .scroll_y = 5000, .pages = 9};
  EXPECT_EQ(title::page_under_middle(v), 1u);
  // A NaN zoom yields 0 percent.
  EXPECT_EQ(title::zoom_percent(std::nan("")), 0);
}

TEST(Title, OpenAndSaveMessages) {
  // A failed open yields separate lines: a heading, the reason, and a hint to drop or choose
  // another file.
  EXPECT_EQ(title::open_failed(EN, EN.err.zip_broken),
            (std::vector<std::string>{"Cannot open this file:", EN.err.zip_broken,
                                      "Drop another .docx file here, or press Ctrl+O to choose one."}));
  // Without a reason only two lines remain.
  EXPECT_EQ(title::open_failed(VI, std::nullopt).size(), 2u);
  // A failed new document gives the heading and the raw reason, with no hint line.
  EXPECT_EQ(title::new_failed(EN, "disk full"), (std::vector<std::string>{"Cannot open this file:", "disk full"}));
  // Each save outcome picks both the surface and the text: no changes is a success toast, a
  // read-only document a message in the window.
  EXPECT_EQ(title::save_notice(EN, title::SaveOutcome::NoChange),
            (title::Notice{title::Surface::SuccessToast, "No changes"}));
  EXPECT_EQ(title::save_notice(EN, title::SaveOutcome::NotEditable),
            (title::Notice{title::Surface::WindowMessage, "This document is read-only — nothing was saved."}));
  // The extension for the file kind is added only when the name lacks one; the check ignores case
  // ("Report.DOCX" is kept), and a workbook name ending in .xlsm is kept as well.
  EXPECT_EQ(title::save_as_name("Report", errors::FileKind::Document), "Report.docx");
  EXPECT_EQ(title::save_as_name("Report.DOCX", errors::FileKind::Document), "Report.DOCX");
  EXPECT_EQ(title::save_as_name("Book.xlsm", errors::FileKind::Workbook), "Book.xlsm");
  EXPECT_EQ(title::save_as_name("Book", errors::FileKind::Workbook), "Book.xlsx");
}

TEST(Edit, RefusedEditsAndClipboard) {
  const EditMsg& en = EN.edit;
  // Text made only of invisible format or direction characters, or of control bytes such as \x01,
  // gives true.
  EXPECT_TRUE(edit::only_control_or_direction("\u200b"));
  EXPECT_TRUE(edit::only_control_or_direction("\x01\u202e\ufeff"));
  // One visible character makes the whole text false.
  EXPECT_FALSE(edit::only_control_or_direction("a\u200b"));
  // A tab counts as ordinary text here, not as a control character.
  EXPECT_FALSE(edit::only_control_or_direction("\t"));
  // Empty text, and a byte that is not valid UTF-8, both give false.
  EXPECT_FALSE(edit::only_control_or_direction(""));
  EXPECT_FALSE(edit::only_control_or_direction("\xff"));
  // The address checks show refused_text points into the given EditMsg itself; the character flag
  // selects the character message.
  EXPECT_EQ(edit::refused_text(en, {.char_flag = true, .selection = false}), &en.op_rejected_char);
  // Only the selection flag selects the selection message.
  EXPECT_EQ(edit::refused_text(en, {.char_flag = false, .selection = true}), &en.op_rejected_selection);
  // With neither flag there is nothing to show, so the result is nullptr.
  EXPECT_EQ(edit::refused_text(en, {.char_flag = false, .selection = false}), nullptr);
  // The reason is appended verbatim after the localized prefix and a colon.
  EXPECT_EQ(edit::copy_failed(en, "clipboard: busy"), "Could not copy to the clipboard: clipboard: busy");
  EXPECT_EQ(edit::clipboard_read_failed(VI.edit, "clipboard: x"), "Không đọc được clipboard: clipboard: x");
}

TEST(Para, StyleComboAndHeadingNames) {
  // Heading names take the level number in either language.
  EXPECT_EQ(para::heading_name(6, Lang::Vi), "Tiêu đề 6");
  EXPECT_EQ(para::heading_name(6, Lang::En), "Heading 6");
  using F = para::StyleFacts;
  // StyleFacts is built positionally; a heading style at level 2 shows the localized heading name,
  // not the raw id "Heading2".
  EXPECT_EQ(para::style_label(EN, F{true, "Heading2", 2, false}), "Heading 2");
  // Any other named style shows its id as it stands.
  EXPECT_EQ(para::style_label(EN, F{true, "Quote", 0, false}), "Quote");
  // No style id means the normal paragraph style.
  EXPECT_EQ(para::style_label(EN, F{true, std::nullopt, 0, false}), "Normal text");
  // With the fourth field true, or with default facts, the combo shows a dash instead of a style
  // name.
  EXPECT_EQ(para::style_label(EN, F{true, std::nullopt, 0, true}), "—");
  EXPECT_EQ(para::style_label(VI, F{}), "—");
  // The combo lists the normal style and then Heading 1 to 6, seven rows, so a heading's row index
  // equals its level.
  const std::vector<std::string> rows = para::style_rows(VI.para);
  ASSERT_EQ(rows.size(), 7u);
  EXPECT_EQ(rows[0], "Văn bản thường");
  EXPECT_EQ(rows[6], "Tiêu đề 6");
  // Heading 3 marks row 3, and default facts mark row 0 even though their label is a dash.
  EXPECT_EQ(para::style_marked_row(F{true, "Heading3", 3, false}), 3u);
  EXPECT_EQ(para::style_marked_row(F{}), 0u);
  // A named style with no row of its own, such as Quote, marks none.
  EXPECT_EQ(para::style_marked_row(F{true, "Quote", 0, false}), std::nullopt);
}

// One raw line-spacing value with its rule and the label expected in each language; nullopt means
// no label.
struct SpacingCase {
  double line;
  para::LineRule rule;
  std::optional<std::string> vi;
  std::optional<std::string> en;
};

TEST(Para, LineSpacingLabels) {
  using R = para::LineRule;
  // Exact and at-least values divide by 20 into points (360 → 18 pt, 241 → 12.05 pt); auto values
  // divide by 240 into a multiple (276 → 1.15, 600 → 2.5); zero, negative and NaN give no label,
  // and Vietnamese uses a decimal comma.
  const SpacingCase cases[] = {
      {360, R::Exact, "18 pt", "18 pt"},
      {270, R::AtLeast, "13,5 pt", "13.5 pt"},
      {241, R::Exact, "12,05 pt", "12.05 pt"},
      {276, R::Auto, "1,15", "1.15"},
      {240, R::Auto, "1", "1"},
      {300, R::Auto, "1,25", "1.25"},
      {480, R::Auto, "2", "2"},
      {600, R::Auto, "2,5", "2.5"},
      {0, R::Auto, std::nullopt, std::nullopt},
      {-5, R::Exact, std::nullopt, std::nullopt},
      {std::nan(""), R::Auto, std::nullopt, std::nullopt},
  };
  for (const SpacingCase& c : cases) {
    // The trace names the failing value, which the loop alone would not.
    SCOPED_TRACE(c.line);
    EXPECT_EQ(para::line_spacing_label(VI.para, c.line, c.rule, Lang::Vi), c.vi);
    EXPECT_EQ(para::line_spacing_label(EN.para, c.line, c.rule, Lang::En), c.en);
  }
}

TEST(Para, DialogFieldsWhenItOpens) {
  // Default inputs give single spacing "1" and zeros in the other three fields.
  EXPECT_EQ(para::dialog_fields({}, Lang::Vi), (std::array<std::string, 4>{"1", "0", "0", "0"}));
  // The first field is read over 240, the next two over 20 as points, the last as centimetres; the
  // outputs fit a cap of 31680 on each input: 40000 gives 132 (31680/240), 31700 gives 1584
  // (31680/20), and 720 gives 1.27 cm.
  EXPECT_EQ(para::dialog_fields({40000, 0, 31700, 720}, Lang::Vi),
            (std::array<std::string, 4>{"132", "0", "1584", "1,27"}));
  // 276 gives 1.15, 120 gives 6, a missing third value gives 0, and −40000 is capped to −55.88 cm;
  // numbers are never grouped.
  EXPECT_EQ(para::dialog_fields({276, 120, std::nullopt, -40000}, Lang::En),
            (std::array<std::string, 4>{"1.15", "6", "0", "-55.88"}));
}

TEST(Cmd, RefusalMaps) {
  using kivo_doc::table_anchor::TableInsertRefused;
  using kivo_doc::table_cmd::Refusal;
  const cmd::Table& en = EN.cmd.table;
  // Each table-command refusal has its own text; the 63-column limit is written into both
  // languages.
  EXPECT_EQ(cmd::refusal(en, Refusal::NotInCell), "Place the cursor inside a table cell first");
  EXPECT_EQ(cmd::refusal(en, Refusal::MergedCells), "This action is not supported on tables with merged cells");
  EXPECT_EQ(cmd::refusal(en, Refusal::TooManyCols), "The table already has the maximum of 63 columns");
  EXPECT_EQ(cmd::refusal(VI.cmd.table, Refusal::TooManyCols), "Bảng đã đạt tối đa 63 cột");
  // Some cases compare with the set's member instead of a literal, so they stay true if that
  // wording changes.
  EXPECT_EQ(cmd::refusal(en, Refusal::MalformedTable), en.refused_malformed);
  EXPECT_EQ(cmd::refusal(VI.cmd.table, Refusal::InvalidRegion), "Không thể gộp/tách theo vùng đã chọn");
  EXPECT_EQ(cmd::refusal(en, Refusal::ColumnTooNarrow), en.refused_column_too_narrow);
  EXPECT_EQ(cmd::insert_refusal(en, TableInsertRefused::HasSelection), "Deselect before inserting a table");
  // The address checks prove insert_refusal returns the members themselves, and that a malformed
  // insert shares the text of a malformed-table command.
  EXPECT_EQ(&cmd::insert_refusal(en, TableInsertRefused::AdjacentTable), &en.refused_adjacent_table);
  EXPECT_EQ(&cmd::insert_refusal(en, TableInsertRefused::Malformed), &en.refused_malformed);
  EXPECT_EQ(&cmd::insert_refusal(en, TableInsertRefused::MidParagraphInCell), &en.refused_mid_paragraph_in_cell);
}

TEST(Cmd, PickerAndStatusBar) {
  const cmd::Table& en = EN.cmd.table;
  // A chosen cell reads rows × columns; with no cell the picker shows its prompt.
  EXPECT_EQ(cmd::picker_label(en, cmd::PickerCell{3, 5}), "3 × 5");
  EXPECT_EQ(cmd::picker_label(en, std::nullopt), "Choose table size");
  // Position prints as current/total when totals are known and drops "/total" when they are not;
  // numbers are not grouped (1200/1500).
  EXPECT_EQ(cmd::status_pos(en, {2, 1, 4, 3}), "Table · row 2/4 · col 1/3");
  EXPECT_EQ(cmd::status_pos(en, {2, 1, std::nullopt, std::nullopt}), "Table · row 2 · col 1");
  EXPECT_EQ(cmd::status_pos(VI.cmd.table, {1200, 1, 1500, 3}), "Bảng · hàng 1200/1500 · cột 1/3");
}

// One find state with its expected English summary; nullopt means no summary line.
struct SummaryCase {
  std::string_view name;
  find::Results results;
  std::optional<std::string> en;
};

TEST(Find, Summaries) {
  // In order: an empty query hides the summary, nothing found gives the no-results text, a full
  // list counts hits and page groups, a capped list shows listed of found, and a replace result
  // wins over the counts.
  const SummaryCase cases[] = {
      {"empty query", {}, std::nullopt},
      {"nothing found", {.query_empty = false, .replaced = {}}, "No results — check Aa / ab / ă"},
      {"all listed",
       {.query_empty = false, .found = 7, .listed = 7, .page_groups = 2, .replaced = {}},
       "7 results in 2 pages"},
      {"capped",
       {.query_empty = false, .found = 6000, .listed = 5000, .page_groups = 40, .replaced = {}},
       "Showing 5000 of 6000 results"},
      {"after replace all",
       {.query_empty = false, .found = 10, .listed = 10, .page_groups = 1, .replaced = find::Replaced{8, 8}},
       "Replaced 8/8 — one Ctrl+Z undoes all"},
  };
  for (const SummaryCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(find::summary(EN.find, c.results), c.en);
  }
  // The capped text ignores page_groups: with 0 groups it still reads 5000 of 6000.
  EXPECT_EQ(
      find::summary(VI.find, {.query_empty = false, .found = 6000, .listed = 5000, .page_groups = 0, .replaced = {}}),
      "Hiện 5000 trong 6000 kết quả");
  EXPECT_EQ(find::group_page(EN.find, 3), "Page 3");
  using kivo_doc::find::ReplaceRefused;
  // Each replace refusal maps to its own member of the find texts, checked by address.
  EXPECT_EQ(&find::refusal(EN.find, ReplaceRefused::StaleRevision), &EN.find.refused_stale);
  EXPECT_EQ(&find::refusal(EN.find, ReplaceRefused::DisallowedText), &EN.find.refused_char);
  EXPECT_EQ(&find::refusal(EN.find, ReplaceRefused::NoEditableHit), &EN.find.refused_none);
}

TEST(Prefs, RowsAndLabels) {
  // row_text joins a row label and its current value with ": ".
  EXPECT_EQ(prefs::row_text(EN.prefs, EN.prefs.color_theme, EN.prefs.theme_cli_override),
            "Color theme: Command-line theme (--theme)");
  // size_label takes half-points: 21 gives 10.5 and 144 gives 72, with the language's decimal mark
  // and no trailing zero.
  EXPECT_EQ(prefs::size_label(21, Lang::Vi), "10,5");
  EXPECT_EQ(prefs::size_label(21, Lang::En), "10.5");
  EXPECT_EQ(prefs::size_label(144, Lang::En), "72");
  EXPECT_EQ(prefs::first_line_on(VI.prefs, Lang::Vi), "1,27 cm");
  EXPECT_EQ(prefs::first_line_on(EN.prefs, Lang::En), "1.27 cm");
  // Page sizes in twips are shown in centimetres, 11906 × 16838 as 21×29,7 cm, with no spaces
  // around the ×.
  EXPECT_EQ(prefs::custom_dims(VI.prefs, 11906, 16838, Lang::Vi), "21×29,7 cm");
  // Known colours are matched by hex with or without "#" and in either case; an unknown hex comes
  // back as "#" plus the digits as given.
  EXPECT_EQ(prefs::color_label(EN.color, "d93025"), "Red");
  EXPECT_EQ(prefs::color_label(VI.color, "#1A56C4"), "Xanh dương");
  EXPECT_EQ(prefs::color_label(EN.color, "123456"), "#123456");
}

TEST(Prefs, PresetsAndLevels) {
  // Presets are looked up by index; index 4 is Letter and index 5 is past the end, giving nullptr.
  EXPECT_EQ(*prefs::paper_name(EN.prefs, 4), "Letter");
  EXPECT_EQ(prefs::paper_name(EN.prefs, 5), nullptr);
  // The margin preset name carries its size in the language's number form.
  EXPECT_EQ(*prefs::margins_name(VI.prefs, 1), "Thường (2,54 cm bốn phía)");
  EXPECT_EQ(*prefs::margins_name(EN.prefs, 1), "Normal (2.54 cm all sides)");
  // with_level fills the level number into a template from the set.
  EXPECT_EQ(prefs::with_level(EN.prefs.heading_size, 2), "Heading 2 size");
  EXPECT_EQ(prefs::with_level(VI.prefs.heading_level_short, 6), "H6");
}

TEST(Prefs, RendererInfo) {
  using prefs::Renderer;
  const std::string gpu = "gpu name=NVIDIA RTX backend=Vulkan device_type=DiscreteGpu";
  // For the GPU, the backend value is taken and lower-cased.
  EXPECT_EQ(prefs::renderer_info(Renderer::Gpu, gpu), "vulkan");
  // For the CPU a single word stays as it is, and of a longer text only the first word remains.
  EXPECT_EQ(prefs::renderer_info(Renderer::Cpu, "cpu-present"), "cpu-present");
  EXPECT_EQ(prefs::renderer_info(Renderer::Cpu, "software (llvmpipe)"), "software");
  // The result is cut to 12 characters, and without a backend key the first word, "gpu", is used.
  EXPECT_EQ(prefs::renderer_info(Renderer::Gpu, "backend=VeryLongBackendName x"), "verylongback");
  EXPECT_EQ(prefs::renderer_info(Renderer::Gpu, "gpu name=Ảnh ảnh ảnh ảnh ảnh"), "gpu");
  // The cut counts characters, not bytes: 15 letters ả become 12.
  EXPECT_EQ(prefs::renderer_info(Renderer::Cpu, "ảảảảảảảảảảảảảảả"), "ảảảảảảảảảảảả");
  // The info appears in parentheses only when both renderer arguments agree; otherwise, or with
  // empty info, only the renderer name shows.
  EXPECT_EQ(prefs::segment_label(EN.prefs, Renderer::Gpu, Renderer::Gpu, gpu), "GPU (vulkan)");
  EXPECT_EQ(prefs::segment_label(EN.prefs, Renderer::Cpu, Renderer::Cpu, "cpu-present"), "CPU (cpu-present)");
  EXPECT_EQ(prefs::segment_label(EN.prefs, Renderer::Cpu, Renderer::Gpu, gpu), "CPU");
  EXPECT_EQ(prefs::segment_label(EN.prefs, Renderer::Gpu, Renderer::Gpu, ""), "GPU");
  // The tooltip adds the running-renderer part only when the two arguments agree, and ends with
  // the note that the choice applies on reopening.
  EXPECT_EQ(prefs::segment_tooltip(EN.prefs, Renderer::Cpu, Renderer::Cpu, "cpu-present"),
            "CPU: stable, default · Currently running: cpu-present · Applies when the window is reopened");
  EXPECT_EQ(prefs::segment_tooltip(VI.prefs, Renderer::Gpu, Renderer::Cpu, "cpu-present"),
            "GPU: nhanh hơn, cần card đồ hoạ · Áp dụng khi mở lại cửa sổ");
}

// One set of custom page fields in centimetres and the twip page or refusal expected.
struct PageCase {
  std::string_view name;
  prefs::PageFields fields;
  std::expected<prefs::CustomPage, prefs::PageRefused> want;
};

TEST(Prefs, CustomPage) {
  using prefs::PageRefused;
  // 21 × 29.7 cm gives 11906 × 16838 twips, 2 cm gives 1134, 3 cm 1701 and 10 cm 5669; a missing
  // or non-finite field is Invalid, a width of 60 clamps to 31680, negative margins clamp to 0,
  // and margins leaving 0.42 cm are refused.
  const PageCase cases[] = {
      {"A4 with Decree 30 margins", {2, 2, 3, 2, 21, 29.7}, prefs::CustomPage{11906, 16838, 1134, 1134, 1134, 1701}},
      {"0.42 cm left between the margins", {2, 2, 10.29, 10.29, 21, 29.7}, std::unexpected(PageRefused::MarginsExceed)},
      {"a field without a number", {2, 2, std::nullopt, 2, 21, 29.7}, std::unexpected(PageRefused::Invalid)},
      {"not finite", {2, 2, 2, 2, std::nan(""), 29.7}, std::unexpected(PageRefused::Invalid)},
      {"width typed as 60", {0, 0, 0, 0, 60, 29.7}, prefs::CustomPage{31680, 16838, 0, 0, 0, 0}},
      // Checked after clamping: 60 − 28 − 28 leaves room, 55.88 − 28 − 28 does not.
      {"margins wider than the clamped page", {2, 2, 28, 28, 60, 29.7}, std::unexpected(PageRefused::MarginsExceed)},
      {"negative margins clamp to 0", {-5, -5, -5, -5, 10, 10}, prefs::CustomPage{5669, 5669, 0, 0, 0, 0}},
  };
  for (const PageCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The expected values compare equal only when both hold the same page or both hold the same
    // refusal.
    EXPECT_EQ(prefs::custom_page(c.fields), c.want);
  }
  EXPECT_EQ(prefs::page_refusal(EN.prefs, PageRefused::MarginsExceed), "Margins exceed the paper size");
  EXPECT_EQ(prefs::page_refusal(VI.prefs, PageRefused::Invalid), "Giá trị không hợp lệ");
}

TEST(Sheet, ToolTooltips) {
  using kivo_ui::frame::ids::ToolId;
  // A given shortcut goes in parentheses after the tool name.
  EXPECT_EQ(sheet::tool_tooltip(EN, ToolId::SheetUndo, "Ctrl+Z"), "Undo (Ctrl+Z)");
  EXPECT_EQ(sheet::tool_tooltip(VI, ToolId::SheetUndo, "Ctrl+Z"), "Hoàn tác (Ctrl+Z)");
  // Without a shortcut only the name shows.
  EXPECT_EQ(sheet::tool_tooltip(EN, ToolId::SheetUndo, std::nullopt), "Undo");
  EXPECT_EQ(sheet::tool_tooltip(EN, ToolId::SheetBold, "Ctrl+B"), "Bold (Ctrl+B)");
  // The print button never shows a shortcut.
  EXPECT_EQ(sheet::tool_tooltip(EN, ToolId::SheetPrint, "Ctrl+P"), "Print");
  EXPECT_EQ(sheet::tool_tooltip(EN, ToolId::SheetHideToolbar, std::nullopt), "Hide toolbar");
  // A tool outside the spreadsheet toolbar gets no tooltip here.
  EXPECT_EQ(sheet::tool_tooltip(EN, ToolId::Undo, std::nullopt), std::nullopt);
  // Tools with a keyboard action map to it; merge has none.
  EXPECT_EQ(sheet::tool_shortcut_action(ToolId::SheetStrike), sheet::ShortcutAction::Strike);
  EXPECT_EQ(sheet::tool_shortcut_action(ToolId::SheetMerge), std::nullopt);
  // Every spreadsheet tool has its own text, in tool order.
  EXPECT_EQ(sheet::tool_text(EN.sheet, ToolId::SheetZoomCombo), "Zoom");
  EXPECT_EQ(sheet::tool_text(EN.sheet, ToolId::SheetFunctions), "Functions");
  EXPECT_EQ(sheet::tool_text(VI.sheet, ToolId::SheetCurrency), "Định dạng tiền tệ (VNĐ)");
}

TEST(Sheet, TooltipFunctionsFollowTheLanguageTheyAreGiven) {
  using kivo_ui::frame::TooltipKey;
  // Tooltip keys are plain functions of the language, so they can be stored and called later with
  // whatever language applies.
  const TooltipKey expand = sheet::tt_formula_expand;
  EXPECT_EQ(expand(Lang::En), "Expand formula bar");
  EXPECT_EQ(expand(Lang::Vi), "Mở rộng thanh công thức");
  // A language value outside the enum falls back to English.
  EXPECT_EQ(sheet::tt_formula_collapse(static_cast<Lang>(9)), "Collapse formula bar");
  EXPECT_EQ(sheet::tt_add_sheet(Lang::En), "Add sheet");
  EXPECT_EQ(sheet::tt_stats_pick(Lang::Vi), "Chọn phép thống kê");
  // Each chart swatch pairs a hex colour, without "#", with a tooltip function of the language.
  const auto& swatches = sheet::chart_swatches();
  EXPECT_EQ(swatches[4].hex, "9C36B5");
  EXPECT_EQ(swatches[4].tooltip(Lang::En), "Purple");
  EXPECT_EQ(swatches[0].tooltip(Lang::Vi), "Xanh mòng két");
}

TEST(Sheet, FormatsStatisticsAndZoom) {
  using sheet::FormatKind;
  // Automatic and plain formats have no example, so nullptr.
  EXPECT_EQ(sheet::format_example(EN.sheet, FormatKind::Auto), nullptr);
  EXPECT_EQ(sheet::format_example(VI.sheet, FormatKind::Plain), nullptr);
  EXPECT_EQ(*sheet::format_example(EN.sheet, FormatKind::DateTime), "8/29/2026 3:59 PM");
  // In Vietnamese the currency and rounded currency formats show the same example.
  EXPECT_EQ(*sheet::format_example(VI.sheet, FormatKind::Currency),
            *sheet::format_example(VI.sheet, FormatKind::CurrencyRounded));
  EXPECT_EQ(sheet::format_name(EN.sheet, FormatKind::CurrencyRounded), "Currency rounded");
  // The status-bar label includes its colon.
  EXPECT_EQ(sheet::stat_label(VI.sheet, sheet::StatKind::Average), "TB:");
  // The 1.5 factor reads as 150%.
  EXPECT_EQ(sheet::zoom_text(EN, 1.5), "150%");
}

TEST(Ui, TooltipFunctions) {
  // These tooltip functions sit in viewer::i18n itself and write the step in the language's number
  // form.
  EXPECT_EQ(tt_size_step_up(Lang::En), "Increase font size by 0.5 pt");
  EXPECT_EQ(tt_size_step_down(Lang::Vi), "Giảm cỡ chữ 0,5 điểm");
  EXPECT_EQ(tt_toast_close(Lang::Vi), "Đóng");
}

TEST(TabsDialog, NamesAndFurtherRows) {
  const tabs_dialog::TabsDialog& en = EN.tabs_dialog;
  // One further row takes the singular, two or more the plural; the count is not grouped.
  EXPECT_EQ(tabs_dialog::more_rows(en, Lang::En, 1), "+1 more tab stop (use ↑/↓)");
  EXPECT_EQ(tabs_dialog::more_rows(en, Lang::En, 2), "+2 more tab stops (use ↑/↓)");
  EXPECT_EQ(tabs_dialog::more_rows(VI.tabs_dialog, Lang::Vi, 1), "+1 mốc khác (dùng ↑/↓)");
  EXPECT_EQ(tabs_dialog::more_rows(en, Lang::En, 1500), "+1500 more tab stops (use ↑/↓)");
  // With no further rows there is no line.
  EXPECT_EQ(tabs_dialog::more_rows(en, Lang::En, 0), std::nullopt);
  // control joins a label and a looked-up name with ": ".
  EXPECT_EQ(tabs_dialog::control(en.kind_label, tabs_dialog::kind_name(en, 0)), "Alignment: Left");
  // Leader index 4 shows as a dash in the control.
  EXPECT_EQ(tabs_dialog::control(en.leader_label, tabs_dialog::leader_name(en, 4)), "Leader: —");
  EXPECT_EQ(*tabs_dialog::kind_name(en, 4), "Bar");
  EXPECT_EQ(*tabs_dialog::leader_name(en, 3), "______");
}

TEST(Color, PaletteNamesAndLastRow) {
  // shade_name takes a column, then a row; row 0 is "light 3".
  EXPECT_EQ(color::shade_name(EN.color, 2, 0), "Red light 3");
  EXPECT_EQ(color::shade_name(VI.color, 2, 0), "Đỏ nhạt 3");
  // Row 5 is "dark 3".
  EXPECT_EQ(color::shade_name(EN.color, 2, 5), "Red dark 3");
  EXPECT_EQ(color::shade_name(VI.color, 2, 5), "Đỏ đậm 3");
  // Column 0 is light grey, and row 2 is "light 1".
  EXPECT_EQ(color::shade_name(EN.color, 0, 2), "Light grey light 1");
  // Column 10 lies outside the palette, so there is no name.
  EXPECT_EQ(color::shade_name(EN.color, 10, 0), std::nullopt);
  // With no hex typed the last row offers more colours; with one, it shows that hex in upper case.
  EXPECT_EQ(color::last_row(EN.color, ""), "More colours…");
  EXPECT_EQ(color::last_row(EN.color, "ab12ef"), "Custom: type a hex code AB12EF");
}

}  // namespace
}  // namespace viewer::i18n
