// The font scheme of a theme (ECMA-376 Part 1, fontScheme).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kivo_dml::theme::font_scheme {

struct FontScheme {
  std::vector<std::pair<std::string, std::string>> major_fonts;  // (script, typeface) of majorFont's a:font
  std::vector<std::pair<std::string, std::string>> minor_fonts;  // the same for minorFont
  std::optional<std::string> major_latin, major_ea, major_cs;
  std::optional<std::string> minor_latin, minor_ea, minor_cs;

  /// Reads every majorFont and minorFont of a theme part's bytes; the empty scheme
  /// when the bytes are not XML.
  static FontScheme parse(std::string_view bytes);

  /// The face for a theme font name of run properties ("minorHAnsi", "majorBidi", ...).
  /// Only the latin names consult the per-script lists, for the given script first.
  std::optional<std::string> resolve_for(std::string_view theme_font, std::optional<std::string_view> script) const;

  friend bool operator==(const FontScheme&, const FontScheme&) = default;
};

}  // namespace kivo_dml::theme::font_scheme
