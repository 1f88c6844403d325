// Colour values and the colour tokens of the user interface.
//
// Nothing in the interface draws with a raw colour: every widget and drawing
// command names a ColorTok and the active Theme maps it to a colour. The token
// keys are also the keys of theme family files.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kivo_ui::theme {

/// A colour word: red in bits 0-7, green 8-15, blue 16-23, alpha 24-31 (so the
/// bytes in memory are red, green, blue, alpha), not premultiplied.
using Color = std::uint32_t;

constexpr Color rgba(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) {
  return Color{r} | Color{g} << 8 | Color{b} << 16 | Color{a} << 24;
}
constexpr std::uint8_t red(Color c) { return static_cast<std::uint8_t>(c); }
constexpr std::uint8_t green(Color c) { return static_cast<std::uint8_t>(c >> 8); }
constexpr std::uint8_t blue(Color c) { return static_cast<std::uint8_t>(c >> 16); }
constexpr std::uint8_t alpha(Color c) { return static_cast<std::uint8_t>(c >> 24); }

/// Which appearance a theme is meant for, stored in one byte.
enum class Appearance : std::uint8_t { Light = 0, Dark = 1 };

/// "Light" or "Dark".
constexpr std::string_view appearance_name(Appearance a) { return a == Appearance::Light ? "Light" : "Dark"; }

}  // namespace kivo_ui::theme

namespace kivo_ui::theme::token {

/// The 64 colour tokens, values 0 to 63 in this order. Where an optional token is
/// kept in one byte, kNoToken (64) stands for none.
enum class ColorTok : std::uint8_t {
  Accent,                      // 0
  AccentForeground,            // 1
  ElementHover,                // 2
  ElementHoverForeground,      // 3
  ElementSelected,             // 4
  ElementSelectedForeground,   // 5
  ElementActive,               // 6
  ElementActiveForeground,     // 7
  Error,                       // 8
  ErrorForeground,             // 9
  ErrorContainer,              // 10
  ErrorContainerForeground,    // 11
  Warning,                     // 12
  WarningForeground,           // 13
  Text,                        // 14
  TextMuted,                   // 15
  TextDisabled,                // 16
  WindowBackground,            // 17
  SurfaceBackground,           // 18
  MenuBarBackground,           // 19
  ToolbarBackground,           // 20
  StatusBarBackground,         // 21
  ElevatedSurfaceBackground,   // 22
  PanelBackground,             // 23
  MenuBackground,              // 24
  DialogBackground,            // 25
  DocumentCanvas,              // 26
  BorderSubtle,                // 27
  Border,                      // 28
  BorderStrong,                // 29
  BorderVariant,               // 30
  ControlBackground,           // 31
  ControlForeground,           // 32
  ControlBorder,               // 33
  ControlHover,                // 34
  ControlActive,               // 35
  ControlDisabled,             // 36
  ToastBackground,             // 37
  ToastForeground,             // 38
  Scrim,                       // 39
  Shadow,                      // 40
  DocumentPage,                // 41
  DocumentPageBorder,          // 42
  DocumentCaret,               // 43
  DocumentSelection,           // 44
  DocumentSelectionForeground, // 45
  DocumentText,                // 46
  DocumentDarkPaperPage,       // 47
  DocumentDarkPaperText,       // 48
  RulerBand,                   // 49
  RulerBody,                   // 50
  RulerTick,                   // 51
  RulerMarker,                 // 52
  RulerLabel,                  // 53
  FocusRing,                   // 54
  GridLine,                    // 55
  GridHeader,                  // 56
  GridHeaderForeground,        // 57
  DocumentRef1,                // 58
  DocumentRef2,                // 59
  DocumentRef3,                // 60
  DocumentRef4,                // 61
  DocumentRef5,                // 62
  DocumentRef6,                // 63
};

inline constexpr std::size_t kTokenCount = 64;
inline constexpr std::uint8_t kNoToken = 64;

/// Every token in declaration order.
inline constexpr std::array<ColorTok, kTokenCount> ALL = [] {
  std::array<ColorTok, kTokenCount> all{};
  for (std::size_t i = 0; i < kTokenCount; ++i) all[i] = static_cast<ColorTok>(i);
  return all;
}();

constexpr std::size_t index(ColorTok t) { return static_cast<std::size_t>(t); }

/// The variant name, e.g. "TextMuted".
std::string_view name(ColorTok t);
/// The key that names the token in a theme file, e.g. "text.muted".
std::string_view key(ColorTok t);
/// The token for text and icons drawn on this one; none for most tokens.
std::optional<ColorTok> foreground(ColorTok t);
/// The token whose key equals `key` byte for byte.
std::optional<ColorTok> from_key(std::string_view key);

}  // namespace kivo_ui::theme::token

namespace kivo_ui::theme {
using token::ColorTok;
}  // namespace kivo_ui::theme
