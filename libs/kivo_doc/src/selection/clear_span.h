// The clearing step that replacing a selection and pasting over it share.
#pragma once

#include <optional>
#include <span>

#include "kivo_doc/para_edit.h"
#include "kivo_doc/selection.h"

namespace kivo_doc::selection::detail {

/// Clears an in-container selection inside the recording of its declared slots
/// (`slots`, in order): within one paragraph the characters [start_offset,
/// end_offset) go; across paragraphs the start paragraph loses everything from
/// start_offset, the paragraphs between go, and the end paragraph without its first
/// end_offset characters is handed back to be joined after the insert.
inline std::optional<kivo_xmltree::node::Node<kivo_wml::model::Paragraph>> clear_span(
    std::span<SlotParas* const> slots, const InContainer& plan, std::uint32_t start_offset,
    std::uint32_t end_offset) {
  auto& start = (*slots[0])[plan.start_index];
  if (plan.start_slot == plan.end_slot && plan.start_index == plan.end_index) {
    if (start_offset < end_offset) para_edit::delete_in_para(start, start_offset, end_offset);
    return std::nullopt;
  }
  auto tail = take_tail(slots, slots.size() - 1, plan.start_index, plan.end_index, end_offset);
  auto& head = (*slots[0])[plan.start_index];
  if (start_offset < plan.start_len) para_edit::delete_in_para(head, start_offset, plan.start_len);
  return tail;
}

}  // namespace kivo_doc::selection::detail
