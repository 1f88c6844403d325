// The records of one UI text set: 19 sections of named texts, in declaration order.
//
// A text set is read from JSON into one Strings record (see strings.h); code reads a
// field directly, e.g. `strings::current().ui.ok`, and fills its {name} placeholders
// with format::fill. The texts themselves are in data/i18n/vi.json and en.json.
// Declaration order matters only for the array form of a record and for the list
// of expected keys in the reader's messages; in the files the keys may stand in any
// order.
//
// src/layout.cpp describes the same records to the reader: keep both in step when
// a key is added.
#pragma once

#include <string>

namespace viewer::i18n {

/// A text with a form for a count of exactly one and a form for every other count;
/// both hold {n}. Choose with pick().
struct Plural {
  // Chosen only for a count of exactly one. In the array form this is the first element, so ["a",
  // "b"] gives one = "a". A one-element array fails with "invalid length 1, expected struct Plural
  // with 2 elements".
  std::string one;
  // Used for every count other than one, including 0.
  std::string other;
};

// Like every record below, the reader requires each of these keys exactly once. An unknown or
// repeated key fails at once, and a missing one fails at the closing brace.
struct App {
  std::string app_name;
  std::string empty_title;
  std::string empty_title_sheet;
  std::string doc_title;
  std::string unsaved_mark;
  std::string page;
  std::string sheet_title;
};

struct FileMsg {
  std::string drop_hint;
  std::string open_hint;
  std::string open_failed;
  std::string open_failed_hint;
  std::string read_only;
  std::string technical_details;
  std::string choose_file_prompt;
  std::string save_as_prompt;
};

// errors::save fills failed, or failed_after_overwrite when the kind is Overwrite, with {detail}.
// The detail is the package reason for the first three save kinds, err.save_refused when the
// package read back is wrong, and otherwise the error's own text.
struct SaveMsg {
  std::string saved;
  std::string no_change;
  std::string read_only_not_saved;
  std::string failed;
  std::string failed_after_overwrite;
};

// copy_failed and clipboard_read_failed both take {detail}. edit::refused_text tests the character
// flag before the selection, so op_rejected_char wins when both are set. A bare caret uses neither
// text.
struct EditMsg {
  std::string copy_failed;
  std::string clipboard_read_failed;
  std::string op_rejected_selection;
  std::string op_rejected_char;
  std::string paste_truncated;
};

// Keys without a suffix serve documents, and the _sheet keys serve workbooks. For a workbook,
// workbook_reason reads every package failure as a damaged workbook. save_refused is the save
// detail used when a package that was just built reads back wrong.
struct ErrMsg {
  std::string cannot_read_file;
  std::string not_a_workbook;
  std::string zip_broken;
  std::string zip_unsupported;
  std::string part_missing;
  std::string too_complex;
  std::string xml_invalid;
  std::string save_refused;
  std::string zip_broken_sheet;
  std::string zip_unsupported_sheet;
  std::string part_missing_sheet;
  std::string too_complex_sheet;
  std::string xml_invalid_sheet;
};

// format::time_label picks just_now below a minute, minutes_ago below an hour, hours_ago below a
// day, and date after that. A then later than now counts as now, so it gives just_now. For
// example, then = now - 30 also gives just_now.
struct TimeMsg {
  std::string just_now;
  // {n} is written by format::num, so it is grouped for the language, e.g. "1,000" in English and
  // "1.000" in Vietnamese.
  Plural minutes_ago;
  Plural hours_ago;
  std::string yesterday;
  // Filled with the day, month and year of the local calendar date as plain digits, with no
  // grouping.
  std::string date;
};

struct Ui {
  std::string not_in_this_build;
  std::string ok;
  std::string cancel;
  std::string open;
  std::string remove_from_list;
  std::string file_missing;
  std::string status_page;
  std::string status_read_only;
  std::string status_zoom;
  std::string status_word_count;
  std::string status_word_count_selection;
  // para::style_label returns this when the selection's styles differ or nothing is known about
  // the style at the caret.
  std::string no_value;
  std::string ellipsis;
  std::string tooltip_with_shortcut;
  std::string font_search;
  std::string size_placeholder;
  std::string size_step_up;
  std::string size_step_down;
  std::string tooltip_font;
  std::string tooltip_size;
  std::string tooltip_text_color;
  std::string tooltip_highlight;
  std::string open_folder_failed;
  std::string recent_delete_failed_toast;
  std::string toast_close;
};

// The largest record after Sheet. In the array form every value goes by position, so inserting a
// key mid-list shifts the position of every later key.
struct Menu {
  std::string file;
  std::string file_open;
  std::string file_save;
  std::string file_save_as;
  std::string file_close;
  std::string file_quit;
  std::string edit;
  std::string edit_undo;
  std::string edit_redo;
  std::string edit_cut;
  std::string edit_copy;
  std::string edit_paste;
  std::string edit_select_all;
  std::string edit_find;
  std::string insert;
  std::string insert_break;
  std::string insert_page_break;
  std::string insert_line_break;
  std::string insert_horizontal_rule;
  std::string format;
  std::string format_character;
  std::string format_bold;
  std::string format_italic;
  std::string format_underline;
  std::string format_strike;
  std::string format_superscript;
  std::string format_subscript;
  std::string format_text_color;
  std::string format_highlight;
  std::string format_size;
  std::string format_larger;
  std::string format_smaller;
  std::string format_paragraph;
  std::string format_para_custom;
  std::string format_heading_1;
  std::string format_heading_2;
  std::string format_heading_3;
  std::string format_heading_4;
  std::string format_heading_5;
  std::string format_heading_6;
  std::string format_line_single;
  std::string format_line_115;
  std::string format_line_125;
  std::string format_line_150;
  std::string format_line_double;
  std::string format_space_before;
  std::string format_space_after;
  std::string format_apply_defaults;
  std::string format_align_left;
  std::string format_align_center;
  std::string format_align_right;
  std::string format_justify;
  std::string format_list;
  std::string format_list_numbering;
  std::string format_list_bullets;
  std::string format_list_checkbox;
  std::string format_list_multilevel;
  std::string format_list_level_up;
  std::string format_list_level_down;
  std::string format_list_none;
  std::string format_list_recent;
  std::string format_list_library;
  std::string view;
  std::string view_zoom;
  std::string view_zoom_in;
  std::string view_zoom_out;
  std::string view_zoom_100;
  std::string view_fit_width;
  std::string view_left_pane;
  std::string view_right_pane;
  std::string view_appearance;
  std::string view_language;
  std::string view_ruler;
  std::string view_dark_paper;
  std::string view_unit;
  std::string view_unit_cm;
  std::string view_unit_inch;
  std::string view_unit_pt;
  std::string table;
  std::string help;
  std::string help_about;
  std::string mac_window;
  std::string mac_hide_app;
  std::string mac_hide_others;
  std::string mac_services;
  std::string mac_quit_app;
};

namespace sidebar {

// Holds only the Outline and Pages tab names. The third left tab, Find, is not a field of this
// record.
struct Sidebar {
  std::string right_title;
  std::string coming_soon;
  std::string tab_outline;
  std::string tab_pages;
};

}  // namespace sidebar

struct Home {
  std::string welcome;
  std::string app_document;
  std::string app_sheet;
  std::string subtitle_document;
  std::string subtitle_sheet;
  std::string search;
  std::string search_sheet;
  std::string nav_home;
  std::string nav_new;
  std::string nav_open;
  std::string nav_prefs;
  std::string nav_account;
  std::string nav_feedback;
  std::string new_section;
  std::string tpl_blank;
  std::string tpl_resume;
  std::string tpl_report;
  std::string tpl_letter;
  std::string tpl_sheet_blank;
  std::string tpl_payroll;
  std::string tpl_budget;
  std::string tpl_gradebook;
  std::string tpl_schedule;
  std::string recent;
  std::string col_name;
  std::string col_modified;
  std::string col_size;
  std::string no_recent;
  std::string recovered;
  std::string recovered_desc;
  std::string recovered_desc_sheet;
  std::string draft_stem_sheet;
  std::string recent_pin;
  std::string recent_unpin;
  std::string recent_share;
  std::string recent_open_folder;
  std::string recent_remove;
  std::string recent_delete;
  std::string confirm_delete_title;
  std::string confirm_delete_recent_body;
  std::string confirm_delete_recovered_body;
  std::string confirm_delete_theme_body;
};

namespace prefs {

// row_value is the "{name}: {value}" pattern filled by prefs::row_text.
struct Prefs {
  std::string title;
  std::string language;
  std::string vietnamese;
  std::string english;
  std::string appearance;
  std::string light;
  std::string dark;
  std::string match_system;
  std::string color_theme;
  std::string theme_missing;
  std::string theme_cli_override;
  std::string theme_install;
  std::string theme_install_prompt;
  std::string theme_installed;
  std::string theme_install_failed;
  std::string theme_derive;
  std::string theme_derive_saved;
  std::string theme_delete;
  std::string theme_delete_disabled;
  std::string theme_deleted;
  std::string theme_delete_failed;
  std::string canvas_texture;
  std::string page;
  std::string paper;
  // The order of these five fields matches paper_name's index: 0 gives paper_a4 and 4 gives
  // paper_letter. Any other index yields no name.
  std::string paper_a4;
  std::string paper_a5;
  std::string paper_a3;
  std::string paper_a2;
  std::string paper_letter;
  std::string orientation;
  std::string portrait;
  std::string landscape;
  std::string margins;
  // margins_name maps 0 to 4 onto margin_nd30, margin_normal, margin_narrow, margin_moderate and
  // margin_wide, in this order.
  std::string margin_nd30;
  std::string margin_normal;
  std::string margin_narrow;
  std::string margin_moderate;
  std::string margin_wide;
  std::string text;
  std::string font;
  std::string size;
  std::string paragraph;
  std::string line_spacing;
  std::string first_line;
  std::string first_line_none;
  // Filled with {cm} = 1.27 through format::decimal2, which gives "1,27" in Vietnamese and "1.27"
  // in English.
  std::string first_line_on;
  std::string headings;
  std::string heading_font;
  std::string heading_font_word;
  std::string heading_size;
  std::string heading_size_word;
  std::string heading_color;
  std::string heading_color_word;
  std::string heading_as_shared;
  // heading_size, heading_font_level, heading_color_level, heading_level_label and
  // heading_level_short are filled by with_level, with {n} as the level in plain digits.
  std::string heading_level_label;
  std::string heading_level_short;
  std::string heading_font_level;
  std::string heading_color_level;
  std::string row_value;
  std::string apply_refused;
  std::string renderer_cpu;
  std::string renderer_gpu;
  std::string renderer_cpu_desc;
  std::string renderer_gpu_desc;
  std::string renderer_apply_note;
  // Used only on the chosen renderer segment while the presenter description is non-empty.
  // renderer_info shortens that description to at most 12 characters.
  std::string renderer_selected_with_info;
  std::string renderer_tooltip_running;
  std::string paper_custom;
  std::string margin_custom;
  // Gets the width and height converted from twips to centimetres by format::decimal2.
  std::string page_custom_dims;
  std::string page_custom_title;
  std::string page_custom_margin_top;
  std::string page_custom_margin_bottom;
  std::string page_custom_margin_left;
  std::string page_custom_margin_right;
  std::string page_custom_paper_w;
  std::string page_custom_paper_h;
  std::string page_custom_invalid;
  std::string page_custom_margin_exceeds;
};

}  // namespace prefs

// The palette grid's columns 0 to 9 take grey_light, grey, red, orange, yellow, green, teal, blue,
// purple and pink, so black and white name no column. color_label also matches the ten list
// colours. For example, column 2, row 0 is shade_name with red and lighter 3.
struct Color {
  std::string black;
  std::string red;
  std::string orange;
  std::string yellow;
  std::string green;
  std::string teal;
  std::string blue;
  std::string purple;
  std::string pink;
  std::string white;
  std::string grey;
  std::string grey_light;
  // lighter carries 3, 2 and 1 for rows 0 to 2, the palest first. darker carries 1, 2 and 3 for
  // rows 3 to 5. Row 5 is therefore darker 3.
  std::string lighter;
  std::string darker;
  std::string shade_name;
  std::string none;
  // color::last_row shows more while nothing is typed. Once something is typed, it shows custom
  // with the typed code upper-cased.
  std::string custom;
  std::string more;
  std::string text;
  std::string highlight;
};

// style_rows builds seven rows: body, then heading_name filled with levels 1 to 6. style_label
// falls back to body when the paragraph has no style.
struct Para {
  std::string body;
  std::string heading_name;
  std::string style;
  std::string line_spacing;
  std::string indent_increase;
  std::string indent_decrease;
  std::string more;
  // Used for the Exact and AtLeast rules, where the stored value is in twentieths of a point, so
  // 240 reads as 12 points. Auto values skip it and show a multiple instead, e.g. 276 reads as
  // 1.15.
  std::string line_points;
  std::string para_dialog_title;
  std::string para_dialog_line;
  std::string para_dialog_space_before;
  std::string para_dialog_space_after;
  std::string para_dialog_indent;
};

struct Update {
  std::string checking;
  std::string up_to_date;
  std::string check_failed;
  std::string ready_title;
  std::string install_restart;
  std::string later;
  std::string installing;
  std::string whats_new_title;
  std::string close;
  std::string about_title;
  std::string about_version;
  std::string about_copyright;
  std::string check_now;
  std::string install_failed;
  std::string installed_relaunch_failed;
  std::string install_fallback_mac;
  std::string install_fallback_linux;
  std::string menu_whats_new;
  std::string menu_check;
};

namespace tabs_dialog {

// kind_left to kind_bar are the names for alignment positions 0 to 4, and leader_none to
// leader_underscore are those for positions 0 to 3. Indices beyond these have no name.
struct TabsDialog {
  std::string title;
  std::string empty;
  std::string kind_label;
  std::string leader_label;
  std::string kind_left;
  std::string kind_center;
  std::string kind_right;
  std::string kind_decimal;
  std::string kind_bar;
  std::string leader_none;
  std::string leader_dot;
  std::string leader_hyphen;
  std::string leader_underscore;
  std::string remove;
  std::string ok;
  // Picked for the count of further tab stops, with {n} in plain digits. There is no line at all
  // when the count is 0.
  Plural more_rows;
};

}  // namespace tabs_dialog

namespace cmd {

// size_label serves a hovered picker cell and size_hint serves no hover. status_pos needs both
// totals; status_pos_no_total is used when the table's size is unknown. refused_too_many_cols gets
// {max} from the refusal's limit.
struct Table {
  std::string menu;
  std::string insert_table;
  std::string insert_row_above;
  std::string insert_row_below;
  std::string insert_col_left;
  std::string insert_col_right;
  std::string delete_row;
  std::string delete_col;
  std::string delete_table;
  std::string merge_cells;
  std::string split_cell;
  std::string size_label;
  std::string size_hint;
  std::string status_pos;
  std::string status_pos_no_total;
  std::string refused_not_in_cell;
  std::string refused_merged_cells;
  std::string refused_too_many_cols;
  std::string refused_malformed;
  std::string refused_has_selection;
  std::string refused_adjacent_table;
  std::string refused_mid_paragraph_in_cell;
  std::string refused_invalid_region;
  std::string refused_column_too_narrow;
};

// The table texts sit one level down, so the JSON section is an object whose only key is table.
// read_record reads this inner record by the name "Table".
struct Cmd {
  Table table;
};

}  // namespace cmd

namespace find {

// find::summary picks replaced after a replacement, summary_capped when the list holds fewer
// results than were found, summary when results were found, and none when nothing was found. An
// empty query gets no line. group_page heads each page's group, with pages counted from 1.
struct Find {
  std::string tab;
  std::string placeholder;
  std::string replace_placeholder;
  std::string summary;
  std::string summary_capped;
  std::string none;
  std::string replaced;
  std::string readonly_hf;
  std::string refused_stale;
  std::string refused_char;
  std::string refused_none;
  std::string scope_all;
  std::string scope_selection;
  std::string scope_no_hf;
  std::string advanced_title;
  std::string regex_soon;
  std::string replace_all_label;
  std::string group_page;
  std::string toggle_case;
  std::string toggle_word;
  std::string toggle_marks;
  std::string toggle_keep_case;
  std::string tt_expand;
  std::string tt_case;
  std::string tt_word;
  std::string tt_marks;
  std::string tt_keep_case;
  std::string tt_replace_all;
  std::string tt_more;
  std::string tt_replace_hit;
  std::string tt_exclude_hit;
  std::string tt_group;
  std::string tt_scope_all;
  std::string tt_scope_selection;
  std::string tt_scope_no_hf;
};

}  // namespace find

namespace dialog_demo {

struct DialogDemo {
  std::string title;
  std::string checkbox_label;
  std::string radio_option_a;
  std::string radio_option_b;
  std::string radio_option_c;
  std::string switch_label;
};

}  // namespace dialog_demo

namespace sheet {

struct Sheet {
  std::string add_sheet;
  std::string all_sheets;
  std::string tab_menu;
  std::string tabs_scroll_prev;
  std::string tabs_scroll_next;
  std::string formula_expand;
  std::string formula_collapse;
  std::string tool_undo;
  std::string tool_redo;
  std::string tool_print;
  std::string tool_zoom;
  std::string tool_currency;
  std::string tool_percent;
  std::string tool_decimal_dec;
  std::string tool_decimal_inc;
  std::string tool_number_format;
  std::string tool_font;
  std::string tool_size_down;
  std::string tool_size;
  std::string tool_size_up;
  std::string tool_bold;
  std::string tool_italic;
  std::string tool_strike;
  std::string tool_text_color;
  std::string tool_fill_color;
  std::string tool_borders;
  std::string tool_merge;
  std::string tool_halign;
  std::string tool_valign;
  std::string tool_wrap;
  std::string tool_rotate;
  std::string tool_link;
  std::string tool_comment;
  std::string tool_chart;
  std::string tool_filter;
  std::string tool_functions;
  std::string tool_hide_toolbar;
  std::string menu_edit;
  std::string menu_data;
  std::string menu_tools;
  std::string file_new;
  std::string file_print;
  std::string view_freeze;
  std::string view_toolbar;
  std::string insert_row_above;
  std::string insert_row_below;
  std::string insert_col_left;
  std::string insert_col_right;
  std::string insert_sheet;
  std::string insert_chart;
  std::string insert_link;
  std::string insert_comment;
  std::string format_number;
  std::string format_align;
  std::string format_wrap;
  std::string format_merge;
  std::string format_clear;
  std::string data_sort_asc;
  std::string data_sort_desc;
  std::string data_filter;
  std::string tools_options;
  std::string num_auto;
  std::string num_plain;
  std::string num_number;
  std::string num_number_example;
  std::string num_percent;
  std::string num_percent_example;
  std::string num_scientific;
  std::string num_scientific_example;
  std::string num_currency;
  std::string num_currency_example;
  std::string num_currency_rounded;
  std::string num_currency_rounded_example;
  std::string num_date;
  std::string num_date_example;
  std::string num_time;
  std::string num_time_example;
  std::string num_datetime;
  std::string num_datetime_example;
  std::string num_more_currency;
  std::string num_custom;
  std::string stats_sum;
  std::string stats_count;
  std::string stats_avg;
  std::string stats_pick;
  std::string chart_object;
  std::string inspector_close;
  std::string inspector_tab_setup;
  std::string inspector_tab_customize;
  std::string chart_group_type;
  std::string chart_type_column;
  std::string chart_data_range;
  std::string chart_group_x_axis;
  std::string chart_aggregate;
  std::string chart_group_series;
  std::string chart_add_series;
  std::string chart_header_row;
  std::string chart_label_col;
  std::string chart_group_colors;
  std::string chart_color_teal;
  std::string chart_color_blue;
  std::string chart_color_orange;
  std::string chart_color_green;
  std::string chart_color_purple;
};

}  // namespace sheet

/// One complete text set.
struct Strings {
  // The order of these 19 sections is the order of the array form of a whole set. read_strings
  // requires all of them, and only white space may follow the set's closing bracket.
  App app;
  FileMsg file;
  SaveMsg save;
  EditMsg edit;
  ErrMsg err;
  TimeMsg time;
  Ui ui;
  Menu menu;
  sidebar::Sidebar sidebar;
  Home home;
  prefs::Prefs prefs;
  Color color;
  Para para;
  Update update;
  tabs_dialog::TabsDialog tabs_dialog;
  cmd::Cmd cmd;
  find::Find find;
  dialog_demo::DialogDemo dialog_demo;
  sheet::Sheet sheet;
};

}  // namespace viewer::i18n
