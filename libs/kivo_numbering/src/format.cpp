/*
 * Turns a level's lvlText and the list's counters into marker text. `format_marker` walks the text
 * and copies literal runs. It replaces each `%N` with level N's counter, written by
 * `format_number` in that level's format, or in decimal for a legal-numbering level.
 * `format_number` dispatches to Roman numerals, letters, digit ordinals and English words. Those
 * in turn build on the cardinal and ordinal helpers below. Roman and letter forms fall back to
 * decimal past kMaxNumberLen, and the marker is cut at kMaxMarkerLen. The fallback message is
 * guarded by one process-wide once flag.
 */
#include "kivo_numbering/format.h"

#include <cstdio>
#include <mutex>

#include <fmt/core.h>

#include "kivo_base/ascii.h"
#include "kivo_base/panic.h"

namespace kivo_numbering::format {

namespace {

// Indexed by values 0..19; kTens is indexed by the tens digit, with entries 0 and 1 unused because
// numbers below 20 come from kOnes.
constexpr std::string_view kOnes[20] = {"Zero",    "One",     "Two",       "Three",    "Four",
                                        "Five",    "Six",     "Seven",     "Eight",    "Nine",
                                        "Ten",     "Eleven",  "Twelve",    "Thirteen", "Fourteen",
                                        "Fifteen", "Sixteen", "Seventeen", "Eighteen", "Nineteen"};
constexpr std::string_view kTens[10] = {"",      "",      "Twenty",  "Thirty", "Forty",
                                        "Fifty", "Sixty", "Seventy", "Eighty", "Ninety"};

struct RomanEntry {
  std::string_view letters;
  std::uint32_t value;
};
// Descending, with the subtractive pairs, so greedy subtraction writes the usual numeral: 944
// gives CM, XL, IV.
constexpr RomanEntry kRoman[] = {{"M", 1000}, {"CM", 900}, {"D", 500}, {"CD", 400}, {"C", 100},
                                 {"XC", 90},  {"L", 50},   {"XL", 40}, {"X", 10},   {"IX", 9},
                                 {"V", 5},    {"IV", 4},   {"I", 1}};

std::once_flag g_fallback_logged;  // the number-format message is written once per process

void log_unknown_num_fmt_once(const NumFmt& fmt) {
  // Only the first Bullet or Other format seen in the process is named. Later ones, even with
  // different values, write nothing.
  std::call_once(g_fallback_logged, [&] {
    std::fputs(fmt::format("kivo-numbering: format_number fallback decimal cho numFmt {} (nợ đo được — xem "
                           "NumFmt::Other doc-comment)\n",
                           fmt.debug_name())
                   .c_str(),
               stderr);
  });
}

std::string lowered(std::string s) {
  // Roman letters are ASCII; a decimal fallback is left unchanged.
  for (char& c : s) c = kivo::ascii_lower(c);
  return s;
}

/// Letters: 1 is A, 26 Z, 27 AA, 53 AAA (ECMA-376 17.18.59 upperLetter).
std::string letters(std::uint32_t n, char a) {
  // Zero has no letter form.
  if (n == 0) return "0";
  // For 28, repeat is 27/26+1 = 2 and the letter is index 27%26 = 1, giving "BB". Past 1664,
  // repeat exceeds 64, so 1665 is written as digits.
  const std::uint32_t repeat = (n - 1) / 26 + 1;
  if (repeat > kMaxNumberLen) return std::to_string(n);
  return std::string(repeat, static_cast<char>(a + (n - 1) % 26));
}

std::string ordinal_digits(std::uint32_t n) {
  std::string_view suffix = "th";
  const std::uint32_t last_two = n % 100;
  // Endings in 11, 12 or 13 keep "th": 12 gives "12th" and 111 "111th", while 22 gives "22nd".
  if (last_two < 11 || last_two > 13) {
    switch (n % 10) {
      case 1: suffix = "st"; break;
      case 2: suffix = "nd"; break;
      case 3: suffix = "rd"; break;
      default: break;
    }
  }
  return fmt::format("{}{}", n, suffix);
}

std::string ordinal_text(std::uint32_t n) {
  if (n == 0) return "Zeroth";
  // Only the last space-separated word becomes ordinal: 1000001 is "One Million One", which gives
  // "One Million First".
  std::string words = cardinal_words(n);
  const std::size_t space = words.rfind(' ');
  // A single word, possibly hyphenated: "Forty-Two" gives "Forty-Second".
  if (space == std::string::npos) return ordinalize_last_word(words);
  return fmt::format("{} {}", std::string_view(words).substr(0, space),
                     ordinalize_last_word(std::string_view(words).substr(space + 1)));
}

/// Cuts a text to at most `max` bytes without splitting a UTF-8 sequence.
void cut_at_boundary(std::string& s, std::size_t max) {
  if (s.size() <= max) return;
  std::size_t end = max;
  while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) --end;
  s.resize(end);
}

}  // namespace

