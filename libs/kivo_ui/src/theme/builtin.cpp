/*
 * Lists the seven built-in theme families as name and text pairs. Each text is a byte array with a
 * separate size symbol, linked in from outside this file and viewed here without copying. The
 * table is built once, on the first call to families(), and default_family_text() takes its first
 * entry.
 */
#include "kivo_ui/theme/builtin.h"

#include <array>
#include <cstddef>

// The family texts, embedded by the build from data/themes.
#define KIVO_THEME_TEXT(symbol)                         \
  extern "C" const unsigned char symbol[];              \
  extern "C" const std::size_t symbol##_size;
// Each use declares both `symbol` and `symbol_size` with C linkage, so the names here must match
// the symbols the build emits exactly.
KIVO_THEME_TEXT(kivo_theme_kivo_default)
KIVO_THEME_TEXT(kivo_theme_kivo_pink)
KIVO_THEME_TEXT(kivo_theme_giay_do)
KIVO_THEME_TEXT(kivo_theme_pho_co)
KIVO_THEME_TEXT(kivo_theme_sen)
KIVO_THEME_TEXT(kivo_theme_vinh_ha_long)
KIVO_THEME_TEXT(kivo_theme_thu_ha_noi)
#undef KIVO_THEME_TEXT

namespace kivo_ui::theme::builtin {
namespace {

// The view points straight into the embedded array, which has static storage, so it stays valid
// for the whole run.
std::string_view text_of(const unsigned char* bytes, std::size_t size) {
  return {reinterpret_cast<const char*>(bytes), size};
}

}  // namespace

std::span<const BuiltinFamily> families() {
  // A function-local static, so it is initialised once, on the first call.
  static const std::array<BuiltinFamily, 7> kFamilies{{
      {"kivo-default", text_of(kivo_theme_kivo_default, kivo_theme_kivo_default_size)},
      {"kivo-pink", text_of(kivo_theme_kivo_pink, kivo_theme_kivo_pink_size)},
      {"giay-do", text_of(kivo_theme_giay_do, kivo_theme_giay_do_size)},
      {"pho-co", text_of(kivo_theme_pho_co, kivo_theme_pho_co_size)},
      {"sen", text_of(kivo_theme_sen, kivo_theme_sen_size)},
      {"vinh-ha-long", text_of(kivo_theme_vinh_ha_long, kivo_theme_vinh_ha_long_size)},
      {"thu-ha-noi", text_of(kivo_theme_thu_ha_noi, kivo_theme_thu_ha_noi_size)},
  }};
  return kFamilies;
}

// Relies on "kivo-default" staying in slot 0 of the table above.
std::string_view default_family_text() { return families()[0].text; }

}  // namespace kivo_ui::theme::builtin
