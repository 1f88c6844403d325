/*
 * Splits UTF-8 text into grapheme clusters and reports their edges as character (scalar) indices.
 * ICU's character break iterator finds the breaks, and a second pass drops those that the Indic
 * conjunct rule forbids, using a built-in range table. Invalid UTF-8 is first repaired lossily, so
 * the boundaries index into the repaired text. splice and slice map character indices to byte
 * offsets. snap rounds any index down to a cluster boundary.
 */
#include "kivo_ui/textline/cluster.h"

#include <algorithm>
#include <memory>

#include <unicode/ubrk.h>
#include <unicode/utext.h>

#include "kivo_base/panic.h"
#include "kivo_base/utf8.h"
#include "kivo_text/utf8.h"

namespace kivo_textline {

std::uint32_t char_count(std::string_view text) { return kivo_text::utf8::scalar_count(text); }

// Builds a new string with characters [start, end) replaced, reserving the exact result size; for
// example, splice("abc", 1, 2, "XY") gives "aXYc".
std::string splice(std::string_view text, std::uint32_t start, std::uint32_t end, std::string_view insertion) {
  if (start > end) kivo::panicf("splice: đầu {} lớn hơn cuối {}", start, end);
  const std::size_t a = kivo_text::utf8::byte_offset(text, start);
  const std::size_t b = kivo_text::utf8::byte_offset(text, end);
  std::string out;
  out.reserve(a + insertion.size() + (text.size() - b));
  out.append(text.substr(0, a)).append(insertion).append(text.substr(b));
  return out;
}

std::string to_valid_utf8(std::string_view text) {
  if (kivo::utf8::is_utf8(text)) return std::string(text);
  return kivo::utf8::to_utf8_lossy(text, kivo::utf8::Replace::EachByte);
}

}  // namespace kivo_textline

namespace kivo_textline::cluster {
namespace {

enum class Incb : std::uint8_t { None, Linker, Consonant, Extend };

// incb_of's binary search needs the table sorted by first, with no overlapping ranges.
struct IncbRange {
  char32_t first, last;
  Incb cls;
};

// Indic_Conjunct_Break of Unicode 15.1, which ICU 72 (Unicode 15.0) lacks.
constexpr IncbRange kIncb[] = {
#include "incb_data.inc"
};

// upper_bound finds the first range starting after c, so only the range before it can hold c; c
// past that range's last is None.
Incb incb_of(char32_t c) {
  const auto it = std::upper_bound(std::begin(kIncb), std::end(kIncb), c,
                                   [](char32_t v, const IncbRange& r) { return v < r.first; });
  if (it == std::begin(kIncb)) return Incb::None;
  const IncbRange& r = *(it - 1);
  return c <= r.last ? r.cls : Incb::None;
}

// GB9c: no break before a conjunct consonant that follows
// Consonant [Extend Linker]* Linker [Extend Linker]*.
bool joined_by_conjunct(const std::vector<char32_t>& cps, std::size_t at) {
  // Scans backward over Extend and Linker characters and needs at least one Linker before it
  // reaches a Consonant. For consonant, linker, consonant, index 2 is joined. None or the text
  // start means no join.
  if (incb_of(cps[at]) != Incb::Consonant) return false;
  bool linker = false;
  for (std::size_t i = at; i-- > 0;) {
    switch (incb_of(cps[i])) {
      case Incb::Linker: linker = true; break;
      case Incb::Extend: break;
      case Incb::Consonant: return linker;
      case Incb::None: return false;
    }
  }
  return false;
}

struct BreakIteratorCloser {
  void operator()(UBreakIterator* b) const { ubrk_close(b); }
};

// One iterator per thread, opened on first use with the root locale and closed by the deleter when
// the thread ends. Each call re-points it at new text with ubrk_setUText.
UBreakIterator* character_breaker() {
  thread_local std::unique_ptr<UBreakIterator, BreakIteratorCloser> breaker = [] {
    UErrorCode status = U_ZERO_ERROR;
    UBreakIterator* b = ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status);
    if (U_FAILURE(status)) kivo::panicf("cluster: không mở được bộ tách cụm ký tự: {}", u_errorName(status));
    return std::unique_ptr<UBreakIterator, BreakIteratorCloser>(b);
  }();
  return breaker.get();
}

std::vector<std::uint32_t> boundaries_of_valid(std::string_view text) {
  // Character index of every byte offset that starts a character, and the
  // characters themselves, for the conjunct pass.
  std::vector<char32_t> cps;
  // Maps byte offsets to character indices; only character starts and the end are filled, and
  // ICU's break positions on UTF-8 text fall on these.
  std::vector<std::uint32_t> index_at(text.size() + 1, 0);
  for (std::size_t i = 0; i < text.size();) {
    const kivo::utf8::Decoded d = kivo::utf8::decode(text, i);
    index_at[i] = static_cast<std::uint32_t>(cps.size());
    cps.push_back(d.cp);
    i += d.length;
  }
  index_at[text.size()] = static_cast<std::uint32_t>(cps.size());

  // Boundary 0 always comes first; empty text returns just {0}.
  std::vector<std::uint32_t> out{0};
  if (text.empty()) return out;
  UErrorCode status = U_ZERO_ERROR;
  UText ut = UTEXT_INITIALIZER;
  utext_openUTF8(&ut, text.data(), static_cast<int64_t>(text.size()), &status);
  UBreakIterator* bi = character_breaker();
  ubrk_setUText(bi, &ut, &status);
  if (U_FAILURE(status)) kivo::panicf("cluster: không tách được văn bản: {}", u_errorName(status));
  for (int32_t pos = ubrk_next(bi); pos != UBRK_DONE; pos = ubrk_next(bi)) {
    const std::uint32_t index = index_at[static_cast<std::size_t>(pos)];
    // Dropping a break inside a conjunct merges the two ICU clusters into one; the end position is
    // never dropped.
    if (index < cps.size() && joined_by_conjunct(cps, index)) continue;
    out.push_back(index);
  }
  utext_close(&ut);
  // Makes the last boundary always the character count, so callers can treat bounds.back() as the
  // end of the text.
  if (out.back() != cps.size()) out.push_back(static_cast<std::uint32_t>(cps.size()));
  return out;
}

}  // namespace

std::vector<std::uint32_t> boundaries(std::string_view text) {
  // For invalid input, the indices refer to the repaired text.
  if (kivo::utf8::is_utf8(text)) return boundaries_of_valid(text);
  return boundaries_of_valid(to_valid_utf8(text));
}

// Returns a view into text for characters [from, to) and panics when from > to.
std::string_view slice(std::string_view text, std::uint32_t from, std::uint32_t to) {
  if (from > to) kivo::panicf("cluster::slice: đầu {} lớn hơn cuối {}", from, to);
  const std::size_t a = kivo_text::utf8::byte_offset(text, from);
  const std::size_t b = kivo_text::utf8::byte_offset(text, to);
  return text.substr(a, b - a);
}

// Clamps to the last boundary, then takes the greatest boundary at or below the index. bounds
// starting with 0 keeps upper_bound - 1 valid. With bounds {0,1,3}, index 2 gives 1 and index 9
// gives 3.
std::uint32_t snap(const std::vector<std::uint32_t>& bounds, std::uint32_t index) {
  const std::uint32_t m = std::min(index, bounds.back());
  return *(std::upper_bound(bounds.begin(), bounds.end(), m) - 1);
}

// Recomputes every boundary on each call.
std::uint32_t snap(std::string_view text, std::uint32_t index) { return snap(boundaries(text), index); }

}  // namespace kivo_textline::cluster