std::string cardinal_below_100(std::uint32_t n) {
  // Panics on a value outside the precondition; `cardinal_below_1000` only passes `n % 100`.
  if (n >= 100) kivo::panicf("cardinal_below_100: {} không nhỏ hơn 100", n);
  if (n < 20) return std::string(kOnes[n]);
  // Exact tens stand alone: 40 gives "Forty", while 42 gives "Forty-Two".
  if (n % 10 == 0) return std::string(kTens[n / 10]);
  return fmt::format("{}-{}", kTens[n / 10], kOnes[n % 10]);
}

std::string cardinal_below_1000(std::uint32_t n) {
  if (n >= 1000) kivo::panicf("cardinal_below_1000: {} không nhỏ hơn 1000", n);
  if (n < 100) return cardinal_below_100(n);
  // Here n/100 is 1..9, so 300 gives "Three Hundred".
  if (n % 100 == 0) return fmt::format("{} Hundred", kOnes[n / 100]);
  return fmt::format("{} Hundred {}", kOnes[n / 100], cardinal_below_100(n % 100));
}

std::string cardinal_words(std::uint32_t n) {
  if (n == 0) return "Zero";
  struct Scale {
    std::uint32_t value;
    std::string_view word;
  };
  constexpr Scale kScales[] = {{1000000000, "Billion"}, {1000000, "Million"}, {1000, "Thousand"}};
  std::string out;
  auto add = [&](std::string part) {
    if (!out.empty()) out += ' ';
    out += part;
  };
  std::uint32_t rest = n;
  // Each group is below 1000, and the billions of a uint32 are at most 4. For 4294967295 the
  // groups are 4, 294, 967 and 295. Zero groups are skipped, so 1000005 gives "One Million Five".
  for (const Scale& s : kScales) {
    const std::uint32_t group = rest / s.value;
    rest %= s.value;
    if (group != 0) add(fmt::format("{} {}", cardinal_below_1000(group), s.word));
  }
  if (rest != 0) add(cardinal_below_1000(rest));
  return out;
}

std::string ordinal_atom(std::string_view word) {
  struct Entry {
    std::string_view word, ordinal;
  };
  static constexpr Entry kTable[] = {
      {"Zero", "Zeroth"},       {"One", "First"},           {"Two", "Second"},          {"Three", "Third"},
      {"Four", "Fourth"},       {"Five", "Fifth"},          {"Six", "Sixth"},           {"Seven", "Seventh"},
      {"Eight", "Eighth"},      {"Nine", "Ninth"},          {"Ten", "Tenth"},           {"Eleven", "Eleventh"},
      {"Twelve", "Twelfth"},    {"Thirteen", "Thirteenth"}, {"Fourteen", "Fourteenth"}, {"Fifteen", "Fifteenth"},
      {"Sixteen", "Sixteenth"}, {"Seventeen", "Seventeenth"}, {"Eighteen", "Eighteenth"},
      {"Nineteen", "Nineteenth"}, {"Twenty", "Twentieth"},  {"Thirty", "Thirtieth"},    {"Forty", "Fortieth"},
      {"Fifty", "Fiftieth"},    {"Sixty", "Sixtieth"},      {"Seventy", "Seventieth"},  {"Eighty", "Eightieth"},
      {"Ninety", "Ninetieth"},  {"Hundred", "Hundredth"},   {"Thousand", "Thousandth"}, {"Million", "Millionth"},
      {"Billion", "Billionth"},
  };
  for (const Entry& e : kTable)
    if (e.word == word) return std::string(e.ordinal);
  // Every word that `cardinal_words` produces is in the table, so only other callers reach this.
  return fmt::format("{}th", word);
}

std::string ordinalize_last_word(std::string_view word) {
  const std::size_t hyphen = word.rfind('-');
  if (hyphen == std::string_view::npos) return ordinal_atom(word);
  // Only the part after the last hyphen changes, so the tens word keeps its form.
  return fmt::format("{}-{}", word.substr(0, hyphen), ordinal_atom(word.substr(hyphen + 1)));
}

std::string to_roman(std::uint32_t n) {
  if (n == 0) return "0";
  // Below a thousand a numeral has at most 15 letters (DCCCLXXXVIII); the
  // thousands add one M each, so the length is known before writing.
  std::string below;
  std::uint32_t rest = n % 1000;
  for (const RomanEntry& e : kRoman) {
    while (rest >= e.value) {
      below += e.letters;
      rest -= e.value;
    }
  }
  const std::uint32_t thousands = n / 1000;
  // A value below 1000 gives at most 15 letters, and each thousand adds one M. So 64000 still
  // gives 64 Ms, while 65000 is written as digits.
  if (thousands + below.size() > kMaxNumberLen) return std::to_string(n);
  return std::string(thousands, 'M') + below;
}

