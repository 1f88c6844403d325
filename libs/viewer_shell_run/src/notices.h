// The notice lines drawn over a composed frame (start-up warnings, a failed
// open): centred UI text, higher up when a document is open.
#pragma once

#include <string>
#include <vector>

#include "kivo_ui/theme/theme.h"
#include "viewer_shell_run/document.h"

namespace viewer::shell {

void draw_notice_lines(RgbaImage& frame, const std::vector<std::string>& lines, const kivo_ui::theme::Theme& theme,
                       float scale, bool doc_open);

}  // namespace viewer::shell
