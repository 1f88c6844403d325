/*
 * Holds the coercion rules between calculation values: error constructors, reading text as a
 * number, and conversions to number, text and bool that pass error values through. It also
 * normalizes results and orders values. Comparand precomputes the rounded number or the uppercased
 * text of its left side, so one value can be compared against many without redoing that work;
 * compare builds one for a single comparison. Numbers sort before text, and text before booleans.
 * Errors propagate, and Empty compares as the other side's default.
 */
#include "kivo_sml/coerce.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "kivo_base/ascii.h"
#include "kivo_sml/num.h"
#include "kivo_sml/text_fmt.h"
#include "unicode.h"

namespace kivo_sml::calc::kivo::coerce {

namespace err {
CalcValue na() { return CalcValue::error("#N/A"); }
CalcValue num() { return CalcValue::error("#NUM!"); }
CalcValue name() { return CalcValue::error("#NAME?"); }
CalcValue value() { return CalcValue::error("#VALUE!"); }
CalcValue div_zero() { return CalcValue::error("#DIV/0!"); }
CalcValue reference() { return CalcValue::error("#REF!"); }
}  // namespace err

namespace {

std::string value_error() { return std::string(value_error_text); }

// The decimal grammar: [sign] digits [sep digits] [(e|E) [sign] digits], digits on
// at least one side of the separator. The separator is the point or, because this
// program writes its own number texts with a decimal comma (to_text, TEXT, &), the
// comma; at most one of them. No group separators, no inner spaces.
std::optional<double> read_decimal(std::string_view s) {
  std::string canon;
  canon.reserve(s.size());
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) canon.push_back(s[i++]);
  std::size_t int_digits = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') canon.push_back(s[i++]), ++int_digits;
  std::size_t frac_digits = 0;
  if (i < s.size() && (s[i] == '.' || s[i] == ',')) {
    canon.push_back('.');
    ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') canon.push_back(s[i++]), ++frac_digits;
  }
  // Digits are needed on at least one side of the separator: "5." and ".5" pass, while "." and "-"
  // alone fail.
  if (int_digits + frac_digits == 0) return std::nullopt;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    canon.push_back('e');
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) canon.push_back(s[i++]);
    std::size_t exp_digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') canon.push_back(s[i++]), ++exp_digits;
    if (exp_digits == 0) return std::nullopt;
  }
  // The whole input must be consumed, so "1.2.3" fails and "1,5" reads as 1.5. The canonical
  // string always uses '.'.
  if (i != s.size()) return std::nullopt;
  return std::strtod(canon.c_str(), nullptr);
}

}  // namespace

std::optional<double> text_as_number(std::string_view text) {
  std::string_view t = uni::trim(text);
  if (t.empty()) return std::nullopt;
  std::optional<double> r;
  // A trailing percent divides by 100, and spaces before it are trimmed: "50 %" gives 0.5.
  if (t.back() == '%') {
    auto x = read_decimal(uni::trim(t.substr(0, t.size() - 1)));
    if (!x) return std::nullopt;
    r = *x / 100.0;
  } else {
    bool alpha = false;
    bool has_e = false;
    for (std::size_t i = 0; i < t.size();) {
      const char32_t c = uni::next_char(t, i);
      if (c == 'e' || c == 'E') has_e = true;
      if ((c < 0x80 && ((c | 0x20) >= 'a' && (c | 0x20) <= 'z')) || (c >= 0x80 && uni::is_alphabetic(c)))
        alpha = true;
    }
    // Text holding a letter but no e or E is rejected early. Letters next to an e are rejected by
    // read_decimal.
    if (alpha && !has_e) return std::nullopt;
    r = read_decimal(t);
  }
  // Overflowing text such as "1e999" reads as infinity and is rejected.
  if (!r || !std::isfinite(*r)) return std::nullopt;
  return r;
}

// Empty counts as 0 and booleans as 1 or 0. Text must read as a number, or the result is #VALUE!.
// An error value passes its own text through.
std::expected<double, std::string> to_number(const CalcValue& v) {
  switch (v.kind()) {
    case CalcValue::Kind::Empty:
      return 0.0;
    case CalcValue::Kind::Number:
      return v.get<CalcValue::Number>()->value;
    case CalcValue::Kind::Text:
      if (auto x = text_as_number(v.get<CalcValue::Text>()->text)) return *x;
      return std::unexpected(value_error());
    case CalcValue::Kind::Bool:
      return v.get<CalcValue::Bool>()->value ? 1.0 : 0.0;
    case CalcValue::Kind::Error:
      return std::unexpected(v.get<CalcValue::Error>()->text);
  }
  return std::unexpected(value_error());
}

std::expected<std::string, std::string> to_text(const CalcValue& v) {
  switch (v.kind()) {
    case CalcValue::Kind::Empty:
      return std::string();
    case CalcValue::Kind::Number:
      // Numbers are written by general_text with a default-built locale.
      return text_fmt::general_text(v.get<CalcValue::Number>()->value, text_fmt::NumLocale{});
    case CalcValue::Kind::Text:
      return v.get<CalcValue::Text>()->text;
    case CalcValue::Kind::Bool:
      return std::string(v.get<CalcValue::Bool>()->value ? "TRUE" : "FALSE");
    case CalcValue::Kind::Error:
      return std::unexpected(v.get<CalcValue::Error>()->text);
  }
  return std::unexpected(value_error());
}


