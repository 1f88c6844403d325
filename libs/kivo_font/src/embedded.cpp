/*
 * Exposes the two built-in interface faces as byte spans, gives the names they are registered
 * under, and adds both to a store. The bytes are copied into shared vectors once per process, so
 * every store filled here shares one copy.
 */
#include "kivo_font/embedded.h"

namespace kivo_font {

namespace detail {
const std::uint8_t* ui_regular_data();
std::size_t ui_regular_size();
const std::uint8_t* ui_medium_data();
std::size_t ui_medium_size();
}  // namespace detail

std::span<const std::uint8_t> embedded_regular() { return {detail::ui_regular_data(), detail::ui_regular_size()}; }
std::span<const std::uint8_t> embedded_medium() { return {detail::ui_medium_data(), detail::ui_medium_size()}; }

FaceNames embedded_regular_names() { return {"Inter 18pt", "Inter18pt-Regular", std::nullopt}; }
FaceNames embedded_medium_names() { return {"Inter 18pt Medium", "Inter18pt-Medium", std::string("Inter 18pt")}; }

void add_embedded_ui_faces(FontStore& store) {
  // Copied once per process; every store shares the bytes.
  static const FontBytes regular_bytes =
      std::make_shared<const std::vector<std::uint8_t>>(embedded_regular().begin(), embedded_regular().end());
  static const FontBytes medium_bytes =
      std::make_shared<const std::vector<std::uint8_t>>(embedded_medium().begin(), embedded_medium().end());
  // Locals give add_embedded the pointers it takes.
  const FaceNames regular = embedded_regular_names();
  const FaceNames medium = embedded_medium_names();
  // Regular goes first, so its face numbers come first. The results are ignored: an empty span has
  // no face, and add_embedded then leaves the store unchanged.
  store.add_embedded(regular_bytes, &regular);
  store.add_embedded(medium_bytes, &medium);
}

}  // namespace kivo_font
