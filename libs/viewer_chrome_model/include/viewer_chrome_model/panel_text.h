// Text wrapping of the update panel's notes and about texts.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kivo_ui/measure.h"

namespace viewer::ui::update_panel {

using kivo_ui::measure::TextMeasure;
using kivo_ui::measure::TextSize;

/// Each text broken at its spaces into lines no wider than `width` where the
/// words allow: an empty text gives one empty line, a text that fits or has no
/// space stays whole, a word wider than the width keeps a line of its own, and
/// the continuation lines of a bulleted note ("• " first) start with two spaces.
std::vector<std::string> wrap_lines(std::span<const std::string> texts, float width, TextSize size,
                                    const TextMeasure& measure);

}  // namespace viewer::ui::update_panel
