// The small vocabulary that paragraph formatting shares with the selection and
// run-mark code: alignment, the slot span of a selection and heading levels.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kivo_doc::marks {

/// Paragraph alignment.
enum class Jc : std::uint8_t { Left, Center, Right, Both };

/// The alignment a jc value stands for: left/start, center, right/end,
/// both/distribute (exact, case-sensitive); nothing for any other value.
std::optional<Jc> jc_from_wml(std::string_view val);

/// The paragraphs of a selection: from paragraph `first_para` of slot `first_slot`
/// to paragraph `last_para` of slot `last_slot`, both included. Both slots are live
/// and, when they differ, one container's run of paragraphs.
struct SlotSpan {
  std::uint64_t first_slot = 0;
  std::uint64_t first_para = 0;
  std::uint64_t last_slot = 0;
  std::uint64_t last_para = 0;

  friend constexpr bool operator==(const SlotSpan&, const SlotSpan&) = default;
};

}  // namespace kivo_doc::marks

namespace kivo_doc::para_attrs {

/// A heading level, always 1 to 6.
class HeadingLevel {
public:
  /// The level n when it is 1 to 6.
  static std::optional<HeadingLevel> from(std::uint8_t n) {
    if (n < 1 || n > 6) return std::nullopt;
    return HeadingLevel(n);
  }
  /// The level of a "Heading{n}" id: "Heading" then an optional "+" and decimal
  /// digits whose value is 1 to 6 (leading zeros allowed).
  static std::optional<HeadingLevel> parse_style_id(std::string_view id);

  std::uint8_t get() const { return m_level; }

  friend constexpr bool operator==(HeadingLevel, HeadingLevel) = default;

private:
  explicit HeadingLevel(std::uint8_t n) : m_level(n) {}
  std::uint8_t m_level;
};

}  // namespace kivo_doc::para_attrs
