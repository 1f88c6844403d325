#include "kivo_numbering/counter.h"

#include <limits>

namespace kivo_numbering::counter {

std::array<std::uint32_t, 9> Counters::next(const ListDefs& defs, std::int64_t num_id, std::uint8_t level) {
  auto& slots = counts[num_id];
  const std::uint8_t w = level > 8 ? 8 : level;

  // ECMA-376 17.9.10 lvlRestart: a deeper level restarts when a level shallower
  // than its lvlRestart (1-based) is counted; without one, at every shallower level.
  for (std::uint8_t d = w + 1; d <= 8; ++d) {
    bool keep = false;
    if (!defs.lists.empty())
      if (const LvlDef* lvl = defs.lvl(num_id, d)) keep = lvl->lvl_restart && *lvl->lvl_restart <= w;
    if (!keep) slots[d].reset();
  }

  auto& counter = slots[w];
  if (counter) {
    if (*counter < std::numeric_limits<std::uint32_t>::max()) ++*counter;
  } else if (const LvlDef* lvl = defs.lvl(num_id, w)) {
    counter = lvl->start_override.value_or(lvl->start);
  } else {
    counter = 1;
  }

  std::array<std::uint32_t, 9> out{};
  for (std::size_t l = 0; l < 9; ++l) out[l] = slots[l].value_or(0);
  return out;
}

}  // namespace kivo_numbering::counter
