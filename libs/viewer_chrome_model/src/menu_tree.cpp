/*
 * Defines the document window's and the spreadsheet window's menu trees at compile time as static
 * arrays of MenuNode. Each parent refers to its submenu arrays by span, and the top arrays are
 * exported as MENU_TREE and SHEET_MENU_TREE for the lookups in menu.cpp to walk by index path or
 * by command. An item's command is the same Cmd value that enabled() judges, so the document
 * tree's greying follows those rules. Every spreadsheet item is a ui::Sheet command, which
 * enabled() always reports as enabled. Labels are functions reading the current Strings rather
 * than stored text.
 */
#include "viewer_chrome_model/menu.h"

namespace viewer::ui::menu {

namespace {

using binding::action::ActionKind;
using binding::action::ColorTarget;
using binding::action::Jc;
using binding::action::LineSpacingChoice;
using binding::action::MarkKind;
using binding::action::ParaSpace;
using cmd::Action;
using cmd::UiCmd;
using Kind = MenuNode::Kind;
namespace ui = cmd::ui;
namespace tc = kivo_doc::table_cmd::kinds;

// The unary plus turns the captureless lambda into a plain function pointer usable in a constant
// expression. The text comes from whichever Strings object the caller passes, so the tree itself
// holds no language.
#define KV_LABEL(path) (+[](const Strings& s) -> const std::string& { return s.path; })

// Fields are in the order kind, icon, label, command, children; an item has no children.
constexpr MenuNode item(LabelFn label, std::optional<IconId> icon, Cmd c) { return {Kind::Item, icon, label, c, {}}; }
constexpr MenuNode submenu(LabelFn label, std::optional<IconId> icon, std::span<const MenuNode> children) {
  // A submenu has no command, so find_label descends into it but never matches it.
  return {Kind::Submenu, icon, label, std::nullopt, children};
}
// A separator has no icon and no command, and its label function is null.
constexpr MenuNode separator() { return {Kind::Separator, std::nullopt, nullptr, std::nullopt, {}}; }
// Index 1 selects Cmd's Action alternative and index 0 its UiCmd alternative, choosing by position
// rather than by conversion.
constexpr Cmd act(Action a) { return Cmd{std::in_place_index<1>, a}; }
// Shorthand for actions that take no arguments.
constexpr Cmd act(ActionKind k) { return act(Action::of(k)); }
constexpr Cmd uic(UiCmd u) { return Cmd{std::in_place_index<0>, u}; }
// Wraps a document table edit as alternative 1 of TableUiCmd inside ui::Table. enabled() grants
// such edits only in an editable document with the caret in a table.
constexpr Cmd table_cmd(tc::TableCmd c) { return uic(ui::Table{cmd::TableUiCmd{std::in_place_index<1>, c}}); }
// Gives rows without an icon a uniform spelling.
constexpr std::nullopt_t kNoIcon = std::nullopt;

// Open and Quit are always enabled. Save and Save As need an editable document or a spreadsheet,
// and Close needs an open document. Close and Quit share one icon.
constexpr MenuNode kFile[] = {
    item(KV_LABEL(menu.file_open), IconId::FolderOpen, act(ActionKind::OpenFile)),
    item(KV_LABEL(menu.file_save), IconId::Save, act(ActionKind::Save)),
    item(KV_LABEL(menu.file_save_as), IconId::SaveAs, act(ActionKind::SaveAs)),
    item(KV_LABEL(menu.file_close), IconId::Quit, act(ActionKind::CloseDocument)),
    separator(),
    item(KV_LABEL(menu.file_quit), IconId::Quit, act(ActionKind::Quit)),
};

// Undo and Redo follow the focused field, then the document, then the spreadsheet. Cut and Copy
// need a selection, Cut and Paste also need somewhere editable, and Find needs an open document.
constexpr MenuNode kEdit[] = {
    item(KV_LABEL(menu.edit_undo), IconId::Undo, act(ActionKind::Undo)),
    item(KV_LABEL(menu.edit_redo), IconId::Redo, act(ActionKind::Redo)),
    separator(),
    item(KV_LABEL(menu.edit_cut), IconId::Cut, act(ActionKind::Cut)),
    item(KV_LABEL(menu.edit_copy), IconId::Copy, act(ActionKind::Copy)),
    item(KV_LABEL(menu.edit_paste), IconId::Paste, act(ActionKind::Paste)),
    item(KV_LABEL(menu.edit_select_all), IconId::SelectAll, act(ActionKind::SelectAll)),
    separator(),
    item(KV_LABEL(menu.edit_find), IconId::Search, act(ActionKind::FindOpen)),
};

// Nested under Insert; both breaks need an editable document.
constexpr MenuNode kBreak[] = {
    item(KV_LABEL(menu.insert_page_break), IconId::PageBreak, act(ActionKind::InsertPageBreak)),
    item(KV_LABEL(menu.insert_line_break), IconId::LineBreak, act(ActionKind::InsertLineBreak)),
};

// The table item opens the table-size picker rather than inserting directly, so it is enabled only
// where a table can be inserted. The horizontal rule is refused while the caret is in a table.
constexpr MenuNode kInsert[] = {
    submenu(KV_LABEL(menu.insert_break), IconId::Break, kBreak),
    item(KV_LABEL(cmd.table.insert_table), IconId::TableChart,
         uic(ui::OpenCombo{kivo_ui::combo::ComboKind::of(kivo_ui::combo::ComboKindTag::TableSize)})),
    item(KV_LABEL(menu.insert_horizontal_rule), IconId::HorizontalRule, act(ActionKind::InsertHorizontalRule)),
};

// Every mark toggle is enabled in any editable document; the separator splits the basic marks from
// superscript and subscript.
constexpr MenuNode kCharacter[] = {
    item(KV_LABEL(menu.format_bold), IconId::Bold, act(Action::toggle_mark(MarkKind::Bold))),
    item(KV_LABEL(menu.format_italic), IconId::Italic, act(Action::toggle_mark(MarkKind::Italic))),
    item(KV_LABEL(menu.format_underline), IconId::Underline, act(Action::toggle_mark(MarkKind::Underline))),
    item(KV_LABEL(menu.format_strike), IconId::Strikethrough, act(Action::toggle_mark(MarkKind::Strike))),
    separator(),
    item(KV_LABEL(menu.format_superscript), IconId::Superscript, act(Action::toggle_mark(MarkKind::Superscript))),
    item(KV_LABEL(menu.format_subscript), IconId::Subscript, act(Action::toggle_mark(MarkKind::Subscript))),
};

// The palette of the colour submenus, upper-case hex.
#define KV_COLOR_ITEMS(target)                                                                  \
  item(KV_LABEL(color.none), kNoIcon, act(Action::set_color(target, std::nullopt))), separator(), \
      item(KV_LABEL(color.black), kNoIcon, act(Action::set_color(target, "1F2328"))),           \
      item(KV_LABEL(color.red), kNoIcon, act(Action::set_color(target, "D93025"))),             \
      item(KV_LABEL(color.orange), kNoIcon, act(Action::set_color(target, "E8710A"))),          \
      item(KV_LABEL(color.yellow), kNoIcon, act(Action::set_color(target, "F9AB00"))),          \
      item(KV_LABEL(color.green), kNoIcon, act(Action::set_color(target, "188038"))),           \
      item(KV_LABEL(color.teal), kNoIcon, act(Action::set_color(target, "12A4AF"))),            \
      item(KV_LABEL(color.blue), kNoIcon, act(Action::set_color(target, "1A56C4"))),            \
      item(KV_LABEL(color.purple), kNoIcon, act(Action::set_color(target, "8430CE"))),          \
      item(KV_LABEL(color.pink), kNoIcon, act(Action::set_color(target, "D01884"))),            \
      item(KV_LABEL(color.white), kNoIcon, act(Action::set_color(target, "FFFFFF")))

// Text colour and highlight expand the same twelve nodes with different targets. Each gets a
// "none" entry that passes std::nullopt to clear the colour, a separator, then ten palette
// entries. The macro is undefined right after, so it serves only these two arrays.
constexpr MenuNode kTextColor[] = {KV_COLOR_ITEMS(ColorTarget::Text)};
constexpr MenuNode kHighlight[] = {KV_COLOR_ITEMS(ColorTarget::Highlight)};
#undef KV_COLOR_ITEMS

// size_step(true) backs the larger item and size_step(false) the smaller one; both need only an
// editable document.
constexpr MenuNode kSize[] = {
    item(KV_LABEL(menu.format_larger), IconId::TextIncrease, act(Action::size_step(true))),
    item(KV_LABEL(menu.format_smaller), IconId::TextDecrease, act(Action::size_step(false))),
};

// Index 0 is body text and 1 to 6 are the headings; enabled() also requires the document to report
// has_styles.
constexpr MenuNode kStyle[] = {
    item(KV_LABEL(para.body), kNoIcon, act(Action::para_style(0))),
    item(KV_LABEL(menu.format_heading_1), kNoIcon, act(Action::para_style(1))),
    item(KV_LABEL(menu.format_heading_2), kNoIcon, act(Action::para_style(2))),
    item(KV_LABEL(menu.format_heading_3), kNoIcon, act(Action::para_style(3))),
    item(KV_LABEL(menu.format_heading_4), kNoIcon, act(Action::para_style(4))),
    item(KV_LABEL(menu.format_heading_5), kNoIcon, act(Action::para_style(5))),
    item(KV_LABEL(menu.format_heading_6), kNoIcon, act(Action::para_style(6))),
};

// The five line-spacing choices and the two paragraph-space toggles share this submenu, and all
// are enabled in any editable document.
constexpr MenuNode kSpacing[] = {
    item(KV_LABEL(menu.format_line_single), kNoIcon, act(Action::line_spacing(LineSpacingChoice::Single))),
    item(KV_LABEL(menu.format_line_115), kNoIcon, act(Action::line_spacing(LineSpacingChoice::OnePointOneFive))),
    item(KV_LABEL(menu.format_line_125), kNoIcon, act(Action::line_spacing(LineSpacingChoice::OnePointTwoFive))),
    item(KV_LABEL(menu.format_line_150), kNoIcon, act(Action::line_spacing(LineSpacingChoice::OnePointFive))),
    item(KV_LABEL(menu.format_line_double), kNoIcon, act(Action::line_spacing(LineSpacingChoice::Double))),
    item(KV_LABEL(menu.format_space_before), kNoIcon, act(Action::para_space(ParaSpace::Before))),
    item(KV_LABEL(menu.format_space_after), kNoIcon, act(Action::para_space(ParaSpace::After))),
};

// Jc::Both backs the justify item. Alignment and indent steps are actions, while the last item
// opens the paragraph dialog as a UI command; all of them need an editable document.
constexpr MenuNode kParagraph[] = {
    item(KV_LABEL(menu.format_align_left), IconId::AlignLeft, act(Action::align(Jc::Left))),
    item(KV_LABEL(menu.format_align_center), IconId::AlignCenter, act(Action::align(Jc::Center))),
    item(KV_LABEL(menu.format_align_right), IconId::AlignRight, act(Action::align(Jc::Right))),
    item(KV_LABEL(menu.format_justify), IconId::AlignJustify, act(Action::align(Jc::Both))),
    item(KV_LABEL(para.indent_increase), IconId::IndentIncrease, act(Action::indent_step(true))),
    item(KV_LABEL(para.indent_decrease), IconId::IndentDecrease, act(Action::indent_step(false))),
    separator(),
    item(KV_LABEL(menu.format_para_custom), IconId::Paragraph, uic(ui::OpenParaDialog{})),
};

// Toggles and level changes are UI commands gated on an editable document, with ChangeLevel taking
// 1 for up and -1 for down. The multilevel entry is always enabled.
constexpr MenuNode kList[] = {
    item(KV_LABEL(menu.format_list_numbering), IconId::ListNumbered, uic(ui::ToggleNumbering{})),
    item(KV_LABEL(menu.format_list_bullets), IconId::ListBulleted, uic(ui::ToggleBullets{})),
    item(KV_LABEL(menu.format_list_checkbox), IconId::Checkbox, uic(ui::ToggleCheckbox{})),
    item(KV_LABEL(menu.format_list_multilevel), IconId::ListMultilevel, uic(ui::MultilevelNotYet{})),
    separator(),
    item(KV_LABEL(menu.format_list_level_up), IconId::IndentIncrease, uic(ui::ChangeLevel{1})),
    item(KV_LABEL(menu.format_list_level_down), IconId::IndentDecrease, uic(ui::ChangeLevel{-1})),
};

// Groups the submenus above in display order; applying document defaults sits last, after a
// separator.
constexpr MenuNode kFormat[] = {
    submenu(KV_LABEL(menu.format_character), IconId::TextFields, kCharacter),
    submenu(KV_LABEL(menu.format_text_color), IconId::ColorText, kTextColor),
    submenu(KV_LABEL(menu.format_highlight), IconId::ColorFill, kHighlight),
    submenu(KV_LABEL(menu.format_size), IconId::TextSize, kSize),
    submenu(KV_LABEL(para.style), IconId::TextFields, kStyle),
    submenu(KV_LABEL(para.line_spacing), IconId::Break, kSpacing),
    submenu(KV_LABEL(menu.format_paragraph), IconId::Paragraph, kParagraph),
    submenu(KV_LABEL(menu.format_list), IconId::ListNumbered, kList),
    separator(),
    item(KV_LABEL(menu.format_apply_defaults), IconId::Settings, act(ActionKind::ApplyDocDefaults)),
};

// Row, column and whole-table edits go through table_cmd and need the caret in a table. Merge and
// split are built as their own TableUiCmd alternatives, so enabled() checks can_merge and
// can_split for them instead.
constexpr MenuNode kTable[] = {
    item(KV_LABEL(cmd.table.insert_row_above), kNoIcon, table_cmd(tc::cmd::InsertRow{tc::RowSide::Above})),
    item(KV_LABEL(cmd.table.insert_row_below), kNoIcon, table_cmd(tc::cmd::InsertRow{tc::RowSide::Below})),
    item(KV_LABEL(cmd.table.insert_col_left), kNoIcon, table_cmd(tc::cmd::InsertCol{tc::ColSide::Left})),
    item(KV_LABEL(cmd.table.insert_col_right), kNoIcon, table_cmd(tc::cmd::InsertCol{tc::ColSide::Right})),
    separator(),
    item(KV_LABEL(cmd.table.delete_row), kNoIcon, table_cmd(tc::cmd::DeleteRow{})),
    item(KV_LABEL(cmd.table.delete_col), kNoIcon, table_cmd(tc::cmd::DeleteCol{})),
    item(KV_LABEL(cmd.table.delete_table), kNoIcon, table_cmd(tc::cmd::DeleteTable{})),
    separator(),
    item(KV_LABEL(cmd.table.merge_cells), kNoIcon, uic(ui::Table{cmd::TableUiCmd{cmd::table::MergeCells{}}})),
    item(KV_LABEL(cmd.table.split_cell), kNoIcon, uic(ui::Table{cmd::TableUiCmd{cmd::table::SplitCell{}}})),
};

// Zoom in and out use the shared zoom factors, the 100% item sets a factor of 1.0, and fit width
// uses ZoomAuto; all need an open document.
constexpr MenuNode kZoom[] = {
    item(KV_LABEL(menu.view_zoom_in), IconId::ZoomIn, act(Action::zoom_by(binding::action::kZoomInFactor))),
    item(KV_LABEL(menu.view_zoom_out), IconId::ZoomOut, act(Action::zoom_by(binding::action::kZoomOutFactor))),
    item(KV_LABEL(menu.view_zoom_100), IconId::Percent, act(Action::zoom_to(1.0f))),
    item(KV_LABEL(menu.view_fit_width), IconId::FitScreen, act(ActionKind::ZoomAuto)),
};

// Ruler unit choices, always enabled.
constexpr MenuNode kUnit[] = {
    item(KV_LABEL(menu.view_unit_cm), kNoIcon, uic(ui::SetUnit{ruler::Unit::Cm})),
    item(KV_LABEL(menu.view_unit_inch), kNoIcon, uic(ui::SetUnit{ruler::Unit::Inch})),
    item(KV_LABEL(menu.view_unit_pt), kNoIcon, uic(ui::SetUnit{ruler::Unit::Pt})),
};

// Light, dark or follow-system appearance, always enabled.
constexpr MenuNode kAppearance[] = {
    item(KV_LABEL(prefs.light), kNoIcon, uic(ui::SetAppearance{cmd::Appearance::Light})),
    item(KV_LABEL(prefs.dark), kNoIcon, uic(ui::SetAppearance{cmd::Appearance::Dark})),
    item(KV_LABEL(prefs.match_system), kNoIcon, uic(ui::SetAppearance{cmd::Appearance::System})),
};

// The two interface languages, always enabled.
constexpr MenuNode kLanguage[] = {
    item(KV_LABEL(prefs.vietnamese), kNoIcon, uic(ui::SetLang{cmd::Lang::Vi})),
    item(KV_LABEL(prefs.english), kNoIcon, uic(ui::SetLang{cmd::Lang::En})),
};

// The sidebar items toggle the left or right pane through cmd::Side. Sidebar, ruler, unit, dark
// paper, appearance and language items are all always enabled.
constexpr MenuNode kView[] = {
    submenu(KV_LABEL(menu.view_zoom), IconId::Zoom, kZoom),
    separator(),
    item(KV_LABEL(menu.view_left_pane), IconId::SidebarLeft, uic(ui::ToggleSidebar{cmd::Side::Left})),
    item(KV_LABEL(menu.view_right_pane), IconId::SidebarRight, uic(ui::ToggleSidebar{cmd::Side::Right})),
    separator(),
    item(KV_LABEL(menu.view_ruler), IconId::Ruler, uic(ui::ToggleRuler{})),
    submenu(KV_LABEL(menu.view_unit), IconId::Ruler, kUnit),
    separator(),
    item(KV_LABEL(menu.view_dark_paper), IconId::Document, uic(ui::ToggleDarkPaper{})),
    submenu(KV_LABEL(menu.view_appearance), IconId::Appearance, kAppearance),
    submenu(KV_LABEL(menu.view_language), IconId::Language, kLanguage),
};

// All three items are disabled while an update is installing.
constexpr MenuNode kHelp[] = {
    item(KV_LABEL(update.menu_whats_new), kNoIcon, uic(ui::ShowWhatsNew{})),
    item(KV_LABEL(update.menu_check), kNoIcon, uic(ui::CheckForUpdates{})),
    separator(),
    item(KV_LABEL(menu.help_about), kNoIcon, uic(ui::ShowAbout{})),
};

// Position in this array is the first index of a MenuPath into MENU_TREE.
constexpr MenuNode kTop[] = {
    submenu(KV_LABEL(menu.file), kNoIcon, kFile),     submenu(KV_LABEL(menu.edit), kNoIcon, kEdit),
    submenu(KV_LABEL(menu.insert), kNoIcon, kInsert), submenu(KV_LABEL(menu.format), kNoIcon, kFormat),
    submenu(KV_LABEL(menu.table), kNoIcon, kTable),   submenu(KV_LABEL(menu.view), kNoIcon, kView),
    submenu(KV_LABEL(menu.help), kNoIcon, kHelp),
};

// The spreadsheet window's tree.
using sheet::menu::NumberFormatKind;
using sheet::menu::SheetAlign;
using sheet::menu::SheetCmd;
using SK = sheet::menu::SheetCmdKind;

// Every spreadsheet item wraps a SheetCmd in ui::Sheet; the second overload builds that SheetCmd
// from a bare kind.
constexpr Cmd sheet_cmd(SheetCmd c) { return uic(ui::Sheet{c}); }
constexpr Cmd sheet_cmd(SK k) { return sheet_cmd(SheetCmd::of(k)); }

// Shares captions with the document File menu where they overlap, and adds New and Print. These
// are sheet commands, so label_of, which searches only MENU_TREE, never finds them.
constexpr MenuNode kSheetFile[] = {
    item(KV_LABEL(sheet.file_new), IconId::FileNew, sheet_cmd(SK::New)),
    item(KV_LABEL(menu.file_open), IconId::FolderOpen, sheet_cmd(SK::Open)),
    item(KV_LABEL(menu.file_save), IconId::Save, sheet_cmd(SK::Save)),
    item(KV_LABEL(menu.file_save_as), IconId::SaveAs, sheet_cmd(SK::SaveAs)),
    separator(),
    item(KV_LABEL(sheet.file_print), IconId::Print, sheet_cmd(SK::Print)),
    separator(),
    item(KV_LABEL(menu.file_close), IconId::Quit, sheet_cmd(SK::Close)),
};

// Unlike the document Edit menu this has no Select All, and the find item sends FindReplace.
constexpr MenuNode kSheetEdit[] = {
    item(KV_LABEL(menu.edit_undo), IconId::Undo, sheet_cmd(SK::Undo)),
    item(KV_LABEL(menu.edit_redo), IconId::Redo, sheet_cmd(SK::Redo)),
    separator(),
    item(KV_LABEL(menu.edit_cut), IconId::Cut, sheet_cmd(SK::Cut)),
    item(KV_LABEL(menu.edit_copy), IconId::Copy, sheet_cmd(SK::Copy)),
    item(KV_LABEL(menu.edit_paste), IconId::Paste, sheet_cmd(SK::Paste)),
    separator(),
    item(KV_LABEL(menu.edit_find), IconId::Search, sheet_cmd(SK::FindReplace)),
};

// The 100% item uses IconId::Zoom, where the document tree uses Percent.
constexpr MenuNode kSheetZoom[] = {
    item(KV_LABEL(menu.view_zoom_in), IconId::ZoomIn, sheet_cmd(SK::ZoomIn)),
    item(KV_LABEL(menu.view_zoom_out), IconId::ZoomOut, sheet_cmd(SK::ZoomOut)),
    item(KV_LABEL(menu.view_zoom_100), IconId::Zoom, sheet_cmd(SK::Zoom100)),
};

// Nests kSheetZoom after the freeze and toolbar toggles.
constexpr MenuNode kSheetView[] = {
    item(KV_LABEL(sheet.view_freeze), kNoIcon, sheet_cmd(SK::ToggleFreeze)),
    item(KV_LABEL(sheet.view_toolbar), kNoIcon, sheet_cmd(SK::ToggleToolbar)),
    submenu(KV_LABEL(menu.view_zoom), kNoIcon, kSheetZoom),
};

// Separators group row insertion, column insertion, and sheet-level inserts.
constexpr MenuNode kSheetInsert[] = {
    item(KV_LABEL(sheet.insert_row_above), kNoIcon, sheet_cmd(SK::InsertRowAbove)),
    item(KV_LABEL(sheet.insert_row_below), kNoIcon, sheet_cmd(SK::InsertRowBelow)),
    separator(),
    item(KV_LABEL(sheet.insert_col_left), kNoIcon, sheet_cmd(SK::InsertColLeft)),
    item(KV_LABEL(sheet.insert_col_right), kNoIcon, sheet_cmd(SK::InsertColRight)),
    separator(),
    item(KV_LABEL(sheet.insert_sheet), kNoIcon, sheet_cmd(SK::InsertSheet)),
    item(KV_LABEL(sheet.insert_chart), kNoIcon, sheet_cmd(SK::InsertChart)),
    item(KV_LABEL(sheet.insert_link), kNoIcon, sheet_cmd(SK::InsertLink)),
    item(KV_LABEL(sheet.insert_comment), kNoIcon, sheet_cmd(SK::InsertComment)),
};

// Most entries pick a NumberFormatKind; the last two are plain command kinds.
constexpr MenuNode kSheetNumber[] = {
    item(KV_LABEL(sheet.num_auto), kNoIcon, sheet_cmd(SheetCmd::number_format(NumberFormatKind::Auto))),
    item(KV_LABEL(sheet.num_plain), kNoIcon, sheet_cmd(SheetCmd::number_format(NumberFormatKind::Plain))),
    item(KV_LABEL(sheet.num_number), kNoIcon, sheet_cmd(SheetCmd::number_format(NumberFormatKind::Number))),
    item(KV_LABEL(sheet.num_percent), kNoIcon, sheet_cmd(SheetCmd::number_format(NumberFormatKind::Percent))),
    item(KV_LABEL(sheet.num_scientific), kNoIcon, sheet_cmd(SheetCmd::number_format(NumberFormatKind::Scientific))),
    item(KV_LABEL(sheet.num_currency), kNoIcon, sheet_cmd(SheetCmd::number_format(NumberFormatKind::Currency))),
    item(KV_LABEL(sheet.num_currency_rounded), kNoIcon,
         sheet_cmd(SheetCmd::number_format(NumberFormatKind::CurrencyRounded))),
    item(KV_LABEL(sheet.num_date), kNoIcon, sheet_cmd(SheetCmd::number_format(NumberFormatKind::Date))),
    item(KV_LABEL(sheet.num_time), kNoIcon, sheet_cmd(SheetCmd::number_format(NumberFormatKind::Time))),
    item(KV_LABEL(sheet.num_datetime), kNoIcon, sheet_cmd(SheetCmd::number_format(NumberFormatKind::DateTime))),
    separator(),
    item(KV_LABEL(sheet.num_more_currency), kNoIcon, sheet_cmd(SK::MoreCurrencies)),
    item(KV_LABEL(sheet.num_custom), kNoIcon, sheet_cmd(SK::CustomFormat)),
};

// Three horizontal alignments, reusing the document menu's captions and icons.
constexpr MenuNode kSheetAlign[] = {
    item(KV_LABEL(menu.format_align_left), IconId::AlignLeft, sheet_cmd(SheetCmd::aligned(SheetAlign::Left))),
    item(KV_LABEL(menu.format_align_center), IconId::AlignCenter, sheet_cmd(SheetCmd::aligned(SheetAlign::Center))),
    item(KV_LABEL(menu.format_align_right), IconId::AlignRight, sheet_cmd(SheetCmd::aligned(SheetAlign::Right))),
};

// Nests the number and alignment submenus; clearing formats sits last, after a separator.
constexpr MenuNode kSheetFormat[] = {
    submenu(KV_LABEL(sheet.format_number), kNoIcon, kSheetNumber),
    separator(),
    item(KV_LABEL(menu.format_bold), IconId::Bold, sheet_cmd(SK::Bold)),
    item(KV_LABEL(menu.format_italic), IconId::Italic, sheet_cmd(SK::Italic)),
    item(KV_LABEL(menu.format_strike), IconId::Strikethrough, sheet_cmd(SK::Strike)),
    separator(),
    submenu(KV_LABEL(sheet.format_align), kNoIcon, kSheetAlign),
    item(KV_LABEL(sheet.format_wrap), IconId::LineBreak, sheet_cmd(SK::Wrap)),
    item(KV_LABEL(sheet.format_merge), IconId::MergeCells, sheet_cmd(SK::Merge)),
    separator(),
    item(KV_LABEL(sheet.format_clear), kNoIcon, sheet_cmd(SK::ClearFormat)),
};

// Sort ascending, sort descending, then creating a filter.
constexpr MenuNode kSheetData[] = {
    item(KV_LABEL(sheet.data_sort_asc), kNoIcon, sheet_cmd(SK::SortAsc)),
    item(KV_LABEL(sheet.data_sort_desc), kNoIcon, sheet_cmd(SK::SortDesc)),
    separator(),
    item(KV_LABEL(sheet.data_filter), IconId::FilterAlt, sheet_cmd(SK::CreateFilter)),
};

constexpr MenuNode kSheetTools[] = {
    item(KV_LABEL(sheet.tools_options), IconId::Settings, sheet_cmd(SK::Options)),
};

constexpr MenuNode kSheetHelp[] = {
    item(KV_LABEL(menu.help_about), IconId::Info, sheet_cmd(SK::About)),
};

// Eight top entries; position here is the first index of a MenuPath into SHEET_MENU_TREE.
constexpr MenuNode kSheetTop[] = {
    submenu(KV_LABEL(menu.file), kNoIcon, kSheetFile),        submenu(KV_LABEL(sheet.menu_edit), kNoIcon, kSheetEdit),
    submenu(KV_LABEL(menu.view), kNoIcon, kSheetView),        submenu(KV_LABEL(menu.insert), kNoIcon, kSheetInsert),
    submenu(KV_LABEL(menu.format), kNoIcon, kSheetFormat),    submenu(KV_LABEL(sheet.menu_data), kNoIcon, kSheetData),
    submenu(KV_LABEL(sheet.menu_tools), kNoIcon, kSheetTools), submenu(KV_LABEL(menu.help), kNoIcon, kSheetHelp),
};

#undef KV_LABEL

}  // namespace

// A const at namespace scope has internal linkage by default; this extern declaration gives
// MENU_TREE external linkage so other files can name it.
extern const std::span<const MenuNode> MENU_TREE;
// constinit forces constant initialisation, so code running during other files' static
// initialisation already sees the span over kTop, which has static storage.
constinit const std::span<const MenuNode> MENU_TREE{kTop};

}  // namespace viewer::ui::menu

namespace viewer::ui::sheet::menu {

extern const std::span<const ui::menu::MenuNode> SHEET_MENU_TREE;
// Reaches kSheetTop through the unnamed namespace inside ui::menu, which is visible because it is
// in this same file; the extern line above gives external linkage as for MENU_TREE.
constinit const std::span<const ui::menu::MenuNode> SHEET_MENU_TREE{ui::menu::kSheetTop};

}  // namespace viewer::ui::sheet::menu
