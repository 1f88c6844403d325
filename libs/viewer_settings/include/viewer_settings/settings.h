// The settings record kept in ui.json, and its writer.
//
// There is no long-lived copy: whoever needs a setting reads the whole file
// (load), and whoever changes one reads it, changes the record and writes it
// back whole (save). One bad value anywhere in the file makes every setting
// fall back to its default; a damaged file is replaced at the next save.
//
//   auto s = viewer::settings::load();
//   s.ruler_visible = false;
//   viewer::settings::save(s);
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kivo_shell/json_value.h"
#include "viewer_settings/doc_defaults.h"

namespace viewer::settings {

/// One recent file.
struct RecentEntry {
  std::string path;             // canonical when the file could be resolved, else as given
  std::uint64_t opened_at = 0;  // last opened or saved under this name, Unix seconds
  bool pinned = false;

  friend bool operator==(const RecentEntry&, const RecentEntry&) = default;
};

/// A postponed update offer.
struct Snooze {
  std::string version;           // such as "0.1.7"
  std::uint64_t until_epoch = 0; // Unix seconds

  friend bool operator==(const Snooze&, const Snooze&) = default;
};

/// Recently applied list-library ids ("n3", "m1", "b2"), most recent first.
struct RecentLists {
  std::vector<std::string> numbering;  // at most 5
  std::vector<std::string> bullets;    // at most 5

  friend bool operator==(const RecentLists&, const RecentLists&) = default;
};

enum class Renderer : std::uint8_t { Cpu = 0, Gpu = 1 };

/// ui.json in memory. Field order is the key order of the file.
struct Settings {
  std::optional<std::string> lang;                // "vi" or "en" understood
  std::optional<std::string> theme;               // "light" or "dark"; else the system's
  std::optional<std::string> theme_name;          // theme family id
  std::optional<std::uint32_t> sidebar_left_px;   // logical pixels
  std::optional<std::uint32_t> sidebar_right_px;  // logical pixels
  std::vector<RecentEntry> recent;
  doc_defaults::DocDefaultsPrefs doc_defaults;
  std::optional<bool> canvas_texture;             // absent: on
  std::optional<bool> dark_paper;                 // absent: off
  std::optional<std::string> last_seen_version;
  std::optional<Snooze> update_snooze;
  Renderer renderer = Renderer::Cpu;
  std::optional<bool> ruler_visible;              // absent: shown
  std::optional<std::string> ruler_unit;          // "inch", "pt"; else centimetres
  std::optional<std::string> ruler_tab_kind;      // "center", "right", "decimal", "bar"; else left
  std::optional<bool> autoformat_lists;           // only false turns it off
  RecentLists recent_lists;

  friend bool operator==(const Settings&, const Settings&) = default;

  /// The record of a parsed ui.json, or none when any value breaks the rules
  /// (wrong type, duplicate key, negative or too large integer, null where not
  /// optional, wrong array length, unknown renderer, too many array values).
  static std::optional<Settings> from_json(const kivo_shell::JsonValue& value);
};

/// ui.json's text for `s`: every key in field order, absent values as null,
/// two-space indentation, no line break at the end.
std::string to_json_text(const Settings& s);

/// The settings of ui.json, or the defaults for every failure.
Settings load();

/// Writes `s` over ui.json; a failure is logged as "settings_save_failed".
void save(const Settings& s);

/// The ruler unit of ui.json: 0 centimetres, 1 inches ("inch"), 2 points ("pt").
int ruler_unit();

}  // namespace viewer::settings
