// The spreadsheet mode of the window: opens a workbook, edits its cells with
// recalculation and undo, saves it after a read-back check, and runs the
// spreadsheet commands. What it needs of the window (toasts, notices, redraws,
// the event log, the save dialog, recent files, recovery copies) comes through
// SheetHostEnv, which the shell fills.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "kivo_sml/error.h"
#include "kivo_ui/frame/frame.h"
#include "kivo_ui/lang.h"
#include "viewer_chrome_model/sheet_cmd.h"
#include "viewer_docio/save_dialog.h"
#include "viewer_docio/save_error.h"
#include "viewer_docio/staging.h"
#include "viewer_sheet_host/session.h"

namespace viewer::shell::sheet_host {

/// What the spreadsheet mode asks of the shell. Empty functions do nothing.
struct SheetHostEnv {
  using Field = std::pair<std::string_view, std::string>;
  std::function<kivo_ui::lang::Lang()> lang;                 // the UI language; English when empty
  std::function<void(const std::string&)> report_error;      // error toast
  std::function<void(const std::string&)> report_success;    // success toast
  std::function<void(const std::string&)> set_notice;        // replaces the notice lines
  std::function<void()> clear_notices;
  std::function<void()> request_redraw;
  std::function<void()> restart_caret_blink;
  std::function<void()> close_overlays;                      // menus and popups
  std::function<void()> refresh_home;
  std::function<void(std::string_view, std::span<const Field>)> log_event;
  /// The Save As dialog: default file name, filter label and extension.
  std::function<std::optional<std::filesystem::path>(std::string_view, std::string_view, std::string_view)>
      choose_save_path;
  std::function<void(const std::filesystem::path&, std::int64_t)> remember_recent;  // path, Unix seconds
  /// Keeps the bytes of a workbook closed with unsaved edits (name, bytes).
  std::function<void(std::string_view, std::string_view)> keep_recovery;
  /// The "not in this build" answer with its detail text.
  std::function<void(std::string_view)> not_in_this_build;
  std::function<std::int64_t()> today;  // day number; today_serial when empty
  viewer::save::StagingEnv staging;     // event sink and fallback folder of the file writing
};

/// The Save As question of SheetHostEnv asked through a save dialog, titled with
/// the UI text of the language `lang` gives at each call.
std::function<std::optional<std::filesystem::path>(std::string_view, std::string_view, std::string_view)>
save_dialog_chooser(viewer::overlay::SaveDialog& dialog, std::function<kivo_ui::lang::Lang()> lang);

/// Why saving a workbook failed.
struct SheetSaveError {
  struct Save {
    viewer::save::SaveError error;
  };
  struct Rebuild {
    std::string text;
  };
  struct ReadBack {
    std::string text;
  };
  std::variant<Save, Rebuild, ReadBack> value;

  /// The save routine's own text, "cannot rebuild the workbook: {}" or "the
  /// workbook just built reads back wrong: {}".
  std::string display_text() const;
};

/// Book1 → Book1.xlsx, Book1.xls → Book1.xls.xlsx; .xlsx and .xlsm (any case) stay.
std::filesystem::path with_xlsx_extension(const std::filesystem::path& path);

/// Movement after a commit.
enum class Move : std::uint8_t { None, Down, Up, Right, Left };

/// Keys the spreadsheet mode knows by name.
enum class NamedKey : std::uint8_t {
  Other, Enter, Tab, Space, ArrowDown, ArrowLeft, ArrowRight, ArrowUp, End, Home, PageDown, PageUp, Backspace,
  Delete, Escape, F2,
};
struct Mods {
  bool shift = false, ctrl = false, alt = false, super = false;
};

/// An input-method event.
struct ImeEvent {
  enum class Kind : std::uint8_t { Enabled, Preedit, Commit, Disabled };
  Kind kind = Kind::Enabled;
  std::string text;                     // Preedit and Commit
  std::optional<std::uint32_t> cursor;  // Preedit: caret in characters into the text
};

/// The line commands of an edited cell, and workbook undo and redo.
enum class EditAction : std::uint8_t { Undo, Redo, Copy, Cut, Paste, SelectAll, Other };

class SheetHost {
public:
  explicit SheetHost(SheetHostEnv env = {}) : m_env(std::move(env)) {}

