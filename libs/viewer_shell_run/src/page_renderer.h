// Drawing one laid-out page into a picture for the window.
#pragma once

#include <map>
#include <string>

#include "kivo_font/font_store.h"
#include "viewer_layout/laid.h"
#include "viewer_shell_run/document.h"

namespace viewer::shell {

using FaceTable = std::map<std::string, kivo_font::FaceRef, std::less<>>;

/// Page `index` of `laid` at `ppt` pixels per twip on white paper.
RgbaImage render_laid_page(const viewer::layout::Laid& laid, std::uint64_t index, const FaceTable& faces, float ppt);

}  // namespace viewer::shell
