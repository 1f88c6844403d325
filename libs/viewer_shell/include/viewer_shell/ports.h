// What the shell reaches through small interfaces: the window and platform, the
// open document and workbook, the local state (event log, recovery copies,
// settings) and the hosts of the overlays that other parts of the program own.
// Every method has a harmless default, so a headless shell (tests, self-checks)
// implements only what it drives.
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
#include <vector>

#include "kivo_doc/defaults.h"
#include "kivo_shell/recovery.h"
#include "kivo_ui/combo.h"
#include "viewer_binding/keymap.h"
#include "viewer_shell/effect.h"
#include "viewer_shell/update.h"
#include "viewer_shell/viewport.h"

namespace viewer::shell::state {

using Field = std::pair<std::string_view, std::string>;

/// The window, its event loop and the platform services.
class Platform {
 public:
  virtual ~Platform() = default;
  virtual void request_redraw() {}
  /// The window's inner size in physical pixels; none before the window exists.
  virtual std::optional<std::pair<float, float>> inner_size() const { return std::nullopt; }
  /// The window's scale factor; 1 without a window.
  virtual float scale_factor() const { return 1.0f; }
  /// Native Open dialog with one named filter; none when cancelled.
  virtual std::optional<std::filesystem::path> open_dialog(std::string_view /*title*/, std::string_view /*filter*/,
                                                           std::span<const std::string_view> /*extensions*/) {
    return std::nullopt;
  }
  virtual std::expected<void, std::string> clipboard_write(std::string_view) { return std::unexpected("no clipboard"); }
  /// Plain text; the flag tells that an oversize text was cut.
  virtual std::expected<std::pair<std::string, bool>, std::string> clipboard_read() {
    return std::unexpected("no clipboard");
  }
  /// Ends the event loop.
  virtual void exit_loop() {}
  /// Starts the thread "kivo-update-download"; the error text when it could not start.
  virtual std::expected<void, std::string> spawn_download(const update::Manifest&, std::uint32_t /*cycle*/) {
    return std::unexpected("no event proxy");
  }
  /// Monitor rectangles in enumeration order.
  virtual std::vector<viewport::RectPx> monitors() const { return {}; }
  virtual void set_outer_position(float /*x*/, float /*y*/) {}
  virtual void request_inner_size(std::uint32_t /*width*/, std::uint32_t /*height*/) {}
  /// Whether user events can reach the loop (the event proxy exists).
  virtual bool has_event_proxy() const { return false; }
  /// Unix seconds of the system clock.
  virtual std::uint64_t unix_now() const;
};

/// The event log and the update log of the local state.
class Logs {
 public:
  virtual ~Logs() = default;
  virtual void event(std::string_view /*name*/, std::vector<Field> /*fields*/) {}
  virtual void update_line(std::string_view /*line*/) {}
};

/// How a save ended.
enum class SaveOutcome : std::uint8_t { Saved, NoChange, NotEditable, NeedsPath, Failed };
struct SaveResult {
  SaveOutcome outcome = SaveOutcome::Failed;
  std::string detail;  // Failed: the localised error text
};

/// The open word-processing document (the document state behind its interface).
class OpenDocument {
 public:
  virtual ~OpenDocument() = default;
  virtual viewport::PageGeometry pages() const = 0;
  /// Where the caret is drawn; none when it lies on no laid line.
  virtual std::optional<viewport::CaretBox> caret_xy() const = 0;
  /// Lays out after an edit: (milliseconds, the relayout flag).
  virtual std::pair<double, bool> relayout() = 0;
  virtual std::optional<std::string> selected_text() const { return std::nullopt; }
  virtual bool has_text_selection() const { return false; }
  virtual bool delete_selection() { return false; }
  virtual bool paste(std::string_view) { return false; }
  virtual SaveResult save() = 0;
  virtual SaveResult save_as(const std::filesystem::path& path) = 0;
  /// Unsaved edits exist.
  virtual bool modified() const = 0;
  virtual std::string display_name() const = 0;
  virtual std::optional<std::filesystem::path> path() const = 0;
  /// The bytes of the document as it stands, for a recovery copy.
  virtual std::expected<std::string, std::string> snapshot() const = 0;
  /// Applies the user's document defaults `d` as one undoable edit; whether
  /// anything changed.
  virtual bool apply_doc_defaults(const kivo_doc::defaults::DocDefaults& /*d*/) { return false; }
  /// Drops an open IME composition into the document as text, or discards it
  /// (cell block, read-only); whether the document changed.
  virtual bool commit_preedit(std::string_view /*text*/) { return false; }
};

/// The open workbook.
class OpenWorkbook {
 public:
  virtual ~OpenWorkbook() = default;
  virtual bool modified() const = 0;
  virtual std::string display_name() const = 0;
  virtual std::expected<std::string, std::string> snapshot() const = 0;
  /// Saves and reports through the shell's toasts itself.
  virtual void save() = 0;
};

/// Recovery copies in the state folder.
class RecoveryStore {
 public:
  virtual ~RecoveryStore() = default;
  /// Writes `bytes` as the recovery copy of a document or workbook (`kind`)
  /// named `display_name`, over `existing` when it is given; the path written,
  /// or the error text.
  virtual std::expected<std::filesystem::path, std::string> write(std::string_view display_name,
                                                                   kivo_shell::recovery::CopyKind kind,
                                                                   std::string_view bytes,
                                                                   const std::optional<std::filesystem::path>& existing) = 0;
  /// Deletes a copy that is no longer needed, ignoring failures.
  virtual void discard(const std::filesystem::path& /*path*/) {}
};

/// Opens and creates: the document lifecycle (the open path, new documents,
/// theme files) that the shell calls into.
class Lifecycle {
 public:
  virtual ~Lifecycle() = default;
  /// Opens `path` into the shell (document or workbook) or reports the failure.
  virtual void open_file(const std::filesystem::path& /*path*/) {}
  /// Reads, installs and applies a theme file, reporting the outcome.
  virtual void install_theme(const std::filesystem::path& /*path*/) {}
  /// Opens the bytes of a new untitled document named `name`.
  virtual void open_new_document(std::string /*bytes*/, std::string_view /*name*/) {}
  /// Reports a new document that could not be made.
  virtual void report_new_failed(std::string_view /*name*/, std::string_view /*error*/) {}
};

/// The overlays, fields and lists owned by other parts of the window, as the
/// key route, the wheel and the probe's pointer input reach them. Each answers
/// whether it took the input; the defaults take nothing (the overlay is closed).
class Hosts {
 public:
  virtual ~Hosts() = default;
  virtual bool context_menu_open() const { return false; }
  /// A key on the open context menu (every key is consumed by the route).
  virtual void context_menu_key(binding::Key, binding::KeyMods) {}
  virtual bool color_picker_open() const { return false; }
  virtual void color_picker_key(binding::Key, binding::KeyMods) {}
  // The open combo list (its state is the shell's `combo` and `type_ahead`).

