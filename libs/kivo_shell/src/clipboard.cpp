/*
 * Routes clipboard reads and writes through one process-wide Backend pointer that set_backend
 * installs. read and write load that pointer on each call and answer an error while none is set.
 * Backend errors come back with the "clipboard: " prefix, and read accepts only UTF-8 text, cut to
 * kMaxChars code points.
 */
#include "kivo_shell/clipboard.h"

#include <atomic>

#include "kivo_base/utf8.h"

namespace kivo_shell::clipboard {

namespace {

std::atomic<Backend*> g_backend{nullptr};

std::string error(std::string_view detail) { return "clipboard: " + std::string(detail); }

}  // namespace

void set_backend(Backend* backend) { g_backend.store(backend); }

// Walks code points from the front. If the walk reaches the end within kMaxChars, the text comes
// back whole with false, even when it has exactly kMaxChars code points; otherwise it is cut at a
// code point boundary and flagged true.
ReadText limit(std::string text) {
  std::size_t at = 0;
  std::size_t chars = 0;
  while (at < text.size() && chars < kMaxChars) {
    at += kivo::utf8::decode(text, at).length;
    ++chars;
  }
  if (at >= text.size()) return {std::move(text), false};
  text.resize(at);
  return {std::move(text), true};
}

std::expected<ReadText, std::string> read() {
  Backend* backend = g_backend.load();
  if (!backend) return std::unexpected(error("no clipboard available"));
  auto got = backend->get_text();
  if (!got) return std::unexpected(error(got.error()));
  // An empty optional from the backend means there is no text, which is not an error; the caller
  // gets a default ReadText.
  if (!*got) return ReadText{};
  if (!kivo::utf8::is_utf8(**got)) return std::unexpected(error("the text is not valid UTF-8"));
  return limit(std::move(**got));
}

std::expected<void, std::string> write(std::string_view text) {
  Backend* backend = g_backend.load();
  if (!backend) return std::unexpected(error("no clipboard available"));
  auto done = backend->set_text(text);
  if (!done) return std::unexpected(error(done.error()));
  return {};
}

}  // namespace kivo_shell::clipboard
