// Complete light and dark themes from a family, and reading theme files.
//
// Loading never fails outward: every loader gives a usable pair (the built-in
// defaults where nothing better exists) and the problems beside it as warnings.
// Theme files are read whole but never beyond kThemeFileCap + 1 bytes.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "kivo_ui/theme/file.h"
#include "kivo_ui/theme/theme.h"

namespace kivo_ui::theme::pair {

/// The largest theme file accepted, in bytes (a file of exactly this size is read).
inline constexpr std::uint64_t kThemeFileCap = 1048576;

/// The file was not readable or not acceptable as a file.
struct Unreadable {
  std::string source;  // the path as displayed, or empty
  std::string message;
};
/// The file was read but is not a theme family.
struct Invalid {
  std::string source;
  std::string message;
};
/// One theme of a family had unknown keys or unusable values.
struct ThemeKeys {
  std::string source;
  std::string theme;  // the theme entry's name
  std::uint32_t ignored_keys = 0;
  std::uint32_t bad_values = 0;
  Appearance appearance = Appearance::Light;
};

struct ThemeLoadWarning {
  std::variant<Unreadable, Invalid, ThemeKeys> value;

  /// The text to show: the message, or "{} unrecognized keys, {} bad values".
  std::string detail() const;
  const std::string& source() const;
};

/// Replaces the warning's source with `path`, whatever the variant.
void attach_path_one(ThemeLoadWarning& warning, std::string_view path);
void attach_path(std::vector<ThemeLoadWarning>& warnings, std::string_view path);

/// A pair and what went wrong while making it, in the order found.
struct LoadedPair;

struct ThemePair {
  Theme light;
  Theme dark;

  /// The built-in default themes.
  static ThemePair defaults();
  /// The family's themes laid over the defaults in file order; one ThemeKeys
  /// warning (empty source) per theme with unknown keys or bad values.
  static LoadedPair from_parsed_family(const file::ParsedFamily& family);
  /// parse_family, then from_parsed_family; one Invalid warning on a reader error.
  static LoadedPair from_family_str(std::string_view text);
  /// Reads the file at `path`; never fails.
  static LoadedPair from_file(const std::filesystem::path& path);

  friend bool operator==(const ThemePair&, const ThemePair&) = default;
};

struct LoadedPair {
  ThemePair pair;
  std::vector<ThemeLoadWarning> warnings;
};

/// The built-in default light and dark themes, parsed once on first use from the
/// "kivo-default" family text (safe from any thread). Neither has a texture.
const ThemePair& defaults();

/// The bytes of a theme file, at most kThemeFileCap. Refused with a warning: a
/// ".json" extension (any case), anything that is not a regular file (checked on
/// the open file too, which is opened without blocking, so a FIFO cannot hang the
/// caller), a file over the cap or one that grows past it while read.
[[nodiscard]] std::expected<std::string, ThemeLoadWarning> read_theme_file_capped(const std::filesystem::path& path);

/// As above; when `confine_to` is given, a file that resolves (through symbolic
/// links) to a place outside that folder is refused.
[[nodiscard]] std::expected<std::string, ThemeLoadWarning> read_theme_file_capped(
    const std::filesystem::path& path, const std::filesystem::path& confine_to);

/// The first check of read_theme_file_capped on the path's metadata: not a regular
/// file, or larger than the cap. No warning when the metadata cannot be read.
std::optional<ThemeLoadWarning> check_theme_file_size(const std::filesystem::path& path);

}  // namespace kivo_ui::theme::pair

namespace kivo_ui::theme {
using pair::ThemeLoadWarning;
using pair::ThemePair;
}  // namespace kivo_ui::theme
