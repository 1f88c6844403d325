// Marks on the paragraph mark of an empty paragraph, where the layout and later
// typing find them.
#include "kivo_doc/edit_doc.h"
#include "kivo_doc/marks_patch.h"
#include "kivo_doc/para_edit.h"

namespace kivo_doc {

bool EditDoc::apply_marks_to_empty_paragraph_mark(std::uint64_t p, std::uint32_t offset,
                                                  const marks::RunMarks& marks) {
  const auto loc = locate(p);
  if (!loc || offset != 0) return false;
  if (para_edit::para_len_of(m_slots[loc->slot].paras[loc->index].value.items) != 0) return false;
  const auto refs = demoted_refs(marks::SlotSpan{loc->slot, loc->index, loc->slot, loc->index}, marks);
  mutate_one(loc->slot, loc->index,
             [&](SlotParas& paras) { marks::patch::mark_paragraph_rpr(paras[loc->index], marks, refs); });
  return true;
}

}  // namespace kivo_doc
