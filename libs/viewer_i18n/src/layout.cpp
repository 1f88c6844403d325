// The shape of the text records for the reader, and the bridge from the flat list of
// texts it produces to the typed Strings record. Mirrors records.h field by field.
#include "layout.h"

#include <utility>

#include "viewer_i18n/strings.h"

namespace viewer::i18n::layout {
namespace {

// Shared shape of every counted text: the leaf texts one and other, in that order. Each field that
// points here (minutes_ago, hours_ago, more_rows) stands for two texts and two take() calls in
// assemble.
constexpr FieldDesc kPluralFields[] = {{"one", nullptr}, {"other", nullptr}};
// Must stay above every record that takes its address, because C++ needs the object declared
// before &kPlural is used in a constant initializer.
constexpr RecordDesc kPlural{"Plural", kPluralFields, 2};

// Field order here is the order assemble hands texts to cmd::Table and the order for_each_text
// visits cmd.table.*. Reordering one of the three without the others shifts every later text into
// the wrong member, and nothing reports it.
constexpr FieldDesc kTableFields[] = {
    {"menu", nullptr},
    {"insert_table", nullptr},
    {"insert_row_above", nullptr},
    {"insert_row_below", nullptr},
    {"insert_col_left", nullptr},
    {"insert_col_right", nullptr},
    {"delete_row", nullptr},
    {"delete_col", nullptr},
    {"delete_table", nullptr},
    {"merge_cells", nullptr},
    {"split_cell", nullptr},
    {"size_label", nullptr},
    {"size_hint", nullptr},
    {"status_pos", nullptr},
    {"status_pos_no_total", nullptr},
    {"refused_not_in_cell", nullptr},
    {"refused_merged_cells", nullptr},
    {"refused_too_many_cols", nullptr},
    {"refused_malformed", nullptr},
    {"refused_has_selection", nullptr},
    {"refused_adjacent_table", nullptr},
    {"refused_mid_paragraph_in_cell", nullptr},
    {"refused_invalid_region", nullptr},
    {"refused_column_too_narrow", nullptr},
};
// The third value is a literal equal to the number of leaf texts the record spans, here 24, the
// length of kTableFields. Adding a field means raising it and every count that includes it, namely
// kSecCmd and kStrings.
constexpr RecordDesc kTable{"Table", kTableFields, 24};

// Seven plain texts, flat indices 0 to 6. The grid layout only saves space: order runs left to
// right, then down, so app_name is 0 and unsaved_mark is 4.
constexpr FieldDesc kSecAppFields[] = {
    {"app_name", nullptr},     {"empty_title", nullptr}, {"empty_title_sheet", nullptr}, {"doc_title", nullptr},
    {"unsaved_mark", nullptr}, {"page", nullptr},        {"sheet_title", nullptr},
};
// 7 equals the entry count because no field here points to a nested record. Its name App matches
// the type assemble builds from those seven texts.
constexpr RecordDesc kSecApp{"App", kSecAppFields, 7};

// Eight plain texts at flat indices 7 to 14, read left to right across the three columns.
constexpr FieldDesc kSecFileFields[] = {
    {"drop_hint", nullptr},          {"open_hint", nullptr},      {"open_failed", nullptr},
    {"open_failed_hint", nullptr},   {"read_only", nullptr},      {"technical_details", nullptr},
    {"choose_file_prompt", nullptr}, {"save_as_prompt", nullptr},
};
// Named FileMsg after the type assemble fills. record_named("FileMsg") finds it; the section key
// "file" does not.
constexpr RecordDesc kSecFile{"FileMsg", kSecFileFields, 8};

// Five texts at flat indices 15 to 19.
constexpr FieldDesc kSecSaveFields[] = {
    {"saved", nullptr},
    {"no_change", nullptr},
    {"read_only_not_saved", nullptr},
    {"failed", nullptr},
    {"failed_after_overwrite", nullptr},
};
// 5 entries, 5 texts; SaveMsg is built from the five strings after FileMsg's eight.
constexpr RecordDesc kSecSave{"SaveMsg", kSecSaveFields, 5};

// Five texts at flat indices 20 to 24.
constexpr FieldDesc kSecEditFields[] = {
    {"copy_failed", nullptr},      {"clipboard_read_failed", nullptr}, {"op_rejected_selection", nullptr},
    {"op_rejected_char", nullptr}, {"paste_truncated", nullptr},
};
constexpr RecordDesc kSecEdit{"EditMsg", kSecEditFields, 5};

// Thirteen texts at flat indices 25 to 37. The last five repeat earlier keys with a _sheet suffix
// and each takes its own slot, so zip_broken_sheet is 33.
constexpr FieldDesc kSecErrFields[] = {
    {"cannot_read_file", nullptr},      {"not_a_workbook", nullptr},     {"zip_broken", nullptr},
    {"zip_unsupported", nullptr},       {"part_missing", nullptr},       {"too_complex", nullptr},
    {"xml_invalid", nullptr},           {"save_refused", nullptr},       {"zip_broken_sheet", nullptr},
    {"zip_unsupported_sheet", nullptr}, {"part_missing_sheet", nullptr}, {"too_complex_sheet", nullptr},
    {"xml_invalid_sheet", nullptr},
};
// 13 here matches the thirteen take() calls in assemble's ErrMsg initializer.
constexpr RecordDesc kSecErr{"ErrMsg", kSecErrFields, 13};

// Five entries but seven texts, because each Plural entry expands to one and other. That gives
// flat indices 38 to 44, with minutes_ago.one at 39, hours_ago.other at 42 and date at 44.
constexpr FieldDesc kSecTimeFields[] = {
    {"just_now", nullptr},  {"minutes_ago", &kPlural}, {"hours_ago", &kPlural},
    {"yesterday", nullptr}, {"date", nullptr},
};
constexpr RecordDesc kSecTime{"TimeMsg", kSecTimeFields, 7};

// Twenty-five plain texts at flat indices 45 to 69.
constexpr FieldDesc kSecUiFields[] = {
    {"not_in_this_build", nullptr},
    {"ok", nullptr},
    {"cancel", nullptr},
    {"open", nullptr},
    {"remove_from_list", nullptr},
    {"file_missing", nullptr},
    {"status_page", nullptr},
    {"status_read_only", nullptr},
    {"status_zoom", nullptr},
    {"status_word_count", nullptr},
    {"status_word_count_selection", nullptr},
    {"no_value", nullptr},
    {"ellipsis", nullptr},
    {"tooltip_with_shortcut", nullptr},
    {"font_search", nullptr},
    {"size_placeholder", nullptr},
    {"size_step_up", nullptr},
    {"size_step_down", nullptr},
    {"tooltip_font", nullptr},
    {"tooltip_size", nullptr},
    {"tooltip_text_color", nullptr},
    {"tooltip_highlight", nullptr},
    {"open_folder_failed", nullptr},
    {"recent_delete_failed_toast", nullptr},
    {"toast_close", nullptr},
};
// No nesting, so 25 is both the entry count and the text count.
constexpr RecordDesc kSecUi{"Ui", kSecUiFields, 25};

// Eighty-six plain texts at flat indices 70 to 155, one per line. They must match, in order, the
// 86 take() calls of assemble's Menu initializer.
constexpr FieldDesc kSecMenuFields[] = {
    {"file", nullptr},
    {"file_open", nullptr},
    {"file_save", nullptr},
    {"file_save_as", nullptr},
    {"file_close", nullptr},
    {"file_quit", nullptr},
    {"edit", nullptr},
    {"edit_undo", nullptr},
    {"edit_redo", nullptr},
    {"edit_cut", nullptr},
    {"edit_copy", nullptr},
    {"edit_paste", nullptr},
    {"edit_select_all", nullptr},
    {"edit_find", nullptr},
    {"insert", nullptr},
    {"insert_break", nullptr},
    {"insert_page_break", nullptr},
    {"insert_line_break", nullptr},
    {"insert_horizontal_rule", nullptr},
    {"format", nullptr},
    {"format_character", nullptr},
    {"format_bold", nullptr},
    {"format_italic", nullptr},
    {"format_underline", nullptr},
    {"format_strike", nullptr},
    {"format_superscript", nullptr},
    {"format_subscript", nullptr},
    {"format_text_color", nullptr},
    {"format_highlight", nullptr},
    {"format_size", nullptr},
    {"format_larger", nullptr},
    {"format_smaller", nullptr},
    {"format_paragraph", nullptr},
    {"format_para_custom", nullptr},
    {"format_heading_1", nullptr},
    {"format_heading_2", nullptr},
    {"format_heading_3", nullptr},
    {"format_heading_4", nullptr},
    {"format_heading_5", nullptr},
    {"format_heading_6", nullptr},
    {"format_line_single", nullptr},
    {"format_line_115", nullptr},
    {"format_line_125", nullptr},
    {"format_line_150", nullptr},
    {"format_line_double", nullptr},
    {"format_space_before", nullptr},
    {"format_space_after", nullptr},
    {"format_apply_defaults", nullptr},
    {"format_align_left", nullptr},
    {"format_align_center", nullptr},
    {"format_align_right", nullptr},
    {"format_justify", nullptr},
    {"format_list", nullptr},
    {"format_list_numbering", nullptr},
    {"format_list_bullets", nullptr},
    {"format_list_checkbox", nullptr},
    {"format_list_multilevel", nullptr},
    {"format_list_level_up", nullptr},
    {"format_list_level_down", nullptr},
    {"format_list_none", nullptr},
    {"format_list_recent", nullptr},
    {"format_list_library", nullptr},
    {"view", nullptr},
    {"view_zoom", nullptr},
    {"view_zoom_in", nullptr},
    {"view_zoom_out", nullptr},
    {"view_zoom_100", nullptr},
    {"view_fit_width", nullptr},
    {"view_left_pane", nullptr},
    {"view_right_pane", nullptr},
    {"view_appearance", nullptr},
    {"view_language", nullptr},
    {"view_ruler", nullptr},
    {"view_dark_paper", nullptr},
    {"view_unit", nullptr},
    {"view_unit_cm", nullptr},
    {"view_unit_inch", nullptr},
    {"view_unit_pt", nullptr},
    {"table", nullptr},
    {"help", nullptr},
    {"help_about", nullptr},
    {"mac_window", nullptr},
    {"mac_hide_app", nullptr},
    {"mac_hide_others", nullptr},
    {"mac_services", nullptr},
    {"mac_quit_app", nullptr},
};
// 86 texts. Together with the sections before it, this puts Sidebar's first text at flat index
// 156.
constexpr RecordDesc kSecMenu{"Menu", kSecMenuFields, 86};

// Four texts at flat indices 156 to 159.
constexpr FieldDesc kSecSidebarFields[] = {
    {"right_title", nullptr},
    {"coming_soon", nullptr},
    {"tab_outline", nullptr},
    {"tab_pages", nullptr},
};
// Descriptor name Sidebar, while assemble builds sidebar::Sidebar. record_named matches only this
// bare name.
constexpr RecordDesc kSecSidebar{"Sidebar", kSecSidebarFields, 4};

// Forty-two plain texts at flat indices 160 to 201.
constexpr FieldDesc kSecHomeFields[] = {
    {"welcome", nullptr},
    {"app_document", nullptr},
    {"app_sheet", nullptr},
    {"subtitle_document", nullptr},
    {"subtitle_sheet", nullptr},
    {"search", nullptr},
    {"search_sheet", nullptr},
    {"nav_home", nullptr},
    {"nav_new", nullptr},
    {"nav_open", nullptr},
    {"nav_prefs", nullptr},
    {"nav_account", nullptr},
    {"nav_feedback", nullptr},
    {"new_section", nullptr},
    {"tpl_blank", nullptr},
    {"tpl_resume", nullptr},
    {"tpl_report", nullptr},
    {"tpl_letter", nullptr},
    {"tpl_sheet_blank", nullptr},
    {"tpl_payroll", nullptr},
    {"tpl_budget", nullptr},
    {"tpl_gradebook", nullptr},
    {"tpl_schedule", nullptr},
    {"recent", nullptr},
    {"col_name", nullptr},
    {"col_modified", nullptr},
    {"col_size", nullptr},
    {"no_recent", nullptr},
    {"recovered", nullptr},
    {"recovered_desc", nullptr},
    {"recovered_desc_sheet", nullptr},
    {"draft_stem_sheet", nullptr},
    {"recent_pin", nullptr},
    {"recent_unpin", nullptr},
    {"recent_share", nullptr},
    {"recent_open_folder", nullptr},
    {"recent_remove", nullptr},
    {"recent_delete", nullptr},
    {"confirm_delete_title", nullptr},
    {"confirm_delete_recent_body", nullptr},
    {"confirm_delete_recovered_body", nullptr},
    {"confirm_delete_theme_body", nullptr},
};
// 42 texts; the last, confirm_delete_theme_body, lands at flat index 201.
constexpr RecordDesc kSecHome{"Home", kSecHomeFields, 42};

// Seventy-nine plain texts at flat indices 202 to 280, built by assemble as prefs::Prefs.
constexpr FieldDesc kSecPrefsFields[] = {
    {"title", nullptr},
    {"language", nullptr},
    {"vietnamese", nullptr},
    {"english", nullptr},
    {"appearance", nullptr},
    {"light", nullptr},
    {"dark", nullptr},
    {"match_system", nullptr},
    {"color_theme", nullptr},
    {"theme_missing", nullptr},
    {"theme_cli_override", nullptr},
    {"theme_install", nullptr},
    {"theme_install_prompt", nullptr},
    {"theme_installed", nullptr},
    {"theme_install_failed", nullptr},
    {"theme_derive", nullptr},
    {"theme_derive_saved", nullptr},
    {"theme_delete", nullptr},
    {"theme_delete_disabled", nullptr},
    {"theme_deleted", nullptr},
    {"theme_delete_failed", nullptr},
    {"canvas_texture", nullptr},
    {"page", nullptr},
    {"paper", nullptr},
    {"paper_a4", nullptr},
    {"paper_a5", nullptr},
    {"paper_a3", nullptr},
    {"paper_a2", nullptr},
    {"paper_letter", nullptr},
    {"orientation", nullptr},
    {"portrait", nullptr},
    {"landscape", nullptr},
    {"margins", nullptr},
    {"margin_nd30", nullptr},
    {"margin_normal", nullptr},
    {"margin_narrow", nullptr},
    {"margin_moderate", nullptr},
    {"margin_wide", nullptr},
    {"text", nullptr},
    {"font", nullptr},
    {"size", nullptr},
    {"paragraph", nullptr},
    {"line_spacing", nullptr},
    {"first_line", nullptr},
    {"first_line_none", nullptr},
    {"first_line_on", nullptr},
    {"headings", nullptr},
    {"heading_font", nullptr},
    {"heading_font_word", nullptr},
    {"heading_size", nullptr},
    {"heading_size_word", nullptr},
    {"heading_color", nullptr},
    {"heading_color_word", nullptr},
    {"heading_as_shared", nullptr},
    {"heading_level_label", nullptr},
    {"heading_level_short", nullptr},
    {"heading_font_level", nullptr},
    {"heading_color_level", nullptr},
    {"row_value", nullptr},
    {"apply_refused", nullptr},
    {"renderer_cpu", nullptr},
    {"renderer_gpu", nullptr},
    {"renderer_cpu_desc", nullptr},
    {"renderer_gpu_desc", nullptr},
    {"renderer_apply_note", nullptr},
    {"renderer_selected_with_info", nullptr},
    {"renderer_tooltip_running", nullptr},
    {"paper_custom", nullptr},
    {"margin_custom", nullptr},
    {"page_custom_dims", nullptr},
    {"page_custom_title", nullptr},
    {"page_custom_margin_top", nullptr},
    {"page_custom_margin_bottom", nullptr},
    {"page_custom_margin_left", nullptr},
    {"page_custom_margin_right", nullptr},
    {"page_custom_paper_w", nullptr},
    {"page_custom_paper_h", nullptr},
    {"page_custom_invalid", nullptr},
    {"page_custom_margin_exceeds", nullptr},
};
// 79 is the largest section count before Sheet; a field added here shifts every later section's
// indices by one.
constexpr RecordDesc kSecPrefs{"Prefs", kSecPrefsFields, 79};

// Twenty texts at flat indices 281 to 300, five per source line. Order runs left to right then
// down, so text is 298 and highlight 300.
constexpr FieldDesc kSecColorFields[] = {
    {"black", nullptr}, {"red", nullptr},        {"orange", nullptr},  {"yellow", nullptr}, {"green", nullptr},
    {"teal", nullptr},  {"blue", nullptr},       {"purple", nullptr},  {"pink", nullptr},   {"white", nullptr},
    {"grey", nullptr},  {"grey_light", nullptr}, {"lighter", nullptr}, {"darker", nullptr}, {"shade_name", nullptr},
    {"none", nullptr},  {"custom", nullptr},     {"more", nullptr},    {"text", nullptr},   {"highlight", nullptr},
};
// 20 texts, matching the two rows of ten take() calls in assemble's Color initializer.
constexpr RecordDesc kSecColor{"Color", kSecColorFields, 20};

// Thirteen texts at flat indices 301 to 313.
constexpr FieldDesc kSecParaFields[] = {
    {"body", nullptr},
    {"heading_name", nullptr},
    {"style", nullptr},
    {"line_spacing", nullptr},
    {"indent_increase", nullptr},
    {"indent_decrease", nullptr},
    {"more", nullptr},
    {"line_points", nullptr},
    {"para_dialog_title", nullptr},
    {"para_dialog_line", nullptr},
    {"para_dialog_space_before", nullptr},
    {"para_dialog_space_after", nullptr},
    {"para_dialog_indent", nullptr},
};
// 13 texts for Para; its line_spacing is a different text from Prefs' field of the same name.
constexpr RecordDesc kSecPara{"Para", kSecParaFields, 13};

// Nineteen texts at flat indices 314 to 332.
constexpr FieldDesc kSecUpdateFields[] = {
    {"checking", nullptr},
    {"up_to_date", nullptr},
    {"check_failed", nullptr},
    {"ready_title", nullptr},
    {"install_restart", nullptr},
    {"later", nullptr},
    {"installing", nullptr},
    {"whats_new_title", nullptr},
    {"close", nullptr},
    {"about_title", nullptr},
    {"about_version", nullptr},
    {"about_copyright", nullptr},
    {"check_now", nullptr},
    {"install_failed", nullptr},
    {"installed_relaunch_failed", nullptr},
    {"install_fallback_mac", nullptr},
    {"install_fallback_linux", nullptr},
    {"menu_whats_new", nullptr},
    {"menu_check", nullptr},
};
// 19 texts for Update; all are plain.
constexpr RecordDesc kSecUpdate{"Update", kSecUpdateFields, 19};

// Fifteen plain texts, then one Plural as the last entry. That makes 17 texts at flat indices 333
// to 349, with more_rows.one at 348 and more_rows.other at 349. assemble mirrors this by ending
// TabsDialog with Plural{take(), take()}.
constexpr FieldDesc kSecTabsDialogFields[] = {
    {"title", nullptr},
    {"empty", nullptr},
    {"kind_label", nullptr},
    {"leader_label", nullptr},
    {"kind_left", nullptr},
    {"kind_center", nullptr},
    {"kind_right", nullptr},
    {"kind_decimal", nullptr},
    {"kind_bar", nullptr},
    {"leader_none", nullptr},
    {"leader_dot", nullptr},
    {"leader_hyphen", nullptr},
    {"leader_underscore", nullptr},
    {"remove", nullptr},
    {"ok", nullptr},
    {"more_rows", &kPlural},
};
// 17 = 15 plain + 2 from more_rows. This is the only section count that differs from its entry
// count apart from TimeMsg's and Cmd's.
constexpr RecordDesc kSecTabsDialog{"TabsDialog", kSecTabsDialogFields, 17};

// A single entry that nests the whole Table record. The cmd section therefore holds no text of its
// own, and its paths read cmd.table.<field>.
constexpr FieldDesc kSecCmdFields[] = {
    {"table", &kTable},
};
// The 24 comes from kTable alone, since the one entry here adds no text. It covers flat indices
// 350 to 373.
constexpr RecordDesc kSecCmd{"Cmd", kSecCmdFields, 24};

// Thirty-five plain texts at flat indices 374 to 408, built as find::Find. The tt_ entries run
// from 396 to 408.
constexpr FieldDesc kSecFindFields[] = {
    {"tab", nullptr},
    {"placeholder", nullptr},
    {"replace_placeholder", nullptr},
    {"summary", nullptr},
    {"summary_capped", nullptr},
    {"none", nullptr},
    {"replaced", nullptr},
    {"readonly_hf", nullptr},
    {"refused_stale", nullptr},
    {"refused_char", nullptr},
    {"refused_none", nullptr},
    {"scope_all", nullptr},
    {"scope_selection", nullptr},
    {"scope_no_hf", nullptr},
    {"advanced_title", nullptr},
    {"regex_soon", nullptr},
    {"replace_all_label", nullptr},
    {"group_page", nullptr},
    {"toggle_case", nullptr},
    {"toggle_word", nullptr},
    {"toggle_marks", nullptr},
    {"toggle_keep_case", nullptr},
    {"tt_expand", nullptr},
    {"tt_case", nullptr},
    {"tt_word", nullptr},
    {"tt_marks", nullptr},
    {"tt_keep_case", nullptr},
    {"tt_replace_all", nullptr},
    {"tt_more", nullptr},
    {"tt_replace_hit", nullptr},
    {"tt_exclude_hit", nullptr},
    {"tt_group", nullptr},
    {"tt_scope_all", nullptr},
    {"tt_scope_selection", nullptr},
    {"tt_scope_no_hf", nullptr},
};
// 35 texts; a change to kSecFindFields needs the same change in find::Find's take() list and in
// the find.* visits.
constexpr RecordDesc kSecFind{"Find", kSecFindFields, 35};

// Six texts at flat indices 409 to 414.
constexpr FieldDesc kSecDialogDemoFields[] = {
    {"title", nullptr},          {"checkbox_label", nullptr}, {"radio_option_a", nullptr},
    {"radio_option_b", nullptr}, {"radio_option_c", nullptr}, {"switch_label", nullptr},
};
// 6 texts, built as dialog_demo::DialogDemo.
constexpr RecordDesc kSecDialogDemo{"DialogDemo", kSecDialogDemoFields, 6};

// One hundred and four texts, the last block of the flat list, at indices 415 to 518.
// insert_row_above here is 459, distinct from cmd.table.insert_row_above at 352.
constexpr FieldDesc kSecSheetFields[] = {
    {"add_sheet", nullptr},
    {"all_sheets", nullptr},
    {"tab_menu", nullptr},
    {"tabs_scroll_prev", nullptr},
    {"tabs_scroll_next", nullptr},
    {"formula_expand", nullptr},
    {"formula_collapse", nullptr},
    {"tool_undo", nullptr},
    {"tool_redo", nullptr},
    {"tool_print", nullptr},
    {"tool_zoom", nullptr},
    {"tool_currency", nullptr},
    {"tool_percent", nullptr},
    {"tool_decimal_dec", nullptr},
    {"tool_decimal_inc", nullptr},
    {"tool_number_format", nullptr},
    {"tool_font", nullptr},
    {"tool_size_down", nullptr},
    {"tool_size", nullptr},
    {"tool_size_up", nullptr},
    {"tool_bold", nullptr},
    {"tool_italic", nullptr},
    {"tool_strike", nullptr},
    {"tool_text_color", nullptr},
    {"tool_fill_color", nullptr},
    {"tool_borders", nullptr},
    {"tool_merge", nullptr},
    {"tool_halign", nullptr},
    {"tool_valign", nullptr},
    {"tool_wrap", nullptr},
    {"tool_rotate", nullptr},
    {"tool_link", nullptr},
    {"tool_comment", nullptr},
    {"tool_chart", nullptr},
    {"tool_filter", nullptr},
    {"tool_functions", nullptr},
    {"tool_hide_toolbar", nullptr},
    {"menu_edit", nullptr},
    {"menu_data", nullptr},
    {"menu_tools", nullptr},
    {"file_new", nullptr},
    {"file_print", nullptr},
    {"view_freeze", nullptr},
    {"view_toolbar", nullptr},
    {"insert_row_above", nullptr},
    {"insert_row_below", nullptr},
    {"insert_col_left", nullptr},
    {"insert_col_right", nullptr},
    {"insert_sheet", nullptr},
    {"insert_chart", nullptr},
    {"insert_link", nullptr},
    {"insert_comment", nullptr},
    {"format_number", nullptr},
    {"format_align", nullptr},
    {"format_wrap", nullptr},
    {"format_merge", nullptr},
    {"format_clear", nullptr},
    {"data_sort_asc", nullptr},
    {"data_sort_desc", nullptr},
    {"data_filter", nullptr},
    {"tools_options", nullptr},
    {"num_auto", nullptr},
    {"num_plain", nullptr},
    {"num_number", nullptr},
    {"num_number_example", nullptr},
    {"num_percent", nullptr},
    {"num_percent_example", nullptr},
    {"num_scientific", nullptr},
    {"num_scientific_example", nullptr},
    {"num_currency", nullptr},
    {"num_currency_example", nullptr},
    {"num_currency_rounded", nullptr},
    {"num_currency_rounded_example", nullptr},
    {"num_date", nullptr},
    {"num_date_example", nullptr},
    {"num_time", nullptr},
    {"num_time_example", nullptr},
    {"num_datetime", nullptr},
    {"num_datetime_example", nullptr},
    {"num_more_currency", nullptr},
    {"num_custom", nullptr},
    {"stats_sum", nullptr},
    {"stats_count", nullptr},
    {"stats_avg", nullptr},
    {"stats_pick", nullptr},
    {"chart_object", nullptr},
    {"inspector_close", nullptr},
    {"inspector_tab_setup", nullptr},
    {"inspector_tab_customize", nullptr},
    {"chart_group_type", nullptr},
    {"chart_type_column", nullptr},
    {"chart_data_range", nullptr},
    {"chart_group_x_axis", nullptr},
    {"chart_aggregate", nullptr},
    {"chart_group_series", nullptr},
    {"chart_add_series", nullptr},
    {"chart_header_row", nullptr},
    {"chart_label_col", nullptr},
    {"chart_group_colors", nullptr},
    {"chart_color_teal", nullptr},
    {"chart_color_blue", nullptr},
    {"chart_color_orange", nullptr},
    {"chart_color_green", nullptr},
    {"chart_color_purple", nullptr},
};
// 104 texts; chart_color_purple at 518 is the final text of the whole list.
constexpr RecordDesc kSecSheet{"Sheet", kSecSheetFields, 104};

// The top-level sections in the order Strings declares its members. Each name is the first segment
// of the dotted paths in for_each_text, and the order fixes where each section starts in the flat
// list.
constexpr FieldDesc kStringsFields[] = {
    {"app", &kSecApp},     {"file", &kSecFile},     {"save", &kSecSave},
    {"edit", &kSecEdit},   {"err", &kSecErr},       {"time", &kSecTime},
    {"ui", &kSecUi},       {"menu", &kSecMenu},     {"sidebar", &kSecSidebar},
    {"home", &kSecHome},   {"prefs", &kSecPrefs},   {"color", &kSecColor},
    {"para", &kSecPara},   {"update", &kSecUpdate}, {"tabs_dialog", &kSecTabsDialog},
    {"cmd", &kSecCmd},     {"find", &kSecFind},     {"dialog_demo", &kSecDialogDemo},
    {"sheet", &kSecSheet},
};

// 519 is the sum of the section counts: 7+8+5+5+13+7+25+86+4+42+79+20+13+19+17+24+35+6+104. It is
// the number of texts assemble consumes and the number of visit calls in for_each_text.
constexpr RecordDesc kStrings{"Strings", kStringsFields, 519};

// Every descriptor: the root first, then the nineteen sections, then the nested Table and Plural,
// so record_named can reach records that appear only inside others. The 22 names are distinct, so
// the scan order never changes which record is returned.
constexpr const RecordDesc* kAll[] = {&kStrings,       &kSecApp,   &kSecFile,   &kSecSave,       &kSecEdit, &kSecErr,
                                      &kSecTime,       &kSecUi,    &kSecMenu,   &kSecSidebar,    &kSecHome, &kSecPrefs,
                                      &kSecColor,      &kSecPara,  &kSecUpdate, &kSecTabsDialog, &kSecCmd,  &kSecFind,
                                      &kSecDialogDemo, &kSecSheet, &kTable,     &kPlural};

}  // namespace

// The root descriptor is a namespace-scope constexpr object, so the returned reference stays valid
// for the whole run.
const RecordDesc& strings() { return kStrings; }

// Linear scan over kAll by exact name. It matches record names such as "TimeMsg", not section keys
// such as "time", so record_named("time") returns nullptr.
const RecordDesc* record_named(std::string_view name) {
  // The first match wins; with distinct names that is the only match.
  for (const RecordDesc* r : kAll)
    if (r->name == name) return r;
  // Callers must check for null before dereferencing, because any name outside the 22 lands here.
  return nullptr;
}

// Moves the flat texts into a Strings record in descriptor order: the first seven go to App, the
// next eight to FileMsg, and so on up to Sheet's 104. texts must hold at least 519 entries in that
// order. Afterwards the strings in texts have been moved from and hold no reliable content.
Strings assemble(std::span<std::string> texts) {
  // Index of the next text to hand out; it ends at 519 once the whole initializer has run.
  std::size_t next = 0;
  // Each call moves one string out and advances. A nested Plural simply calls it twice, so nesting
  // needs no extra bookkeeping beyond keeping the calls in field order.
  auto take = [&] { return std::move(texts[next++]); };
  // Braced initialisers run left to right, which is declaration order.
  return Strings{
      App{take(), take(), take(), take(), take(), take(), take()},
      FileMsg{take(), take(), take(), take(), take(), take(), take(), take()},
      SaveMsg{take(), take(), take(), take(), take()},
      EditMsg{take(), take(), take(), take(), take()},
      ErrMsg{take(), take(), take(), take(), take(), take(), take(), take(), take(), take(), take(), take(), take()},
      TimeMsg{take(), Plural{take(), take()}, Plural{take(), take()}, take(), take()},
      Ui{take(), take(), take(), take(), take(), take(), take(), take(), take(), take(), take(), take(), take(),
         take(), take(), take(), take(), take(), take(), take(), take(), take(), take(), take(), take()},
      Menu{take(), take(), take(), take(), take(), take(), take(), take(), take(), take(), take(), take(), take(),
           take(), take(), take(), take(), take(), take(), take(), take(), take(), take(), take(), take(), take(),
           take(), take(), take(), take(), take(), take(), take(), take(), take(), take(), take(), take(), take(),
           take(), take(), take(), take(), take(), take(), take(), take(), take(), take(), take(), take(), take(),
           take(), take(), take(), take(), take(), take(), take(), take(), take(), take(), take(), take(), take(),
           take(), take(), take(), take(), take(), take(), take(), take(), take(), take(), take(), take(), take(),
           take(), take(), take(), take(), take(), take(), take(), take()},
      sidebar::Sidebar{take(), take(), take(), take()},
      Home{take(), take(), take(), take(), take(), take(), take(), take(), take(), take(), take(),
           take(), take(), take(), take(), take(), take(), take(), take(), take(), take(), take(),
           take(), take(), take(), take(), take(), take(), take(), take(), take(), take(), take(),
           take(), take(), take(), take(), take(), take(), take(), take(), take()},
      prefs::Prefs{take(), take(), take(), take(), take(), take(), take(), take(), take(), take(), take(), take(),
                   take(), take(), take(), take(), take(), take(), take(), take(), take(), take(), take(), take(),
                   take(), take(), take(), take(), take(), take(), take(), take(), take(), take(), take(), take(),
                   take(), take(), take(), take(), take(), take(), take(), take(), take(), take(), take(), take(),
                   take(), take(), take(), take(), take(), take(), take(), take(), take(), take(), take(), take(),
                   take(), take(), take(), take(), take(), take(), take(), take(), take(), take(), take(), take(),
                   take(), take(), take(), take(), take(), take(), take()},
      Color{take(), take(), take(), take(), take(), take(), take(), take(), take(), take(),
            take(), take(), take(), take(), take(), take(), take(), take(), take(), take()},
      Para{take(), take(), take(), take(), take(), take(), take(), take(), take(), take(), take(), take(), take()},
      Update{take(), take(), take(), take(), take(), take(), take(), take(), take(), take(), take(), take(), take(),
             take(), take(), take(), take(), take(), take()},
      tabs_dialog::TabsDialog{take(), take(), take(), take(), take(), take(), take(), take(), take(), take(), take(),
                              take(), take(), take(), take(), Plural{take(), take()}},
      cmd::Cmd{cmd::Table{take(), take(), take(), take(), take(), take(), take(), take(),
                          take(), take(), take(), take(), take(), take(), take(), take(),
                          take(), take(), take(), take(), take(), take(), take(), take()}},
      find::Find{take(), take(), take(), take(), take(), take(), take(), take(), take(), take(), take(), take(),
                 take(), take(), take(), take(), take(), take(), take(), take(), take(), take(), take(), take(),
                 take(), take(), take(), take(), take(), take(), take(), take(), take(), take(), take()},
      dialog_demo::DialogDemo{take(), take(), take(), take(), take(), take()},
      sheet::Sheet{take(), take(), take(), take(), take(), take(), take(), take(), take(), take(), take(), take(),
                   take(), take(), take(), take(), take(), take(), take(), take(), take(), take(), take(), take(),
                   take(), take(), take(), take(), take(), take(), take(), take(), take(), take(), take(), take(),
                   take(), take(), take(), take(), take(), take(), take(), take(), take(), take(), take(), take(),
                   take(), take(), take(), take(), take(), take(), take(), take(), take(), take(), take(), take(),
                   take(), take(), take(), take(), take(), take(), take(), take(), take(), take(), take(), take(),
                   take(), take(), take(), take(), take(), take(), take(), take(), take(), take(), take(), take(),
                   take(), take(), take(), take(), take(), take(), take(), take(), take(), take(), take(), take(),
                   take(), take(), take(), take(), take(), take(), take(), take()},
  };
}

}  // namespace viewer::i18n::layout

