// One complete set of interface colours for one appearance.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "kivo_ui/theme/token.h"

namespace kivo_ui::theme {

/// The resolved colours of one appearance; always complete. A plain value.
struct Theme {
  std::array<Color, token::kTokenCount> colors{};  // indexed by ColorTok
  std::optional<std::string_view> texture;         // one of the static texture names, or none for a plain canvas
  Appearance appearance = Appearance::Light;

  Color color(ColorTok t) const { return colors[token::index(t)]; }
  void set(ColorTok t, Color c) { colors[token::index(t)] = c; }

  /// Copies of the built-in default light and dark themes.
  static Theme light();
  static Theme dark();

  friend bool operator==(const Theme&, const Theme&) = default;
};

}  // namespace kivo_ui::theme