  /// Row count and visible rows of the open list, and the row the type-ahead
  /// buffer selects.
  virtual std::size_t combo_len() const { return 0; }
  virtual std::size_t combo_visible_rows() const { return 1; }
  virtual std::optional<std::size_t> type_ahead_target(const kivo_ui::combo::TypeAhead&) const { return std::nullopt; }
  virtual void choose_combo_item() {}
  virtual void apply_custom_color(std::string_view /*hex*/) {}
  virtual void commit_size_field() {}
  virtual void close_size_field() {}
  virtual void refilter() {}
  /// A key for the font-size field of the size combo; false passes it on.
  virtual bool size_field_key(binding::Key, std::optional<std::string_view> /*text*/, binding::KeyMods) {
    return false;
  }
  /// Inserts a table of this size (the table-size grid's Enter).
  virtual void insert_table(std::uint32_t /*rows*/, std::uint32_t /*cols*/) {}
  virtual bool recent_menu_open() const { return false; }
  virtual void close_recent_menu() {}
  virtual bool para_dialog_open() const { return false; }
  virtual void para_dialog_key(binding::Key, binding::KeyMods) {}
  virtual bool page_custom_key(binding::Key, binding::KeyMods) { return false; }
  virtual bool tabs_dialog_key(binding::Key, binding::KeyMods) { return false; }
  virtual bool update_panel_key(binding::Key, binding::KeyMods) { return false; }
  virtual bool confirm_key(binding::Key, binding::KeyMods) { return false; }
  /// A modal (dialog, update panel, confirm prompt) is open.
  virtual bool modal_open() const { return false; }
  virtual bool ruler_dragging() const { return false; }
  virtual void cancel_ruler_drag() {}
  virtual bool find_field_focused() const { return false; }
  virtual bool find_field_key(binding::Key, std::optional<std::string_view> /*text*/, binding::KeyMods) { return false; }
  virtual bool sheet_key(binding::Key, std::optional<std::string_view> /*text*/, binding::KeyMods) { return false; }
  /// The focused widget's answer to a named key (Tab, Space, Escape, zoom
  /// slider keys); false passes the key on.
  virtual bool focused_widget_key(binding::NamedKey, binding::KeyMods) { return false; }
  /// The status bar's zoom slider has the keyboard focus.
  virtual bool zoom_slider_focused() const { return false; }
  /// Runs a menu command carrying `action`; false leaves it to the shell,
  /// which queues it for the next loop turn.
  virtual bool run_menu_action(const binding::Action& /*action*/) { return false; }

  /// The wheel before the modal guard: the number fields of the paragraph and
  /// custom page dialogs, the update panel's notes, an open combo.
  virtual bool overlay_wheel(double /*lines*/) { return false; }
  enum class ListWheel : std::uint8_t { NotTaken, Taken, TakenBySheet };
  /// The wheel over a list under the pointer: the find results, the home
  /// screen's lists, the spreadsheet grid.
  virtual ListWheel list_wheel(double /*lines*/) { return ListWheel::NotTaken; }

  /// Shows the panel that offers the downloaded update.
  virtual void open_update_ready_panel() {}

  // Pointer input of the performance probe, over the last frame's hit list.

  /// The rectangle of the first top-level menu entry in the last frame.
  virtual std::optional<viewport::RectPx> first_menu_rect() const { return std::nullopt; }
  /// A primary press on the menu bar at (x, y); whether it was consumed.
  virtual bool menu_press(float /*x*/, float /*y*/) { return false; }
  /// The home screen's navigation entries, template cards and recent rows in
  /// the last frame.
  virtual std::vector<viewport::RectPx> home_targets() const { return {}; }
  /// Moves the pointer as a real pointer move would (hover, cursor shape).
  virtual void move_cursor_to(float /*x*/, float /*y*/) {}

  /// The document key handler: the keymap, typed text and the read-only view;
  /// called also with no document, so that Ctrl+O and Ctrl+Q work from home.
  virtual effect::Effect document_key(binding::Key, std::optional<std::string_view> /*text*/, binding::KeyMods) {
    return effect::Effect{};
  }
  /// Runs a menu command of the menu bar at the item path.
  virtual void run_menu_item(std::span<const std::uint8_t> /*path*/) {}
};

}  // namespace viewer::shell::state
