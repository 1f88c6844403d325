/*
 * Turns a cell value and a number-format code into display text, and finds the color a code gives
 * a value. format_in passes a code through tokenize (quotes and backslashes become literals),
 * split_sections (on ";" outside brackets) and prepare (brackets, padding, AM/PM). choose then
 * selects a section by condition or by sign. classify sends that section to date_section or to
 * number_section, which dispatches to fraction, exponent or plain rendering through render_number.
 * General codes, and anything choose finds no section for, go to general_display; cell_number and
 * format_color wrap this path.
 */
#include "kivo_sml/text_fmt.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <climits>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "kivo_sml/num.h"
#include "kivo_sml/styles.h"
#include "unicode.h"

namespace kivo_sml::calc::kivo::text_fmt {

namespace {

std::string utf8(char32_t c) {
  std::string s;
  uni::append_utf8(s, c);
  return s;
}

// log10 of a NaN maps to 0, and infinite results are clamped into int32, so log10(0) = -inf gives
// INT32_MIN rather than an undefined cast.
std::int32_t floor_log10(double ax) {
  const double e = std::floor(std::log10(ax));
  if (std::isnan(e)) return 0;
  if (e >= static_cast<double>(INT32_MAX)) return INT32_MAX;
  if (e <= static_cast<double>(INT32_MIN)) return INT32_MIN;
  return static_cast<std::int32_t>(e);
}

// std::round sends halves away from zero, so 2.5 becomes 3 and -2.5 becomes -3.
double round_half_away(double v) { return std::round(v); }

std::string fixed(double a, std::uint32_t decimals) {
  // The same digits as printf's "%.*f" (both are exact and round ties to even),
  // without its cost.
  char buf[400];
  // Precision is clamped to INT_MAX because to_chars takes an int.
  const int precision = static_cast<int>(std::min<std::uint32_t>(decimals, INT_MAX));
  auto res = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::fixed, precision);
  if (res.ec == std::errc{}) return std::string(buf, res.ptr);
  // Room for the 309 integer digits of the largest double, sign, point and decimals.
  std::string s(static_cast<std::size_t>(precision) + 320, '\0');
  res = std::to_chars(s.data(), s.data() + s.size(), a, std::chars_format::fixed, precision);
  // If even the larger buffer fails, the result is the empty string.
  s.resize(res.ec == std::errc{} ? static_cast<std::size_t>(res.ptr - s.data()) : 0);
  return s;
}

std::string digits_of(std::int64_t v) { return std::to_string(v); }

// "-" when negative, the integer digits, then the decimal character and the
// fraction digits when there are any.
std::string join_number(bool negative, std::string_view ip, std::string_view fp, char32_t decimal) {
  std::string out;
  if (negative) out.push_back('-');
  out += ip;
  if (!fp.empty()) {
    uni::append_utf8(out, decimal);
    out += fp;
  }
  return out;
}

}  // namespace

// --- General forms ------------------------------------------------------------

std::pair<std::string, std::string> split_rounded(double x, std::uint32_t d) {
  // Rounds |x| half away from zero to d decimals, then splits the fixed text into integer and
  // fraction digits and drops trailing fraction zeros. 2.5 with d = 0 becomes "3" rather than the
  // "2" that ties-to-even gives, and 1.25 with d = 3 gives {"1", "25"}. Values at or above 1e15,
  // or whose scaled product is not finite, are left to fixed's own rounding.
  double a = std::fabs(x);
  if (a < 1e15) {
    const double scale = std::pow(10.0, static_cast<double>(d));
    const double scaled = round_half_away(a * scale);
    if (std::isfinite(scaled)) a = scaled / scale;
  }
  std::string s = fixed(a, d);
  const auto dot = s.find('.');
  if (dot == std::string::npos) return {s, ""};
  std::string frac = s.substr(dot + 1);
  while (!frac.empty() && frac.back() == '0') frac.pop_back();
  return {s.substr(0, dot), frac};
}

// Writes |x| with s significant digits in scientific form, strips trailing mantissa zeros and a
// bare point, and swaps in the decimal character. The exponent gets an explicit sign and at least
// two digits. For x = -1234.5 and s = 6, to_chars gives "1.23450e+03", which becomes
// "-1.2345E+03".
std::string exponent_form(double x, int s, char32_t decimal) {
  if (s < 1) s = 1;
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific, s - 1);
  std::string_view t(buf, res.ec == std::errc{} ? static_cast<std::size_t>(res.ptr - buf) : 0);
  const auto epos = t.find('e');
  std::string mant(t.substr(0, epos));
  std::string exp = epos == std::string_view::npos ? "0" : std::string(t.substr(epos + 1));
  if (mant.find('.') != std::string::npos) {
    while (!mant.empty() && mant.back() == '0') mant.pop_back();
    if (!mant.empty() && mant.back() == '.') mant.pop_back();
  }
  std::string m2;
  for (char c : mant) {
    if (c == '.')
      uni::append_utf8(m2, decimal);
    else
      m2.push_back(c);
  }
  char sign = '+';
  if (!exp.empty() && exp[0] == '-') {
    sign = '-';
    exp.erase(0, 1);
  } else {
    while (!exp.empty() && exp[0] == '+') exp.erase(0, 1);
  }
  while (exp.size() < 2) exp.insert(exp.begin(), '0');
  std::string out;
  if (x < 0) out.push_back('-');
  out += m2;
  out.push_back('E');
  out.push_back(sign);
  out += exp;
  return out;
}

// Leaves ten characters for the mantissa and exponent together. An exponent of k digits takes
// max(4, k + 2) characters (E, sign and at least two digits), and the rest are significant digits.
// For e = 11, w = 4 and s = 6; for e = 300, w = 5 and s = 5.
std::string exponent_form_fitted(double x, std::int32_t e, char32_t decimal) {
  const std::int64_t ae = e < 0 ? -static_cast<std::int64_t>(e) : e;
  const int k = static_cast<int>(std::to_string(ae).size());
  const int w = std::max(4, k + 2);
  const int s = std::max(1, 10 - w);
  return exponent_form(x, s, decimal);
}

