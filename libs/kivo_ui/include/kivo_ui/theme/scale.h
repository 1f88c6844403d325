// Interaction states of a state layer: a translucent tint whose opacity follows
// the state.
#pragma once

#include <cstdint>

namespace kivo_ui::theme::scale {

enum class State : std::uint8_t {
  Hover = 0,
  Focus = 1,
  Pressed = 2,
  Dragged = 3,
};

/// The opacity of the tint in percent: 8, 10, 10 and 16.
constexpr float opacity_percent(State s) {
  switch (s) {
    case State::Hover: return 8;
    case State::Focus: return 10;
    case State::Pressed: return 10;
    case State::Dragged: return 16;
  }
  return 0;
}

}  // namespace kivo_ui::theme::scale
