// Plain-text clipboard with a size limit.
//
// The clipboard itself is reached through a Backend: the window code installs
// the windowing library's (clipboard_sdl.h) once its video layer is up; tests
// use MemoryClipboard. Without a backend both operations fail with
// "clipboard: no clipboard available".
//
// Errors are texts "clipboard: <the facility's text>", for the caller to show.
// An empty clipboard, or one holding no text, is not an error.
#pragma once

#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace kivo_shell::clipboard {

/// Longest text read, in Unicode scalar values.
inline constexpr std::size_t kMaxChars = 5'000'000;

/// Text read from the clipboard.
struct ReadText {
  std::string text;  // UTF-8
  bool cut = false;  // the clipboard held more than kMaxChars characters

  friend bool operator==(const ReadText&, const ReadText&) = default;
};

/// The platform's clipboard. Error texts are the facility's own, without the
/// "clipboard: " prefix.
class Backend {
public:
  virtual ~Backend() = default;
  /// The clipboard's text, or none when it holds no text.
  virtual std::expected<std::optional<std::string>, std::string> get_text() = 0;
  virtual std::expected<void, std::string> set_text(std::string_view text) = 0;
};

/// A clipboard in memory, for tests and for running without a window.
class MemoryClipboard final : public Backend {
public:
  std::expected<std::optional<std::string>, std::string> get_text() override { return m_text; }
  std::expected<void, std::string> set_text(std::string_view text) override {
    m_text = std::string(text);
    return {};
  }
  /// Puts something that is not text on the clipboard.
  void set_non_text() { m_text.reset(); }

private:
  std::optional<std::string> m_text;
};

/// Installs the backend used from now on (nullptr: none). Not owned; it must
/// outlive its use. Call from the event-loop thread.
void set_backend(Backend* backend);

/// The clipboard's text, its first kMaxChars characters with `cut` set when
/// longer. Text that is not valid UTF-8 is an error.
std::expected<ReadText, std::string> read();

/// Replaces the clipboard's contents with `text`.
std::expected<void, std::string> write(std::string_view text);

/// `text` cut after kMaxChars characters, on a character boundary.
ReadText limit(std::string text);

}  // namespace kivo_shell::clipboard
