/*
 * Adapts the SDL clipboard to the Backend interface; sdl_backend hands out one function-local
 * static instance, so every caller shares it.
 */
#include "kivo_shell/clipboard_sdl.h"

#include <SDL.h>

namespace kivo_shell::clipboard {

namespace {

class SdlClipboard final : public Backend {
public:
  std::expected<std::optional<std::string>, std::string> get_text() override {
    if (!SDL_HasClipboardText()) return std::optional<std::string>{};
    // The error text is cleared first so that the checks below see only an error raised by this
    // call.
    SDL_ClearError();
    char* text = SDL_GetClipboardText();
    if (text == nullptr) return std::unexpected(std::string(SDL_GetError()));
    std::string copy(text);
    // SDL allocates the returned text; it is copied out before being freed with SDL_free.
    SDL_free(text);
    // SDL answers "" both for an empty clipboard and for a failure.
    if (copy.empty() && SDL_GetError()[0] != '\0') return std::unexpected(std::string(SDL_GetError()));
    return std::optional<std::string>(std::move(copy));
  }

  std::expected<void, std::string> set_text(std::string_view text) override {
    const std::string z(text);  // SDL takes a NUL-terminated text
    // A nonzero return from SDL is a failure, reported with SDL's error text.
    if (SDL_SetClipboardText(z.c_str()) != 0) return std::unexpected(std::string(SDL_GetError()));
    return {};
  }
};

}  // namespace

Backend& sdl_backend() {
  static SdlClipboard backend;
  return backend;
}

}  // namespace kivo_shell::clipboard
