/*
 * preserve_case looks at the letters of the match and returns the replacement unchanged, fully
 * uppercased, or with only its first character uppercased. upper() converts UTF-8 to UTF-16,
 * applies ICU's full uppercase mapping in the root locale and converts back. Full mapping can make
 * the text longer than the input. If any ICU step fails, the text is returned unchanged.
 */
#include "kivo_find/replace.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include "kivo_base/utf8.h"
#include "kivo_find/fold.h"

namespace kivo_find::replace {
namespace {

// The full uppercase mapping (root locale) of a UTF-8 text.
std::string upper(std::string_view text) {
  if (text.empty()) return {};
  UErrorCode status = U_ZERO_ERROR;
  // A UTF-16 conversion never needs more units than the UTF-8 text has bytes. The lenient call
  // does not fail on malformed input.
  std::u16string src(text.size() + 1, u'\0');
  std::int32_t src_len = 0;
  u_strFromUTF8Lenient(reinterpret_cast<UChar*>(src.data()), static_cast<std::int32_t>(src.size()), &src_len,
                       text.data(), static_cast<std::int32_t>(text.size()), &status);
  if (U_FAILURE(status)) return std::string(text);
  // Leaves room for case mappings that expand one character into several. If the room is too
  // small, status fails and the input is returned unchanged.
  std::u16string dst(static_cast<std::size_t>(src_len) * 3 + 8, u'\0');
  status = U_ZERO_ERROR;
  const std::int32_t dst_len =
      u_strToUpper(reinterpret_cast<UChar*>(dst.data()), static_cast<std::int32_t>(dst.size()),
                   reinterpret_cast<const UChar*>(src.data()), src_len, "", &status);
  if (U_FAILURE(status)) return std::string(text);
  // Each UTF-16 unit becomes at most three UTF-8 bytes.
  std::string out(static_cast<std::size_t>(dst_len) * 3 + 4, '\0');
  std::int32_t out_len = 0;
  status = U_ZERO_ERROR;
  u_strToUTF8(out.data(), static_cast<std::int32_t>(out.size()), &out_len, reinterpret_cast<const UChar*>(dst.data()),
              dst_len, &status);
  if (U_FAILURE(status)) return std::string(text);
  out.resize(static_cast<std::size_t>(out_len));
  return out;
}

}  // namespace

std::string debug_text(const ReplaceOutcome& outcome) {
  return fmt::format("ReplaceOutcome {{ replaced: {}, skipped: {} }}", outcome.replaced, outcome.skipped);
}

std::string preserve_case(std::string_view matched, std::string_view replacement) {
  const auto chars = fold::chars_of(matched);
  bool any_letter = false;
  bool all_upper = true;
  // Non-letters are skipped, and the loop stops at the first letter that is not uppercase. For
  // "1A" the digit is skipped and "A" counts, so "xyz" becomes "XYZ".
  for (const char32_t c : chars) {
    const auto u = static_cast<UChar32>(c);
    if (!u_hasBinaryProperty(u, UCHAR_ALPHABETIC)) continue;
    any_letter = true;
    if (!u_hasBinaryProperty(u, UCHAR_UPPERCASE)) {
      all_upper = false;
      break;
    }
  }
  if (any_letter && all_upper) return upper(replacement);
  // This looks at the match's first character even when it is not a letter, so a leading digit
  // never triggers it. Only the replacement's first scalar is uppercased, so "xYz" after "Abc"
  // gives "XYz".
  if (!chars.empty() && u_hasBinaryProperty(static_cast<UChar32>(chars.front()), UCHAR_UPPERCASE) &&
      !replacement.empty()) {
    const auto first = kivo::utf8::decode(replacement, 0);
    std::string out = upper(replacement.substr(0, first.length));
    out.append(replacement.substr(first.length));
    return out;
  }
  return std::string(replacement);
}

}  // namespace kivo_find::replace
