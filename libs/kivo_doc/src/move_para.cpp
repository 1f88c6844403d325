// Moving a paragraph one place up or down inside its container.
#include <limits>
#include <utility>

#include "kivo_doc/edit_doc.h"

namespace kivo_doc {

bool EditDoc::move_para(std::uint64_t para, bool down) {
  if (down ? para == std::numeric_limits<std::uint64_t>::max() : para == 0) return false;
  const std::uint64_t other = down ? para + 1 : para - 1;
  const auto here = locate(para);
  const auto there = locate(other);
  if (!here || !there) return false;

  if (here->slot == there->slot) {
    const std::uint64_t lo = std::min(here->index, there->index);
    const SlotRange range{here->slot, lo, 2};
    mutate(std::span(&range, 1), [&](std::span<SlotParas* const> slots) {
      auto& paras = *slots[0];
      std::swap(paras[lo], paras[lo + 1]);
    });
  } else {
    const auto [a, b] = here->slot < there->slot ? std::pair{*here, *there} : std::pair{*there, *here};
    if (!slots_run_adjacent(a.slot, b.slot)) return false;
    const SlotRange ranges[] = {{a.slot, a.index, 1}, {b.slot, b.index, 1}};
    mutate(std::span(ranges), [&](std::span<SlotParas* const> slots) {
      std::swap((*slots[0])[a.index], (*slots[1])[b.index]);
    });
  }
  // The paragraphs trade places in the layout as well; their items are not a range.
  m_full_relayout = true;
  return true;
}

}  // namespace kivo_doc
