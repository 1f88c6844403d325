// Horizontal rules: the autoformat trigger and the two document operations.
#include "kivo_doc/hr_insert.h"

#include <array>

#include "kivo_doc/edit_doc.h"
#include "kivo_doc/edit_ops.h"
#include "kivo_doc/para_edit.h"
#include "kivo_text/utf8.h"

namespace kivo_doc {

namespace autoformat {

namespace {

// One row per HrKind: the character that triggers the rule, the border style written, and its
// width.
struct KindRow {
  char trigger;
  std::string_view val;
  std::string_view sz;  // eighths of a point
};

// Row order must follow HrKind, because hr_border indexes the table by the enum's value and
// hr_trigger casts a row index back to HrKind. For example, '*' sits at index 3 and yields a
// dotted border of size 24, which is three points.
constexpr std::array<KindRow, 6> kKinds = {{
    {'-', "single", "6"},
    {'=', "double", "6"},
    {'_', "single", "12"},
    {'*', "dotted", "24"},
    {'~', "wave", "6"},
    {'#', "thinThickThinMediumGap", "18"},
}};

}  // namespace

// Copies the style and width from the row for this kind; spacing "1" and colour "auto" are the
// same for every kind.
kivo_wml::model::Border hr_border(HrKind kind) {
  const auto& row = kKinds[static_cast<std::size_t>(kind)];
  kivo_wml::model::Border b;
  b.val = std::string(row.val);
  b.sz = std::string(row.sz);
  b.space = "1";
  b.color = "auto";
  return b;
}

// Accepts only a run of one repeated trigger character at least three long. For example, "---"
// gives the '-' kind, while "--", "-=-" and "" give nullopt. The loop keeps the last matching row.
std::optional<HrKind> hr_trigger(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::optional<HrKind> kind;
  for (std::size_t i = 0; i < kKinds.size(); ++i)
    if (text.front() == kKinds[i].trigger) kind = static_cast<HrKind>(i);
  if (!kind) return std::nullopt;
  if (text.find_first_not_of(text.front()) != std::string_view::npos) return std::nullopt;
  if (text.size() < 3) return std::nullopt;  // one byte per trigger character
  return kind;
}

}  // namespace autoformat

namespace {

using hr_insert::HrOutcome;

// Builds a patch that sets only the bottom edge. The other edge entries keep their
// default-constructed value.
para_attrs::ParaAttrs bottom_border(autoformat::HrKind kind) {
  para_attrs::ParaAttrs attrs;
  para_attrs::ParaBorderPatch patch;
  patch.edges[static_cast<std::size_t>(model::border::PBdrEdge::Bottom)] =
      para_attrs::EdgePatch::set(autoformat::hr_border(kind));
  attrs.borders = patch;
  return attrs;
}

/// Whether the paragraph holds anything besides runs of plain text: removing it
/// would lose a checkbox, drawing, note reference, bookmark or the like.
bool holds_more_than_text(const Node<model::Paragraph>& para) {
  // Kept children are preserved XML the model does not represent, so any of them counts as more
  // than text. So does any item that is not a run, a run with kept children, or a run item that is
  // not Text.
  if (!para.kept.empty()) return true;
  for (const auto& [pos, item] : para.value.items) {
    const auto* run = std::get_if<Node<model::Run>>(&item);
    if (!run || !run->kept.empty()) return true;
    for (const auto& [rpos, ri] : run->value.items)
      if (!std::holds_alternative<model::run_item::Text>(ri)) return true;
  }
  return false;
}

}  // namespace

// Turns the trigger paragraph at p into a rule. If a paragraph sits above it, that paragraph gets
// the bottom border and the trigger paragraph is removed. At p == 0 there is nothing above, so the
// trigger text is deleted and the border goes on the trigger paragraph itself.
hr_insert::HrOutcome EditDoc::apply_hr_autoformat(std::uint64_t p, autoformat::HrKind kind) {
  const auto at = locate(p);
  if (!at) return HrOutcome::NotFound;
  const auto attrs = bottom_border(kind);
  const auto& trigger = m_slots[at->slot].paras[at->index];
  // A paragraph that carries section properties is never given the rule or removed.
  if (!edit_ops::sect_pr_uids(tree(), trigger).empty()) return HrOutcome::SectionBreak;

  // This path keeps the paragraph, so it does not check holds_more_than_text.
  if (p == 0) {
    const marks::SlotSpan span{at->slot, at->index, at->slot, at->index};
    // Demotions are worked out from the tree before the mutation changes it.
    const auto demoted = ppr_demoted(span, attrs);
    const std::uint32_t len = para_edit::para_len_of(trigger.value.items);
    const SlotRange range{at->slot, at->index, 1};
    mutate(std::span(&range, 1), [&](std::span<SlotParas* const> slots) {
      auto& para = (*slots[0])[at->index];
      // An empty paragraph has nothing to delete.
      if (len > 0) para_edit::delete_in_para(para, 0, len);
      para_attrs::set_para_attrs(para, attrs, std::nullopt, demoted);
    });
    return HrOutcome::Applied;
  }

  const auto above = locate(p - 1);
  if (!above) return HrOutcome::NotFound;
  // A merge across slots is allowed only when the two slots run on from each other.
  if (above->slot != at->slot && !slots_run_adjacent(above->slot, at->slot)) return HrOutcome::CrossContainer;
  if (!edit_ops::sect_pr_uids(tree(), m_slots[above->slot].paras[above->index]).empty())
    return HrOutcome::SectionBreak;
  if (holds_more_than_text(trigger)) return HrOutcome::HasContent;

  // The span covers only the paragraph above, because it alone receives the new attributes.
  const marks::SlotSpan span{above->slot, above->index, above->slot, above->index};
  const auto demoted = ppr_demoted(span, attrs);
  if (above->slot == at->slot) {
    // One range of two paragraphs, starting at the paragraph above, reaches both paragraphs.
    const SlotRange range{at->slot, above->index, 2};
    mutate(std::span(&range, 1), [&](std::span<SlotParas* const> slots) {
      auto& paras = *slots[0];
      para_attrs::set_para_attrs(paras[above->index], attrs, std::nullopt, demoted);
      paras.erase(paras.begin() + static_cast<std::ptrdiff_t>(at->index));
    });
  } else {
    // The order of the ranges fixes the order of slots: slots[0] is the paragraph above and
    // slots[1] holds the trigger.
    const std::array<SlotRange, 2> ranges = {SlotRange{above->slot, above->index, 1}, SlotRange{at->slot, at->index, 1}};
    mutate(ranges, [&](std::span<SlotParas* const> slots) {
      para_attrs::set_para_attrs((*slots[0])[above->index], attrs, std::nullopt, demoted);
      slots[1]->erase(slots[1]->begin() + static_cast<std::ptrdiff_t>(at->index));
    });
  }
  return HrOutcome::Applied;
}

// Puts a single bottom border on each paragraph of the selection. An invalid selection gives
// NotFound, and a selection where apply_para_attrs changes nothing gives Unchanged.
hr_insert::HrOutcome EditDoc::insert_horizontal_rule(std::uint64_t start_para, std::uint32_t start_offset,
                                                     std::uint64_t end_para, std::uint32_t end_offset) {
  if (!plan_marks(start_para, start_offset, end_para, end_offset)) return HrOutcome::NotFound;
  const bool changed = apply_para_attrs(start_para, start_offset, end_para, end_offset,
                                        bottom_border(autoformat::HrKind::Single), std::nullopt);
  return changed ? HrOutcome::Applied : HrOutcome::Unchanged;
}

}  // namespace kivo_doc
