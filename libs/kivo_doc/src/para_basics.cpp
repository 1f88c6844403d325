// Alignment values, heading levels of style ids, and the slot span of a selection.
#include "kivo_base/number.h"
#include "kivo_doc/edit_doc.h"
#include "kivo_doc/para_basics.h"

namespace kivo_doc {

namespace marks {

std::optional<Jc> jc_from_wml(std::string_view val) {
  if (val == "left" || val == "start") return Jc::Left;
  if (val == "center") return Jc::Center;
  if (val == "right" || val == "end") return Jc::Right;
  if (val == "both" || val == "distribute") return Jc::Both;
  return std::nullopt;
}

}  // namespace marks

namespace para_attrs {

std::optional<HeadingLevel> HeadingLevel::parse_style_id(std::string_view id) {
  constexpr std::string_view word = "Heading";
  if (id.size() <= word.size() || !id.starts_with(word)) return std::nullopt;
  const auto value = kivo::parse_u32(id.substr(word.size()));  // "+" and leading zeros allowed
  if (!value || *value > 255) return std::nullopt;
  return from(static_cast<std::uint8_t>(*value));
}

}  // namespace para_attrs

std::optional<marks::SlotSpan> EditDoc::plan_marks(std::uint64_t anchor_para, std::uint32_t anchor_offset,
                                                   std::uint64_t focus_para, std::uint32_t focus_offset) const {
  DocPos start{anchor_para, anchor_offset};
  DocPos end{focus_para, focus_offset};
  if (end < start) std::swap(start, end);
  const auto first = locate(start.para);
  const auto last = locate(end.para);
  if (!first || !last) return std::nullopt;
  const auto first_len = para_len(start.para);
  const auto last_len = para_len(end.para);
  if (!first_len || *first_len < start.offset || !last_len || *last_len < end.offset) return std::nullopt;
  if (first->slot != last->slot && !slots_run_adjacent(first->slot, last->slot)) return std::nullopt;
  return marks::SlotSpan{first->slot, first->index, last->slot, last->index};
}

}  // namespace kivo_doc

namespace kivo_doc {

std::vector<std::pair<std::uint64_t, std::uint64_t>> EditDoc::span_para_locs(const marks::SlotSpan& span) const {
  std::vector<std::pair<std::uint64_t, std::uint64_t>> out;
  for_each_span_para(span.first_slot, span.first_para, span.last_slot, span.last_para,
                     [&](std::uint64_t s, std::uint64_t k, const Node<model::Paragraph>&) { out.emplace_back(s, k); });
  return out;
}

}  // namespace kivo_doc
