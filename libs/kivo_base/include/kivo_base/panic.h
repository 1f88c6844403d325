// Broken internal contracts.
//
// A caller that breaks a precondition (an id that is not in the tree, bounds
// the wrong way round) is a programming error, not an input error. Such a
// breach calls kivo::panic with a Vietnamese developer message. It first runs
// the panic hook, when one is set (the program's crash hook writes the crash
// log there, on the failing thread), and then throws ContractViolation, which
// only the crash hook and the self-check runner's per-document isolation catch;
// everything else lets it end the program.
#pragma once

#include <source_location>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include <fmt/core.h>

namespace kivo {

/// The one exception type of a broken internal contract.
class ContractViolation : public std::logic_error {
public:
  explicit ContractViolation(const std::string& message,
                             std::source_location where = std::source_location::current())
      : std::logic_error(message), m_where(where) {}

  /// Where the contract was broken.
  const std::source_location& where() const noexcept { return m_where; }

private:
  std::source_location m_where;
};

/// Runs on the failing thread before a ContractViolation is thrown.
using PanicHook = void (*)(std::string_view message, const std::source_location& where);

/// Installs `hook` (nullptr removes it) for the whole process and returns the
/// hook that was set before, so a new hook can hand over to it.
PanicHook set_panic_hook(PanicHook hook) noexcept;

/// The hook set now, or nullptr.
PanicHook panic_hook() noexcept;

/// Stops the current operation with a developer message; never returns.
[[noreturn]] void panic(std::string message,
                        std::source_location where = std::source_location::current());

/// A format string that also records where panicf was called.
template <typename... Args>
struct PanicFormat {
  template <typename S>
    requires std::is_convertible_v<const S&, std::string_view>
  consteval PanicFormat(const S& text, std::source_location loc = std::source_location::current())
      : format(text), where(loc) {}

  fmt::format_string<Args...> format;
  std::source_location where;
};

/// panic() with a {fmt} format string.
template <typename... Args>
[[noreturn]] void panicf(PanicFormat<std::type_identity_t<Args>...> format, Args&&... args) {
  panic(fmt::format(format.format, std::forward<Args>(args)...), format.where);
}

}  // namespace kivo
