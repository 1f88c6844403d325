/*
 * Recognises a typed list marker followed by one space or tab, and maps it to a numbering
 * template. The returned ListTrigger carries the byte length of the whole typed text and the
 * template to start.
 */
#include "kivo_doc/list_trigger.h"

#include <array>

namespace kivo_doc::autoformat {

std::optional<ListTrigger> list_trigger(std::string_view text) {
  // There must be at least one marker byte plus the separator. For example, "1. " leaves the
  // marker "1.".
  if (text.size() < 2 || (text.back() != ' ' && text.back() != '\t')) return std::nullopt;
  const std::string_view marker = text.substr(0, text.size() - 1);
  using numbering_ops::TemplateKind;
  struct Entry {
    std::string_view marker;
    TemplateKind kind;
    std::uint8_t item;
  };
  // Each marker starts the gallery list whose first marker it is.
  static constexpr std::array<Entry, 10> kTriggers = {{
      {"1.", TemplateKind::Numbered, 1},
      {"1)", TemplateKind::Numbered, 2},
      {"I.", TemplateKind::Numbered, 3},
      {"A.", TemplateKind::Numbered, 4},
      {"a)", TemplateKind::Numbered, 5},
      {"a.", TemplateKind::Numbered, 6},
      {"i.", TemplateKind::Numbered, 7},
      {"*", TemplateKind::Bullet, 1},
      {"-", TemplateKind::Bullet, 1},
      {">", TemplateKind::Bullet, 6},
  }};
  // Only exact matches count, so "1.. " and " 1. " are rejected. The length includes the
  // separator: "a) " gives 3 with Numbered item 5.
  for (const auto& e : kTriggers)
    if (marker == e.marker)
      return ListTrigger{static_cast<std::uint32_t>(text.size()), numbering_ops::TemplateId{e.kind, e.item}};
  return std::nullopt;
}

}  // namespace kivo_doc::autoformat
