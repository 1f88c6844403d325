/*
 * Converts between A1 cell text and zero-based row and column numbers. from_a1 accepts an optional
 * $, one to three letters in either case, another optional $ and a decimal row, and refuses
 * anything past max_cols or max_rows. col_name and to_a1 build the text back.
 */
#include "kivo_sml/addr.h"

#include <algorithm>

namespace kivo_sml::addr {

std::optional<CellAddr> CellAddr::from_a1(std::string_view t) {
  std::size_t i = 0;
  if (i < t.size() && t[i] == '$') ++i;
  const std::size_t letters_start = i;
  std::uint32_t value = 0;
  while (i < t.size() && ((t[i] >= 'A' && t[i] <= 'Z') || (t[i] >= 'a' && t[i] <= 'z'))) {
    // A fourth letter is refused before it is added, which keeps value small; e.g. "AB" gives
    // 1*26+2 = 28, so column 27.
    if (i - letters_start == 3) return std::nullopt;
    const char up = static_cast<char>(t[i] >= 'a' ? t[i] - 32 : t[i]);
    value = value * 26 + static_cast<std::uint32_t>(up - 'A') + 1;
    ++i;
  }
  if (i == letters_start) return std::nullopt;
  const std::uint32_t col = value - 1;
  if (col >= max_cols) return std::nullopt;
  if (i < t.size() && t[i] == '$') ++i;
  if (i == t.size()) return std::nullopt;
  std::uint64_t row = 0;
  for (; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') return std::nullopt;
    row = row * 10 + static_cast<std::uint64_t>(t[i] - '0');
    // Stopping as soon as the row passes UINT32_MAX keeps a long digit run from overflowing the
    // 64-bit total.
    if (row > UINT32_MAX) return std::nullopt;
  }
  // A1 rows start at 1, so row 0 is invalid; the stored row is one less.
  if (row == 0 || row > max_rows) return std::nullopt;
  return CellAddr{static_cast<std::uint32_t>(row - 1), col};
}

std::string col_name(std::uint32_t col) {
  std::string out;
  // Bijective base 26, widened so col+1 cannot wrap. E.g. col 27: n=28, m=27 gives 'B' and n=1;
  // then m=0 gives 'A'; reversed, this is "AB".
  std::uint64_t n = std::uint64_t{col} + 1;
  while (true) {
    const std::uint64_t m = n - 1;
    out.push_back(static_cast<char>('A' + m % 26));
    if (m < 26) break;
    n = m / 26;
  }
  std::reverse(out.begin(), out.end());
  return out;
}

std::string CellAddr::to_a1() const { return col_name(col) + std::to_string(std::uint64_t{row} + 1); }

}  // namespace kivo_sml::addr
