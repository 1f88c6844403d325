/*
 * Input rules for text fields. NumberPolicy reads, steps and writes numbers kept between min and
 * max, with a set number of decimals and a chosen decimal separator. FieldPolicy filters typed or
 * pasted text by field kind: free, number or hex. step_from accepts comma or dot in the current
 * text, adds direction times step, clamps the sum, and writes it back through format.
 */
#include "kivo_ui/textline/policy.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>

#include "kivo_base/utf8.h"

namespace kivo_textline::policy {
namespace {

// A finite decimal number: optional sign, digits with an optional fraction and
// an optional exponent. "inf", "infinity" and "nan" parse too; NaN is refused.
std::optional<double> parse_number(std::string_view t) {
  // The sign is stripped by hand because from_chars does not take a leading '+'; a second sign
  // after it is refused.
  if (t.empty()) return std::nullopt;
  bool negative = false;
  if (t.front() == '+' || t.front() == '-') {
    negative = t.front() == '-';
    t.remove_prefix(1);
  }
  if (t.empty() || t.front() == '+' || t.front() == '-') return std::nullopt;
  double v = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  // The whole string must be consumed, so trailing text like "5px" fails.
  if (ec != std::errc() || end != t.data() + t.size() || std::isnan(v)) return std::nullopt;
  return negative ? -v : v;
}

}  // namespace

// Infinities become max or min, and an empty string results if that bound is not finite either.
// Trailing zeros are trimmed only when decimals > 0: with 2 decimals, 1.5 prints "1.50" and
// becomes "1.5", and 2 becomes "2", while 100 at 0 decimals stays "100".
std::string NumberPolicy::format(double value) const {
  if (!std::isfinite(value)) {
    value = value > 0 ? max : min;  // NaN goes to min too
    if (!std::isfinite(value)) return {};
  }
  const int digits = decimals;
  // The first call only measures; the second writes into the string, whose buffer also has room
  // for the terminator, hence size() + 1.
  const int len = std::snprintf(nullptr, 0, "%.*f", digits, value);
  std::string s(static_cast<std::size_t>(len), '\0');
  std::snprintf(s.data(), s.size() + 1, "%.*f", digits, value);
  if (decimals > 0) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    while (!s.empty() && s.back() == '.') s.pop_back();
  }
  if (separator != '.')
    for (char& c : s)
      if (c == '.') c = separator;
  return s;
}

std::string NumberPolicy::step_from(std::string_view text, std::int32_t direction) const {
  std::string t(kivo::utf8::trim_white_space(text));
  for (char& c : t)
    if (c == ',') c = '.';
  // Empty or unreadable text steps from min; with min 0 and step 1, "" stepped by +1 gives "1".
  const double base = parse_number(t).value_or(min);
  double v = base + static_cast<double>(direction) * step;
  // A NaN sum skips the clamp; format then turns it into min.
  if (!std::isnan(v)) v = v < min ? min : (v > max ? max : v);
  return format(v);
}

// Free kind passes insertion through unchanged. Number kind keeps digits. The first ',' or '.'
// becomes the separator only when decimals > 0 and no ',' or '.' exists yet. '-' is kept only as
// the first character of an empty field whose min is negative. With separator ',', "-1.5.2x" into
// an empty field gives "-1,52". Hex kind uppercases digits and allows '#' only as the first
// character of an empty field: "#ff0g" gives "#FF0".
std::string FieldPolicy::filter_insert(std::string_view existing, std::string_view insertion) const {
  std::string out;
  switch (kind) {
    case Kind::Free: return std::string(insertion);
    case Kind::Number: {
      bool has_separator = existing.find_first_of(",.") != std::string_view::npos;
      const bool minus_allowed = existing.empty() && number.min < 0;
      for (char c : insertion) {
        if (c >= '0' && c <= '9') {
          out += c;
        } else if (c == ',' || c == '.') {
          if (number.decimals > 0 && !has_separator) {
            out += number.separator;
            has_separator = true;
          }
        } else if (c == '-') {
          if (minus_allowed && out.empty()) out += c;
        }
      }
      return out;
    }
    case Kind::Hex: {
      for (char c : insertion) {
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) out += c;
        else if (c >= 'a' && c <= 'f') out += static_cast<char>(c - 'a' + 'A');
        else if (c == '#' && existing.empty() && out.empty()) out += c;
      }
      return out;
    }
  }
  return out;
}

}  // namespace kivo_textline::policy
