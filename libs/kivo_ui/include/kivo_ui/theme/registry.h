// The list of theme families the user can choose: the built-in families in their
// fixed order, then the families found in the user themes folder, sorted by id.
//
// A registry is an immutable snapshot made by scan(); problems with user files
// never stop a scan, they are collected as warnings labelled with the id.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kivo_ui/theme/pair.h"

namespace kivo_ui::theme::registry {

/// Most user families loaded by one scan.
inline constexpr std::size_t kMaxUserFamilies = 512;

struct ThemeEntry {
  std::string id;    // the built-in id, or the user file's stem ("-user" appended when it equals a built-in id)
  std::string name;  // the family's name, or the id when that is empty
  std::optional<story::Story> story;
  ThemePair pair;
  std::optional<std::filesystem::path> source;  // none for built-in families
};

struct Resolved {
  std::size_t index = 0;                    // into ThemeRegistry::entries
  std::optional<std::string> unrecognised;  // the requested id when no entry has it
};

struct ThemeRegistry {
  std::vector<ThemeEntry> entries;
  std::vector<std::pair<std::string, ThemeLoadWarning>> warnings;  // (id, warning) in the order found

  /// The entry of a saved id: index 0 for none; the first entry with that id;
  /// "dem-ha-noi" falls back to "thu-ha-noi"; otherwise index 0 and the id.
  Resolved resolve(std::optional<std::string_view> id) const;
};

/// Reads the built-in families and the user families in `folder` (empty or missing:
/// built-in families only). Never fails; stops the program only when a built-in
/// family text does not parse.
ThemeRegistry scan(const std::filesystem::path& folder);

/// Adds one entry for a parsed family and its ThemeKeys warnings under `id`.
void push_entry(std::vector<ThemeEntry>& entries, std::vector<std::pair<std::string, ThemeLoadWarning>>& warnings,
                std::string_view id, const file::ParsedFamily& family, std::optional<std::filesystem::path> source);

}  // namespace kivo_ui::theme::registry
