// Picking the draw commands of one kind out of a frame.
#pragma once

#include <variant>
#include <vector>

#include "kivo_ui/frame/frame.h"

namespace kivo_ui::test {

template <class T>
std::vector<T> all(const frame::Frame& f) {
  std::vector<T> out;
  for (const auto& c : f.cmds)
    if (const auto* t = std::get_if<T>(&c)) out.push_back(*t);
  return out;
}

}  // namespace kivo_ui::test
