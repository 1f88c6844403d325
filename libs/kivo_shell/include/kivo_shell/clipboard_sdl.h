// The clipboard of the windowing library (X11 CLIPBOARD on Linux). Needs the
// library's video layer initialised; install it with clipboard::set_backend.
#pragma once

#include "kivo_shell/clipboard.h"

namespace kivo_shell::clipboard {

/// The process's one windowing-library clipboard.
Backend& sdl_backend();

}  // namespace kivo_shell::clipboard
