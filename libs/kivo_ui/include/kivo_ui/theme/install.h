// Installing a theme file into the user themes folder under a name that does not
// overwrite anything.
#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "kivo_ui/theme/pair.h"

namespace kivo_ui::theme::install {

/// Longest stem accepted, in bytes.
inline constexpr std::size_t kMaxStemBytes = 200;
/// Names tried: stem.toml, stem-2.toml ... stem-10000.toml.
inline constexpr unsigned kMaxNameTries = 10000;

struct Installed {
  std::string name;       // the family's name, or file_stem when that is empty
  std::string file_stem;  // the stem used, with "-n" when the plain one was taken
  std::filesystem::path path;
};

/// Checks that `bytes` is a family (at most the theme file cap, UTF-8, parses) and
/// that `stem` is a plain file stem (not empty, no "/" or NUL, no leading ".", at
/// most 200 bytes), creates `folder` (owner-only rights for folders it makes) and
/// stores the bytes under the first free name. The file is written and flushed
/// under a temporary name and then moved to a name that nothing holds, so an
/// existing file is never touched and a failure leaves no file behind.
[[nodiscard]] std::expected<Installed, ThemeLoadWarning> install_theme_file(std::string_view bytes, std::string_view stem,
                                                                            const std::filesystem::path& folder);

}  // namespace kivo_ui::theme::install
