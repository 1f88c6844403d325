// The event loop's one user-event type: scripted input from the performance
// probe's pump thread and results from the update threads.
#pragma once

#include <cstdint>
#include <variant>

#include "viewer_shell/update.h"

namespace viewer::perf_probe::pump {

struct Wheel { float lines = 0; };           // vertical, positive towards the top
struct Char { char32_t ch = 0; };
struct ZoomIn {};
struct ZoomOut {};
struct MenuPress {};
struct HomeHover { bool last = false; };
struct ResizeTo { std::uint32_t width = 0, height = 0; };  // physical pixels
struct Update { shell::update::UpdateMsg msg; std::uint32_t cycle = 0; };

using SyntheticInput = std::variant<Wheel, Char, ZoomIn, ZoomOut, MenuPress, HomeHover, ResizeTo, Update>;

}  // namespace viewer::perf_probe::pump
