// Emptying whole table cells of a cell-block selection as one Step.
#include <algorithm>

#include "kivo_doc/edit_doc.h"
#include "kivo_doc/para_edit.h"

namespace kivo_doc {

bool EditDoc::clear_cell_blocks(std::span<const std::pair<std::uint64_t, std::uint64_t>> blocks) {
  if (blocks.empty()) return false;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> spans;  // (first slot, last slot)
  spans.reserve(blocks.size());
  for (const auto& [first, last] : blocks) {
    if (last < first) return false;
    const auto a = locate(first);
    const auto b = locate(last);
    if (!a || !b) return false;
    // Whole slots of one cell, with nothing of another cell or a nested table between.
    if (a->index != 0 || b->index + 1 != m_slots[b->slot].paras.size()) return false;
    const auto& path = m_slots[a->slot].path;
    if (path.empty()) return false;
    for (std::uint64_t s = a->slot; s <= b->slot; ++s)
      if (m_slots[s].path != path) return false;
    spans.emplace_back(a->slot, b->slot);
  }
  std::sort(spans.begin(), spans.end());

  std::vector<std::uint64_t> cleared;
  std::vector<std::uint64_t> starts;
  for (const auto& [first, last] : spans) {
    starts.push_back(first);
    for (std::uint64_t s = first; s <= last; ++s) cleared.push_back(s);
  }
  std::sort(cleared.begin(), cleared.end());
  cleared.erase(std::unique(cleared.begin(), cleared.end()), cleared.end());

  std::vector<SlotRange> ranges;
  ranges.reserve(cleared.size());
  for (const std::uint64_t s : cleared) ranges.push_back(SlotRange{s, 0, m_slots[s].paras.size()});
  mutate(ranges, [&](std::span<SlotParas* const> slots) {
    for (std::size_t n = 0; n < cleared.size(); ++n) {
      auto& paras = *slots[n];
      if (!std::binary_search(starts.begin(), starts.end(), cleared[n])) {
        paras.clear();
        continue;
      }
      // The first paragraph stays with its properties and its zero-width content.
      paras.erase(paras.begin() + 1, paras.end());
      auto& kept = paras.front();
      const std::uint32_t len = para_edit::para_len_of(kept.value.items);
      if (len > 0) para_edit::delete_in_para(kept, 0, len);
    }
  });
  return true;
}

}  // namespace kivo_doc
