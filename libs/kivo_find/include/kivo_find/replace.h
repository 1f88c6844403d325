// Replacement texts adapted to the case of what they replace, and the counts of a
// replace-all.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <fmt/core.h>

namespace kivo_find::replace {

/// The counts of one replace-all: every match handed in counts once.
struct ReplaceOutcome {
  std::uint32_t replaced = 0;  // matches replaced
  std::uint32_t skipped = 0;   // matches given that were not replaced
  friend bool operator==(const ReplaceOutcome&, const ReplaceOutcome&) = default;
};

/// "ReplaceOutcome { replaced: 2, skipped: 0 }".
std::string debug_text(const ReplaceOutcome& outcome);

/// `replacement` adapted to the case of `matched`: all in capitals when every letter
/// of the match is a capital (at least one letter), else with its first character
/// in capitals when the match begins with a capital, else unchanged.
std::string preserve_case(std::string_view matched, std::string_view replacement);

}  // namespace kivo_find::replace