// Produces the General form: about ten significant digits in fixed form, switching to exponent
// form once the integer part needs more than eleven digits. For 1234.5678: e = 3, n = 4, d = 6,
// giving "1234.5678". For 123456789012, n = 12, which exceeds 11, giving "1.23457E+11". Small
// values keep m = 1, so 0.000123 gets 9 decimals and shows as "0.000123".
std::string general_display(double x0, const NumLocale& locale) {
  const double x = num::round_15_significant(x0);
  if (x == 0.0) return "0";
  // An infinite value keeps its sign in front of "#NUM!"; NaN never gets one.
  if (!std::isfinite(x)) return std::isnan(x) ? "#NUM!" : (x < 0 ? "-#NUM!" : "#NUM!");
  const std::int32_t e = floor_log10(std::fabs(x));
  const std::int64_t n = std::int64_t{e} + 1;
  if (n > 11) return exponent_form_fitted(x, e, locale.decimal);
  const std::int64_t m = std::max<std::int64_t>(n, 1);
  std::uint32_t d = m <= 10 ? static_cast<std::uint32_t>(10 - m) : 0;
  auto [ip, fp] = split_rounded(x, d);
  // Rounding can add a digit: 9999999999.5 with d = 0 becomes "10000000000". The decimals are then
  // recomputed from the actual length, falling back to exponent form past eleven digits. n = 11 is
  // exempt because it already has no decimals.
  if (n != 11 && static_cast<std::int64_t>(ip.size()) > m) {
    const auto len = static_cast<std::int64_t>(ip.size());
    if (len > 11) return exponent_form_fitted(x, static_cast<std::int32_t>(len - 1), locale.decimal);
    d = len >= 10 ? 0 : static_cast<std::uint32_t>(10 - len);
    std::tie(ip, fp) = split_rounded(x, d);
  }
  return join_number(x < 0, ip, fp, locale.decimal);
}

// Unlike general_display, keeps up to 15 significant digits and uses exponent form only for
// exponents below -18 or above 19. The point goes r = exponent + 1 digits into the 15 collected
// digits. 123.456 gives r = 3, so "123" and "456"; 0.05 gives r = -1, so one zero is prefixed to
// the fraction, giving "0.05".
std::string general_text(double x0, const NumLocale& locale) {
  const double x = num::round_15_significant(x0);
  if (x == 0.0) return "0";
  if (!std::isfinite(x)) return "#NUM!";
  const std::int32_t e = floor_log10(std::fabs(x));
  if (e < -18 || e > 19) return exponent_form(x, 15, locale.decimal);
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific, 14);
  std::string_view t(buf, static_cast<std::size_t>(res.ptr - buf));
  const auto epos = t.find('e');
  std::string digits;
  for (char c : t.substr(0, epos))
    if (c != '.') digits.push_back(c);
  const int p = std::atoi(std::string(t.substr(epos + 1)).c_str());
  const int r = p + 1;
  std::string ip, fp;
  if (r < 1) {
    ip = "0";
    fp = std::string(static_cast<std::size_t>(-r), '0') + digits;
  } else if (r < 15) {
    ip = digits.substr(0, static_cast<std::size_t>(r));
    fp = digits.substr(static_cast<std::size_t>(r));
  } else {
    // An r of 15 or more puts every digit in the integer part, padded with r - 15 zeros, so 1e18
    // gives a 1 followed by 18 zeros.
    ip = digits + std::string(static_cast<std::size_t>(r - 15), '0');
  }
  while (!fp.empty() && fp.back() == '0') fp.pop_back();
  return join_number(x < 0, ip, fp, locale.decimal);
}

namespace date {
// A run of two or more pads to at least two digits and never truncates: pad(5, 2) gives "05",
// pad(5, 1) gives "5" and pad(123, 2) gives "123". A minus goes in front of the padding.
std::string pad(std::int64_t value, std::size_t run) {
  std::string s = digits_of(value < 0 ? -value : value);
  if (run >= 2 && s.size() < 2) s.insert(s.begin(), '0');
  if (value < 0) s.insert(s.begin(), '-');
  return s;
}
}  // namespace date

// --- Number rendering -----------------------------------------------------------

namespace {

// Only unquoted #, 0 and ? count as digit positions; the same characters from quotes or escapes
// are text.
bool is_placeholder(const FmtToken& t) { return t.literal == 0 && (t.ch == '#' || t.ch == '0' || t.ch == '?'); }

}  // namespace

// Renders |x| against a split pattern. It rounds to as many decimals as the fraction has
// placeholders and pads the integer digits to the number of 0 and ? positions. It groups them when
// asked, writes them once at the first integer placeholder, then fills the fraction placeholders
// digit by digit. For "#,##0.00" and 1234.567: "1234.57", one required digit, grouped as "1,234",
// giving "1,234.57".
std::string render_number(const NumberPattern& pat, double x, const FormatLocales& loc) {
  std::size_t f = 0;
  for (const auto& t : pat.frac_tokens)
    if (is_placeholder(t)) ++f;
  double a = std::fabs(x);
  // Large values and 16 or more decimals skip the half-away pre-rounding and rely on fixed's own
  // rounding.
  if (a < 1e15 && f < 16) {
    const double scale = std::pow(10.0, static_cast<double>(f));
    a = round_half_away(a * scale) / scale;
  }
  // Very long fraction patterns are outside the supported range: cap the digits written.
  const std::uint32_t shown = static_cast<std::uint32_t>(std::min<std::size_t>(f, 340));
  std::string s = fixed(a, shown);
  const auto dot = s.find('.');
  std::string I = dot == std::string::npos ? s : s.substr(0, dot);
  const std::string F = dot == std::string::npos ? std::string() : s.substr(dot + 1);

  std::size_t r = 0;
  bool int_has_placeholder = false;
  for (const auto& t : pat.int_tokens) {
    if (is_placeholder(t)) int_has_placeholder = true;
    if (t.literal == 0 && (t.ch == '0' || t.ch == '?')) ++r;
  }
  // A lone zero integer part is dropped when no 0 or ? asks for a digit, so "#.00" renders 0.5 as
  // ".50".
  if (I == "0" && r == 0) I.clear();
  // ? counts toward the minimum width like 0, and the padding here is with zeros.
  if (I.size() < r) I.insert(I.begin(), r - I.size(), '0');

  if (pat.grouping && I.size() > 3) {
    std::string g;
    const std::string sep = utf8(loc.output.group);
    for (std::size_t i = 0; i < I.size(); ++i) {
      // A separator goes before every position whose distance from the end is a multiple of three,
      // so "1234567" becomes "1,234,567" with the output locale's group character.
      if (i > 0 && (I.size() - i) % 3 == 0) g += sep;
      g.push_back(I[i]);
    }
    I = std::move(g);
  }

  std::string out;
  bool written = false;
  for (const auto& t : pat.int_tokens) {
    if (is_placeholder(t)) {
      // All integer digits go out at the first placeholder and later placeholders print nothing,
      // so literals between placeholders land after the digits.
      if (!written) out += I;
      written = true;
    } else if (t.literal == 0 && t.ch == loc.code.group) {
      // a grouping mark: no output of its own
    } else {
      uni::append_utf8(out, t.ch);
    }
  }
  // A pattern with no integer placeholder still shows its integer digits, after any literals.
  if (!int_has_placeholder) out += I;

  std::string frac;
  std::size_t cur = 0;
  for (const auto& t : pat.frac_tokens) {
    if (t.literal) {
      uni::append_utf8(frac, t.ch);
    } else if (t.ch == '0' || t.ch == '?') {
      // Each 0 or ? takes the next rounded digit, and # takes one too but prints nothing when it
      // is a zero.
      if (cur < F.size()) frac.push_back(F[cur++]);
    } else if (t.ch == '#') {
      if (cur < F.size()) {
        const char c = F[cur++];
        if (c != '0') frac.push_back(c);
      }
    } else if (t.ch == loc.code.group) {
    } else {
      uni::append_utf8(frac, t.ch);
    }
  }
  // The decimal character is written only when some fraction text was produced, so "0.##" on 3
  // gives "3" with no trailing point.
  if (!frac.empty()) {
    uni::append_utf8(out, loc.output.decimal);
    out += frac;
  }
  return out;
}