std::string format_number(const NumFmt& fmt, std::uint32_t n) {
  switch (fmt.kind) {
    case NumFmtKind::Decimal: return std::to_string(n);
    // Pads to at least two digits: 7 gives "07", and 123 stays "123".
    case NumFmtKind::DecimalZero: return fmt::format("{:02}", n);
    case NumFmtKind::UpperRoman: return to_roman(n);
    case NumFmtKind::LowerRoman: return lowered(to_roman(n));
    case NumFmtKind::UpperLetter: return letters(n, 'A');
    case NumFmtKind::LowerLetter: return letters(n, 'a');
    case NumFmtKind::Ordinal: return ordinal_digits(n);
    case NumFmtKind::CardinalText: return cardinal_words(n);
    case NumFmtKind::OrdinalText: return ordinal_text(n);
    case NumFmtKind::None: return std::string();
    case NumFmtKind::Bullet:
    // Both are written in decimal after the one-time message.
    case NumFmtKind::Other: log_unknown_num_fmt_once(fmt); return std::to_string(n);
  }
  // Reached only for a kind outside the enumerators.
  return std::to_string(n);
}

std::optional<Marker> format_marker(const ListDefs& defs, std::int64_t num_id, std::uint8_t level,
                                    const std::array<std::uint32_t, 9>& counters) {
  const LvlDef* lvl = defs.lvl(num_id, level);
  if (!lvl) return std::nullopt;
  Marker marker{std::string(), false, lvl->jc, lvl->suff};
  // A bullet level's lvlText is returned unchanged: no placeholder is filled and the counters are
  // not read.
  if (lvl->num_fmt.kind == NumFmtKind::Bullet) {
    marker.text = lvl->lvl_text;
    marker.is_bullet = true;
    return marker;
  }
  // None gives an empty text but keeps the level's jc and suff.
  if (lvl->num_fmt.kind == NumFmtKind::None) return marker;

  // ECMA-376 17.9.11: %N stands for the current number of level N (1-based) of
  // this list, written in that level's format.
  const std::string_view text = lvl->lvl_text;
  std::string out;
  // After the cap the loop still parses the placeholders, so an unfillable one later in the text
  // empties the marker whatever the length.
  bool full = false;  // once the cap is reached the rest is only checked, not written
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t percent = text.find('%', i);
    const std::size_t run_end = percent == std::string_view::npos ? text.size() : percent;
    if (!full) {
      out.append(text.substr(i, run_end - i));
      full = out.size() >= kMaxMarkerLen;
    }
    if (percent == std::string_view::npos) break;
    i = percent + 1;
    // A `%` not followed by a digit, including one at the very end, is kept as a literal.
    if (i >= text.size() || !kivo::is_ascii_digit(text[i])) {
      if (!full) {
        out += '%';
        full = out.size() >= kMaxMarkerLen;
      }
      continue;
    }
    std::uint64_t number = 0;
    bool overflow = false;
    while (i < text.size() && kivo::is_ascii_digit(text[i])) {
      number = number * 10 + static_cast<std::uint64_t>(text[i] - '0');
      if (number > 0xFFFFFFFFu) {
        overflow = true;
        // Holding the accumulator at 2^32 keeps `number * 10 + 9` within 64 bits, however long the
        // digit run.
        number = 0xFFFFFFFFu + 1ull;  // stays out of range while the digits run on
      }
      ++i;
    }
    // `lvl()` returned a level of at most 8, so a number passing the first three checks is 1..9
    // and `counters[number - 1]` is in range. At level 1, "%1.%3" fails because 3 > 2, and the
    // marker text becomes empty.
    if (overflow || number == 0 || number > static_cast<std::uint64_t>(level) + 1 || counters[number - 1] == 0) {
      marker.text.clear();
      return marker;
    }
    if (full) continue;
    const auto placeholder_level = static_cast<std::uint8_t>(number - 1);
    NumFmt fmt;  // Decimal
    // Each placeholder uses its own level's format, or decimal when that level is undefined or
    // `isLgl` is set. With level 0 upperRoman, "%1.%2" and counters {3, 2} give "III.2", or "3.2"
    // with `isLgl`.
    if (!lvl->is_lgl)
      if (const LvlDef* source = defs.lvl(num_id, placeholder_level)) fmt = source->num_fmt;
    out += format_number(fmt, counters[placeholder_level]);
    full = out.size() >= kMaxMarkerLen;
  }
  // The last piece appended may run past the cap, so the text is trimmed here.
  cut_at_boundary(out, kMaxMarkerLen);
  marker.text = std::move(out);
  return marker;
}

}  // namespace kivo_numbering::format
