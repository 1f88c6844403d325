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
  const FaceNames regular = embedded_regular_names();
  const FaceNames medium = embedded_medium_names();
  store.add_embedded(embedded_regular(), &regular);
  store.add_embedded(embedded_medium(), &medium);
}

}  // namespace kivo_font
