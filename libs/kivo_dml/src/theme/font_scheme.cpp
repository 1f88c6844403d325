/*
 * Parses a font scheme from raw XML bytes through the shared find_walk and maps theme-font names
 * to typefaces. The HAnsi and Ascii names look in the major or minor scripted font list for the
 * requested script and fall back to the latin face. The EastAsia and Bidi names return their
 * single stored face, and any other name returns none.
 */
#include "kivo_dml/theme/font_scheme.h"

#include "kivo_xmltree/tree.h"
#include "theme/walk.h"

namespace kivo_dml::theme::font_scheme {

namespace {

// The first entry whose script equals the requested one wins. Having no script, or no matching
// entry, falls back to the latin face, which may itself be empty.
std::optional<std::string> latin_for(const std::vector<std::pair<std::string, std::string>>& fonts,
                                     const std::optional<std::string>& latin, std::optional<std::string_view> script) {
  if (script) {
    for (const auto& [s, face] : fonts)
      if (s == *script) return face;
  }
  return latin;
}

}  // namespace

FontScheme FontScheme::parse(std::string_view bytes) {
  FontScheme fs;
  auto tree = kivo_xmltree::XmlTree::parse(std::string(bytes));
  // Bytes that do not parse give a default, empty scheme rather than an error.
  if (!tree) return fs;
  if (auto root = tree->root()) find_walk(*tree, *root, fs);
  return fs;
}

std::optional<std::string> FontScheme::resolve_for(std::string_view theme_font,
                                                   std::optional<std::string_view> script) const {
  if (theme_font == "minorHAnsi" || theme_font == "minorAscii") return latin_for(minor_fonts, minor_latin, script);
  if (theme_font == "majorHAnsi" || theme_font == "majorAscii") return latin_for(major_fonts, major_latin, script);
  if (theme_font == "minorEastAsia") return minor_ea;
  if (theme_font == "majorEastAsia") return major_ea;
  if (theme_font == "minorBidi") return minor_cs;
  if (theme_font == "majorBidi") return major_cs;
  return std::nullopt;
}

}  // namespace kivo_dml::theme::font_scheme
