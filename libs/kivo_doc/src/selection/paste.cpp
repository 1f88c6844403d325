// Pasting several lines of plain text over a selection, one paragraph per line.
#include <algorithm>

#include "kivo_doc/edit_doc.h"
#include "kivo_doc/edit_ops.h"
#include "kivo_doc/para_edit.h"
#include "kivo_doc/selection.h"
#include "kivo_text/utf8.h"
#include "selection/clear_span.h"

namespace kivo_doc {

using selection::InContainer;

// A single line is pasted through replace_selection, so any editable selection allows it. Several
// lines need a plan inside one container, because paste_selection refuses any other plan.
bool EditDoc::paste_editable(std::uint64_t anchor_para, std::uint32_t anchor_offset, std::uint64_t focus_para,
                             std::uint32_t focus_offset, std::size_t line_count) const {
  if (line_count < 2) return selection_editable(anchor_para, anchor_offset, focus_para, focus_offset);
  const auto [start, end] = selection::ordered_ends(DocPos{anchor_para, anchor_offset}, DocPos{focus_para, focus_offset});
  const auto plan = plan_selection(start.para, start.offset, end.para, end.offset);
  return plan && std::holds_alternative<InContainer>(*plan);
}

bool EditDoc::paste_selection(std::uint64_t anchor_para, std::uint32_t anchor_offset, std::uint64_t focus_para,
                              std::uint32_t focus_offset, std::span<const std::string> lines) {
  if (lines.empty()) return false;
  for (const auto& line : lines)
    if (!edit_ops::acceptable_text(line)) return false;
  if (lines.size() == 1)
    return replace_selection(anchor_para, anchor_offset, focus_para, focus_offset, lines.front());

  const auto [start, end] = selection::ordered_ends(DocPos{anchor_para, anchor_offset}, DocPos{focus_para, focus_offset});
  const auto plan = plan_selection(start.para, start.offset, end.para, end.offset);
  if (!plan || !std::holds_alternative<InContainer>(*plan)) return false;
  const auto& in = std::get<InContainer>(*plan);

  const auto& para = m_slots[in.start_slot].paras[in.start_index];
  const auto r_pr = para_edit::inherit_rpr(tree(), para, start.offset);
  // The start paragraph's section-property ids are taken now so that they can be stripped from
  // every new paragraph except the last.
  const auto section = edit_ops::sect_pr_uids(tree(), para);
  // The first and the last line go in together at the start, so that the last line
  // too takes the formatting found there; the split then falls between them.
  const std::string ends = lines.front() + lines.back();
  // Offsets count Unicode scalars. For example, at offset 2 of "xyz" with lines "ab", "cd", "ef",
  // the text "abef" goes in and the split falls at 2 + 2 = 4, giving "xyab", "cd", "efz".
  const std::uint32_t split_at = start.offset + kivo_text::utf8::scalar_count(lines.front());

  const auto ranges = in_container_ranges(in);
  mutate(ranges, [&](std::span<SlotParas* const> slots) {
    auto& paras = *slots[0];
    auto tail = selection::detail::clear_span(slots, in, start.offset, end.offset);
    auto& head = paras[in.start_index];
    // When both the first and the last line are empty, nothing is inserted, but the split still
    // happens at start.offset.
    if (!ends.empty()) para_edit::insert_into_para(head, start.offset, ends, r_pr);
    if (tail) para_edit::merge_into(head, std::move(*tail));

    auto [first, last] = para_edit::split_para_at(std::move(head), split_at, std::nullopt);
    // The group ends where the paragraph ended: only its last paragraph keeps the section break.
    para_edit::strip_sect_pr(first, section);
    SlotParas group;
    group.reserve(lines.size());
    group.push_back(std::move(first));
    for (std::size_t n = 1; n + 1 < lines.size(); ++n) {
      // Middle paragraphs copy the last paragraph's properties, attributes and namespace
      // declarations. They get no node id and no kept children.
      Node<model::Paragraph> middle{model::Paragraph{{}, last.value.p_pr}, kNoNode, last.attrs, last.xmlns_decls, {}};
      para_edit::strip_sect_pr(middle, section);
      if (!lines[n].empty()) para_edit::insert_into_para(middle, 0, lines[n], r_pr);
      group.push_back(std::move(middle));
    }
    group.push_back(std::move(last));
    const auto at = paras.begin() + static_cast<std::ptrdiff_t>(in.start_index);
    *at = std::move(group.front());
    paras.insert(at + 1, std::make_move_iterator(group.begin() + 1), std::make_move_iterator(group.end()));
  });
  return true;
}

}  // namespace kivo_doc
