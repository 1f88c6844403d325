// Input policies of text fields: which typed, pasted or composed characters a
// field lets through, and how numeric fields show and step their values.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kivo_textline::policy {

/// The rules of a numeric field. min <= max, neither NaN.
struct NumberPolicy {
  double min = 0;            // smallest value; a leading '-' can be typed only when min < 0
  double max = 0;            // largest value
  double step = 1;           // added or removed by one step
  std::uint8_t decimals = 0; // digits after the separator; 0: whole numbers, no separator can be typed
  char separator = '.';      // the separator shown and stored, ',' or '.'

  /// The value in fixed notation with `decimals` digits (ties to even on the
  /// exact binary value), trailing zeros and then a trailing separator removed
  /// when decimals > 0, '.' replaced by `separator`. A non-finite value is
  /// never shown: infinities become the bound on their side, NaN becomes min,
  /// and the empty text stands for a bound that is itself infinite.
  std::string format(double value) const;
  /// The field's text (white space trimmed, ',' read as '.') plus `direction`
  /// steps, clamped to [min, max] and formatted; text that is not a finite
  /// number steps from min.
  std::string step_from(std::string_view text, std::int32_t direction) const;

  friend bool operator==(const NumberPolicy&, const NumberPolicy&) = default;
};

/// Free text, a number, or a hex colour.
struct FieldPolicy {
  enum class Kind : std::uint8_t { Free, Number, Hex };
  Kind kind = Kind::Free;
  NumberPolicy number{};  // for Number

  static FieldPolicy free() { return {}; }
  static FieldPolicy of_number(NumberPolicy p) { return {Kind::Number, p}; }
  static FieldPolicy hex() { return {Kind::Hex, {}}; }

  /// The part of `insertion` the policy lets through. `existing` is the field's
  /// text without the range the insertion replaces.
  ///  - Free: everything.
  ///  - Number: ASCII digits; one ',' or '.' (stored as the separator) when
  ///    decimals > 0 and neither is in `existing`; '-' first, into an empty field,
  ///    when min < 0.
  ///  - Hex: digits and A-F (a-f upper-cased); '#' first, into an empty field.
  std::string filter_insert(std::string_view existing, std::string_view insertion) const;

  friend bool operator==(const FieldPolicy& a, const FieldPolicy& b) {
    return a.kind == b.kind && (a.kind != Kind::Number || a.number == b.number);
  }
};

}  // namespace kivo_textline::policy
