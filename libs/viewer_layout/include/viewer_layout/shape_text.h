// Placed glyphs for a face key, a family or user-interface text.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "viewer_layout/laid.h"

namespace viewer::layout {
class Engine;
}

namespace viewer::layout::shape_text {

/// Glyphs relative to the text's origin on the baseline, and the pen advance.
using PlacedText = std::pair<std::vector<Placed>, float>;

/// Shapes with the shaper the engine holds under `face`; none when it holds none.
/// `color` packs red in the lowest byte.
std::optional<PlacedText> shape_ps_text(const Engine& engine, std::string_view face, std::string_view text,
                                        std::uint32_t size, std::uint32_t color);
/// Shapes in a family (Latin script, the face the engine chooses).
std::optional<PlacedText> shape_family_text(Engine& engine, std::string_view family, bool bold, bool italic,
                                            std::string_view text, std::uint32_t size, std::uint32_t color);
/// Shapes in the user-interface family "Inter 18pt", its medium face when asked.
std::optional<PlacedText> shape_ui_text(Engine& engine, std::string_view text, std::uint32_t size, bool medium,
                                        std::uint32_t color);

}  // namespace viewer::layout::shape_text