// Text converts only if it is "true" or "false" in any ASCII case; any other text is #VALUE!.
std::expected<bool, std::string> to_bool(const CalcValue& v) {
  switch (v.kind()) {
    case CalcValue::Kind::Empty:
      return false;
    case CalcValue::Kind::Number:
      return v.get<CalcValue::Number>()->value != 0.0;
    case CalcValue::Kind::Text: {
      const std::string& t = v.get<CalcValue::Text>()->text;
      if (::kivo::ascii_iequals(t, "true")) return true;
      if (::kivo::ascii_iequals(t, "false")) return false;
      return std::unexpected(value_error());
    }
    case CalcValue::Kind::Bool:
      return v.get<CalcValue::Bool>()->value;
    case CalcValue::Kind::Error:
      return std::unexpected(v.get<CalcValue::Error>()->text);
  }
  return std::unexpected(value_error());
}

CalcValue text_checked(std::string t) {
  // The byte length is checked first, because the code-point count can never exceed it. The slower
  // count runs only for long texts.
  if (t.size() > max_text_chars && uni::char_count(t) > max_text_chars) return err::value();
  return CalcValue::text(std::move(t));
}

// Infinity and NaN become #NUM!. Values below DBL_MIN in magnitude are flushed to zero: 1e-310
// gives 0.
CalcValue number(double x) {
  if (!std::isfinite(x)) return err::num();
  if (std::fabs(x) < DBL_MIN) return CalcValue::number(0.0);
  return CalcValue::number(x);
}

namespace {

// Compares code point by code point. When one text is a prefix of the other, the shorter is less:
// "AB" < "ABC".
std::strong_ordering compare_upper(const std::u32string& ua, const std::u32string& ub) {
  const std::size_t n = std::min(ua.size(), ub.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (ua[i] != ub[i]) return ua[i] < ub[i] ? std::strong_ordering::less : std::strong_ordering::greater;
  }
  return ua.size() <=> ub.size();
}

}  // namespace

std::strong_ordering compare_text(std::string_view a, std::string_view b) {
  return compare_upper(uni::to_upper_full(a), uni::to_upper_full(b));
}

namespace {

// Ranks numbers before text before the rest. Errors and Empty are handled before compare ranks
// anything, so the rest is booleans.
int rank(CalcValue::Kind k) {
  switch (k) {
    case CalcValue::Kind::Number:
      return 0;
    case CalcValue::Kind::Text:
      return 1;
    default:
      return 2;
  }
}

// The value Empty stands for: 0, "" or FALSE, matching the kind of the other side.
CalcValue default_like(const CalcValue& other) {
  switch (other.kind()) {
    case CalcValue::Kind::Number:
      return CalcValue::number(0.0);
    case CalcValue::Kind::Text:
      return CalcValue::text("");
    default:
      return CalcValue::boolean(false);
  }
}

}  // namespace

std::expected<std::strong_ordering, std::string> compare(const CalcValue& a, const CalcValue& b) {
  return Comparand(a).compare(b);
}

// Stores a pointer to a, so a must outlive the Comparand.
Comparand::Comparand(const CalcValue& a) : m_value(&a) {
  if (const auto* n = a.get<CalcValue::Number>()) m_rounded = num::round_15_significant(n->value);
  else if (const auto* t = a.get<CalcValue::Text>()) m_upper = uni::to_upper_full(t->text);
}

std::expected<std::strong_ordering, std::string> Comparand::compare(const CalcValue& b) const {
  const CalcValue& a = *m_value;
  // The left side's error wins when both sides are errors.
  if (a.is_error()) return std::unexpected(a.get<CalcValue::Error>()->text);
  if (b.is_error()) return std::unexpected(b.get<CalcValue::Error>()->text);
  // Empty stands for the other side's default.
  if (a.is_empty()) return b.is_empty() ? std::strong_ordering::equal : Comparand(default_like(b)).compare(b);
  if (b.is_empty()) return compare(default_like(a));
  const int ra = rank(a.kind()), rb = rank(b.kind());
  if (ra != rb) return ra <=> rb;
  switch (a.kind()) {
    case CalcValue::Kind::Number: {
      const double raw = b.get<CalcValue::Number>()->value;
      // Rounding to 15 digits moves a value by at most 0.5e-14 of itself, so values
      // further apart than 1e-13 of the larger keep their order: only near ones
      // need the rounding.
      const double diff = m_rounded - raw;
      const double larger = std::max(std::fabs(m_rounded), std::fabs(raw));
      // The bounds keep 1e-13 * larger from underflowing or overflowing.
      if (larger > 1e-300 && larger < 1e300 && std::fabs(diff) > 1e-13 * larger)
        return diff < 0 ? std::strong_ordering::less : std::strong_ordering::greater;
      // Close values are compared after both are rounded to 15 significant digits, so 0.1+0.2 and
      // 0.3 compare equal.
      const double y = num::round_15_significant(raw);
      if (m_rounded < y) return std::strong_ordering::less;
      if (m_rounded > y) return std::strong_ordering::greater;
      return std::strong_ordering::equal;
    }
    case CalcValue::Kind::Text:
      return compare_upper(m_upper, uni::to_upper_full(b.get<CalcValue::Text>()->text));
    default:
      // False orders before true.
      return a.get<CalcValue::Bool>()->value <=> b.get<CalcValue::Bool>()->value;
  }
}

}  // namespace kivo_sml::calc::kivo::coerce
