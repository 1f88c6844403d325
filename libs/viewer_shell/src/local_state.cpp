/*
 * Connects the shell to local disk: an AppEnv whose callbacks create the state folder and read the
 * settings file, conversions from stored settings to start preferences and to an update snooze,
 * and file-backed recovery and log stores. attach_local_state installs the stores and the snooze
 * reader only when the shell already has a state folder, so Shell::with_app must run before it.
 */
#include "viewer_shell/local_state.h"

#include <charconv>
#include <fstream>

#include "kivo_shell/recovery.h"
#include "kivo_shell/settings_file.h"
#include "kivo_shell/state_dir.h"
#include "kivo_shell/telemetry.h"

namespace viewer::shell::state {

AppEnv local_state_env() {
  AppEnv env;
  env.ensure_state_dir = [] { return kivo_shell::state_dir::ensure(); };
  env.load_prefs = [] { return start_prefs_of(settings::load()); };
  return env;
}

StartPrefs start_prefs_of(const settings::Settings& s) {
  StartPrefs p;
  p.theme_name = s.theme_name;
  p.theme = s.theme;
  p.ruler_visible = s.ruler_visible;
  // Unit codes: "inch" is 1 and "pt" is 2; any other value is 0.
  p.ruler_unit = static_cast<std::uint8_t>(s.ruler_unit == "inch" ? 1 : s.ruler_unit == "pt" ? 2 : 0);
  p.ruler_tab_kind = s.ruler_tab_kind;
  p.sidebar_left_px = s.sidebar_left_px;
  p.sidebar_right_px = s.sidebar_right_px;
  p.canvas_texture = s.canvas_texture;
  p.dark_paper = s.dark_paper;
  // For any other renderer the field stays unset, which with_app treats as not GPU.
  if (s.renderer == settings::Renderer::Gpu) p.renderer = "gpu";
  p.doc_defaults = s.doc_defaults;
  return p;
}

// Accepts only a strict "major.minor.patch" of decimal numbers: "1.12.3" parses, while "1.2",
// "v1.2.3", "1.2.3-beta" and parts too large for uint32 all give nullopt.
std::optional<update::Snooze> snooze_of(const settings::Settings& s) {
  if (!s.update_snooze) return std::nullopt;
  const std::string& v = s.update_snooze->version;
  update::Version out;
  std::uint32_t* parts[] = {&out.major, &out.minor, &out.patch};
  const char* at = v.data();
  const char* end = v.data() + v.size();
  for (std::size_t i = 0; i < 3; ++i) {
    const auto r = std::from_chars(at, end, *parts[i]);
    if (r.ec != std::errc{} || r.ptr == at) return std::nullopt;
    at = r.ptr;
    if (i < 2) {
      if (at == end || *at != '.') return std::nullopt;
      ++at;
    }
  }
  // Any text after the patch number makes the version invalid.
  if (at != end) return std::nullopt;
  return update::Snooze{out, s.update_snooze->until_epoch};
}

namespace {

class LocalRecovery final : public RecoveryStore {
 public:
  std::expected<std::filesystem::path, std::string> write(std::string_view display_name,
                                                          kivo_shell::recovery::CopyKind kind, std::string_view bytes,
                                                          const std::optional<std::filesystem::path>& existing) override {
    // An existing path is reused, so a recovery copy is created only on the first write for a
    // document.
    std::optional<std::filesystem::path> path = existing;
    if (!path) path = kivo_shell::recovery::create(display_name, kind);
    if (!path) return std::unexpected("no recovery copy can be created");
    // A write error comes back as its message text.
    if (const auto ec = kivo_shell::recovery::write(*path, bytes)) return std::unexpected(ec.message());
    return *path;
  }
  void discard(const std::filesystem::path& path) override { kivo_shell::recovery::discard(path); }
};

class LocalLogs final : public Logs {
 public:
  // Each field is moved into a JSON object in the order given, then passed on as one telemetry
  // event.
  void event(std::string_view name, std::vector<Field> fields) override {
    kivo_shell::JsonValue::Object object;
    for (auto& [key, value] : fields) object.push_back({std::string(key), kivo_shell::JsonValue(std::move(value))});
    kivo_shell::telemetry::event(name, std::move(object));
  }
  void update_line(std::string_view line) override {
    // Failures are silent, as for the event log.
    const auto path = kivo_shell::settings_file::path("update.log");
    if (!path) return;
    // Opened in append mode; if opening fails, the writes below do nothing.
    std::ofstream out(*path, std::ios::app | std::ios::binary);
    out << kivo_shell::telemetry::now_unix_secs() << ' ' << line << '\n';
  }
};

}  // namespace

std::unique_ptr<RecoveryStore> local_recovery_store() { return std::make_unique<LocalRecovery>(); }
std::unique_ptr<Logs> local_logs() { return std::make_unique<LocalLogs>(); }

void attach_local_state(Shell& shell) {
  // Without a state folder the shell keeps the stores it already has.
  if (!shell.state_dir) return;
  shell.recovery = local_recovery_store();
  shell.logs = local_logs();
  // The snooze is read again from the settings on each call instead of being cached.
  shell.read_snooze = [] { return snooze_of(settings::load()); };
}

}  // namespace viewer::shell::state
