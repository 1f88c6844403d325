// How long a toast stays on screen. The shell keeps the toast list and drops
// toasts; the chrome only draws them.
#pragma once

#include <cstdint>
#include <optional>

#include "viewer_chrome_model/state.h"

namespace viewer::ui::toast {

/// How long a success message stays up before the shell drops it.
inline constexpr std::uint64_t kSuccessLifetimeMs = 4000;

/// The time after which the shell may drop the toast on its own: none for an
/// error (a failure stays until the user closes it or acts), kSuccessLifetimeMs
/// otherwise.
std::optional<std::uint64_t> lifetime_ms(const state::ToastView& toast);

/// Whether the toast is still due `now_ms` after it was raised at `raised_ms`.
bool still_shown(const state::ToastView& toast, std::uint64_t raised_ms, std::uint64_t now_ms);

}  // namespace viewer::ui::toast
