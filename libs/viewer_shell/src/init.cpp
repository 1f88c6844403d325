/*
 * Builds a Shell from start-up settings. It picks a state folder according to the scope, scans
 * themes from that folder, and reads preferences only when a folder exists. It then maps those
 * preferences onto shell fields with defaults and floors. Platform's seconds since the Unix epoch
 * are also defined here.
 */
#include <cstdlib>

#include "viewer_i18n/format.h"
#include "viewer_i18n/strings.h"
#include "viewer_shell/shell.h"

namespace viewer::shell::state {

std::uint64_t Platform::unix_now() const {
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
}

namespace {

// Tab kind codes: "center" is 1, "right" 2, "decimal" 3, "bar" 4; an absent or unknown value is 0.
std::uint8_t tab_kind_of(const std::optional<std::string>& v) {
  if (!v) return 0;
  if (*v == "center") return 1;
  if (*v == "right") return 2;
  if (*v == "decimal") return 3;
  if (*v == "bar") return 4;
  return 0;
}

std::optional<std::filesystem::path> state_dir_for(StateScope scope, const AppEnv& env) {
  // Without an ensure_state_dir callback the shell has no state folder.
  if (!env.ensure_state_dir) return std::nullopt;
  // A shell built for a check never falls back to the user's home folder: it
  // gets a state folder only when the override variable names one.
  if (scope == StateScope::Check && std::getenv("KIVO_STATE_DIR") == nullptr) return std::nullopt;
  return env.ensure_state_dir();
}

}  // namespace

Shell Shell::with_app(std::uint8_t app_kind, bool force_cpu_present, StateScope scope, const AppEnv& env) {
  Shell s;
  s.app_kind = app_kind;
  s.force_cpu_present = force_cpu_present;
  s.state_dir = state_dir_for(scope, env);
  // Without a state folder, the scan is given an empty path.
  s.themes = kivo_ui::theme::registry::scan(s.state_dir ? *s.state_dir / "themes" : std::filesystem::path{});

  // The settings are read only from a state folder this shell may use.
  const StartPrefs prefs = s.state_dir && env.load_prefs ? env.load_prefs() : StartPrefs{};
  const auto resolved = s.themes.resolve(prefs.theme_name);
  s.theme_index = resolved.index;
  // An index past the scanned entries falls back to the default theme pair.
  s.theme = resolved.index < s.themes.entries.size() ? s.themes.entries[resolved.index].pair
                                                     : kivo_ui::theme::ThemePair::defaults();
  if (resolved.unrecognised) {
    s.messages.notice_lines.push_back(
        i18n::format::fill(i18n::strings::current().prefs.theme_missing, {{"name", *resolved.unrecognised}}));
  }
  // "light" maps to 0 and "dark" to 1; anything else, including no value, maps to 2.
  s.appearance = prefs.theme == "light" ? 0 : prefs.theme == "dark" ? 1 : 2;
  s.ruler_visible = prefs.ruler_visible.value_or(true);
  s.ruler_unit = prefs.ruler_unit;
  s.ruler_tab_kind = tab_kind_of(prefs.ruler_tab_kind);
  // Widths are floored at 200: a stored 150 becomes 200, and a missing value gives 280.
  s.sidebar_left_px = std::max<std::uint32_t>(prefs.sidebar_left_px.value_or(280), 200);
  s.sidebar_right_px = std::max<std::uint32_t>(prefs.sidebar_right_px.value_or(280), 200);
  s.canvas_texture = prefs.canvas_texture.value_or(true);
  s.dark_paper = prefs.dark_paper.value_or(false);
  // Only the exact text "gpu" selects the GPU renderer.
  s.renderer_gpu = prefs.renderer == "gpu";
  s.doc_defaults = std::make_shared<doc_defaults::DocDefaultsPrefs>(prefs.doc_defaults);
  // Baseline for the elapsed milliseconds computed in combo_key.
  s.clock_start = Clock::now();
  return s;
}

}  // namespace viewer::shell::state
