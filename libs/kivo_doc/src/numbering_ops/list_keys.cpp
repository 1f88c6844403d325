// The list keys: the typed list trigger and Backspace at the start of a paragraph.
#include <cmath>
#include <limits>

#include "kivo_base/number.h"
#include "kivo_doc/edit_doc.h"
#include "kivo_doc/para_edit.h"

namespace kivo_doc {

namespace {

// Tag names that autoformat_apply passes to demoted_tags_in_range; kNumPr below is the narrower
// set that backspace_unlist passes.
constexpr std::string_view kNumPrAndInd[] = {"numPr", "ind"};
constexpr std::string_view kNumPr[] = {"numPr"};

/// The step by which Backspace moves a plain paragraph's left indent, in twips.
constexpr std::int32_t kIndentStep = 360;

/// A signed 32-bit decimal ("+" or "-", then digits only).
std::optional<std::int32_t> read_i32(std::string_view text) {
  // parse_i64 checks the syntax; the range test then turns any value outside 32 bits into nullopt
  // instead of letting the cast wrap it. For example, "3000000000" gives nullopt.
  const auto v = kivo::parse_i64(text);
  if (!v || *v < std::numeric_limits<std::int32_t>::min() || *v > std::numeric_limits<std::int32_t>::max())
    return std::nullopt;
  return static_cast<std::int32_t>(*v);
}

// An Ind equal to a default-constructed one holds no attribute, so backspace_unlist drops the
// element instead of leaving it empty.
bool ind_is_empty(const model::Ind& ind) { return ind == model::Ind{}; }

}  // namespace

// Removes the first n units of paragraph p, which are the typed trigger, and puts the paragraph in
// the list that choice resolves to, at level 0. Returns false and changes nothing when p is not
// found, n is zero or longer than the paragraph, or the choice resolves to no list.
bool EditDoc::autoformat_apply(std::uint64_t p, std::uint32_t n, const numbering_ops::ListChoice& choice) {
  const auto loc = locate(p);
  if (!loc || n == 0) return false;
  // n may equal the paragraph's length, in which case all of its text is deleted.
  if (n > para_edit::para_len_of(m_slots[loc->slot].paras[loc->index].value.items)) return false;
  const auto num_id = resolve_list_choice(choice);
  if (!num_id) return false;
  // Read before mutate, so the kept tags come from the paragraph as it was before the trigger was
  // removed.
  const auto kept = demoted_tags_in_range(loc->slot, loc->index, loc->slot, loc->index, kNumPrAndInd);
  const SlotRange range{loc->slot, loc->index, 1};
  // The trigger is deleted before put_in_list, so the list item begins with the text that followed
  // the trigger.
  mutate(std::span(&range, 1), [&](std::span<SlotParas* const> slots) {
    auto& para = (*slots[0])[loc->index];
    para_edit::delete_in_para(para, 0, n);
    numbering_ops::put_in_list(para, *num_id, 0, kept, numbering_ops::DirectInd::Drop);
  });
  return true;
}

// Backspace at the start of paragraph p. A list paragraph leaves its list and keeps its indent. A
// plain paragraph with a positive left indent moves one kIndentStep to the left. Any other
// paragraph gives false with no edit.
bool EditDoc::backspace_unlist(std::uint64_t p) {
  const auto list = list_of(p);
  const auto loc = locate(p);
  if (!loc) return false;
  const auto& para = m_slots[loc->slot].paras[loc->index];
  const SlotRange range{loc->slot, loc->index, 1};

  if (list) {
    // The text stays where the list level put it: the level's left indent becomes
    // the paragraph's own.
    std::int32_t keep = 0;
    // Without a numbering part, or without a left indent on the level, keep stays 0 and the
    // paragraph gets left="0".
    if (m_parts.numbering) {
      const auto* lvl = m_parts.numbering->defs().lvl(list->num_id, list->level);
      if (lvl && lvl->ind.ind_left) {
        // The value is rounded to whole twips. NaN, infinity and values that are not positive give
        // 0, and very large values clamp to the int32 maximum; for example, 720.4 becomes 720.
        const float left = std::round(*lvl->ind.ind_left);
        if (std::isfinite(left) && left > 0)
          keep = left >= static_cast<float>(std::numeric_limits<std::int32_t>::max())
                     ? std::numeric_limits<std::int32_t>::max()
                     : static_cast<std::int32_t>(left);
      }
    }
    // When the paragraph's style carries numbering of its own, NoList mode is used instead of
    // plain removal, because removing the direct numPr would let the style's list show again.
    const bool style_list = para.value.p_pr && para.value.p_pr->value.p_style &&
                            style_direct_num_pr(*para.value.p_pr->value.p_style).has_value();
    const auto kept = demoted_tags_in_range(loc->slot, loc->index, loc->slot, loc->index, kNumPr);
    mutate(std::span(&range, 1), [&](std::span<SlotParas* const> slots) {
      auto& edited = (*slots[0])[loc->index];
      numbering_ops::remove_num_pr_from_para(
          edited, style_list ? numbering_ops::RemovalMode::NoList : numbering_ops::RemovalMode::Remove, kept);
      auto& ind = edited.value.p_pr->value.ind;
      if (!ind) ind.emplace();
      ind->left = std::to_string(keep);
      // Under the ind rules of WordprocessingML, a leftChars value takes precedence over left, so
      // it is cleared to make the new left indent apply.
      ind->left_chars.reset();
    });
    return true;
  }

  // Only a direct left indent that reads as a positive int32 can be stepped back; an unreadable
  // value gives false.
  if (!para.value.p_pr || !para.value.p_pr->value.ind || !para.value.p_pr->value.ind->left) return false;
  const auto left = read_i32(*para.value.p_pr->value.ind->left);
  if (!left || *left <= 0) return false;
  mutate(std::span(&range, 1), [&](std::span<SlotParas* const> slots) {
    auto& ind = (*slots[0])[loc->index].value.p_pr->value.ind;
    ind->left_chars.reset();
    // For example, left="900" becomes "540", while left="360" or less removes the attribute, and
    // then removes the whole ind element if nothing else remains in it.
    if (*left > kIndentStep) {
      ind->left = std::to_string(*left - kIndentStep);
    } else {
      ind->left.reset();
      if (ind_is_empty(*ind)) ind.reset();
    }
  });
  return true;
}

}  // namespace kivo_doc
