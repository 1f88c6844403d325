// Paints a frame's draw commands with Cairo into a PNG, so a person can look
// at what the widgets draw. A preview only: text uses Cairo's simple font API.
#pragma once

#include <string>

#include "kivo_ui/frame/frame.h"
#include "kivo_ui/theme/theme.h"

namespace kivo_ui::test_support {

/// Paints every command of `frame` over the theme's window background into a
/// width × height image at `png_path`; false when the file cannot be written.
bool render_frame_png(const frame::Frame& frame, const theme::Theme& theme, int width, int height,
                      const std::string& png_path);

}  // namespace kivo_ui::test_support
