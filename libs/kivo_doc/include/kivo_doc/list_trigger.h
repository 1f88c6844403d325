// The typed list triggers: a list marker typed at the start of a paragraph and
// followed by a space or tab ("1. ", "a) ", "- " …) starts a list of the gallery.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "kivo_doc/numbering_ops.h"

namespace kivo_doc::autoformat {

struct ListTrigger {
  std::uint32_t chars = 0;     // characters of the trigger, the space included
  numbering_ops::TemplateId id;  // the gallery list it starts

  friend constexpr bool operator==(const ListTrigger&, const ListTrigger&) = default;
};

/// The trigger that `text` (a paragraph's editing text up to the caret) is exactly;
/// nothing when it is none. The caller hands the result to EditDoc::autoformat_apply.
std::optional<ListTrigger> list_trigger(std::string_view text);

}  // namespace kivo_doc::autoformat
