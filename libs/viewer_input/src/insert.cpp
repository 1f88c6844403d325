/*
 * Puts typed or input-method text into an EditDoc: the text is first composed to NFC with ICU,
 * then inserted at the caret or over the selection between anchor and caret. to_nfc goes UTF-8 to
 * UTF-16, normalises, and goes back to UTF-8; at every step, any failure returns the input
 * unchanged. insert_plain moves the caret by char_count of the composed text, so the caret counts
 * composed scalars rather than typed ones. The anchor is cleared before the edit is tried.
 */
#include "viewer_input/insert.h"

#include <unicode/unorm2.h>
#include <unicode/ustring.h>

#include <vector>

#include "kivo_base/utf8.h"
#include "kivo_doc/edit_doc.h"

namespace viewer::input {

namespace {

// ICU's NFC normaliser is fetched once in a function-local static, whose initialisation C++ runs
// only once. A failing status leaves it null, and to_nfc then returns its input as given.
const UNormalizer2* nfc() {
  static const UNormalizer2* instance = [] {
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* n = unorm2_getNFCInstance(&status);
    return U_SUCCESS(status) ? n : nullptr;
  }();
  return instance;
}

}  // namespace

// Counts every byte that is not a continuation byte (10xxxxxx). For example, "é" as C3 A9 counts
// C3 and skips A9, giving 1.
std::uint32_t char_count(std::string_view text) {
  std::uint32_t n = 0;
  for (const char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

std::string to_nfc(std::string_view text) {
  bool ascii = true;
  // ASCII text is already in NFC, so it skips ICU entirely.
  for (const char c : text) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  const UNormalizer2* norm = nfc();
  // The size bound keeps the byte length within the int32 lengths ICU takes.
  if (ascii || !norm || !kivo::utf8::is_utf8(text) || text.size() > 0x3FFFFFFF) return std::string(text);
  UErrorCode status = U_ZERO_ERROR;
  std::int32_t len16 = 0;
  // This is a preflight call: with a null buffer of capacity 0, ICU writes the needed UTF-16
  // length to len16 and reports U_BUFFER_OVERFLOW_ERROR, which is the expected result here.
  u_strFromUTF8(nullptr, 0, &len16, text.data(), static_cast<std::int32_t>(text.size()), &status);
  if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return std::string(text);
  // The extra unit leaves room for the terminator ICU writes.
  std::vector<UChar> src(static_cast<std::size_t>(len16) + 1);
  status = U_ZERO_ERROR;
  u_strFromUTF8(src.data(), len16 + 1, nullptr, text.data(), static_cast<std::int32_t>(text.size()), &status);
  if (U_FAILURE(status)) return std::string(text);
  // Composition never lengthens a text beyond three times its length.
  std::vector<UChar> dst(static_cast<std::size_t>(len16) * 3 + 1);
  // The returned n is the composed length in UTF-16 units; it is used in place of len16 from here
  // on.
  const std::int32_t n = unorm2_normalize(norm, src.data(), len16, dst.data(), static_cast<std::int32_t>(dst.size()), &status);
  if (U_FAILURE(status)) return std::string(text);
  std::int32_t len8 = 0;
  status = U_ZERO_ERROR;
  u_strToUTF8(nullptr, 0, &len8, dst.data(), n, &status);
  if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return std::string(text);
  std::string out(static_cast<std::size_t>(len8), '\0');
  status = U_ZERO_ERROR;
  // The buffer has exactly len8 bytes with no room for a terminator, so a not-terminated warning
  // is accepted; the string carries its own length.
  u_strToUTF8(out.data(), len8, nullptr, dst.data(), n, &status);
  if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING) return std::string(text);
  return out;
}

bool insert_plain(kivo_doc::EditDoc& doc, kivo_doc::DocPos& caret, std::optional<kivo_doc::DocPos>& anchor,
                  std::string_view text, const std::optional<kivo_doc::marks::RunMarks>& marks) {
  const std::string composed = to_nfc(text);
  // The anchor is copied before it is reset, so it ends up cleared on every return path, refusals
  // included.
  const std::optional<kivo_doc::DocPos> from = anchor;
  anchor.reset();
  // The count is taken on the composed text. "e" plus a combining acute is 2 scalars typed but 1
  // composed, and the caret moves by 1.
  const std::uint32_t n = char_count(composed);
  if (from && *from != caret) {
    // edit_selection is given the ends in their raw order, and the caret lands at the earlier end
    // plus n. For example, (1,2)…(0,1) with "XY" puts the caret at (0,3).
    const auto [start, end] = kivo_doc::selection::ordered_ends(*from, caret);
    if (!doc.edit_selection(from->para, from->offset, caret.para, caret.offset,
                            kivo_doc::selection::SelectionInsert::typed(composed)))
      return false;
    caret = kivo_doc::DocPos{start.para, start.offset + n};
    return true;
  }
  // Given marks replace the inherited formatting; without them, the text takes the formatting
  // found at the caret.
  const bool done = marks ? doc.insert_text_with_marks(caret.para, caret.offset, composed, *marks)
                          : doc.insert_text(caret.para, caret.offset, composed);
  if (!done) return false;
  // The caret stays in its paragraph and moves behind the n inserted characters.
  caret.offset += n;
  return true;
}

}  // namespace viewer::input
