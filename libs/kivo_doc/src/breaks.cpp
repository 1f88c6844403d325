// Line and page breaks at the caret.
#include "kivo_doc/breaks.h"

#include "kivo_base/panic.h"
#include "kivo_doc/edit_doc.h"
#include "kivo_doc/edit_ops.h"
#include "kivo_doc/para_edit.h"
#include "kivo_doc/selection.h"

namespace kivo_doc {

namespace breaks {

// Both kinds are handled; the panic is reached only by a value outside the enumeration.
std::string_view debug_name(BreakKind kind) {
  switch (kind) {
    case BreakKind::Page: return "Page";
    case BreakKind::Line: return "Line";
  }
  kivo::panic("BreakKind không hợp lệ");
}

}  // namespace breaks

namespace selection {

// Only a page break sets break_type; a line break leaves it at its default.
model::RunItem break_item(breaks::BreakKind kind) {
  model::run_item::Br br;
  if (kind == breaks::BreakKind::Page) br.break_type = "page";
  return model::RunItem{std::move(br)};
}

}  // namespace selection

// The anchor and focus positions are handled by edit_selection, which receives an insert of a
// break of this kind.
bool EditDoc::insert_break(std::uint64_t anchor_para, std::uint32_t anchor_offset, std::uint64_t focus_para,
                           std::uint32_t focus_offset, breaks::BreakKind kind) {
  return edit_selection(anchor_para, anchor_offset, focus_para, focus_offset,
                        selection::SelectionInsert::line_break(kind));
}

// offset may equal the paragraph's length, putting the break at its end; the run properties at
// offset are inherited so the break takes the formatting there.
bool EditDoc::insert_break_at(std::uint64_t para, std::uint32_t offset, breaks::BreakKind kind) {
  const auto loc = locate(para);
  if (!loc) return false;
  const auto& node = m_slots[loc->slot].paras[loc->index];
  if (offset > para_edit::para_len_of(node.value.items)) return false;
  auto r_pr = para_edit::inherit_rpr(tree(), node, offset);
  const selection::OwnedInsert insert{selection::SelectionInsert::Kind::Break, {}, kind};
  const SlotRange range{loc->slot, loc->index, 1};
  mutate(std::span(&range, 1), [&](std::span<SlotParas* const> slots) {
    insert.apply((*slots[0])[loc->index], offset, std::move(r_pr));
  });
  return true;
}

// The break goes in at offset and the split comes one character later, so the break closes the
// first part. Example: offset 3 in abcdef gives abc plus break, then def.
bool EditDoc::insert_page_break_and_split(std::uint64_t para, std::uint32_t offset) {
  const auto loc = locate(para);
  if (!loc) return false;
  const auto& node = m_slots[loc->slot].paras[loc->index];
  if (offset > para_edit::para_len_of(node.value.items)) return false;
  auto r_pr = para_edit::inherit_rpr(tree(), node, offset);
  // A copy taken before r_pr is moved into the break, since the second part needs the same
  // properties.
  auto second_r_pr = r_pr;
  // Read from the tree before the mutation, for stripping the section break from the first part.
  const auto ids = edit_ops::sect_pr_uids(tree(), node);
  const selection::OwnedInsert insert{selection::SelectionInsert::Kind::Break, {}, breaks::BreakKind::Page};
  const SlotRange range{loc->slot, loc->index, 1};
  mutate(std::span(&range, 1), [&](std::span<SlotParas* const> slots) {
    auto& paras = *slots[0];
    const auto at = paras.begin() + static_cast<std::ptrdiff_t>(loc->index);
    insert.apply(*at, offset, std::move(r_pr));
    auto [first, second] = para_edit::split_para_at(std::move(*at), offset + 1, std::move(second_r_pr));
    // The section break ends the section where the paragraph ended: with the second part.
    para_edit::strip_sect_pr(first, ids);
    *at = std::move(first);
    paras.insert(at + 1, std::move(second));
  });
  return true;
}

}  // namespace kivo_doc
