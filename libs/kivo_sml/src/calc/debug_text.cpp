/*
 * Builds debug text for numbers, quoted texts and single characters. debug_number reshapes fmt's
 * output, and both quoting functions share one escaper that is told which quote character is in
 * use.
 */
#include "calc/debug_text.h"

#include <cmath>

#include <fmt/format.h>

#include "calc/chars.h"
#include "unicode.h"

namespace kivo_sml::calc::kivo {
namespace {

void append_escaped(std::string& out, char32_t c, char32_t quote) {
  switch (c) {
    case '\t': out += "\\t"; return;
    case '\r': out += "\\r"; return;
    case '\n': out += "\\n"; return;
    case '\\': out += "\\\\"; return;
    case 0: out += "\\0"; return;
    default: break;
  }
  // Only the enclosing quote is escaped, so a single quote stays bare inside double-quoted text
  // and the other way round.
  if (c == quote) {
    out.push_back('\\');
    uni::append_utf8(out, c);
    return;
  }
  if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) {
    out += fmt::format("\\u{{{:x}}}", static_cast<unsigned>(c));
    return;
  }
  uni::append_utf8(out, c);
}

}  // namespace

std::string debug_number(double x) {
  if (std::isnan(x)) return "NaN";
  if (std::isinf(x)) return x < 0 ? "-inf" : "inf";
  std::string s = fmt::format("{}", x);
  const auto e = s.find('e');
  if (e == std::string::npos) {
    // Integral values gain .0 so they read as decimals; e.g. 2 becomes 2.0.
    if (s.find('.') == std::string::npos) s += ".0";
    return s;
  }
  // fmt writes 1e+20 and 1e-05; the debug form is 1e20 and 1e-5.
  std::string mantissa = s.substr(0, e);
  std::string exponent = s.substr(e + 1);
  std::string sign;
  if (!exponent.empty() && (exponent[0] == '+' || exponent[0] == '-')) {
    if (exponent[0] == '-') sign = "-";
    exponent.erase(0, 1);
  }
  while (exponent.size() > 1 && exponent[0] == '0') exponent.erase(0, 1);
  return mantissa + "e" + sign + exponent;
}

std::string debug_quoted(std::string_view text) {
  std::string out = "\"";
  for (char32_t c : chars::decode(text)) append_escaped(out, c, '"');
  out.push_back('"');
  return out;
}

std::string debug_char(char32_t c) {
  std::string out = "'";
  append_escaped(out, c, '\'');
  out.push_back('\'');
  return out;
}

}  // namespace kivo_sml::calc::kivo
