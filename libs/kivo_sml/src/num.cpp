#include "kivo_sml/num.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace kivo_sml::num {

std::string format_stored(double x) {
  if (x == 0.0) return "0";
  if (x == std::trunc(x) && std::fabs(x) < 1e15) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", x);
    return buf;
  }
  // Shortest round-trip digits in scientific form, then written positionally.
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific);
  std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));
  std::string out;
  if (sci.front() == '-') {
    out.push_back('-');
    sci.remove_prefix(1);
  }
  const std::size_t epos = sci.find('e');
  std::string digits;
  for (char c : sci.substr(0, epos))
    if (c != '.') digits.push_back(c);
  const int exp = std::atoi(std::string(sci.substr(epos + 1)).c_str());
  // Value = 0.d1d2d3... × 10^(exp+1)
  const int point = exp + 1;  // digits before the decimal point
  if (point <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-point), '0');
    out += digits;
  } else if (static_cast<std::size_t>(point) >= digits.size()) {
    out += digits;
    out.append(static_cast<std::size_t>(point) - digits.size(), '0');
  } else {
    out += digits.substr(0, static_cast<std::size_t>(point));
    out.push_back('.');
    out += digits.substr(static_cast<std::size_t>(point));
  }
  return out;
}

namespace {

// Powers of ten that a double holds exactly.
constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kExactPow10 = 22;

/// The rounding through text: digits correctly rounded by printf, read back by strtod.
/// Used where the scale falls outside the exact powers of ten.
double round_15_by_text(double x) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.14e", x);
  const double r = std::strtod(buf, nullptr);
  if (std::isinf(r)) return x;
  return r;
}

/// The sign of (exact a scaled by 10^-s) minus y, where y is that quotient as one
/// rounded operation gave it: the part the rounding dropped. |s| <= 22.
int dropped_sign(double a, int s, double y) {
  if (s <= 0) {
    const double lo = std::fma(a, kPow10[-s], -y);  // exact: a * 10^-s == y + lo
    return (lo > 0) - (lo < 0);
  }
  const double rem = std::fma(-y, kPow10[s], a);  // exact: a == y * 10^s + rem
  return (rem > 0) - (rem < 0);
}

}  // namespace

double round_15_significant(double x) {
  if (x == 0.0 || !std::isfinite(x)) return x;
  // The 15 digits are the integer nearest to |x| / 10^s, where s puts the exact
  // quotient in [1e14, 1e15); ties go to the even integer, as printf rounds the exact
  // binary value. When 10^|s| is exact, one division or product gives a quotient
  // whose rounding error is below a quarter of its last place (it is below 2^50),
  // so only a quotient ending in exactly .5 needs the sign of that error; and
  // digits times 10^s is then one correctly rounded operation, as strtod's result.
  const double a = std::fabs(x);
  std::uint64_t bits = 0;
  std::memcpy(&bits, &a, sizeof bits);
  const int e2 = static_cast<int>(bits >> 52) - 1022;  // normal a lies in [2^(e2-1), 2^e2)
  // floor(log10 a) is this estimate or one less (subnormals take the text path below).
  const int e10 = (e2 * 315653) >> 20;  // floor(e2 * log10(2)) for |e2| < 2^11
  int s = e10 - 14;
  if (s - 1 < -kExactPow10 || s + 1 > kExactPow10) return round_15_by_text(x);
  double y = s <= 0 ? a * kPow10[-s] : a / kPow10[s];
  // Quotients that land on 1e14 or 1e15 only by rounding give the same digits
  // at either scale, so one step in one direction settles the scale.
  if (y < 1e14 || y >= 1e15) {
    s += y < 1e14 ? -1 : 1;
    y = s <= 0 ? a * kPow10[-s] : a / kPow10[s];
  }
  const auto whole = static_cast<std::int64_t>(y);  // y is positive and below 2^50
  const double f = static_cast<double>(whole);
  const double half = y - f - 0.5;  // exact: y is a multiple of 2^-3 or finer
  bool up = half > 0;
  if (half == 0) [[unlikely]] {
    const int dropped = dropped_sign(a, s, y);
    up = dropped > 0 || (dropped == 0 && (whole & 1) != 0);
  }
  const double digits = up ? f + 1 : f;
  const double r = s <= 0 ? digits / kPow10[-s] : digits * kPow10[s];
  return std::copysign(r, x);
}

}  // namespace kivo_sml::num