// --- The code interpreter ---------------------------------------------------------

namespace {

// One element of a prepared section.
struct Tk {
  enum Kind : std::uint8_t {
    Ch,       // a code character
    Lit,      // printed as it is
    Elapsed,  // [h] [mm] [ss]: ch is the unit, n the run length
    AmPm,     // AM/PM (n = 5) or A/P (n = 3); ch 'A' or 'a' for the case written
  };
  Kind kind = Ch;
  char32_t ch = 0;
  std::uint32_t n = 0;
};

enum class CondOp : std::uint8_t { Lt, Le, Gt, Ge, Eq, Ne };

// A bracketed comparison such as [>=100]; matches tests the cell value against value using op.
struct Condition {
  CondOp op = CondOp::Eq;
  double value = 0.0;
  bool matches(double x) const {
    switch (op) {
      case CondOp::Lt:
        return x < value;
      case CondOp::Le:
        return x <= value;
      case CondOp::Gt:
        return x > value;
      case CondOp::Ge:
        return x >= value;
      case CondOp::Eq:
        return x == value;
      case CondOp::Ne:
        return x != value;
    }
    return false;
  }
};

// One ';'-separated part of a code after prepare: the tokens to render, plus the color and
// condition taken from its brackets. A later bracket of the same kind replaces an earlier one.
struct Section {
  std::vector<Tk> toks;
  std::optional<std::uint32_t> color;  // 0xRRGGBB
  std::optional<Condition> cond;
};

// Decodes the code as UTF-8 into tokens flagged literal (1) or code (0). Text between double
// quotes, and the character after a backslash, become literals. An unterminated quote runs to the
// end, and a trailing backslash is dropped.
std::vector<FmtToken> tokenize(std::string_view code) {
  std::vector<FmtToken> out;
  std::size_t i = 0;
  while (i < code.size()) {
    const char32_t c = uni::next_char(code, i);
    if (c == '"') {
      while (i < code.size()) {
        const char32_t q = uni::next_char(code, i);
        if (q == '"') break;
        out.push_back({1, q});
      }
    } else if (c == '\\') {
      if (i < code.size()) out.push_back({1, uni::next_char(code, i)});
    } else {
      out.push_back({0, c});
    }
  }
  return out;
}

// Splits on unquoted ';' outside brackets. A code with n such semicolons gives n + 1 sections,
// some possibly empty, so there is always at least one.
std::vector<std::vector<FmtToken>> split_sections(const std::vector<FmtToken>& toks) {
  std::vector<std::vector<FmtToken>> out(1);
  bool in_bracket = false;
  for (const auto& t : toks) {
    if (t.literal == 0 && t.ch == '[') in_bracket = true;
    if (t.literal == 0 && t.ch == ']') in_bracket = false;
    if (t.literal == 0 && t.ch == ';' && !in_bracket) {
      out.emplace_back();
      continue;
    }
    out.back().push_back(t);
  }
  return out;
}

char32_t ascii_lower(char32_t c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }

// Compares case-insensitively by lowering only a, so b must already be lower case.
bool ieq(std::u32string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (ascii_lower(a[i]) != static_cast<char32_t>(b[i])) return false;
  return true;
}

// Recognizes the eight color names in any case, and Color1 to Color56, which map to palette
// indexes 8 to 63. Once n exceeds 1000, any further digit rejects the name, which keeps n far from
// overflow.
std::optional<std::uint32_t> named_color(std::u32string_view s) {
  static constexpr std::array<std::pair<std::string_view, std::uint32_t>, 8> names{{
      {"black", 0x000000},
      {"blue", 0x0000FF},
      {"cyan", 0x00FFFF},
      {"green", 0x00FF00},
      {"magenta", 0xFF00FF},
      {"red", 0xFF0000},
      {"white", 0xFFFFFF},
      {"yellow", 0xFFFF00},
  }};
  for (const auto& [n, v] : names)
    if (ieq(s, n)) return v;
  if (s.size() > 5 && ieq(s.substr(0, 5), "color")) {
    std::uint32_t n = 0;
    for (std::size_t i = 5; i < s.size(); ++i) {
      if (s[i] < '0' || s[i] > '9' || n > 1000) return std::nullopt;
      n = n * 10 + (s[i] - '0');
    }
    if (n >= 1 && n <= 56) {
      if (auto rgb = styles::font::indexed_color(n + 7)) return (std::uint32_t{rgb->r} << 16) | (rgb->g << 8) | rgb->b;
    }
  }
  return std::nullopt;
}

// Reads an operator and then a number with spaces removed, so "<= 100" gives Le and 100.
// Two-character operators are tried first, so "<=" is not read as "<". Non-ASCII text, an empty or
// trailing-junk number, or a non-finite value rejects the condition, and prepare then drops the
// bracket.
std::optional<Condition> parse_condition(std::u32string_view s) {
  Condition c;
  std::size_t i = 0;
  auto at = [&](std::size_t k) -> char32_t { return k < s.size() ? s[k] : 0; };
  if (at(0) == '<' && at(1) == '=') c.op = CondOp::Le, i = 2;
  else if (at(0) == '>' && at(1) == '=') c.op = CondOp::Ge, i = 2;
  else if (at(0) == '<' && at(1) == '>') c.op = CondOp::Ne, i = 2;
  else if (at(0) == '<') c.op = CondOp::Lt, i = 1;
  else if (at(0) == '>') c.op = CondOp::Gt, i = 1;
  else if (at(0) == '=') c.op = CondOp::Eq, i = 1;
  else return std::nullopt;
  std::string num;
  for (; i < s.size(); ++i) {
    if (s[i] > 0x7F) return std::nullopt;
    if (s[i] != ' ') num.push_back(static_cast<char>(s[i]));
  }
  if (num.empty()) return std::nullopt;
  char* end = nullptr;
  c.value = std::strtod(num.c_str(), &end);
  if (end != num.c_str() + num.size() || !std::isfinite(c.value)) return std::nullopt;
  return c;
}

// Brackets, padding and AM/PM are resolved here so that the number and date
// interpreters see only characters, literals and the elapsed and AM/PM markers.
Section prepare(const std::vector<FmtToken>& in) {
  Section sec;
  for (std::size_t i = 0; i < in.size(); ++i) {
    const FmtToken& t = in[i];
    if (t.literal) {
      sec.toks.push_back({Tk::Lit, t.ch, 0});
      continue;
    }
    if (t.ch == '[') {
      std::size_t j = i + 1;
      while (j < in.size() && !(in[j].literal == 0 && in[j].ch == ']')) ++j;
      // An unmatched '[' is kept below as an ordinary character.
      if (j < in.size()) {
        std::u32string content;
        for (std::size_t k = i + 1; k < j; ++k) content.push_back(in[k].ch);
        i = j;
        // Elapsed time: [h], [mm], [ss] (ECMA-376 Part 1, 18.8.31).
        if (!content.empty() && std::all_of(content.begin(), content.end(), [&](char32_t c) {
              return ascii_lower(c) == ascii_lower(content[0]);
            }) &&
            (ascii_lower(content[0]) == 'h' || ascii_lower(content[0]) == 'm' || ascii_lower(content[0]) == 's')) {
          // [hh] and [HH] both become Elapsed 'h' with n = 2; mixed letters such as [hm] do not
          // qualify.
          sec.toks.push_back({Tk::Elapsed, ascii_lower(content[0]), static_cast<std::uint32_t>(content.size())});
        } else if (!content.empty() && content[0] == '$') {
          // Currency and locale: [$€-407] prints €, [$-409] prints nothing.
          for (std::size_t k = 1; k < content.size() && content[k] != '-'; ++k)
            sec.toks.push_back({Tk::Lit, content[k], 0});
        } else if (auto color = named_color(content)) {
          sec.color = color;
        } else if (auto cond = parse_condition(content)) {
          sec.cond = cond;
        }
        // Anything else in brackets (calendar and numeral-system switches) is dropped.
        continue;
      }
      sec.toks.push_back({Tk::Ch, t.ch, 0});
      continue;
    }
    if (t.ch == '_') {
      // Space as wide as the next character.
      if (i + 1 < in.size()) ++i;
      sec.toks.push_back({Tk::Lit, U' ', 0});
      continue;
    }
    if (t.ch == '*') {
      // Repeat the next character to fill the cell: the width is the grid's, so
      // nothing is printed here.
      if (i + 1 < in.size()) ++i;
      continue;
    }
    if (t.ch == 'A' || t.ch == 'a') {
      // match compares the following unquoted tokens case-insensitively, so "am/PM" also
      // qualifies, while any quoted character breaks the match.
      auto match = [&](std::string_view word) {
        if (i + word.size() > in.size()) return false;
        for (std::size_t k = 0; k < word.size(); ++k) {
          const FmtToken& x = in[i + k];
          if (x.literal || ascii_lower(x.ch) != static_cast<char32_t>(word[k])) return false;
        }
        return true;
      };
      if (match("am/pm")) {
        sec.toks.push_back({Tk::AmPm, t.ch, 5});
        // i moves to the last matched token and the loop's ++i steps past it, consuming all five
        // tokens.
        i += 4;
        continue;
      }
      if (match("a/p")) {
        sec.toks.push_back({Tk::AmPm, t.ch, 3});
        i += 2;
        continue;
      }
    }
    sec.toks.push_back({Tk::Ch, t.ch, 0});
  }
  return sec;
}

bool is_ascii_letter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool is_date_letter(char32_t c) {
  const char32_t l = ascii_lower(c);
  return l == 'd' || l == 'h' || l == 'm' || l == 's' || l == 'y';
}

// Ch tokens stay code characters; every other kind is marked literal.
FmtToken to_fmt(const Tk& t) {
  return FmtToken{t.kind == Tk::Ch ? 0u : 1u, t.ch};
}

// The literal form of markers that mean nothing in a number section.
void append_as_fmt(const Tk& t, std::vector<FmtToken>& out) {
  // An elapsed marker is spelled back out, so [HH] becomes the literal text "[hh]". AM/PM and A/P
  // take the case of the first letter as written.
  if (t.kind == Tk::Elapsed) {
    out.push_back({1, '['});
    for (std::uint32_t k = 0; k < t.n; ++k) out.push_back({1, t.ch});
    out.push_back({1, ']'});
  } else if (t.kind == Tk::AmPm) {
    const std::string_view w = t.n == 5 ? "AM/PM" : "A/P";
    for (char c : w) out.push_back({1, static_cast<char32_t>(t.ch == 'a' ? ascii_lower(c) : c)});
  } else {
    out.push_back(to_fmt(t));
  }
}

// --- Fractions ("# ?/?", "?/100") -------------------------------------------------

struct FractionLayout {
  std::size_t slash = 0;
  std::size_t num_begin = 0;  // numerator placeholders [num_begin, slash)
  std::size_t den_end = 0;    // denominator tokens (slash, den_end)
  // True when some placeholder comes before the numerator run.
  bool has_int = false;
  std::size_t int_end = 0;  // integer tokens [0, int_end)
};

bool is_ph(const FmtToken& t) { return is_placeholder(t); }

// Finds the first unquoted '/' that has a placeholder before it and, after it, a placeholder or a
// digit 1 to 9. It then widens to the placeholder runs on each side, and the integer part ends at
// the nearest placeholder before the numerator. For "# ?/?": slash = 3, num_begin = 2, den_end =
// 5, int_end = 1.
std::optional<FractionLayout> find_fraction(const std::vector<FmtToken>& t) {
  for (std::size_t i = 1; i + 1 < t.size(); ++i) {
    if (t[i].literal || t[i].ch != '/') continue;
    if (!is_ph(t[i - 1])) continue;
    const bool den_ok = is_ph(t[i + 1]) || (t[i + 1].literal == 0 && t[i + 1].ch >= '1' && t[i + 1].ch <= '9');
    if (!den_ok) continue;
    FractionLayout f;
    f.slash = i;
    f.num_begin = i;
    while (f.num_begin > 0 && is_ph(t[f.num_begin - 1])) --f.num_begin;
    f.den_end = i + 1;
    while (f.den_end < t.size() && (is_ph(t[f.den_end]) || (t[f.den_end].literal == 0 && t[f.den_end].ch >= '0' &&
                                                            t[f.den_end].ch <= '9')))
      ++f.den_end;
    for (std::size_t k = f.num_begin; k-- > 0;) {
      if (is_ph(t[k])) {
        f.has_int = true;
        f.int_end = k + 1;
        break;
      }
    }
    return f;
  }
  return std::nullopt;
}

void pad_left(std::string& s, std::size_t width, char c) {
  if (s.size() < width) s.insert(s.begin(), width - s.size(), c);
}

// Splits |x| into a whole part (only when the pattern has one) and a fraction, then picks a
// numerator and denominator. It lays out integer, gap, numerator, '/' and denominator, padding
// them as digits are padded. For "# ?/?" and 1.25: w = 1 and frac = 0.25; the search over
// denominators 1 to 9 stops at 4 with zero error, giving "1 1/4".
std::string render_fraction(const std::vector<FmtToken>& t, const FractionLayout& f, double x) {
  const double ax = std::fabs(x);
  double w = f.has_int ? std::floor(ax) : 0.0;
  const double frac = ax - w;

  // Fixed denominator: digits only after the slash.
  // A denominator starting with a digit 1 to 9 is fixed ("0/100").
  const bool fixed_den = t[f.slash + 1].ch >= '1' && t[f.slash + 1].ch <= '9';
  std::uint64_t fixed_value = 0;
  std::size_t den_places = 0;
  for (std::size_t k = f.slash + 1; k < f.den_end; ++k) {
    if (!fixed_den) {
      if (is_ph(t[k])) ++den_places;
    } else if (t[k].ch >= '0' && t[k].ch <= '9' && fixed_value < 100'000'000) {
      fixed_value = fixed_value * 10 + (t[k].ch - '0');
    }
  }
  std::uint64_t den = 1;
  double n = 0;
  if (fixed_den && fixed_value > 0) {
    den = fixed_value;
    n = std::round(frac * static_cast<double>(den));
  } else {
    const std::size_t places = std::min<std::size_t>(std::max<std::size_t>(den_places, 1), 4);
    std::uint64_t max_den = 1;
    for (std::size_t k = 0; k < places; ++k) max_den *= 10;
    --max_den;
    double best_err = INFINITY;
    for (std::uint64_t d = 1; d <= max_den; ++d) {
      const double cand = std::round(frac * static_cast<double>(d));
      const double err = std::fabs(frac - cand / static_cast<double>(d));
      if (err < best_err - 1e-12) {
        best_err = err;
        den = d;
        n = cand;
        if (err == 0) break;
      }
    }
  }
  // A fraction that rounds up to a whole carries into the integer part as w + 1 with numerator 0.
  // An example is 0.96 under "# ?/?", whose best fit is 1/1.
  if (f.has_int && n >= static_cast<double>(den)) {
    w += 1;
    n = 0;
  }

  std::string out;
  // Integer part.
  if (f.has_int) {
    // A zero whole part before a nonzero fraction prints no digit, only any padding the pattern
    // asks for, so 0.25 under "# ?/?" shows as " 1/4".
    std::string digits = (w == 0 && n != 0) ? std::string() : fixed(w, 0);
    std::size_t zeros = 0, questions = 0;
    for (std::size_t k = 0; k < f.int_end; ++k) {
      if (t[k].literal == 0 && t[k].ch == '0') ++zeros;
      if (t[k].literal == 0 && t[k].ch == '?') ++questions;
    }
    pad_left(digits, zeros, '0');
    pad_left(digits, zeros + questions, ' ');
    bool written = false;
    for (std::size_t k = 0; k < f.int_end; ++k) {
      if (is_ph(t[k])) {
        if (!written) out += digits;
        written = true;
      } else if (!(t[k].literal == 0 && t[k].ch == ',')) {
        uni::append_utf8(out, t[k].ch);
      }
    }
  }
  // With a whole part and a zero numerator, the gap, numerator, slash and denominator all become
  // spaces so columns stay aligned: 2 under "# ?/?" becomes "2" followed by four spaces.
  const bool blank_fraction = f.has_int && n == 0;
  // Between the integer and the numerator.
  for (std::size_t k = f.int_end; k < f.num_begin; ++k) {
    if (blank_fraction)
      out.push_back(' ');
    else
      uni::append_utf8(out, t[k].ch);
  }
  const std::size_t num_places = f.slash - f.num_begin;
  if (blank_fraction) {
    out.append(num_places + 1 + (f.den_end - f.slash - 1), ' ');
  } else {
    std::string ns = fixed(n, 0);
    std::size_t zeros = 0;
    for (std::size_t k = f.num_begin; k < f.slash; ++k)
      if (t[k].ch == '0') ++zeros;
    pad_left(ns, zeros, '0');
    pad_left(ns, num_places, ' ');
    out += ns;
    out.push_back('/');
    std::string ds = std::to_string(den);
    // Searched denominators are padded on the right to the denominator width; fixed ones are
    // printed as they are.
    if (!fixed_den || fixed_value == 0) {
      const std::size_t places = f.den_end - f.slash - 1;
      if (ds.size() < places) ds.append(places - ds.size(), ' ');
    }
    out += ds;
  }
  // Tokens after the denominator are copied, except unquoted commas.
  for (std::size_t k = f.den_end; k < t.size(); ++k)
    if (!(t[k].literal == 0 && t[k].ch == ',')) uni::append_utf8(out, t[k].ch);
  return out;
}

// --- Number sections ------------------------------------------------------------

std::string number_section(const Section& sec, double x, const FormatLocales& loc) {
  // Elapsed and AM/PM markers mean nothing in a number section and become literal text.
  std::vector<FmtToken> t;
  for (const Tk& k : sec.toks) append_as_fmt(k, t);

  std::size_t percents = 0;
  for (const auto& k : t)
    if (k.literal == 0 && k.ch == '%') ++percents;
  // Each unquoted '%' multiplies by 100, so "0%%" scales by 10000.
  for (std::size_t i = 0; i < percents; ++i) x *= 100.0;

  // Exponent.
  std::optional<std::size_t> epos;
  // An unquoted E or e directly followed by an unquoted + or - marks the exponent. The first such
  // pair wins, and everything before it is the mantissa.
  for (std::size_t i = 0; i + 1 < t.size(); ++i) {
    if (t[i].literal == 0 && (t[i].ch == 'E' || t[i].ch == 'e') && t[i + 1].literal == 0 &&
        (t[i + 1].ch == '+' || t[i + 1].ch == '-')) {
      epos = i;
      break;
    }
  }

  // Fractions are looked for only when there is no exponent.
  if (!epos) {
    if (auto fr = find_fraction(t)) return render_fraction(t, *fr, x);
  }

  const std::vector<FmtToken> mantissa(t.begin(), epos ? t.begin() + static_cast<std::ptrdiff_t>(*epos) : t.end());
  NumberPattern pat;
  bool after_decimal = false;
  for (const auto& k : mantissa) {
    // The first unquoted code decimal character splits integer tokens from fraction tokens; later
    // ones stay in the fraction and print as text.
    if (!after_decimal && k.literal == 0 && k.ch == loc.code.decimal) {
      after_decimal = true;
      continue;
    }
    (after_decimal ? pat.frac_tokens : pat.int_tokens).push_back(k);
  }

  // Thousands scaling: group characters right after the last digit placeholder
  // (ECMA-376 Part 1, 18.8.31) each divide by 1000; a group character between
  // placeholders turns grouping on.
  auto scale_after_last = [&](std::vector<FmtToken>& v) -> std::size_t {
    std::optional<std::size_t> last;
    for (std::size_t i = 0; i < v.size(); ++i)
      if (is_placeholder(v[i])) last = i;
    if (!last) return 0;
    std::size_t n = 0;
    std::size_t i = *last + 1;
    // Consecutive group characters right after the last placeholder are removed and counted, so
    // "#,##0," divides 1234567 once by 1000 and shows "1,235".
    while (i < v.size() && v[i].literal == 0 && v[i].ch == loc.code.group) {
      v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
      ++n;
    }
    return n;
  };
  std::size_t scale = 0;
  if (!epos) {
    // When the fraction has placeholders, commas before the decimal point do not scale, so "0,.00"
    // shows 1234 as "1234.00".
    if (pat.frac_tokens.empty() || !std::any_of(pat.frac_tokens.begin(), pat.frac_tokens.end(), is_placeholder))
      scale += scale_after_last(pat.int_tokens);
    scale += scale_after_last(pat.frac_tokens);
  }
  {
    std::optional<std::size_t> first, last;
    for (std::size_t i = 0; i < pat.int_tokens.size(); ++i) {
      if (is_placeholder(pat.int_tokens[i])) {
        if (!first) first = i;
        last = i;
      }
    }
    // Grouping turns on only for a group character strictly between the first and last integer
    // placeholders.
    if (first) {
      for (std::size_t i = *first; i < *last; ++i)
        if (pat.int_tokens[i].literal == 0 && pat.int_tokens[i].ch == loc.code.group) pat.grouping = true;
    }
  }
  for (std::size_t i = 0; i < scale; ++i) x /= 1000.0;

  if (!epos) return render_number(pat, x, loc);

  // E = k * floor((e - k + 1) / k), where e = floor(log10|x|) and k counts the integer
  // placeholders (at least 1). For "0.00E+00" and 12345: k = 1, e = 4 and E = 4, so the mantissa
  // is 1.2345, giving "1.23E+04". For 0.00123, E = -3.
  std::size_t k = 0;
  for (const auto& tok : pat.int_tokens)
    if (is_placeholder(tok)) ++k;
  k = std::max<std::size_t>(k, 1);
  std::int64_t E = 0;
  if (x != 0) {
    const std::int64_t e = floor_log10(std::fabs(x));
    const auto kk = static_cast<std::int64_t>(k);
    const std::int64_t num = e - kk + 1;
    // Rounds down for a negative num where / alone would truncate toward zero: num = -4 with k = 3
    // gives q = -2.
    const std::int64_t q = num >= 0 ? num / kk : -((-num + kk - 1) / kk);
    E = kk * q;
  }
  const double mant = x / std::pow(10.0, static_cast<double>(E));
  // A non-finite mantissa is rendered as 0.
  std::string out = render_number(pat, std::isfinite(mant) ? mant : 0.0, loc);
  out.push_back('E');
  // A negative exponent always shows its sign, a positive one only under E+. Its digits are padded
  // with zeros to the number of placeholders after the sign.
  const bool plus = t[*epos + 1].ch == '+';
  if (E < 0)
    out.push_back('-');
  else if (plus)
    out.push_back('+');
  std::size_t w = 0;
  for (std::size_t i = *epos + 2; i < t.size(); ++i)
    if (is_placeholder(t[i])) ++w;
  std::string digits = std::to_string(E < 0 ? -E : E);
  pad_left(digits, std::max<std::size_t>(w, 1), '0');
  out += digits;
  return out;
}

// --- Date sections --------------------------------------------------------------

constexpr std::array<std::string_view, 7> short_days{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::array<std::string_view, 7> long_days{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                    "Thursday", "Friday", "Saturday"};
// Three letters per month, sliced at (month - 1) * 3.
constexpr std::string_view short_months = "JanFebMarAprMayJunJulAugSepOctNovDec";
constexpr std::array<std::string_view, 12> long_months{"January", "February", "March",     "April",
                                                       "May",     "June",     "July",      "August",
                                                       "September", "October", "November", "December"};

// The defaults equal what date_of_serial gives for serial 0.
struct Ymd {
  std::int64_t y = 1900;
  std::int64_t m = 1;
  std::int64_t d = 0;
};

// Days since 1970-01-01 to a civil date (proleptic Gregorian).
Ymd civil_from_days(std::int64_t z) {
  // Shifting by 719468 counts from 0000-03-01, so each year ends with February and its leap day;
  // an era is a 400-year block of 146097 days. For z = 0: era 4, day of era 135080, year of era
  // 369, day of year 306, month index 10. That gives 1970-01-01.
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t y = yoe + era * 400;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const std::int64_t d = doy - (153 * mp + 2) / 5 + 1;
  // Month index 0 is March, so indexes 10 and 11 are January and February of the following year.
  const std::int64_t m = mp < 10 ? mp + 3 : mp - 9;
  return {m <= 2 ? y + 1 : y, m, d};
}

// 1900 day serial to a date, with the fictitious 1900-02-29 at serial 60.
Ymd date_of_serial(std::int64_t d) {
  if (d == 0) return {1900, 1, 0};
  if (d == 60) return {1900, 2, 29};
  // 1900-01-01 is 25567 days before 1970-01-01; 1900-03-01 is 25508 days before.
  if (d < 60) return civil_from_days(-25567 + (d - 1));
  // Serials from 61 on are counted from 1900-03-01, which absorbs the extra day, so serial 61 is
  // March 1.
  return civil_from_days(-25508 + (d - 61));
}

bool is_letter_tok(const Tk& t) { return t.kind == Tk::Ch && is_ascii_letter(t.ch); }

char32_t letter_of(const Tk& t) {
  if (t.kind == Tk::Elapsed) return t.ch;
  return ascii_lower(t.ch);
}

std::expected<std::string, std::string> date_section(const Section& sec, double x, const FormatLocales& loc) {
  // 1904-system serials are shifted by 1462 days onto the 1900 numbering before the calendar
  // lookup. NaN, negative serials and serials past 2958466 after the shift fail with "#VALUE!".
  const double offset = loc.date_system == DateSystem::D1904 ? 1462.0 : 0.0;
  if (std::isnan(x) || x < 0 || x + offset > 2958466.0) return std::unexpected(std::string("#VALUE!"));
  const auto& t = sec.toks;

  // Fractional seconds: the code decimal point and zeros right after seconds.
  std::size_t frac_places = 0;
  // Counts the zeros after a decimal character that follows an s or [s], so "ss.00" gives 2. At
  // most 3 are honored, which makes millisecond the finest unit.
  for (std::size_t i = 1; i + 1 < t.size(); ++i) {
    const Tk& prev = t[i - 1];
    const bool after_seconds =
        (prev.kind == Tk::Ch && ascii_lower(prev.ch) == 's') || (prev.kind == Tk::Elapsed && prev.ch == 's');
    if (after_seconds && t[i].kind == Tk::Ch && t[i].ch == loc.code.decimal && t[i + 1].kind == Tk::Ch &&
        t[i + 1].ch == '0') {
      for (std::size_t k = i + 1; k < t.size() && t[k].kind == Tk::Ch && t[k].ch == '0'; ++k) ++frac_places;
      break;
    }
  }
  frac_places = std::min<std::size_t>(frac_places, 3);
  std::int64_t unit = 1;
  for (std::size_t k = 0; k < frac_places; ++k) unit *= 10;

  std::int64_t day = static_cast<std::int64_t>(std::floor(x));
  // Time of day is rounded to whole units of 10^-frac_places seconds. Rounding up to a full day
  // rolls into the next day, so 0.999999999 with no decimals becomes midnight of day 1.
  std::int64_t ticks = static_cast<std::int64_t>(std::round((x - static_cast<double>(day)) * 86400.0 * unit));
  if (ticks >= 86400 * unit) {
    ticks -= 86400 * unit;
    day += 1;
  }
  const std::int64_t secs = ticks / unit;
  const std::int64_t sub = ticks % unit;
  const std::int64_t hours = secs / 3600;
  const std::int64_t minutes = (secs % 3600) / 60;
  const std::int64_t seconds = secs % 60;
  // total_seconds feeds the elapsed markers, which are not reduced to within a day.
  const std::int64_t total_seconds = day * 86400 + secs;

  const std::int64_t cal_day = day + static_cast<std::int64_t>(offset);
  const Ymd ymd = date_of_serial(cal_day);
  // Serial 1 gives weekday 0, the first entry of the day-name arrays; the double modulo keeps the
  // result non-negative.
  const std::int64_t weekday = (((cal_day - 1) % 7) + 7) % 7;

  // Any AM/PM marker switches every h in the section to a 12-hour clock.
  const bool twelve = std::any_of(t.begin(), t.end(), [](const Tk& k) { return k.kind == Tk::AmPm; });

  std::string out;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const Tk& k = t[i];
    if (k.kind == Tk::Lit) {
      uni::append_utf8(out, k.ch);
      continue;
    }
    if (k.kind == Tk::AmPm) {
      // AM/PM shows in capitals however it is written; only A/P keeps its case.
      const bool pm = hours >= 12;
      if (k.n == 5)
        out += pm ? "PM" : "AM";
      else
        out += k.ch == 'a' ? (pm ? "p" : "a") : (pm ? "P" : "A");
      continue;
    }
    if (k.kind == Tk::Elapsed) {
      std::int64_t v = 0;
      // Elapsed units count from serial 0: [h] on 1.5 gives 36, and [mm] on 0.5 gives 720.
      if (k.ch == 'h') v = total_seconds / 3600;
      if (k.ch == 'm') v = total_seconds / 60;
      if (k.ch == 's') v = total_seconds;
      std::string s = std::to_string(v);
      pad_left(s, k.n, '0');
      out += s;
      continue;
    }
    // A decimal character after seconds prints the sub-second digits, padded to frac_places, and
    // swallows the zeros that asked for them.
    if (k.ch == loc.code.decimal && frac_places > 0 && i > 0 &&
        ((t[i - 1].kind == Tk::Ch && ascii_lower(t[i - 1].ch) == 's') ||
         (t[i - 1].kind == Tk::Elapsed && t[i - 1].ch == 's'))) {
      uni::append_utf8(out, loc.output.decimal);
      std::string s = std::to_string(sub);
      pad_left(s, frac_places, '0');
      out += s;
      while (i + 1 < t.size() && t[i + 1].kind == Tk::Ch && t[i + 1].ch == '0') ++i;
      continue;
    }
    // Non-letters such as ':' or '/' are copied as they are.
    if (!is_ascii_letter(k.ch)) {
      uni::append_utf8(out, k.ch);
      continue;
    }
    const char32_t L = ascii_lower(k.ch);
    // Adjacent tokens with the same letter, in any case, form one run whose length picks the form,
    // as with d, dd, ddd and dddd.
    std::size_t n = 1;
    while (i + n < t.size() && t[i + n].kind == Tk::Ch && ascii_lower(t[i + n].ch) == L) ++n;
    switch (L) {
      case 'd':
        if (n <= 2)
          out += date::pad(ymd.d, n);
        else if (n == 3)
          out += short_days[static_cast<std::size_t>(weekday)];
        else
          out += long_days[static_cast<std::size_t>(weekday)];
        break;
      case 'm': {
        // m means minutes when the nearest letter before it is h or [h], or else when the next
        // letter after it is s. So "h:mm" and "mm:ss" show minutes, while "mm/dd" shows the month.
        bool minute = false;
        for (std::size_t b = i; b-- > 0;) {
          if (is_letter_tok(t[b]) || t[b].kind == Tk::Elapsed) {
            minute = letter_of(t[b]) == 'h';
            break;
          }
        }
        if (!minute) {
          for (std::size_t a = i + n; a < t.size(); ++a) {
            if (is_letter_tok(t[a]) || t[a].kind == Tk::Elapsed) {
              minute = letter_of(t[a]) == 's';
              break;
            }
          }
        }
        if (minute)
          out += date::pad(minutes, n);
        else if (n <= 2)
          out += date::pad(ymd.m, n);
        else if (n == 3)
          out += short_months.substr(static_cast<std::size_t>(ymd.m - 1) * 3, 3);
        else
          out += long_months[static_cast<std::size_t>(ymd.m - 1)];
        break;
      }
      case 'y':
        if (n <= 2) {
          // y and yy print the last two digits, kept within 0 to 99; three or more y print the
          // year padded to four digits.
          out += date::pad(((ymd.y % 100) + 100) % 100, 2);
        } else {
          std::string s = std::to_string(ymd.y);
          pad_left(s, 4, '0');
          out += s;
        }
        break;
      case 'h': {
        std::int64_t h = hours;
        // On a 12-hour clock, hour 0 shows as 12 and hour 13 as 1.
        if (twelve) {
          h %= 12;
          if (h == 0) h = 12;
        }
        out += date::pad(h, n);
        break;
      }
      case 's':
        out += date::pad(seconds, n);
        break;
      default:
        // Letters with no date meaning are written in lower case, once per repeat.
        for (std::size_t r = 0; r < n; ++r) uni::append_utf8(out, L);
        break;
    }
    // Skips the rest of the run; the loop's ++i steps past its last token.
    i += n - 1;
  }
  return out;
}

enum class SectionKind : std::uint8_t { Number, Date };

// A section is a number section if any #, ? or % appears, or any 0 that is not part of a seconds
// fraction. Otherwise it is a date section when it has a date letter, an elapsed marker or an
// AM/PM marker. With none of these it is a number section. So "hh:mm:ss.00" is a date, and "d 0"
// is a number.
SectionKind classify(const Section& sec, const FormatLocales& loc) {
  bool number = false;
  bool date = false;
  std::size_t zero_run_start = 0;
  const auto& t = sec.toks;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const Tk& k = t[i];
    if (k.kind == Tk::Elapsed || k.kind == Tk::AmPm) date = true;
    if (k.kind != Tk::Ch) continue;
    if (k.ch == '#' || k.ch == '?' || k.ch == '%') number = true;
    if (k.ch == '0') {
      // Zeros after "s." are fractions of a second, not digit placeholders.
      const bool run_continues = i > 0 && t[i - 1].kind == Tk::Ch && t[i - 1].ch == '0';
      // zero_run_start remembers where the current run of zeros began, so every zero in "ss.000"
      // is checked against the same s.
      if (!run_continues) zero_run_start = i;
      const std::size_t b = zero_run_start;
      const bool seconds_fraction =
          b >= 2 && t[b - 1].kind == Tk::Ch && t[b - 1].ch == loc.code.decimal &&
          ((t[b - 2].kind == Tk::Ch && ascii_lower(t[b - 2].ch) == 's') ||
           (t[b - 2].kind == Tk::Elapsed && t[b - 2].ch == 's'));
      if (!seconds_fraction) number = true;
    }
    if (is_date_letter(k.ch)) date = true;
  }
  if (number) return SectionKind::Number;
  return date ? SectionKind::Date : SectionKind::Number;
}