namespace viewer::i18n {

// Calls visit once for each of the 519 leaf texts, in the same order as the descriptors and
// assemble. Each call gets a dotted path made of the section key, any nested field name and the
// leaf name, such as time.minutes_ago.one or cmd.table.menu.
void for_each_text(const Strings& s, const TextVisitor& visit) {
  // The paths are written-out literals, not built from the descriptors. Renaming or adding a field
  // therefore needs a matching edit here, in the descriptor array, in assemble and in the struct.
  visit("app.app_name", s.app.app_name);
  visit("app.empty_title", s.app.empty_title);
  visit("app.empty_title_sheet", s.app.empty_title_sheet);
  visit("app.doc_title", s.app.doc_title);
  visit("app.unsaved_mark", s.app.unsaved_mark);
  visit("app.page", s.app.page);
  visit("app.sheet_title", s.app.sheet_title);
  // The file section starts at flat index 7. Its path order and assemble's take() order index the
  // same list, so text 7 is file.drop_hint both ways.
  visit("file.drop_hint", s.file.drop_hint);
  visit("file.open_hint", s.file.open_hint);
  visit("file.open_failed", s.file.open_failed);
  visit("file.open_failed_hint", s.file.open_failed_hint);
  visit("file.read_only", s.file.read_only);
  visit("file.technical_details", s.file.technical_details);
  visit("file.choose_file_prompt", s.file.choose_file_prompt);
  visit("file.save_as_prompt", s.file.save_as_prompt);
  // The save section covers flat indices 15 to 19.
  visit("save.saved", s.save.saved);
  visit("save.no_change", s.save.no_change);
  visit("save.read_only_not_saved", s.save.read_only_not_saved);
  visit("save.failed", s.save.failed);
  visit("save.failed_after_overwrite", s.save.failed_after_overwrite);
  // The edit section covers flat indices 20 to 24.
  visit("edit.copy_failed", s.edit.copy_failed);
  visit("edit.clipboard_read_failed", s.edit.clipboard_read_failed);
  visit("edit.op_rejected_selection", s.edit.op_rejected_selection);
  visit("edit.op_rejected_char", s.edit.op_rejected_char);
  visit("edit.paste_truncated", s.edit.paste_truncated);
  // The err section starts at flat index 25 with cannot_read_file.
  visit("err.cannot_read_file", s.err.cannot_read_file);
  visit("err.not_a_workbook", s.err.not_a_workbook);
  visit("err.zip_broken", s.err.zip_broken);
  visit("err.zip_unsupported", s.err.zip_unsupported);
  visit("err.part_missing", s.err.part_missing);
  visit("err.too_complex", s.err.too_complex);
  visit("err.xml_invalid", s.err.xml_invalid);
  visit("err.save_refused", s.err.save_refused);
  // The _sheet variants are separate paths at flat indices 33 to 37, one text each.
  visit("err.zip_broken_sheet", s.err.zip_broken_sheet);
  visit("err.zip_unsupported_sheet", s.err.zip_unsupported_sheet);
  visit("err.part_missing_sheet", s.err.part_missing_sheet);
  visit("err.too_complex_sheet", s.err.too_complex_sheet);
  visit("err.xml_invalid_sheet", s.err.xml_invalid_sheet);
  // time_label returns just_now as is when the age is under a minute, with no placeholder filling.
  visit("time.just_now", s.time.just_now);
  // A Plural member gets a third segment, and one and other are visited as two texts, 39 and 40.
  // time_label passes minutes_ago to pick with n = age / 60 and fills {n} with num.
  visit("time.minutes_ago.one", s.time.minutes_ago.one);
  visit("time.minutes_ago.other", s.time.minutes_ago.other);
  // hours_ago is picked with n = age / 3600, so an age of 7200 s gives 2. These are texts 41 and
  // 42.
  visit("time.hours_ago.one", s.time.hours_ago.one);
  visit("time.hours_ago.other", s.time.hours_ago.other);
  visit("time.yesterday", s.time.yesterday);
  // time_label fills date with {day}, {month} and {year} as plain decimal numbers without zero
  // padding. A placeholder not in the text is simply never substituted.
  visit("time.date", s.time.date);
  // The ui section starts at flat index 45. ui.ok here is a different text from tabs_dialog.ok.
  visit("ui.not_in_this_build", s.ui.not_in_this_build);
  visit("ui.ok", s.ui.ok);
  visit("ui.cancel", s.ui.cancel);
  visit("ui.open", s.ui.open);
  visit("ui.remove_from_list", s.ui.remove_from_list);
  visit("ui.file_missing", s.ui.file_missing);
  visit("ui.status_page", s.ui.status_page);
  visit("ui.status_read_only", s.ui.status_read_only);
  visit("ui.status_zoom", s.ui.status_zoom);
  visit("ui.status_word_count", s.ui.status_word_count);
  visit("ui.status_word_count_selection", s.ui.status_word_count_selection);
  visit("ui.no_value", s.ui.no_value);
  visit("ui.ellipsis", s.ui.ellipsis);
  visit("ui.tooltip_with_shortcut", s.ui.tooltip_with_shortcut);
  visit("ui.font_search", s.ui.font_search);
  visit("ui.size_placeholder", s.ui.size_placeholder);
  visit("ui.size_step_up", s.ui.size_step_up);
  visit("ui.size_step_down", s.ui.size_step_down);
  visit("ui.tooltip_font", s.ui.tooltip_font);
  visit("ui.tooltip_size", s.ui.tooltip_size);
  visit("ui.tooltip_text_color", s.ui.tooltip_text_color);
  visit("ui.tooltip_highlight", s.ui.tooltip_highlight);
  visit("ui.open_folder_failed", s.ui.open_folder_failed);
  visit("ui.recent_delete_failed_toast", s.ui.recent_delete_failed_toast);
  visit("ui.toast_close", s.ui.toast_close);
  // The menu section starts at flat index 70 and runs for 86 paths to mac_quit_app at 155.
  visit("menu.file", s.menu.file);
  visit("menu.file_open", s.menu.file_open);
  visit("menu.file_save", s.menu.file_save);
  visit("menu.file_save_as", s.menu.file_save_as);
  visit("menu.file_close", s.menu.file_close);
  visit("menu.file_quit", s.menu.file_quit);
  visit("menu.edit", s.menu.edit);
  visit("menu.edit_undo", s.menu.edit_undo);
  visit("menu.edit_redo", s.menu.edit_redo);
  visit("menu.edit_cut", s.menu.edit_cut);
  visit("menu.edit_copy", s.menu.edit_copy);
  visit("menu.edit_paste", s.menu.edit_paste);
  visit("menu.edit_select_all", s.menu.edit_select_all);
  visit("menu.edit_find", s.menu.edit_find);
  visit("menu.insert", s.menu.insert);
  visit("menu.insert_break", s.menu.insert_break);
  visit("menu.insert_page_break", s.menu.insert_page_break);
  visit("menu.insert_line_break", s.menu.insert_line_break);
  visit("menu.insert_horizontal_rule", s.menu.insert_horizontal_rule);
  visit("menu.format", s.menu.format);
  visit("menu.format_character", s.menu.format_character);
  visit("menu.format_bold", s.menu.format_bold);
  visit("menu.format_italic", s.menu.format_italic);
  visit("menu.format_underline", s.menu.format_underline);
  visit("menu.format_strike", s.menu.format_strike);
  visit("menu.format_superscript", s.menu.format_superscript);
  visit("menu.format_subscript", s.menu.format_subscript);
  visit("menu.format_text_color", s.menu.format_text_color);
  visit("menu.format_highlight", s.menu.format_highlight);
  visit("menu.format_size", s.menu.format_size);
  visit("menu.format_larger", s.menu.format_larger);
  visit("menu.format_smaller", s.menu.format_smaller);
  visit("menu.format_paragraph", s.menu.format_paragraph);
  visit("menu.format_para_custom", s.menu.format_para_custom);
  // The six heading entries are separate texts written out one by one; no loop builds their paths.
  visit("menu.format_heading_1", s.menu.format_heading_1);
  visit("menu.format_heading_2", s.menu.format_heading_2);
  visit("menu.format_heading_3", s.menu.format_heading_3);
  visit("menu.format_heading_4", s.menu.format_heading_4);
  visit("menu.format_heading_5", s.menu.format_heading_5);
  visit("menu.format_heading_6", s.menu.format_heading_6);
  visit("menu.format_line_single", s.menu.format_line_single);
  visit("menu.format_line_115", s.menu.format_line_115);
  visit("menu.format_line_125", s.menu.format_line_125);
  visit("menu.format_line_150", s.menu.format_line_150);
  visit("menu.format_line_double", s.menu.format_line_double);
  visit("menu.format_space_before", s.menu.format_space_before);
  visit("menu.format_space_after", s.menu.format_space_after);
  visit("menu.format_apply_defaults", s.menu.format_apply_defaults);
  visit("menu.format_align_left", s.menu.format_align_left);
  visit("menu.format_align_center", s.menu.format_align_center);
  visit("menu.format_align_right", s.menu.format_align_right);
  visit("menu.format_justify", s.menu.format_justify);
  visit("menu.format_list", s.menu.format_list);
  visit("menu.format_list_numbering", s.menu.format_list_numbering);
  visit("menu.format_list_bullets", s.menu.format_list_bullets);
  visit("menu.format_list_checkbox", s.menu.format_list_checkbox);
  visit("menu.format_list_multilevel", s.menu.format_list_multilevel);
  visit("menu.format_list_level_up", s.menu.format_list_level_up);
  visit("menu.format_list_level_down", s.menu.format_list_level_down);
  visit("menu.format_list_none", s.menu.format_list_none);
  visit("menu.format_list_recent", s.menu.format_list_recent);
  visit("menu.format_list_library", s.menu.format_list_library);
  visit("menu.view", s.menu.view);
  visit("menu.view_zoom", s.menu.view_zoom);
  visit("menu.view_zoom_in", s.menu.view_zoom_in);
  visit("menu.view_zoom_out", s.menu.view_zoom_out);
  visit("menu.view_zoom_100", s.menu.view_zoom_100);
  visit("menu.view_fit_width", s.menu.view_fit_width);
  visit("menu.view_left_pane", s.menu.view_left_pane);
  visit("menu.view_right_pane", s.menu.view_right_pane);
  visit("menu.view_appearance", s.menu.view_appearance);
  visit("menu.view_language", s.menu.view_language);
  visit("menu.view_ruler", s.menu.view_ruler);
  visit("menu.view_dark_paper", s.menu.view_dark_paper);
  visit("menu.view_unit", s.menu.view_unit);
  visit("menu.view_unit_cm", s.menu.view_unit_cm);
  visit("menu.view_unit_inch", s.menu.view_unit_inch);
  visit("menu.view_unit_pt", s.menu.view_unit_pt);
  // menu.table is a single plain text in the menu section, unrelated to the cmd.table.* record at
  // 350 to 373.
  visit("menu.table", s.menu.table);
  visit("menu.help", s.menu.help);
  visit("menu.help_about", s.menu.help_about);
  // The mac_ entries are the last five menu texts, flat indices 151 to 155.
  visit("menu.mac_window", s.menu.mac_window);
  visit("menu.mac_hide_app", s.menu.mac_hide_app);
  visit("menu.mac_hide_others", s.menu.mac_hide_others);
  visit("menu.mac_services", s.menu.mac_services);
  visit("menu.mac_quit_app", s.menu.mac_quit_app);
  // The sidebar section covers flat indices 156 to 159.
  visit("sidebar.right_title", s.sidebar.right_title);
  visit("sidebar.coming_soon", s.sidebar.coming_soon);
  visit("sidebar.tab_outline", s.sidebar.tab_outline);
  visit("sidebar.tab_pages", s.sidebar.tab_pages);
  // The home section starts at flat index 160 and ends at confirm_delete_theme_body, 201.
  visit("home.welcome", s.home.welcome);
  visit("home.app_document", s.home.app_document);
  visit("home.app_sheet", s.home.app_sheet);
  visit("home.subtitle_document", s.home.subtitle_document);
  visit("home.subtitle_sheet", s.home.subtitle_sheet);
  visit("home.search", s.home.search);
  visit("home.search_sheet", s.home.search_sheet);
  visit("home.nav_home", s.home.nav_home);
  visit("home.nav_new", s.home.nav_new);
  visit("home.nav_open", s.home.nav_open);
  visit("home.nav_prefs", s.home.nav_prefs);
  visit("home.nav_account", s.home.nav_account);
  visit("home.nav_feedback", s.home.nav_feedback);
  visit("home.new_section", s.home.new_section);
  visit("home.tpl_blank", s.home.tpl_blank);
  visit("home.tpl_resume", s.home.tpl_resume);
  visit("home.tpl_report", s.home.tpl_report);
  visit("home.tpl_letter", s.home.tpl_letter);
  visit("home.tpl_sheet_blank", s.home.tpl_sheet_blank);
  visit("home.tpl_payroll", s.home.tpl_payroll);
  visit("home.tpl_budget", s.home.tpl_budget);
  visit("home.tpl_gradebook", s.home.tpl_gradebook);
  visit("home.tpl_schedule", s.home.tpl_schedule);
  visit("home.recent", s.home.recent);
  visit("home.col_name", s.home.col_name);
  visit("home.col_modified", s.home.col_modified);
  visit("home.col_size", s.home.col_size);
  visit("home.no_recent", s.home.no_recent);
  visit("home.recovered", s.home.recovered);
  visit("home.recovered_desc", s.home.recovered_desc);
  visit("home.recovered_desc_sheet", s.home.recovered_desc_sheet);
  visit("home.draft_stem_sheet", s.home.draft_stem_sheet);
  visit("home.recent_pin", s.home.recent_pin);
  visit("home.recent_unpin", s.home.recent_unpin);
  visit("home.recent_share", s.home.recent_share);
  visit("home.recent_open_folder", s.home.recent_open_folder);
  visit("home.recent_remove", s.home.recent_remove);
  visit("home.recent_delete", s.home.recent_delete);
  visit("home.confirm_delete_title", s.home.confirm_delete_title);
  visit("home.confirm_delete_recent_body", s.home.confirm_delete_recent_body);
  visit("home.confirm_delete_recovered_body", s.home.confirm_delete_recovered_body);
  visit("home.confirm_delete_theme_body", s.home.confirm_delete_theme_body);
  // The prefs section starts at flat index 202 and runs for 79 texts to page_custom_margin_exceeds
  // at 280.
  visit("prefs.title", s.prefs.title);
  visit("prefs.language", s.prefs.language);
  visit("prefs.vietnamese", s.prefs.vietnamese);
  visit("prefs.english", s.prefs.english);
  visit("prefs.appearance", s.prefs.appearance);
  visit("prefs.light", s.prefs.light);
  visit("prefs.dark", s.prefs.dark);
  visit("prefs.match_system", s.prefs.match_system);
  visit("prefs.color_theme", s.prefs.color_theme);
  visit("prefs.theme_missing", s.prefs.theme_missing);
  visit("prefs.theme_cli_override", s.prefs.theme_cli_override);
  visit("prefs.theme_install", s.prefs.theme_install);
  visit("prefs.theme_install_prompt", s.prefs.theme_install_prompt);
  visit("prefs.theme_installed", s.prefs.theme_installed);
  visit("prefs.theme_install_failed", s.prefs.theme_install_failed);
  visit("prefs.theme_derive", s.prefs.theme_derive);
  visit("prefs.theme_derive_saved", s.prefs.theme_derive_saved);
  visit("prefs.theme_delete", s.prefs.theme_delete);
  visit("prefs.theme_delete_disabled", s.prefs.theme_delete_disabled);
  visit("prefs.theme_deleted", s.prefs.theme_deleted);
  visit("prefs.theme_delete_failed", s.prefs.theme_delete_failed);
  visit("prefs.canvas_texture", s.prefs.canvas_texture);
  visit("prefs.page", s.prefs.page);
  visit("prefs.paper", s.prefs.paper);
  visit("prefs.paper_a4", s.prefs.paper_a4);
  visit("prefs.paper_a5", s.prefs.paper_a5);
  visit("prefs.paper_a3", s.prefs.paper_a3);
  visit("prefs.paper_a2", s.prefs.paper_a2);
  visit("prefs.paper_letter", s.prefs.paper_letter);
  visit("prefs.orientation", s.prefs.orientation);
  visit("prefs.portrait", s.prefs.portrait);
  visit("prefs.landscape", s.prefs.landscape);
  visit("prefs.margins", s.prefs.margins);
  visit("prefs.margin_nd30", s.prefs.margin_nd30);
  visit("prefs.margin_normal", s.prefs.margin_normal);
  visit("prefs.margin_narrow", s.prefs.margin_narrow);
  visit("prefs.margin_moderate", s.prefs.margin_moderate);
  visit("prefs.margin_wide", s.prefs.margin_wide);
  visit("prefs.text", s.prefs.text);
  visit("prefs.font", s.prefs.font);
  visit("prefs.size", s.prefs.size);
  visit("prefs.paragraph", s.prefs.paragraph);
  // prefs.line_spacing and para.line_spacing share a leaf name but are distinct texts, 244 and
  // 304.
  visit("prefs.line_spacing", s.prefs.line_spacing);
  visit("prefs.first_line", s.prefs.first_line);
  visit("prefs.first_line_none", s.prefs.first_line_none);
  visit("prefs.first_line_on", s.prefs.first_line_on);
  visit("prefs.headings", s.prefs.headings);
  visit("prefs.heading_font", s.prefs.heading_font);
  visit("prefs.heading_font_word", s.prefs.heading_font_word);
  visit("prefs.heading_size", s.prefs.heading_size);
  visit("prefs.heading_size_word", s.prefs.heading_size_word);
  visit("prefs.heading_color", s.prefs.heading_color);
  visit("prefs.heading_color_word", s.prefs.heading_color_word);
  visit("prefs.heading_as_shared", s.prefs.heading_as_shared);
  visit("prefs.heading_level_label", s.prefs.heading_level_label);
  visit("prefs.heading_level_short", s.prefs.heading_level_short);
  visit("prefs.heading_font_level", s.prefs.heading_font_level);
  visit("prefs.heading_color_level", s.prefs.heading_color_level);
  visit("prefs.row_value", s.prefs.row_value);
  visit("prefs.apply_refused", s.prefs.apply_refused);
  visit("prefs.renderer_cpu", s.prefs.renderer_cpu);
  visit("prefs.renderer_gpu", s.prefs.renderer_gpu);
  visit("prefs.renderer_cpu_desc", s.prefs.renderer_cpu_desc);
  visit("prefs.renderer_gpu_desc", s.prefs.renderer_gpu_desc);
  visit("prefs.renderer_apply_note", s.prefs.renderer_apply_note);
  visit("prefs.renderer_selected_with_info", s.prefs.renderer_selected_with_info);
  visit("prefs.renderer_tooltip_running", s.prefs.renderer_tooltip_running);
  visit("prefs.paper_custom", s.prefs.paper_custom);
  visit("prefs.margin_custom", s.prefs.margin_custom);
  visit("prefs.page_custom_dims", s.prefs.page_custom_dims);
  visit("prefs.page_custom_title", s.prefs.page_custom_title);
  visit("prefs.page_custom_margin_top", s.prefs.page_custom_margin_top);
  visit("prefs.page_custom_margin_bottom", s.prefs.page_custom_margin_bottom);
  visit("prefs.page_custom_margin_left", s.prefs.page_custom_margin_left);
  visit("prefs.page_custom_margin_right", s.prefs.page_custom_margin_right);
  visit("prefs.page_custom_paper_w", s.prefs.page_custom_paper_w);
  visit("prefs.page_custom_paper_h", s.prefs.page_custom_paper_h);
  visit("prefs.page_custom_invalid", s.prefs.page_custom_invalid);
  visit("prefs.page_custom_margin_exceeds", s.prefs.page_custom_margin_exceeds);
  // The color section starts at flat index 281.
  visit("color.black", s.color.black);
  visit("color.red", s.color.red);
  visit("color.orange", s.color.orange);
  visit("color.yellow", s.color.yellow);
  visit("color.green", s.color.green);
  visit("color.teal", s.color.teal);
  visit("color.blue", s.color.blue);
  visit("color.purple", s.color.purple);
  visit("color.pink", s.color.pink);
  visit("color.white", s.color.white);
  visit("color.grey", s.color.grey);
  visit("color.grey_light", s.color.grey_light);
  visit("color.lighter", s.color.lighter);
  visit("color.darker", s.color.darker);
  visit("color.shade_name", s.color.shade_name);
  visit("color.none", s.color.none);
  visit("color.custom", s.color.custom);
  visit("color.more", s.color.more);
  visit("color.text", s.color.text);
  visit("color.highlight", s.color.highlight);
  // The para section starts at flat index 301.
  visit("para.body", s.para.body);
  visit("para.heading_name", s.para.heading_name);
  visit("para.style", s.para.style);
  visit("para.line_spacing", s.para.line_spacing);
  visit("para.indent_increase", s.para.indent_increase);
  visit("para.indent_decrease", s.para.indent_decrease);
  visit("para.more", s.para.more);
  visit("para.line_points", s.para.line_points);
  visit("para.para_dialog_title", s.para.para_dialog_title);
  visit("para.para_dialog_line", s.para.para_dialog_line);
  visit("para.para_dialog_space_before", s.para.para_dialog_space_before);
  visit("para.para_dialog_space_after", s.para.para_dialog_space_after);
  visit("para.para_dialog_indent", s.para.para_dialog_indent);
  // The update section starts at flat index 314 and ends at menu_check, 332.
  visit("update.checking", s.update.checking);
  visit("update.up_to_date", s.update.up_to_date);
  visit("update.check_failed", s.update.check_failed);
  visit("update.ready_title", s.update.ready_title);
  visit("update.install_restart", s.update.install_restart);
  visit("update.later", s.update.later);
  visit("update.installing", s.update.installing);
  visit("update.whats_new_title", s.update.whats_new_title);
  visit("update.close", s.update.close);
  visit("update.about_title", s.update.about_title);
  visit("update.about_version", s.update.about_version);
  visit("update.about_copyright", s.update.about_copyright);
  visit("update.check_now", s.update.check_now);
  visit("update.install_failed", s.update.install_failed);
  visit("update.installed_relaunch_failed", s.update.installed_relaunch_failed);
  visit("update.install_fallback_mac", s.update.install_fallback_mac);
  visit("update.install_fallback_linux", s.update.install_fallback_linux);
  visit("update.menu_whats_new", s.update.menu_whats_new);
  visit("update.menu_check", s.update.menu_check);
  // The tabs_dialog section starts at flat index 333.
  visit("tabs_dialog.title", s.tabs_dialog.title);
  visit("tabs_dialog.empty", s.tabs_dialog.empty);
  visit("tabs_dialog.kind_label", s.tabs_dialog.kind_label);
  visit("tabs_dialog.leader_label", s.tabs_dialog.leader_label);
  visit("tabs_dialog.kind_left", s.tabs_dialog.kind_left);
  visit("tabs_dialog.kind_center", s.tabs_dialog.kind_center);
  visit("tabs_dialog.kind_right", s.tabs_dialog.kind_right);
  visit("tabs_dialog.kind_decimal", s.tabs_dialog.kind_decimal);
  visit("tabs_dialog.kind_bar", s.tabs_dialog.kind_bar);
  visit("tabs_dialog.leader_none", s.tabs_dialog.leader_none);
  visit("tabs_dialog.leader_dot", s.tabs_dialog.leader_dot);
  visit("tabs_dialog.leader_hyphen", s.tabs_dialog.leader_hyphen);
  visit("tabs_dialog.leader_underscore", s.tabs_dialog.leader_underscore);
  visit("tabs_dialog.remove", s.tabs_dialog.remove);
  visit("tabs_dialog.ok", s.tabs_dialog.ok);
  // more_rows is the only Plural outside the time section. Its two texts are the last of
  // tabs_dialog, at 348 and 349.
  visit("tabs_dialog.more_rows.one", s.tabs_dialog.more_rows.one);
  visit("tabs_dialog.more_rows.other", s.tabs_dialog.more_rows.other);
  // Three segments, because Table is nested under cmd; cmd.table.menu is flat index 350.
  visit("cmd.table.menu", s.cmd.table.menu);
  visit("cmd.table.insert_table", s.cmd.table.insert_table);
  // Shares its leaf name with sheet.insert_row_above, but the section prefix keeps the paths
  // apart: 352 here, 459 there.
  visit("cmd.table.insert_row_above", s.cmd.table.insert_row_above);
  visit("cmd.table.insert_row_below", s.cmd.table.insert_row_below);
  visit("cmd.table.insert_col_left", s.cmd.table.insert_col_left);
  visit("cmd.table.insert_col_right", s.cmd.table.insert_col_right);
  visit("cmd.table.delete_row", s.cmd.table.delete_row);
  visit("cmd.table.delete_col", s.cmd.table.delete_col);
  visit("cmd.table.delete_table", s.cmd.table.delete_table);
  visit("cmd.table.merge_cells", s.cmd.table.merge_cells);
  visit("cmd.table.split_cell", s.cmd.table.split_cell);
  visit("cmd.table.size_label", s.cmd.table.size_label);
  visit("cmd.table.size_hint", s.cmd.table.size_hint);
  visit("cmd.table.status_pos", s.cmd.table.status_pos);
  visit("cmd.table.status_pos_no_total", s.cmd.table.status_pos_no_total);
  // The eight refused_ texts run from flat index 365 to 373, the end of the cmd block.
  visit("cmd.table.refused_not_in_cell", s.cmd.table.refused_not_in_cell);
  visit("cmd.table.refused_merged_cells", s.cmd.table.refused_merged_cells);
  visit("cmd.table.refused_too_many_cols", s.cmd.table.refused_too_many_cols);
  visit("cmd.table.refused_malformed", s.cmd.table.refused_malformed);
  visit("cmd.table.refused_has_selection", s.cmd.table.refused_has_selection);
  visit("cmd.table.refused_adjacent_table", s.cmd.table.refused_adjacent_table);
  visit("cmd.table.refused_mid_paragraph_in_cell", s.cmd.table.refused_mid_paragraph_in_cell);
  visit("cmd.table.refused_invalid_region", s.cmd.table.refused_invalid_region);
  visit("cmd.table.refused_column_too_narrow", s.cmd.table.refused_column_too_narrow);
  // The find section starts at flat index 374.
  visit("find.tab", s.find.tab);
  visit("find.placeholder", s.find.placeholder);
  visit("find.replace_placeholder", s.find.replace_placeholder);
  visit("find.summary", s.find.summary);
  visit("find.summary_capped", s.find.summary_capped);
  visit("find.none", s.find.none);
  visit("find.replaced", s.find.replaced);
  visit("find.readonly_hf", s.find.readonly_hf);
  visit("find.refused_stale", s.find.refused_stale);
  visit("find.refused_char", s.find.refused_char);
  visit("find.refused_none", s.find.refused_none);
  visit("find.scope_all", s.find.scope_all);
  visit("find.scope_selection", s.find.scope_selection);
  visit("find.scope_no_hf", s.find.scope_no_hf);
  visit("find.advanced_title", s.find.advanced_title);
  visit("find.regex_soon", s.find.regex_soon);
  visit("find.replace_all_label", s.find.replace_all_label);
  visit("find.group_page", s.find.group_page);
  visit("find.toggle_case", s.find.toggle_case);
  visit("find.toggle_word", s.find.toggle_word);
  visit("find.toggle_marks", s.find.toggle_marks);
  visit("find.toggle_keep_case", s.find.toggle_keep_case);
  // The thirteen tt_ texts occupy flat indices 396 to 408, closing the find block.
  visit("find.tt_expand", s.find.tt_expand);
  visit("find.tt_case", s.find.tt_case);
  visit("find.tt_word", s.find.tt_word);
  visit("find.tt_marks", s.find.tt_marks);
  visit("find.tt_keep_case", s.find.tt_keep_case);
  visit("find.tt_replace_all", s.find.tt_replace_all);
  visit("find.tt_more", s.find.tt_more);
  visit("find.tt_replace_hit", s.find.tt_replace_hit);
  visit("find.tt_exclude_hit", s.find.tt_exclude_hit);
  visit("find.tt_group", s.find.tt_group);
  visit("find.tt_scope_all", s.find.tt_scope_all);
  visit("find.tt_scope_selection", s.find.tt_scope_selection);
  visit("find.tt_scope_no_hf", s.find.tt_scope_no_hf);
  // The dialog_demo section covers flat indices 409 to 414.
  visit("dialog_demo.title", s.dialog_demo.title);
  visit("dialog_demo.checkbox_label", s.dialog_demo.checkbox_label);
  visit("dialog_demo.radio_option_a", s.dialog_demo.radio_option_a);
  visit("dialog_demo.radio_option_b", s.dialog_demo.radio_option_b);
  visit("dialog_demo.radio_option_c", s.dialog_demo.radio_option_c);
  visit("dialog_demo.switch_label", s.dialog_demo.switch_label);
  // The sheet section starts at flat index 415 and is the last block.
  visit("sheet.add_sheet", s.sheet.add_sheet);
  visit("sheet.all_sheets", s.sheet.all_sheets);
  visit("sheet.tab_menu", s.sheet.tab_menu);
  visit("sheet.tabs_scroll_prev", s.sheet.tabs_scroll_prev);
  visit("sheet.tabs_scroll_next", s.sheet.tabs_scroll_next);
  visit("sheet.formula_expand", s.sheet.formula_expand);
  visit("sheet.formula_collapse", s.sheet.formula_collapse);
  visit("sheet.tool_undo", s.sheet.tool_undo);
  visit("sheet.tool_redo", s.sheet.tool_redo);
  visit("sheet.tool_print", s.sheet.tool_print);
  visit("sheet.tool_zoom", s.sheet.tool_zoom);
  visit("sheet.tool_currency", s.sheet.tool_currency);
  visit("sheet.tool_percent", s.sheet.tool_percent);
  visit("sheet.tool_decimal_dec", s.sheet.tool_decimal_dec);
  visit("sheet.tool_decimal_inc", s.sheet.tool_decimal_inc);
  visit("sheet.tool_number_format", s.sheet.tool_number_format);
  visit("sheet.tool_font", s.sheet.tool_font);
  visit("sheet.tool_size_down", s.sheet.tool_size_down);
  visit("sheet.tool_size", s.sheet.tool_size);
  visit("sheet.tool_size_up", s.sheet.tool_size_up);
  visit("sheet.tool_bold", s.sheet.tool_bold);
  visit("sheet.tool_italic", s.sheet.tool_italic);
  visit("sheet.tool_strike", s.sheet.tool_strike);
  visit("sheet.tool_text_color", s.sheet.tool_text_color);
  visit("sheet.tool_fill_color", s.sheet.tool_fill_color);
  visit("sheet.tool_borders", s.sheet.tool_borders);
  visit("sheet.tool_merge", s.sheet.tool_merge);
  visit("sheet.tool_halign", s.sheet.tool_halign);
  visit("sheet.tool_valign", s.sheet.tool_valign);
  visit("sheet.tool_wrap", s.sheet.tool_wrap);
  visit("sheet.tool_rotate", s.sheet.tool_rotate);
  visit("sheet.tool_link", s.sheet.tool_link);
  visit("sheet.tool_comment", s.sheet.tool_comment);
  visit("sheet.tool_chart", s.sheet.tool_chart);
  visit("sheet.tool_filter", s.sheet.tool_filter);
  visit("sheet.tool_functions", s.sheet.tool_functions);
  visit("sheet.tool_hide_toolbar", s.sheet.tool_hide_toolbar);
  visit("sheet.menu_edit", s.sheet.menu_edit);
  visit("sheet.menu_data", s.sheet.menu_data);
  visit("sheet.menu_tools", s.sheet.menu_tools);
  visit("sheet.file_new", s.sheet.file_new);
  visit("sheet.file_print", s.sheet.file_print);
  visit("sheet.view_freeze", s.sheet.view_freeze);
  visit("sheet.view_toolbar", s.sheet.view_toolbar);
  // Flat index 459; this leaf name also appears under cmd.table at 352.
  visit("sheet.insert_row_above", s.sheet.insert_row_above);
  visit("sheet.insert_row_below", s.sheet.insert_row_below);
  visit("sheet.insert_col_left", s.sheet.insert_col_left);
  visit("sheet.insert_col_right", s.sheet.insert_col_right);
  visit("sheet.insert_sheet", s.sheet.insert_sheet);
  visit("sheet.insert_chart", s.sheet.insert_chart);
  visit("sheet.insert_link", s.sheet.insert_link);
  visit("sheet.insert_comment", s.sheet.insert_comment);
  visit("sheet.format_number", s.sheet.format_number);
  visit("sheet.format_align", s.sheet.format_align);
  visit("sheet.format_wrap", s.sheet.format_wrap);
  visit("sheet.format_merge", s.sheet.format_merge);
  visit("sheet.format_clear", s.sheet.format_clear);
  visit("sheet.data_sort_asc", s.sheet.data_sort_asc);
  visit("sheet.data_sort_desc", s.sheet.data_sort_desc);
  visit("sheet.data_filter", s.sheet.data_filter);
  visit("sheet.tools_options", s.sheet.tools_options);
  // The num_ texts start at flat index 476, with each example text directly after its format name.
  visit("sheet.num_auto", s.sheet.num_auto);
  visit("sheet.num_plain", s.sheet.num_plain);
  visit("sheet.num_number", s.sheet.num_number);
  visit("sheet.num_number_example", s.sheet.num_number_example);
  visit("sheet.num_percent", s.sheet.num_percent);
  visit("sheet.num_percent_example", s.sheet.num_percent_example);
  visit("sheet.num_scientific", s.sheet.num_scientific);
  visit("sheet.num_scientific_example", s.sheet.num_scientific_example);
  visit("sheet.num_currency", s.sheet.num_currency);
  visit("sheet.num_currency_example", s.sheet.num_currency_example);
  visit("sheet.num_currency_rounded", s.sheet.num_currency_rounded);
  visit("sheet.num_currency_rounded_example", s.sheet.num_currency_rounded_example);
  visit("sheet.num_date", s.sheet.num_date);
  visit("sheet.num_date_example", s.sheet.num_date_example);
  visit("sheet.num_time", s.sheet.num_time);
  visit("sheet.num_time_example", s.sheet.num_time_example);
  visit("sheet.num_datetime", s.sheet.num_datetime);
  visit("sheet.num_datetime_example", s.sheet.num_datetime_example);
  visit("sheet.num_more_currency", s.sheet.num_more_currency);
  visit("sheet.num_custom", s.sheet.num_custom);
  // The four stats_ texts are flat indices 496 to 499.
  visit("sheet.stats_sum", s.sheet.stats_sum);
  visit("sheet.stats_count", s.sheet.stats_count);
  visit("sheet.stats_avg", s.sheet.stats_avg);
  visit("sheet.stats_pick", s.sheet.stats_pick);
  visit("sheet.chart_object", s.sheet.chart_object);
  visit("sheet.inspector_close", s.sheet.inspector_close);
  visit("sheet.inspector_tab_setup", s.sheet.inspector_tab_setup);
  visit("sheet.inspector_tab_customize", s.sheet.inspector_tab_customize);
  visit("sheet.chart_group_type", s.sheet.chart_group_type);
  visit("sheet.chart_type_column", s.sheet.chart_type_column);
  visit("sheet.chart_data_range", s.sheet.chart_data_range);
  visit("sheet.chart_group_x_axis", s.sheet.chart_group_x_axis);
  visit("sheet.chart_aggregate", s.sheet.chart_aggregate);
  visit("sheet.chart_group_series", s.sheet.chart_group_series);
  visit("sheet.chart_add_series", s.sheet.chart_add_series);
  visit("sheet.chart_header_row", s.sheet.chart_header_row);
  visit("sheet.chart_label_col", s.sheet.chart_label_col);
  visit("sheet.chart_group_colors", s.sheet.chart_group_colors);
  visit("sheet.chart_color_teal", s.sheet.chart_color_teal);
  visit("sheet.chart_color_blue", s.sheet.chart_color_blue);
  visit("sheet.chart_color_orange", s.sheet.chart_color_orange);
  visit("sheet.chart_color_green", s.sheet.chart_color_green);
  // Flat index 518, the last text. At this point visit has run 519 times, matching kStrings and
  // the size assemble consumes.
  visit("sheet.chart_color_purple", s.sheet.chart_color_purple);
}

}  // namespace viewer::i18n
