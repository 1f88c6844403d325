// Heading levels of style ids, and the paragraphs of a slot span.
#include "kivo_base/number.h"
#include "kivo_doc/edit_doc.h"
#include "kivo_doc/para_basics.h"

namespace kivo_doc {

namespace para_attrs {

std::optional<HeadingLevel> HeadingLevel::parse_style_id(std::string_view id) {
  constexpr std::string_view word = "Heading";
  if (id.size() <= word.size() || !id.starts_with(word)) return std::nullopt;
  const auto value = kivo::parse_u32(id.substr(word.size()));  // "+" and leading zeros allowed
  if (!value || *value > 255) return std::nullopt;
  return from(static_cast<std::uint8_t>(*value));
}

}  // namespace para_attrs


}  // namespace kivo_doc

namespace kivo_doc {

std::vector<std::pair<std::uint64_t, std::uint64_t>> EditDoc::span_para_locs(const marks::SlotSpan& span) const {
  std::vector<std::pair<std::uint64_t, std::uint64_t>> out;
  for_each_span_para(span.first_slot, span.first_para, span.last_slot, span.last_para,
                     [&](std::uint64_t s, std::uint64_t k, const Node<model::Paragraph>&) { out.emplace_back(s, k); });
  return out;
}

}  // namespace kivo_doc
