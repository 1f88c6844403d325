// Helpers of the word statistics.
#pragma once

#include <cstdint>
#include <string_view>

namespace kivo_doc::word_stats {

/// Characters [from, to) of `text` (to = 0xFFFFFFFF: the end), both clamped to the
/// text; empty when from is not below to. Characters are found by their lead bytes.
std::string_view char_slice(std::string_view text, std::uint32_t from, std::uint32_t to);

}  // namespace kivo_doc::word_stats
