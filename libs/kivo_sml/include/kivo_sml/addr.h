// Cell addresses and their A1 text form.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kivo_sml::addr {

/// Rows and columns of the grid.
inline constexpr std::uint32_t max_rows = 1'048'576;
inline constexpr std::uint32_t max_cols = 16'384;

/// One cell of a worksheet, 0-based. Orders row first, then column, so an ordered
/// map keyed by CellAddr lists cells row by row. Any 32-bit values are allowed;
/// only from_a1 enforces the grid.
struct CellAddr {
  std::uint32_t row = 0;  // row 1 of the sheet is 0
  std::uint32_t col = 0;  // column A is 0

  /// "A1", "$A$1", "a1", "A01"; nothing outside 1,048,576 rows by 16,384 columns or
  /// for anything that is not exactly one A1 reference.
  static std::optional<CellAddr> from_a1(std::string_view text);
  /// Column letters and the 1-based row, e.g. "XFD1048576".
  std::string to_a1() const;

  friend constexpr bool operator==(const CellAddr&, const CellAddr&) = default;
  friend constexpr auto operator<=>(const CellAddr&, const CellAddr&) = default;
};

/// Letters of a 0-based column: 0 "A", 25 "Z", 26 "AA", 16383 "XFD"; every index has a name.
std::string col_name(std::uint32_t col);

}  // namespace kivo_sml::addr

namespace kivo_sml {
using addr::CellAddr;
}

template <>
struct std::hash<kivo_sml::addr::CellAddr> {
  std::size_t operator()(const kivo_sml::addr::CellAddr& a) const noexcept {
    return std::hash<std::uint64_t>{}((std::uint64_t{a.row} << 32) | a.col);
  }
};
