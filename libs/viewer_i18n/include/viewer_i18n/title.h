// The window title and the texts around opening and saving a file (sections app,
// file and save). Numbers in these texts are plain digits, never grouped.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "viewer_i18n/errors.h"
#include "viewer_i18n/records.h"

namespace viewer::i18n::title {

/// What the document window's title shows.
struct DocTitle {
  std::string_view name;    // the document's file name, without its folder
  bool read_only = false;   // opened read-only: no mark, " · READ-ONLY" appended
  bool has_package = true;  // holds the package it was read or made from
  bool changed = false;     // its revision differs from the last open or save
  std::uint64_t page = 1;   // the page under the middle of the view (page_under_middle)
  std::uint64_t pages = 1;  // the page count of the current layout, shown as it is
  double zoom = 1.0;        // zoom factor; shown in whole percent
};

/// app.doc_title filled: the unsaved mark and a space when the document is
/// editable, holds its package and has changed; then " · " and file.read_only for
/// a read-only document.
std::string document(const Strings& s, const DocTitle& doc);

/// app.sheet_title filled: the mark alone (no space) when the workbook changed;
/// `sheet` is the active sheet's name, empty when there is none.
std::string workbook(const Strings& s, bool changed, std::string_view name, std::string_view sheet);

/// The start screen's wordmark of app.app_name: the first word and the rest after
/// the white space that follows it; a single word is drawn whole (rest empty).
struct Wordmark {
  std::string_view first;
  std::string_view rest;
};
Wordmark wordmark(std::string_view app_name);

/// Which application the window runs as.
enum class AppKind : std::uint8_t { Document, Workbook };

/// The title with nothing open.
const std::string& empty(const Strings& s, AppKind app);

/// Where the document view stands, for the page number of the title.
struct ViewProbe {
  double page_height_twips = 16838;
  double zoom = 1.0;        // zoom factor
  double scale = 1.0;       // window scale factor; below 0.5 counts as 0.5
  double view_height = 0;   // device pixels
  double scroll_y = 0;      // device pixels
  std::uint64_t pages = 1;  // 0 counts as 1
};

/// The page under the vertical middle of the view, 1 to the page count: the page
/// pitch is height / 15 × zoom × scale + 16 pixels; 1 when the pitch is not positive.
std::uint64_t page_under_middle(const ViewProbe& view);

/// The zoom factor in whole percent, rounded; 0 when not finite.
std::int64_t zoom_percent(double zoom);

/// The window message after a file failed to open: file.open_failed, the reason
/// (left out when absent) and file.open_failed_hint.
std::vector<std::string> open_failed(const Strings& s, std::optional<std::string_view> reason);

/// The window message after making a new document or workbook failed.
std::vector<std::string> new_failed(const Strings& s, std::string_view failure);

/// The file name offered by Save As: `name` with ".docx" (document) or ".xlsx"
/// (workbook) appended unless it already ends in it (or in ".xlsm" for a
/// workbook), letter case ignored.
std::string save_as_name(std::string_view name, errors::FileKind file);

/// How the result of a Save that wrote nothing or succeeded is shown.
enum class Surface : std::uint8_t {
  SuccessToast,   // 2 seconds
  ErrorToast,     // 4 seconds
  WindowMessage,  // until replaced or cleared
};
struct Notice {
  Surface surface = Surface::SuccessToast;
  std::string text;
  friend bool operator==(const Notice&, const Notice&) = default;
};

/// The outcomes of Save that are shown without a path dialog.
enum class SaveOutcome : std::uint8_t {
  Saved,        // written
  NoChange,     // nothing changed since the last open or save: nothing written
  NotEditable,  // read-only or without its package: nothing written
};

/// save.saved and save.no_change as success toasts, save.read_only_not_saved as
/// the window message.
Notice save_notice(const Strings& s, SaveOutcome outcome);

/// A failed save: the window message of errors::save.
Notice save_failed_notice(const Strings& s, const errors::SaveFailure& failure, errors::FileKind file);

}  // namespace viewer::i18n::title
