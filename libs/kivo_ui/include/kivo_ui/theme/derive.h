// A whole theme family, light and dark over all 64 tokens, from one seed colour.
//
// The recipe sets each token from the seed's hue at a fixed saturation cap and
// lightness; a repair stage then nudges failing contrast pairs one lightness
// percent at a time, and a fallback stage sets pairs that still fail back to the
// built-in default colours, recording a note for each.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "kivo_ui/theme/contrast.h"
#include "kivo_ui/theme/hsl.h"

namespace kivo_ui::theme::derive {

using ColorSet = std::array<Color, token::kTokenCount>;

/// What stayed unrepaired, in three bytes: (appearance, background, foreground)
/// for a pair set back to the default colours, or (2, 0, 0) when the whole family
/// was reset to the default themes.
struct DeriveNote {
  enum class Kind : std::uint8_t { PairReverted, FamilyReset };

  std::uint8_t code = 0;  // the Appearance byte of a reverted pair, or 2
  ColorTok background{};
  ColorTok foreground{};

  static constexpr DeriveNote pair_reverted(Appearance a, ColorTok bg, ColorTok fg) {
    return {static_cast<std::uint8_t>(a), bg, fg};
  }
  static constexpr DeriveNote family_reset() { return {2, ColorTok{}, ColorTok{}}; }

  Kind kind() const { return code == 2 ? Kind::FamilyReset : Kind::PairReverted; }
  /// Meaningful for a reverted pair only.
  Appearance appearance() const { return static_cast<Appearance>(code); }

  friend bool operator==(const DeriveNote&, const DeriveNote&) = default;
};
static_assert(sizeof(DeriveNote) == 3);

struct DerivedFamily {
  std::string text;  // the family file text
  std::vector<DeriveNote> notes;
};

/// The colours of one appearance from the seed (its alpha is taken as given).
ColorSet build_theme_colors(Color seed, Appearance appearance);

/// contrast_violations of the two colour sets as themes.
std::vector<contrast::ContrastViolation> current_violations(const ColorSet& light, const ColorSet& dark);

/// The family text and notes for `seed` (alpha forced to 255) under `name`.
DerivedFamily derive_family_with_notes(Color seed, std::string_view name);

/// The Vietnamese name of the seed's hue band, e.g. "Chàm".
std::string mix_theme_name(Color c);

/// `text` as a TOML basic string with its quotes.
std::string toml_string(std::string_view text);

/// The family text of a derived family: the two comment lines, the name, and a
/// light and a dark theme with every token in token order.
std::string to_toml(std::string_view name, const ColorSet& light, const ColorSet& dark);

/// Writes `text` to `path` through a new file in the same folder that is flushed
/// and then renamed over `path`, so a failure never leaves a half-written file.
/// The error is the operating system's text.
[[nodiscard]] std::expected<void, std::string> write_theme_file(const std::filesystem::path& path, std::string_view text);

}  // namespace kivo_ui::theme::derive