  // Opening and closing.
  /// Opens bytes as the workbook; on failure nothing changes and the error is given.
  [[nodiscard]] std::expected<void, kivo_sml::SmlError> open_bytes(std::string bytes,
                                                                   std::optional<std::filesystem::path> path);
  /// Reads and opens a file; the error as the user should read it.
  [[nodiscard]] std::expected<void, std::string> open_file(const std::filesystem::path& path);
  /// Cancels the edit and closes; unsaved edits are kept as a recovery copy first.
  void close_workbook();
  bool is_open() const { return m_doc.has_value(); }
  /// The package bytes of the workbook as it stands (for recovery copies); the
  /// open edit is not in it.
  [[nodiscard]] std::expected<std::string, std::string> snapshot() const;
  const SheetDoc* doc() const { return m_doc ? &*m_doc : nullptr; }
  std::shared_ptr<const SheetView> view() const { return m_doc ? m_doc->view : nullptr; }

  /// What the input code needs of the frame just drawn: the grid's cells area and
  /// how many tabs the strip fitted. The shell calls this after every frame.
  void frame_drawn(const kivo_ui::frame::Frame& frame);

  // Input (each answers whether it took the input).
  /// A press at a window point, found among the hit areas of the last frame.
  bool press(float x, float y, const kivo_ui::frame::Frame& last_frame);
  /// Wheel motion in lines (48 px each) or in pixels.
  bool wheel(float dx, float dy, bool in_lines);
  bool key(NamedKey key, Mods mods, std::string_view text);
  bool edit_action(EditAction action);
  bool ime(const ImeEvent& event);
  /// A grid press on a cell: inserts a reference while pointing, else commits the
  /// edit and selects the cell.
  bool cell_click(std::uint32_t col, std::uint32_t row);
  void select(std::uint32_t col, std::uint32_t row);
  void switch_sheet(std::uint64_t index);

  // Cell editing.
  bool begin_edit(bool in_place, std::string_view text);
  void insert_text(std::string_view text);
  void set_line(kivo_textline::TextLine line);
  void commit_edit(Move move);
  void cancel_edit();
  bool clear_active_cell();
  bool undo_redo(bool redo);

  // Saving.
  bool save_file();
  bool save_file_as();
  [[nodiscard]] std::expected<void, SheetSaveError> write_to(std::optional<std::filesystem::path> path);
  std::string save_message(const SheetSaveError& error) const;

  /// Runs a spreadsheet command: Save, Save As, Close, Undo and Redo do their work;
  /// the rest answer that they are not in this build. True when the command ran.
  bool run_command(const viewer::ui::sheet::menu::SheetCmd& cmd);

  /// Test seam: changes the workbook read back from the bytes about to be written.
  std::function<void(kivo_sml::Workbook&)> read_back_hook;

private:
  kivo_ui::lang::Lang lang() const;
  std::int64_t today() const;
  void redraw() const;
  void blink() const;
  void refusal(const kivo_sml::SmlError& error) const;
  void log(std::string_view name, std::span<const SheetHostEnv::Field> fields) const;
  bool edit_key(NamedKey key, Mods mods, std::string_view text);
  bool nav_key(NamedKey key, Mods mods, std::string_view text);
  void send_pointing(std::string_view inserted, bool line_was_empty, bool from_ime);

  void tabs_scroll(bool next);
  void scroll_into_view();

  SheetHostEnv m_env;
  std::optional<SheetDoc> m_doc;
  std::optional<kivo_ui::frame::RectPx> m_cells_area;  // of the last frame
  std::uint16_t m_fitted_tabs = 1;
};

}  // namespace viewer::shell::sheet_host
