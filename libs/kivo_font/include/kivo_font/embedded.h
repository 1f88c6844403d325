// The two user-interface faces built into the program.
#pragma once

#include <cstdint>
#include <span>

#include "kivo_font/font_store.h"

namespace kivo_font {

/// The regular face (family "Inter 18pt", PostScript name "Inter18pt-Regular");
/// empty when the build found no source face.
std::span<const std::uint8_t> embedded_regular();
/// The medium face (family "Inter 18pt Medium", typographic family "Inter 18pt",
/// PostScript name "Inter18pt-Medium"); empty when the build found no source face.
std::span<const std::uint8_t> embedded_medium();

/// The names the two faces are registered under.
FaceNames embedded_regular_names();
FaceNames embedded_medium_names();

/// Registers both faces, regular first.
void add_embedded_ui_faces(FontStore& store);

}  // namespace kivo_font
