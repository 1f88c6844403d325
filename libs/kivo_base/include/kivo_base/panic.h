// Broken internal contracts.
//
// A caller that breaks a precondition (an id that is not in the tree, bounds
// the wrong way round) is a programming error, not an input error. Such a
// breach calls kivo::panic with a Vietnamese developer message. It throws
// ContractViolation, which only the crash hook and the self-check runner's
// per-document isolation catch; everything else lets it end the program.
#pragma once

#include <stdexcept>
#include <string>

#include <fmt/core.h>

namespace kivo {

/// The one exception type of a broken internal contract.
class ContractViolation : public std::logic_error {
public:
  using std::logic_error::logic_error;
};

/// Stops the current operation with a developer message; never returns.
[[noreturn]] void panic(std::string message);

/// panic() with a {fmt} format string.
template <typename... Args>
[[noreturn]] void panicf(fmt::format_string<Args...> format, Args&&... args) {
  panic(fmt::format(format, std::forward<Args>(args)...));
}

}  // namespace kivo
