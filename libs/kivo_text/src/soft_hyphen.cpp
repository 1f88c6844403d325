/*
 * Replaces each two-byte UTF-8 soft hyphen with a one-byte '-' and copies everything between
 * unchanged. It returns the input as a borrowed view when none is present.
 */
#include "kivo_text/soft_hyphen.h"

namespace kivo_text {

MaybeOwned normalize_soft_hyphen(std::string_view text) {
  constexpr std::string_view shy = "\xC2\xAD";
  auto at = text.find(shy);
  if (at == std::string_view::npos) return MaybeOwned::borrowed(text);
  std::string out;
  // Each replacement shrinks the text, so reserving the input size covers the whole output.
  out.reserve(text.size());
  std::size_t done = 0;
  while (at != std::string_view::npos) {
    out.append(text.substr(done, at - done));
    out += '-';
    done = at + shy.size();
    // The search resumes just past the replaced pair, so two adjacent soft hyphens become two '-'
    // characters.
    at = text.find(shy, done);
  }
  out.append(text.substr(done));
  return MaybeOwned::owned(std::move(out));
}

}  // namespace kivo_text
