// The shell: the one owner of the window's state, driven by the window's event
// loop and by tests in the same way. It routes key presses from the topmost
// overlay down to the document, keeps the view (zoom and scroll), carries out
// the effects of document actions, shows toasts and notices, and takes the user
// events of other threads.
//
// What the shell does not own itself it reaches through the ports of ports.h;
// a headless shell works with the defaults.
//
//   auto shell = Shell::with_app(/*app_kind=*/0, /*force_cpu_present=*/false, StateScope::Check);
//   shell.on_key(Key::character("a"), "a");
//   shell.apply_effect(Effect::of(EffectKind::Save));
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kivo_ui/theme/registry.h"
#include "viewer_docio/doc_defaults.h"
#include "viewer_docio/save_dialog.h"
#include "viewer_binding/action.h"
#include "viewer_binding/keymap.h"
#include "viewer_shell/effect.h"
#include "viewer_shell/messages.h"
#include "viewer_shell/overlay_keys.h"
#include "viewer_shell/ports.h"
#include "viewer_shell/synthetic.h"
#include "viewer_shell/update.h"
#include "viewer_shell/viewport.h"

namespace viewer::shell::state {

using Clock = std::chrono::steady_clock;

/// Whose state folder a shell may use.
enum class StateScope : std::uint8_t {
  User,   // the user's own (the override variable, else the home folder)
  Check,  // only the folder KIVO_STATE_DIR names; none without it
};

/// The settings that the shell keeps in memory, as read from the settings file.
struct StartPrefs {
  std::optional<std::string> theme_name;
  std::optional<std::string> theme;            // "light", "dark"
  std::optional<bool> ruler_visible;
  std::uint8_t ruler_unit = 0;
  std::optional<std::string> ruler_tab_kind;
  std::optional<std::uint32_t> sidebar_left_px;
  std::optional<std::uint32_t> sidebar_right_px;
  std::optional<bool> canvas_texture;
  std::optional<bool> dark_paper;
  std::optional<std::string> renderer;         // "gpu"
  doc_defaults::DocDefaultsPrefs doc_defaults;  // the user's defaults for new documents
};

/// What with_app reads from the local state; the defaults find no state folder
/// and no settings.
struct AppEnv {
  /// The state folder, created when missing; none without one.
  std::function<std::optional<std::filesystem::path>()> ensure_state_dir;
  std::function<StartPrefs()> load_prefs;
};

struct LastFrame {
  viewport::RectPx doc_area;
  viewport::RectPx window;
};

class Shell {
 public:
  static Shell with_app(std::uint8_t app_kind, bool force_cpu_present, StateScope scope, const AppEnv& env = {});

  // --- Keys ----------------------------------------------------------------------------
  /// Offers a key press to the open parts of the window in route order.
  void on_key(binding::Key key, std::optional<std::string_view> text);

  // --- View ----------------------------------------------------------------------------
  float current_zoom() const;
  void set_zoom(float factor);
  viewport::DocViewport doc_viewport_for_win(float area_x0, float area_x1, float win_x0, float win_x1) const;
  void clamp_scroll_to_doc(viewport::RectPx area);
  void ensure_caret_visible();
  /// A wheel turn: lines (line delta) or pixels (pixel delta).
  struct WheelDelta {
    bool pixels = false;
    double x = 0, y = 0;
  };
  void on_wheel(WheelDelta d);

  // --- Effects ---------------------------------------------------------------------------
  void apply_effect(effect::Effect e);
  void apply_doc_edit();
  /// Saves under a new name through the Save dialog.
  void save_file_as();
  /// Closes the document or workbook; refuses (with an error toast) when a
  /// modified one could not be kept as a recovery copy.
  bool close_document();
  /// Writes recovery copies of the modified document and workbook; false when
  /// one of them could not be written (the error toast says which).
  bool write_recovery();

  // --- IME -------------------------------------------------------------------------------
  void commit_composing();

  // --- Messages --------------------------------------------------------------------------
  void report_success(std::string_view text);
  void report_error(std::string_view text);
  void open_failed(const std::filesystem::path& path, std::uint64_t bytes, std::optional<std::string_view> explanation,
                   std::string_view error);
  /// Drops expired toasts; called at the start of every redraw.
  void expire_toasts();

  // --- User events -----------------------------------------------------------------------
  void apply_synthetic_input(perf_probe::pump::SyntheticInput input);

