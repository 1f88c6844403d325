// The checklist command: checkboxes added to or removed from every paragraph of a
// selection as one Step.
#include <algorithm>

#include "kivo_doc/checkbox.h"
#include "kivo_doc/edit_doc.h"
#include "kivo_doc/marks_patch.h"
#include "kivo_doc/para_edit.h"

namespace kivo_doc {

// The direction is chosen from the first paragraph of the span alone: if it already holds a
// checkbox, every paragraph in the span loses its box, otherwise every paragraph without one gains
// one. It returns false only when plan_marks yields no span.
bool EditDoc::toggle_checkbox_range(std::uint64_t anchor_para, std::uint32_t anchor_offset, std::uint64_t focus_para,
                                    std::uint32_t focus_offset) {
  const auto span = plan_marks(anchor_para, anchor_offset, focus_para, focus_offset);
  if (!span) return false;
  const bool remove = checkbox::holds_checkbox(m_slots[span->first_slot].paras[span->first_para].value);
  return remove ? checkbox_range_remove(*span) : checkbox_range_add(*span);
}

// Removes the first checkbox item of each paragraph in the span. A first pass records each
// paragraph's length and whether its strike goes before anything is mutated, because mutate_span
// edits the items this information is read from.
bool EditDoc::checkbox_range_remove(const marks::SlotSpan& span) {
  struct Plan {
    std::uint32_t len = 0;
    bool strike_goes = false;
  };
  std::vector<Plan> plans;
  for_each_span_para(span.first_slot, span.first_para, span.last_slot, span.last_para,
                     [&](std::uint64_t, std::uint64_t, const Node<model::Paragraph>& p) {
                       Plan plan{para_edit::para_len_of(p.value.items), false};
                       for (const auto& [pos, item] : p.value.items) {
                         if (!checkbox::is_checkbox_item(item)) continue;
                         // The strike is removed with the box only when the box is ticked and its
                         // key is not in m_kept_strike_keys. Only the first checkbox item of a
                         // paragraph is looked at, matching the single item erased below.
                         plan.strike_goes =
                             checkbox::is_ticked(item) && !m_kept_strike_keys.contains(*checkbox::key_of(item));
                         break;
                       }
                       plans.push_back(plan);
                     });
  const auto marks = marks::checkbox_strike_marks(false);
  // The marks and the references are computed before mutate_span runs, so they describe the span
  // as it stood before any box was erased.
  const auto refs = demoted_refs(span, marks);
  mutate_span(span, [&](Node<model::Paragraph>& para, std::size_t ordinal) {
    auto& items = para.value.items;
    const auto it = std::find_if(items.begin(), items.end(),
                                 [](const auto& e) { return checkbox::is_checkbox_item(e.second); });
    // A paragraph without a checkbox is left as it is; in a span that starts on a checked
    // paragraph, such paragraphs simply pass through.
    if (it == items.end()) return;
    items.erase(it);
    // Plans are indexed by the paragraph's ordinal in the span. An ordinal past the recorded plans
    // gets its box erased but keeps its strike.
    if (ordinal < plans.size() && plans[ordinal].strike_goes)
      marks::demote::mark_whole(para, plans[ordinal].len, marks, refs);
  });
  return true;
}

bool EditDoc::checkbox_range_add(const marks::SlotSpan& span) {
  // When w14_bound_elsewhere is true, nothing is changed and no checkbox is added.
  if (w14_bound_elsewhere()) return false;
  // The set of ids in use grows with each new box, so every checkbox added in one call gets an id
  // distinct from the live ones and from the others in this span.
  auto used = existing_ids_live();
  mutate_span(span, [&](Node<model::Paragraph>& para, std::size_t) {
    // A paragraph that already holds a checkbox is skipped, so a mixed selection only fills in the
    // missing boxes.
    if (checkbox::holds_checkbox(para.value)) return;
    const std::int32_t id = checkbox::id_pool::fresh_id(used);
    used.insert(id);
    checkbox::prepend_checkbox(para, id);
  });
  return true;
}

}  // namespace kivo_doc
