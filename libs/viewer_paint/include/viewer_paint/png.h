// Pixmaps as PNG files.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <vector>

#include "viewer_paint/pixmap.h"

namespace viewer::render::png {

/// The PNG bytes (8-bit RGBA, straight alpha) of a pixmap; the error is the encoder's text.
std::expected<std::vector<std::uint8_t>, std::string> encode(const Pixmap& pixmap);

/// Encodes the pixmap and writes it to `path`; nothing is written when encoding
/// fails. The error is the encoder's or the file system's text.
std::expected<void, std::string> write_file(const std::string& path, const Pixmap& pixmap);

}  // namespace viewer::render::png
