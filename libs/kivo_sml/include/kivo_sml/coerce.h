// Conversions, checks and comparison of formula values. Errors pass through
// unchanged: a failing conversion gives the error's text.
#pragma once

#include <compare>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "kivo_sml/calc_value.h"

namespace kivo_sml::calc::kivo::coerce {

namespace err {
CalcValue na();          // "#N/A"
CalcValue num();         // "#NUM!"
CalcValue name();        // "#NAME?"
CalcValue value();       // "#VALUE!"
CalcValue div_zero();    // "#DIV/0!"
CalcValue reference();   // "#REF!"
}  // namespace err

inline constexpr std::string_view value_error_text = "#VALUE!";
/// Longest text a formula may produce, in characters.
inline constexpr std::size_t max_text_chars = 32'767;

/// Empty 0, Bool 1/0, Text through text_as_number (else "#VALUE!"), Error its text.
[[nodiscard]] std::expected<double, std::string> to_number(const CalcValue& v);
/// Numbers in their general text with the decimal comma; "TRUE"/"FALSE".
[[nodiscard]] std::expected<std::string, std::string> to_text(const CalcValue& v);
/// Text "true"/"false" in any ASCII case; anything else "#VALUE!".
[[nodiscard]] std::expected<bool, std::string> to_bool(const CalcValue& v);
/// A number written in text: trimmed, optional trailing "%", decimal point or the
/// decimal comma of this program's own number texts; nothing otherwise.
std::optional<double> text_as_number(std::string_view text);
/// Text, or "#VALUE!" when longer than 32,767 characters.
CalcValue text_checked(std::string text);
/// Number, or "#NUM!" when not finite; magnitudes below the smallest normal give +0.
CalcValue number(double x);
/// Ordering of a against b: numbers before texts before booleans, Empty as the other
/// side's default; the first error met is the failure.
[[nodiscard]] std::expected<std::strong_ordering, std::string> compare(const CalcValue& a, const CalcValue& b);
/// Case-insensitive comparison by full Unicode upper-casing ("ß" equals "SS").
std::strong_ordering compare_text(std::string_view a, std::string_view b);

/// One side of many comparisons (a lookup value against a table's keys), prepared
/// once: its number rounded to 15 digits, its text upper-cased. `a` must outlive it.
class Comparand {
public:
  explicit Comparand(const CalcValue& a);
  /// compare(a, b).
  [[nodiscard]] std::expected<std::strong_ordering, std::string> compare(const CalcValue& b) const;

private:
  const CalcValue* m_value;
  double m_rounded = 0;     // Number: the value rounded to 15 significant digits
  std::u32string m_upper;   // Text: the text upper-cased
};

}  // namespace kivo_sml::calc::kivo::coerce