  void request_redraw();
  Clock::time_point now() const;

  // --- Ports (set by the window program; defaults do nothing) -------------------------------
  std::unique_ptr<Platform> platform = std::make_unique<Platform>();
  std::unique_ptr<Logs> logs = std::make_unique<Logs>();
  std::unique_ptr<Hosts> hosts = std::make_unique<Hosts>();
  std::unique_ptr<Lifecycle> lifecycle = std::make_unique<Lifecycle>();
  std::unique_ptr<RecoveryStore> recovery;  // none: no state folder
  std::unique_ptr<overlay::SaveDialog> save_dialog;  // none: Save As is cancelled
  std::function<Clock::time_point()> clock = [] { return Clock::now(); };
  /// The menu tree of the menu bar (none before the chrome exists).
  const keys::MenuTree* menu_tree = nullptr;

  // --- Document and window ----------------------------------------------------------------
  std::unique_ptr<OpenDocument> doc;
  std::unique_ptr<OpenWorkbook> sheet;
  std::uint8_t app_kind = 0;  // 0 documents, 1 spreadsheets
  bool force_cpu_present = false;
  std::uint64_t doc_serial = 0;
  std::optional<LastFrame> last_frame;
  std::optional<std::pair<double, bool>> pending_relayout;  // summed ms, or-ed flag
  std::optional<std::filesystem::path> state_dir;
  std::optional<std::filesystem::path> recovery_path;        // of the open document
  std::optional<std::filesystem::path> sheet_recovery_path;  // of the open workbook

  // --- Look and preferences ----------------------------------------------------------------
  kivo_ui::theme::registry::ThemeRegistry themes;
  kivo_ui::theme::ThemePair theme;
  std::size_t theme_index = 0;
  std::uint8_t appearance = 2;  // light 0, dark 1, match system 2
  bool ruler_visible = true;
  std::uint8_t ruler_unit = 0;
  std::uint8_t ruler_tab_kind = 0;
  bool canvas_texture = true;
  bool dark_paper = false;
  bool renderer_gpu = false;
  std::uint32_t sidebar_left_px = 280, sidebar_right_px = 280;
  bool sidebar_left_open = false, sidebar_right_open = false;
  std::uint8_t sidebar_tab = 0;  // outline 0, pages 1, find 2
  std::shared_ptr<doc_defaults::DocDefaultsPrefs> doc_defaults = std::make_shared<doc_defaults::DocDefaultsPrefs>();

  // --- Overlays owned here ------------------------------------------------------------------
  keys::MenuNav menu;
  kivo_ui::combo::ComboState combo;  // the open toolbar or preference combo
  kivo_ui::combo::TypeAhead type_ahead;
  bool find_focus_requested = false;

  // --- Messages -------------------------------------------------------------------------------
  report::Messages messages;

  // --- View, keyboard ---------------------------------------------------------------------------
  std::uint32_t zoom_fit = 0;  // 0 fit the page width, 1 fixed zoom
  float zoom = 1.0f;
  float scroll_x = 0, scroll_y = 0;
  std::optional<binding::Action> pending_action;
  binding::KeyMods modifiers;
  std::optional<std::string> ime_preedit;  // the document's IME pre-edit text
  std::optional<Clock::time_point> last_doc_scroll;
  std::pair<float, float> cursor_pos{0, 0};

  // --- Update ----------------------------------------------------------------------------------
  update::UpdateState update = update::state::Idle{};
  update::UpdateCycle update_cycle;
  std::optional<update::Snooze> update_snooze;  // when read_snooze is not set
  /// Reads the snooze from the settings when a check result comes in.
  std::function<std::optional<update::Snooze>()> read_snooze;
  std::optional<std::string> pending_install;

  Clock::time_point clock_start;

 private:
  Shell() = default;
  void route_key(binding::Key key, std::optional<std::string_view> text);
  bool combo_key(binding::Key key, std::optional<std::string_view> text);
  /// Lays the open document out again and adds the time to pending_relayout.
  void relayout_doc();
  float window_scale() const;
  viewport::RectPx doc_area_or_window() const;
  void save_document();
  void on_update(update::UpdateMsg msg, std::uint32_t cycle);
  std::pair<float, float> home_hover_point(bool last) const;
};

}  // namespace viewer::shell::state
