// Numbers as users see them: the General forms and the number-format code
// interpreter (sections, digit placeholders, grouping and scaling, percent,
// exponent, fractions, date and time letters, elapsed time, AM/PM, colours and
// conditions in brackets, literals, padding).
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace kivo_sml::calc::kivo::text_fmt {

/// Decimal and group separator characters.
struct NumLocale {
  char32_t decimal = U',';
  char32_t group = U'.';
  friend bool operator==(const NumLocale&, const NumLocale&) = default;
};

/// Which day serial 0 is: 1900-01-00 (with the fictitious 1900-02-29) or
/// 1904-01-01 (workbookPr date1904).
enum class DateSystem : std::uint8_t { D1900, D1904 };

/// Separators of the format code and of the output.
struct FormatLocales {
  NumLocale code{U'.', U','};
  NumLocale output{};
  DateSystem date_system = DateSystem::D1900;
};

/// A value handed to format_in.
using FormatInput = std::variant<double, bool, std::string>;

/// One character of a tokenised code.
struct FmtToken {
  std::uint32_t literal = 0;  // 1 from a quoted run or after a backslash
  char32_t ch = 0;
  friend bool operator==(const FmtToken&, const FmtToken&) = default;
};

struct NumberPattern {
  std::vector<FmtToken> int_tokens;
  std::vector<FmtToken> frac_tokens;
  bool grouping = false;
};

/// Cell form: at most eleven characters without the sign.
std::string general_display(double x, const NumLocale& locale);
/// Formula form: up to 15 significant digits.
std::string general_text(double x, const NumLocale& locale);
/// A number, boolean or text formatted with a code; fails with "#VALUE!" for a
/// date outside the calendar.
[[nodiscard]] std::expected<std::string, std::string> format_in(const FormatInput& input, std::string_view code,
                                                                const FormatLocales& locales);
/// General, or the code with a fallback to General, dates in the workbook's date
/// system. Never fails.
std::string cell_number(double x, std::optional<std::string_view> code, const NumLocale& locale, DateSystem dates);
/// The colour a code's bracketed colour (`[Red]`, `[Color10]`) gives x, as 0xRRGGBB;
/// nothing when the chosen section names none.
std::optional<std::uint32_t> format_color(double x, std::string_view code);

std::string exponent_form(double x, int significant, char32_t decimal);
std::string exponent_form_fitted(double x, std::int32_t exponent, char32_t decimal);
/// (integer digits, fraction digits without trailing zeros) of |x| at d decimals.
std::pair<std::string, std::string> split_rounded(double x, std::uint32_t decimals);
std::string render_number(const NumberPattern& pattern, double x, const FormatLocales& locales);

namespace date {
/// Decimal text, zero-padded to two digits for a run of 2 or more.
std::string pad(std::int64_t value, std::size_t run);
}  // namespace date

}  // namespace kivo_sml::calc::kivo::text_fmt

namespace kivo_sml {
using calc::kivo::text_fmt::DateSystem;
using calc::kivo::text_fmt::NumLocale;
}
