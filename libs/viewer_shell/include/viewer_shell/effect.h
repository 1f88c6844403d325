// What a document action asks of the shell when it cannot act inside the
// document: the event loop, a dialog, the clipboard, a file, the view or a toast.
//
// An Effect is a plain 64-bit value: tag in bits 0-7, a flag byte in bits 8-15
// (only its lowest bit is read), zero in bits 16-31 and a 32-bit float amount in
// bits 32-63. The shell carries one out with Shell::apply_effect.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace viewer::shell::effect {

enum class EffectKind : std::uint8_t {
  None, Edited, CaretMoved, Quit, OpenFile, FindOpen, InstallThemeFile, InstallUpdate, Save, SaveAs,
  NewDocument, CloseDocument, ZoomBy, ZoomTo, ZoomAuto, ScrollPages, ScrollToTop, ScrollToEnd, Copy, Paste,
  ApplyDocDefaults, Rejected,
};
inline constexpr std::uint8_t kEffectKindCount = 22;

struct Effect {
  EffectKind kind = EffectKind::None;
  bool flag = false;   // Copy: cut; Rejected: a character was refused
  float amount = 0.0f; // ZoomBy factor, ZoomTo zoom, ScrollPages pages

  static constexpr Effect of(EffectKind k) { return {k, false, 0.0f}; }
  static constexpr Effect copy(bool cut) { return {EffectKind::Copy, cut, 0.0f}; }
  static constexpr Effect rejected(bool character) { return {EffectKind::Rejected, character, 0.0f}; }
  static constexpr Effect zoom_by(float f) { return {EffectKind::ZoomBy, false, f}; }
  static constexpr Effect zoom_to(float z) { return {EffectKind::ZoomTo, false, z}; }
  static constexpr Effect scroll_pages(float p) { return {EffectKind::ScrollPages, false, p}; }

  /// The 64-bit form.
  std::uint64_t encode() const;
  /// The effect of a 64-bit form; none for an unknown tag or non-zero bits 16-31.
  /// Flag bits other than the lowest are ignored.
  static std::optional<Effect> decode(std::uint64_t bits);

  friend bool operator==(const Effect& a, const Effect& b);
};

std::string_view name(EffectKind k);

}  // namespace viewer::shell::effect
