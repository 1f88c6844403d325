/*
 * Moves the references in a formula text by a row and column offset, in one left-to-right scan
 * that classifies each token by its first character: quoted text, error literal, bracketed prefix,
 * number or bare row span, identifier. Everything else is copied one UTF-8 character at a time.
 * Only identifiers that parse as cells or column spans, and bare row spans, are rewritten. The
 * helpers parse a reference into a zero-based CellRef with absolute flags, move it, and print it
 * back. A reference pushed off the grid becomes #REF!.
 */
#include "formula_shift.h"

#include <array>
#include <optional>

#include "kivo_sml/addr.h"
#include "unicode.h"

namespace kivo_sml {

namespace {

// Accepts '$', '\\', '_', ASCII letters, and non-ASCII characters that are alphabetic and not
// white space.
bool is_ident_start(char32_t c) {
  return c == '$' || c == '\\' || c == '_' || (c < 0x80 ? ((c | 0x20) >= 'a' && (c | 0x20) <= 'z')
                                                      : (!uni::is_white_space(c) && uni::is_alphabetic(c)));
}

// Also accepts digits and '.', and any non-ASCII character that is not white space, so an
// identifier can run through such text.
bool is_ident_char(char32_t c) {
  if (c == '$' || c == '.' || c == '\\' || c == '_') return true;
  if (c < 0x80) return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
  return !uni::is_white_space(c);
}

// Zero-based coordinates; an absolute flag keeps its coordinate fixed when the reference is moved.
struct CellRef {
  bool col_abs = false;
  bool row_abs = false;
  std::int64_t col = 0;
  std::int64_t row = 0;
};

// Base-26 with A=1, so "AB" gives 1*26+2 = 28, returned as 27 (zero-based). More than three
// letters, any non-letter, or a column past the grid gives none.
std::optional<std::int64_t> letters_value(std::string_view s) {
  if (s.empty() || s.size() > 3) return std::nullopt;
  std::int64_t v = 0;
  for (char c : s) {
    const char u = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    if (u < 'A' || u > 'Z') return std::nullopt;
    v = v * 26 + (u - 'A') + 1;
  }
  if (v - 1 >= addr::max_cols) return std::nullopt;
  return v - 1;
}

// "$B$3" gives col 1 and row 2, both absolute. The text must end in digits. The row is checked
// against the grid after each digit, so a long digit run stops early. Row "0" is rejected.
std::optional<CellRef> as_cell(std::string_view id) {
  CellRef r;
  std::size_t i = 0;
  if (i < id.size() && id[i] == '$') r.col_abs = true, ++i;
  const std::size_t ls = i;
  while (i < id.size() && ((id[i] | 0x20) >= 'a' && (id[i] | 0x20) <= 'z')) ++i;
  auto col = letters_value(id.substr(ls, i - ls));
  if (!col) return std::nullopt;
  r.col = *col;
  if (i < id.size() && id[i] == '$') r.row_abs = true, ++i;
  if (i == id.size()) return std::nullopt;
  std::int64_t row = 0;
  for (; i < id.size(); ++i) {
    if (id[i] < '0' || id[i] > '9') return std::nullopt;
    row = row * 10 + (id[i] - '0');
    if (row > addr::max_rows) return std::nullopt;
  }
  if (row < 1) return std::nullopt;
  r.row = row - 1;
  return r;
}

// A column span endpoint: an optional '$' and letters, with no row.
std::optional<CellRef> as_column(std::string_view id) {
  CellRef r;
  if (!id.empty() && id[0] == '$') r.col_abs = true, id.remove_prefix(1);
  auto col = letters_value(id);
  if (!col) return std::nullopt;
  r.col = *col;
  return r;
}

// Only the parts present and relative are moved; the range check follows the move. For example, A1
// (row 0) with dr=-1 reaches row -1 and returns false.
bool move(CellRef& r, std::int64_t dr, std::int64_t dc, bool has_row, bool has_col) {
  if (has_col && !r.col_abs) r.col += dc;
  if (has_row && !r.row_abs) r.row += dr;
  if (has_col && (r.col < 0 || r.col >= addr::max_cols)) return false;
  if (has_row && (r.row < 0 || r.row >= addr::max_rows)) return false;
  return true;
}

std::string cell_text(const CellRef& r, bool has_row, bool has_col) {
  std::string s;
  if (has_col) {
    if (r.col_abs) s.push_back('$');
    s += addr::col_name(static_cast<std::uint32_t>(r.col));
  }
  if (has_row) {
    if (r.row_abs) s.push_back('$');
    s += std::to_string(r.row + 1);
  }
  return s;
}

// Tried in this order, and the first match wins.
constexpr std::array<std::string_view, 8> error_literals{"#GETTING_DATA", "#DIV/0!", "#VALUE!", "#NAME?",
                                                         "#NULL!",        "#NUM!",   "#REF!",   "#N/A"};

}  // namespace

std::string shift_formula(std::string_view t, std::int64_t dr, std::int64_t dc) {
  std::string out;
  out.reserve(t.size() + 8);
  std::size_t i = 0;
  // Decodes one character without moving i. Past the end it returns 0, so the checks for '!', '('
  // and ':' fail at the end of the text.
  auto peek = [&](std::size_t at) -> char32_t {
    if (at >= t.size()) return 0;
    std::size_t k = at;
    return uni::next_char(t, k);
  };
  // Returns the index after the last identifier character; the first character is not checked
  // here.
  auto scan_ident = [&](std::size_t at) {
    std::size_t k = at;
    while (k < t.size()) {
      std::size_t n = k;
      if (!is_ident_char(uni::next_char(t, n))) break;
      k = n;
    }
    return k;
  };
  auto is_digit = [](char32_t c) { return c >= '0' && c <= '9'; };

  while (i < t.size()) {
    const char32_t c = peek(i);
    // An unterminated quote runs to the end of the text, and all of it is copied unchanged.
    if (c == '"' || c == '\'') {
      // String literal or quoted sheet name: doubled quotes stay inside.
      const char q = static_cast<char>(c);
      std::size_t k = i + 1;
      while (k < t.size()) {
        if (t[k] == q) {
          if (k + 1 < t.size() && t[k + 1] == q) {
            k += 2;
            continue;
          }
          ++k;
          break;
        }
        ++k;
      }
      out.append(t.substr(i, k - i));
      i = k;
      continue;
    }
    if (c == '#') {
      std::size_t len = 1;
      // Lowercase letters are compared upper-cased, so "#n/a" matches and is copied as written.
      // When no literal matches, only the '#' is copied.
      for (auto lit : error_literals) {
        if (t.size() - i < lit.size()) continue;
        bool match = true;
        for (std::size_t k = 0; k < lit.size(); ++k) {
          char x = t[i + k];
          if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
          if (x != lit[k]) match = false;
        }
        if (match) {
          len = lit.size();
          break;
        }
      }
      out.append(t.substr(i, len));
      i += len;
      continue;
    }
    if (c == '[') {
      // Copies everything up to and including the next '!' anywhere after it, or the rest of the
      // text when there is none.
      const std::size_t bang = t.find('!', i);
      const std::size_t end = bang == std::string_view::npos ? t.size() : bang + 1;
      out.append(t.substr(i, end - i));
      i = end;
      continue;
    }
    if (is_digit(c) || (c == '.' && is_digit(peek(i + 1)))) {
      std::size_t k = i;
      while (k < t.size() && is_digit(static_cast<unsigned char>(t[k]))) ++k;
      // A whole number only when digits were read and no '.', 'e' or 'E' follows.
      const bool integer = k > i && (k >= t.size() || (t[k] != '.' && t[k] != 'e' && t[k] != 'E'));
      if (integer && k + 1 < t.size() && t[k] == ':' && is_digit(static_cast<unsigned char>(t[k + 1]))) {
        std::size_t m = k + 1;
        while (m < t.size() && is_digit(static_cast<unsigned char>(t[m]))) ++m;
        const bool integer2 = m >= t.size() || (t[m] != '.' && t[m] != 'e' && t[m] != 'E');
        const std::string_view a = t.substr(i, k - i), b = t.substr(k + 1, m - k - 1);
        // At most seven digits keeps stoll in range. "3:5" with dr=2 becomes "5:7"; with dr=-3 the
        // first row becomes 0, so the span becomes "#REF!".
        if (integer2 && a.size() <= 7 && b.size() <= 7) {
          const std::int64_t ra = std::stoll(std::string(a)), rb = std::stoll(std::string(b));
          if (ra >= 1 && ra <= addr::max_rows && rb >= 1 && rb <= addr::max_rows) {
            const std::int64_t na = ra + dr, nb = rb + dr;
            if (na < 1 || na > addr::max_rows || nb < 1 || nb > addr::max_rows)
              out += "#REF!";
            else
              out += std::to_string(na) + ":" + std::to_string(nb);
            i = m;
            continue;
          }
        }
      }
      // Any other number: copied with its fraction and exponent.
      if (k < t.size() && t[k] == '.') {
        ++k;
        while (k < t.size() && is_digit(static_cast<unsigned char>(t[k]))) ++k;
      }
      if (k < t.size() && (t[k] == 'e' || t[k] == 'E')) {
        std::size_t m = k + 1;
        if (m < t.size() && (t[m] == '+' || t[m] == '-')) ++m;
        // An exponent is taken only when a digit follows the optional sign; otherwise the 'e' is
        // left for the next pass.
        if (m < t.size() && is_digit(static_cast<unsigned char>(t[m]))) {
          while (m < t.size() && is_digit(static_cast<unsigned char>(t[m]))) ++m;
          k = m;
        }
      }
      out.append(t.substr(i, k - i));
      i = k;
      continue;
    }
    if (is_ident_start(c)) {
      const std::size_t end = scan_ident(i);
      const std::string_view id = t.substr(i, end - i);
      const char32_t next = peek(end);
      // A sheet prefix (with its '!') or a function name is copied unchanged, so "Sheet1!A1" keeps
      // "Sheet1!" and then moves A1.
      if (next == '!' || next == '(') {
        out.append(t.substr(i, end - i + (next == '!' ? 1 : 0)));
        i = end + (next == '!' ? 1 : 0);
        continue;
      }
      if (next == ':' && is_ident_start(peek(end + 1))) {
        const std::size_t end2 = scan_ident(end + 1);
        const std::string_view id2 = t.substr(end + 1, end2 - end - 1);
        if (peek(end2) == '!') {
          // A span of sheets, such as Sheet1:Sheet3!
          out.append(t.substr(i, end2 + 1 - i));
          i = end2 + 1;
          continue;
        }
        // "A1:B2" with dr=1, dc=1 becomes "B2:C3"; in "$A$1:B2" only B2 moves.
        auto a = as_cell(id), b = as_cell(id2);
        if (a && b) {
          // If either endpoint leaves the grid, the whole span becomes a single #REF!.
          if (move(*a, dr, dc, true, true) && move(*b, dr, dc, true, true))
            out += cell_text(*a, true, true) + ":" + cell_text(*b, true, true);
          else
            out += "#REF!";
          i = end2;
          continue;
        }
        // A column span such as "A:C" moves only by dc.
        auto ca = as_column(id), cb = as_column(id2);
        if (ca && cb) {
          if (move(*ca, dr, dc, false, true) && move(*cb, dr, dc, false, true))
            out += cell_text(*ca, false, true) + ":" + cell_text(*cb, false, true);
          else
            out += "#REF!";
          i = end2;
          continue;
        }
      }
      // Identifiers that are not cells, such as names, are copied unchanged.
      if (auto a = as_cell(id)) {
        out += move(*a, dr, dc, true, true) ? cell_text(*a, true, true) : std::string("#REF!");
      } else {
        out.append(id);
      }
      i = end;
      continue;
    }
    // Any other character is copied as one UTF-8 sequence.
    std::size_t k = i;
    uni::next_char(t, k);
    out.append(t.substr(i, k - i));
    i = k;
  }
  return out;
}

}  // namespace kivo_sml
