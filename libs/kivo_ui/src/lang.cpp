/*
 * Parses a language code after trimming white space and comparing ASCII case-insensitively, so "
 * EN " gives En; any other text gives an empty result.
 */
#include "kivo_ui/lang.h"

#include "kivo_base/ascii.h"
#include "kivo_base/utf8.h"

namespace kivo_ui::lang {

std::optional<Lang> from_code(std::string_view text) {
  const std::string_view t = kivo::utf8::trim_white_space(text);
  if (kivo::ascii_iequals(t, "vi")) return Lang::Vi;
  if (kivo::ascii_iequals(t, "en")) return Lang::En;
  return std::nullopt;
}

}  // namespace kivo_ui::lang