// Matches "General" in any letter case and nothing else, not even with surrounding spaces.
bool is_general(std::string_view code) {
  if (code.size() != 7) return false;
  static constexpr std::string_view g = "general";
  for (std::size_t i = 0; i < 7; ++i) {
    char c = code[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    if (c != g[i]) return false;
  }
  return true;
}

struct Chosen {
  const Section* section = nullptr;
  bool sign = false;  // write a leading "-" and format |x|
};

// Without conditions, the positive;negative;zero layout holds. Zero uses the third section when
// there are three, and a negative uses the second when there are two. The first section takes the
// rest, with sign set for a negative so a "-" is added. "0;(0)" on -5 picks "(0)" and prints "(5)"
// with no minus.
Chosen choose(const std::vector<Section>& secs, double x) {
  const bool conditional = std::any_of(secs.begin(), secs.end(), [](const Section& s) { return s.cond.has_value(); });
  if (conditional) {
    // Conditions decide, in order, among the first two sections; the next section
    // without a condition takes the rest.
    for (std::size_t i = 0; i < secs.size() && i < 2; ++i)
      if (secs[i].cond && secs[i].cond->matches(x)) return {&secs[i], x < 0};
    for (std::size_t i = 0; i < secs.size() && i < 3; ++i)
      if (!secs[i].cond) return {&secs[i], x < 0};
    // No section applies: format_in then falls back to General, and format_color gives no color.
    return {nullptr, false};
  }
  if (x == 0 && secs.size() >= 3) return {&secs[2], false};
  if (x < 0 && secs.size() >= 2) return {&secs[1], false};
  return {&secs[0], x < 0};
}

// Runs the three preparation steps and always yields at least one section.
std::vector<Section> prepare_all(std::string_view code) {
  std::vector<Section> secs;
  for (const auto& s : split_sections(tokenize(code))) secs.push_back(prepare(s));
  return secs;
}

}  // namespace

