/*
 * Keeps one process-wide panic hook in an atomic; panic runs that hook with the message and place,
 * then throws ContractViolation.
 */
#include "kivo_base/panic.h"

#include <atomic>

namespace kivo {

namespace {
std::atomic<PanicHook> g_hook{nullptr};
}  // namespace

PanicHook set_panic_hook(PanicHook hook) noexcept { return g_hook.exchange(hook); }

PanicHook panic_hook() noexcept { return g_hook.load(); }

void panic(std::string message, std::source_location where) {
  if (PanicHook hook = g_hook.load()) hook(message, where);
  throw ContractViolation(message, where);
}

}  // namespace kivo
