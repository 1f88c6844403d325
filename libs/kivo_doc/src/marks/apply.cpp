// Applying marks to a selection and typing with pending marks.
#include <iterator>

#include "kivo_doc/edit_doc.h"
#include "kivo_doc/edit_ops.h"
#include "kivo_doc/marks_patch.h"
#include "kivo_doc/para_edit.h"

namespace kivo_doc {

// Drops ranges whose slot is not live, so mutate never touches those slots.
std::vector<SlotRange> EditDoc::live_span_ranges(const marks::SlotSpan& span) const {
  auto ranges = span_ranges(span.first_slot, span.first_para, span.last_slot, span.last_para);
  std::erase_if(ranges, [&](const SlotRange& r) { return !slot_live(r.slot); });
  return ranges;
}

// Gives one length per paragraph, in the order for_each_span_para visits them. mark_one looks
// lengths up by the ordinal that mutate_span hands out.
std::vector<std::uint32_t> EditDoc::span_lens(const marks::SlotSpan& span) const {
  std::vector<std::uint32_t> lens;
  for_each_span_para(span.first_slot, span.first_para, span.last_slot, span.last_para,
                     [&](std::uint64_t, std::uint64_t, const Node<model::Paragraph>& p) {
                       lens.push_back(para_edit::para_len_of(p.value.items));
                     });
  return lens;
}

// The ordinal keeps counting across ranges. For example, ranges {A, start 3, count 2} and {B,
// start 0, count 1} give ordinals 0, 1 and 2 to A[3], A[4] and B[0].
void EditDoc::mutate_span(const marks::SlotSpan& span,
                          const std::function<void(Node<model::Paragraph>&, std::size_t)>& edit) {
  const auto ranges = live_span_ranges(span);
  mutate(std::span<const SlotRange>(ranges), [&](std::span<SlotParas* const> slots) {
    std::size_t ordinal = 0;
    for (std::size_t i = 0; i < ranges.size(); ++i)
      for (std::uint64_t k = ranges[i].start; k < ranges[i].start + ranges[i].count; ++k)
        edit((*slots[i])[k], ordinal++);
  });
}

// Runs the edit against one paragraph's slot list.
void EditDoc::mutate_one(std::uint64_t slot, std::uint64_t index, const std::function<void(SlotParas&)>& edit) {
  const SlotRange range{slot, index, 1};
  mutate(std::span(&range, 1), [&](std::span<SlotParas* const> slots) { edit(*slots[0]); });
}

// A collapsed selection goes to the paragraph-mark path. Otherwise the selection is ordered, and
// the start offset comes from the earlier end. For example, anchor (5,7) and focus (3,2) give
// start 2 and end 7.
bool EditDoc::apply_run_marks(std::uint64_t anchor_para, std::uint32_t anchor_offset, std::uint64_t focus_para,
                              std::uint32_t focus_offset, const marks::RunMarks& marks) {
  if (marks.empty() || !marks.valid()) return false;
  if (anchor_para == focus_para && anchor_offset == focus_offset)
    return apply_marks_to_empty_paragraph_mark(anchor_para, anchor_offset, marks);
  const auto span = plan_marks(anchor_para, anchor_offset, focus_para, focus_offset);
  if (!span) return false;
  const bool forward = anchor_para < focus_para || (anchor_para == focus_para && anchor_offset <= focus_offset);
  const auto lens = span_lens(*span);
  // Lengths and superseded references are read before mutate_span changes any paragraph.
  const auto refs = demoted_refs(*span, marks);
  // The start offset applies only to the first paragraph and the end offset only to the last.
  // mark_one updates the ordinal for each paragraph.
  marks::demote::MarkContext ctx{lens, 0, forward ? anchor_offset : focus_offset,
                                 forward ? focus_offset : anchor_offset};
  mutate_span(*span, [&](Node<model::Paragraph>& para, std::size_t ordinal) {
    ctx.ordinal = ordinal;
    marks::demote::mark_one(para, ctx, marks, refs);
  });
  return true;
}

// With no marks this is plain insert_text. Otherwise a new run takes the properties inherited at
// the offset, gets the marks, and is spliced between the items before and after the offset.
bool EditDoc::insert_text_with_marks(std::uint64_t p, std::uint32_t offset, std::string_view text,
                                     const marks::RunMarks& marks) {
  if (text.empty() || !edit_ops::acceptable_text(text)) return false;
  if (marks.empty()) return insert_text(p, offset, text);
  if (!marks.valid()) return false;
  const auto loc = locate(p);
  if (!loc) return false;
  const auto& para = m_slots[loc->slot].paras[loc->index];
  // An offset past the paragraph's length is rejected before anything changes.
  if (offset > para_edit::para_len_of(para.value.items)) return false;
  auto r_pr = para_edit::inherit_rpr(tree(), para, offset);
  const auto refs = demoted_refs(marks::SlotSpan{loc->slot, loc->index, loc->slot, loc->index}, marks);
  mutate_one(loc->slot, loc->index, [&](SlotParas& paras) {
    auto& target = paras[loc->index];
    auto run = para_edit::fresh_run(para_edit::text_items(text), std::move(r_pr));
    marks::patch::patch_run(run, marks, refs);
    auto [head, tail] = marks::patch::cut_at(std::move(target.value.items), offset);
    head.emplace_back(0, model::ParaItem{std::move(run)});
    std::move(tail.begin(), tail.end(), std::back_inserter(head));
    marks::patch::set_items(target, std::move(head));
  });
  return true;
}

}  // namespace kivo_doc
