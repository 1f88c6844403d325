// Breaks that editing puts into paragraphs.
#pragma once

#include <cstdint>
#include <string_view>

namespace kivo_doc::breaks {

/// The kind of a break item made by editing: a page break ("br" with type "page")
/// or a line break ("br" without a type).
enum class BreakKind : std::uint8_t {
  Page = 0,
  Line = 1,
};

/// "Page" or "Line".
std::string_view debug_name(BreakKind kind);

}  // namespace kivo_doc::breaks
