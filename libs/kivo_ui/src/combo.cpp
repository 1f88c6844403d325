/*
 * Holds the state of an open drop-down combo and its typed search. ComboState records which combo
 * is open, the hovered row and the top visible row. Each operation returns a new value and keeps
 * top within [0, count − visible_rows]. TypeAhead builds a lower-cased query from typed
 * characters, restarting when more than kWindowMs passes between them; find_prefix and font_filter
 * compare that query against items passed through to_lower.
 */
#include "kivo_ui/combo.h"

#include <algorithm>

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "kivo_base/ascii.h"
#include "kivo_base/utf8.h"

namespace kivo_ui::combo {
namespace {

std::size_t sat_sub(std::size_t a, std::size_t b) { return b > a ? 0 : a - b; }

// index + step clamped to [0, count − 1], computed signed.
std::size_t step_clamped(std::size_t index, std::int32_t step, std::size_t count) {
  // Computed signed so a step below zero clamps to 0: index 2 with step −5 gives 0, and index 8
  // with step 5 and count 10 gives 9. count must be nonzero.
  const long long sum = static_cast<long long>(index) + step;
  if (sum <= 0) return 0;
  return std::min(static_cast<std::size_t>(sum), count - 1);
}

void pop_last_char(std::string& s) {
  if (s.empty()) return;
  std::size_t start = s.size() - 1;
  while (start > 0 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) --start;
  s.erase(start);
}

}  // namespace

std::string to_lower(std::string_view text) {
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  // Lower-cases with the root locale, so results do not vary with the user's locale.
  u.toLower(icu::Locale::getRoot());
  std::string out;
  u.toUTF8String(out);
  return out;
}

ComboState ComboState::open(ComboKind kind, std::optional<std::size_t> current, std::size_t visible_rows,
                            std::size_t count) {
  ComboState s;
  s.kind = kind;
  if (current && *current < count) {
    s.hovered = current;
    // Centres the current row where possible without scrolling past the end: count 20, visible 8
    // and current 15 give min(12, 11) = 11. An absent or out-of-range current leaves nothing
    // hovered and top at 0.
    s.top = std::min(sat_sub(count, visible_rows), sat_sub(*current, visible_rows / 2));
  }
  return s;
}

ComboState ComboState::toggle(ComboKind k, std::optional<std::size_t> current, std::size_t visible_rows,
                              std::size_t count) const {
  // Toggling the kind that is open closes it; any other kind opens fresh.
  if (kind && *kind == k) return ComboState{};
  return open(k, current, visible_rows, count);
}

ComboState ComboState::move_hover(std::int32_t step, std::size_t visible_rows, std::size_t count) const {
  if (count == 0) return *this;
  // Hover starts from row 0 when none is set. top moves only as far as needed to show the target:
  // top 0, 5 visible and target 7 give top 3.
  const std::size_t target = step_clamped(hovered.value_or(0), step, count);
  const std::size_t max_top = sat_sub(count, visible_rows);
  std::size_t t = std::min(top, max_top);
  if (target < t)
    t = target;
  else if (visible_rows > 0 && target >= t + visible_rows)
    t = std::min(max_top, target - visible_rows + 1);
  return {target, t, kind};
}

ComboState ComboState::scroll(std::int32_t step, std::size_t visible_rows, std::size_t count) const {
  // Only top moves; the hover stays on its row even when that row is scrolled out of view.
  const long long sum = static_cast<long long>(top) + step;
  const std::size_t max_top = sat_sub(count, visible_rows);
  const std::size_t t = sum <= 0 ? 0 : std::min(static_cast<std::size_t>(sum), max_top);
  return {hovered, t, kind};
}

std::optional<std::size_t> find_prefix(std::span<const std::string_view> items, std::string_view query) {
  // query must already be lower-cased, since only the items are lowered; the first match wins.
  if (query.empty() || items.empty()) return std::nullopt;
  for (std::size_t i = 0; i < items.size(); ++i)
    if (to_lower(items[i]).starts_with(query)) return i;
  return std::nullopt;
}

std::vector<std::size_t> font_filter(std::span<const std::string_view> names, std::string_view query) {
  const std::string q = to_lower(query);
  std::vector<std::size_t> out;
  // Prefix matches come first, then matches elsewhere in the name, each in original order; an
  // empty query keeps every index.
  if (q.empty()) {
    for (std::size_t i = 0; i < names.size(); ++i) out.push_back(i);
    return out;
  }
  std::vector<std::string> lower;
  lower.reserve(names.size());
  for (std::string_view n : names) lower.push_back(to_lower(n));
  for (std::size_t i = 0; i < lower.size(); ++i)
    if (lower[i].starts_with(q)) out.push_back(i);
  for (std::size_t i = 0; i < lower.size(); ++i)
    if (!lower[i].starts_with(q) && lower[i].find(q) != std::string::npos) out.push_back(i);
  return out;
}

TypeAhead TypeAhead::from_text(std::string_view text, std::uint64_t now_ms) {
  return {to_lower(text), std::string(text), now_ms};
}

TypeAhead TypeAhead::push(char32_t c, std::uint64_t now_ms) const {
  // A clock that runs backwards counts as no time passing.
  const std::uint64_t elapsed = now_ms < last_ms ? 0 : now_ms - last_ms;
  if (elapsed <= kWindowMs) return appended(c, now_ms);
  return TypeAhead{}.appended(c, now_ms);
}

TypeAhead TypeAhead::appended(char32_t c, std::uint64_t now_ms) const {
  TypeAhead out = *this;
  std::string one;
  kivo::utf8::append(one, c);
  // One character alone, without context: a final capital sigma stays σ.
  icu::UnicodeString u(static_cast<UChar32>(c));
  u.toLower(icu::Locale::getRoot());
  std::string lowered;
  u.toUTF8String(lowered);
  // query gets the lowered form while typed keeps the character as typed; backspace later removes
  // one character from each.
  out.query += lowered;
  out.typed += one;
  out.last_ms = now_ms;
  return out;
}

TypeAhead TypeAhead::backspace() const {
  TypeAhead out = *this;
  pop_last_char(out.query);
  pop_last_char(out.typed);
  return out;
}

std::optional<std::string> TypeAhead::custom_hex() const {
  // The query must be exactly six bytes, each accepted by hex_digit_value after upper-casing; the
  // result is the upper-cased digits.
  if (query.size() != 6) return std::nullopt;
  std::string out;
  for (char ch : query) {
    const char up = (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : ch;
    if (kivo::hex_digit_value(up) < 0) return std::nullopt;
    out.push_back(up);
  }
  return out;
}

}  // namespace kivo_ui::combo