std::expected<std::string, std::string> format_in(const FormatInput& input, std::string_view code,
                                                  const FormatLocales& loc) {
  // Booleans become TRUE or FALSE and strings pass through unchanged whatever the code; only
  // numbers are formatted.
  if (const bool* b = std::get_if<bool>(&input)) return std::string(*b ? "TRUE" : "FALSE");
  if (const std::string* s = std::get_if<std::string>(&input)) return *s;
  const double x = std::get<double>(input);
  if (is_general(code)) return general_display(x, loc.output);
  if (code.empty()) return std::string();

  const std::vector<Section> secs = prepare_all(code);
  const Chosen chosen = choose(secs, x);
  if (!chosen.section) return general_display(x, loc.output);
  const Section& sec = *chosen.section;
  // A chosen section with no tokens shows nothing, as with zero under the empty third part of
  // "0;-0;".
  if (sec.toks.empty()) return std::string();
  // A text placeholder '@' in the chosen section makes the number show as General.
  for (const Tk& k : sec.toks)
    if (k.kind == Tk::Ch && k.ch == '@') return general_display(x, loc.output);

  std::string body;
  if (classify(sec, loc) == SectionKind::Date) {
    // A negative serial in the first section is outside the calendar, but an elapsed
    // time is a duration: it is shown as the duration of |x| after a minus sign.
    const bool elapsed =
        std::any_of(sec.toks.begin(), sec.toks.end(), [](const Tk& k) { return k.kind == Tk::Elapsed; });
    auto r = date_section(sec, chosen.sign && !elapsed ? x : std::fabs(x), loc);
    // A date error is returned as the error result, which cell_number turns into General text.
    if (!r) return r;
    body = std::move(*r);
  } else {
    // Number sections always see |x|; any minus comes only from chosen.sign.
    body = number_section(sec, std::fabs(x), loc);
  }
  if (chosen.sign) body.insert(body.begin(), '-');
  return body;
}

std::string cell_number(double x, std::optional<std::string_view> code, const NumLocale& locale, DateSystem dates) {
  // Missing, empty and General codes go straight to general_display, as does any code whose
  // formatting fails, so the result is never an error.
  if (!code || code->empty() || is_general(*code)) return general_display(x, locale);
  FormatLocales loc;
  loc.output = locale;
  loc.date_system = dates;
  auto r = format_in(FormatInput(x), *code, loc);
  if (!r) return general_display(x, locale);
  return std::move(*r);
}

// The color of the section that format_in would pick for x. It is nullopt for General, an empty
// code, no matching section, or a section without a color bracket.
std::optional<std::uint32_t> format_color(double x, std::string_view code) {
  if (code.empty() || is_general(code)) return std::nullopt;
  const std::vector<Section> secs = prepare_all(code);
  const Chosen chosen = choose(secs, x);
  if (!chosen.section) return std::nullopt;
  return chosen.section->color;
}

}  // namespace kivo_sml::calc::kivo::text_fmt
