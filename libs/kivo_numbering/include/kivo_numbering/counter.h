// Running list numbers while the paragraphs of a document are taken in order.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <unordered_map>

#include "kivo_numbering/defs.h"

namespace kivo_numbering::counter {

struct Counters {
  /// Per list instance (numId), the counter of each level 0..8; unset means not
  /// counted since the level last restarted.
  std::unordered_map<std::int64_t, std::array<std::optional<std::uint32_t>, 9>> counts;

  /// Counts one paragraph of list `num_id` at `level` (above 8 counts as 8):
  /// restarts the deeper levels as their lvlRestart allows, advances the level
  /// (from its startOverride, else its start, else 1) and returns the nine
  /// counters, 0 for unset ones.
  std::array<std::uint32_t, 9> next(const ListDefs& defs, std::int64_t num_id, std::uint8_t level);
};

}  // namespace kivo_numbering::counter

namespace kivo_numbering {
using counter::Counters;
}  // namespace kivo_numbering
