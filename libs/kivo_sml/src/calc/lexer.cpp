/*
 * Splits formula text into tokens. The text is decoded to code points once, then one left-to-right
 * pass picks each token by its first character and appends it to a list, stopping at the first
 * error with a message and a code-point position. Numbers keep 15 significant digits and become
 * infinity or 0 when out of range; strings and quoted sheet names undo doubled quotes; sheet
 * prefixes, including external-workbook and multi-sheet ones, become sheet-reference tokens.
 * Identifier lexing reads the last token already emitted, so the list is built as the pass goes.
 */
#include "kivo_sml/calc/lexer.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

#include <fmt/format.h>

#include "calc/debug_text.h"
#include "calc/chars.h"
#include "unicode.h"
#include "kivo_base/panic.h"

namespace kivo_sml::calc::kivo {

// Renders a sheet reference for debug output; the panic is reached only by a kind outside the
// three enumerators.
std::string debug_text(const SheetRef& sheet) {
  switch (sheet.kind) {
    case SheetRef::Kind::Current: return "Current";
    case SheetRef::Kind::Named: return fmt::format("Named({})", debug_quoted(sheet.name));
    case SheetRef::Kind::Unresolvable: return "Unresolvable";
  }
  ::kivo::panic("SheetRef::Kind ngoài bảng");
}

}  // namespace kivo_sml::calc::kivo

namespace kivo_sml::calc::kivo::lexer {
namespace {

// Messages of the lexing errors, each reported in a LexError together with a code-point position.
constexpr std::string_view kUnclosedString = "chuỗi không có dấu nháy đóng";
constexpr std::string_view kUnclosedSheet = "tên sheet không có nháy đơn đóng";
constexpr std::string_view kSheetWithoutBang = "tên sheet trong nháy đơn phải theo sau bằng `!`";
constexpr std::string_view kWorkbookWithoutBang = "tham chiếu workbook ngoài không có `!`";
constexpr std::string_view kUnknownError = "mã lỗi không có trong bảng";

// Error literals in the order they are tried as prefixes.
constexpr std::array<std::string_view, 8> kErrorLiterals = {
    "#GETTING_DATA", "#DIV/0!", "#VALUE!", "#NAME?", "#NULL!", "#NUM!", "#REF!", "#N/A",
};

// ASCII digits only: non-ASCII numerals are accepted inside identifiers through chars::is_numeric
// but never start a number.
bool is_digit(char32_t c) { return c >= '0' && c <= '9'; }

bool is_ascii_letter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool is_ident_start(char32_t c) {
  // '$' and '\' may start an identifier, so an absolute reference like $A$1 lexes as one Ident;
  // beyond ASCII, any alphabetic code point starts one.
  if (c < 0x80) return c == '$' || c == '\\' || c == '_' || is_ascii_letter(c);
  return uni::is_alphabetic(c);
}

bool is_ident_char(char32_t c) {
  // Digits and '.' may continue an identifier but not start one, so A1 and a dotted name each stay
  // one token, while 1A starts a number.
  if (c < 0x80) return c == '$' || c == '.' || c == '\\' || c == '_' || is_ascii_letter(c) || is_digit(c);
  return uni::is_alphabetic(c) || chars::is_numeric(c);
}

// Converts a decimal text that the scanner has already checked (digits, at most
// one point, optional exponent). from_chars leaves the value untouched when the
// result is out of range, so overflow and underflow are decided here.
std::optional<double> convert_decimal(const std::string& text) {
  double value = 0;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
  // A partial parse is refused rather than read as a prefix.
  if (ptr != last) return std::nullopt;
  if (ec == std::errc()) return value;
  // Only an out-of-range result goes on; any other error fails the number.
  if (ec != std::errc::result_out_of_range) return std::nullopt;
  // Estimate the decimal magnitude: position of the first significant digit
  // plus the exponent.
  const auto e_pos = text.find_first_of("eE");
  const std::string_view mantissa(text.data(), e_pos == std::string::npos ? text.size() : e_pos);
  long long exponent = 0;
  if (e_pos != std::string::npos) {
    std::size_t i = e_pos + 1;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // The exponent is capped at 10^9 while it is read, so a very long exponent can't overflow the
    // accumulator.
    for (; i < text.size(); ++i) exponent = std::min<long long>(exponent * 10 + (text[i] - '0'), 1'000'000'000);
    if (negative) exponent = -exponent;
  }
  long long magnitude = 0;
  bool seen_point = false;
  bool found = false;
  long long int_digits = 0;
  long long frac_pos = 0;
  for (char c : mantissa) {
    if (c == '.') {
      seen_point = true;
      continue;
    }
    if (seen_point) ++frac_pos;
    if (!found && c != '0') {
      found = true;
      magnitude = seen_point ? -frac_pos : 0;
    }
    if (found && !seen_point) ++int_digits;
  }
  // An all-zero mantissa is 0 whatever its exponent.
  if (!found) return 0.0;
  if (int_digits > 0) magnitude = int_digits - 1;
  // The sign of magnitude plus exponent picks the side. "1e400" has magnitude 0 and exponent 400,
  // so it gives infinity; "0.001e-400" has magnitude -3 and exponent -400, so it gives 0.
  return magnitude + exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
}

// Walks the decoded code points with m_pos and accumulates tokens in m_tokens, which
// lex_identifier inspects. run resets neither.
class Lexer {
public:
  explicit Lexer(std::string_view text) : m_chars(chars::decode(text)) {}

  std::expected<std::vector<Tok>, LexError> run();

private:
  // Past the end, at() returns 0, which matches no digit, quote or operator, so lookaheads need no
  // bounds checks.
  char32_t at(std::size_t i) const { return i < m_chars.size() ? m_chars[i] : 0; }
  bool has(std::size_t i) const { return i < m_chars.size(); }
  LexError error(std::string message, std::size_t position) const {
    return LexError{std::move(message), static_cast<std::uint32_t>(position)};
  }

  std::expected<double, LexError> read_number();
  std::expected<std::string, LexError> read_delimited(char32_t quote, std::string_view message);
  Tok lex_less_than();
  Tok lex_greater_than();
  std::expected<Tok, LexError> lex_error_literal();
  std::expected<Tok, LexError> lex_identifier();

  std::u32string m_chars;
  std::size_t m_pos = 0;
  std::vector<Tok> m_tokens;
};

std::expected<double, LexError> Lexer::read_number() {
  const std::size_t start = m_pos;
  while (is_digit(at(m_pos))) ++m_pos;
  if (at(m_pos) == '.') {
    ++m_pos;
    while (is_digit(at(m_pos))) ++m_pos;
  }
  const std::size_t mantissa_end = m_pos;
  // An exponent is taken only when a digit follows the optional sign. In "1E+" the number ends at
  // 1, and 'E' is lexed next as an identifier.
  if (at(m_pos) == 'e' || at(m_pos) == 'E') {
    std::size_t p = m_pos + 1;
    if (at(p) == '+' || at(p) == '-') ++p;
    if (is_digit(at(p))) {
      while (is_digit(at(p))) ++p;
      m_pos = p;
    }
  }
  // Keep 15 significant digits of the mantissa: later integer digits become 0,
  // later fraction digits are dropped.
  std::string text;
  text.reserve(m_pos - start);
  int significant = 0;
  bool after_point = false;
  for (std::size_t i = start; i < mantissa_end; ++i) {
    const char32_t c = m_chars[i];
    if (c == '.') {
      after_point = true;
      text.push_back('.');
      continue;
    }
    // Leading zeros don't count. "12345678901234567" keeps 15 digits and becomes
    // 12345678901234500, and "0.1234567890123456789" is cut to "0.123456789012345".
    if (significant > 0 || c != '0') ++significant;
    if (significant > 15) {
      if (!after_point) text.push_back('0');
      continue;
    }
    text.push_back(static_cast<char>(c));
  }
  // The exponent is copied unchanged after the trimmed mantissa.
  for (std::size_t i = mantissa_end; i < m_pos; ++i) text.push_back(static_cast<char>(m_chars[i]));
  if (auto value = convert_decimal(text)) return *value;
  return std::unexpected(
      error(fmt::format("số hỏng: {}", debug_quoted(chars::encode(std::u32string_view(m_chars).substr(start, m_pos - start)))), start));
}

// Starts at an opening quote at m_pos. A doubled quote stands for one, so "a""b" gives a"b, and
// m_pos ends just past the closing quote. An unclosed text fails at the opening quote's position.
std::expected<std::string, LexError> Lexer::read_delimited(char32_t quote, std::string_view message) {
  const std::size_t open = m_pos;
  ++m_pos;
  std::string out;
  while (true) {
    if (!has(m_pos)) return std::unexpected(error(std::string(message), open));
    const char32_t c = m_chars[m_pos];
    if (c == quote) {
      if (at(m_pos + 1) == quote) {
        uni::append_utf8(out, quote);
        m_pos += 2;
        continue;
      }
      ++m_pos;
      return out;
    }
    uni::append_utf8(out, c);
    ++m_pos;
  }
}

// Two-character operators are tried first: "<=" and "<>" take two characters, a bare '<' takes
// one.
Tok Lexer::lex_less_than() {
  ++m_pos;
  if (at(m_pos) == '=') {
    ++m_pos;
    return Tok::of(TokKind::Le);
  }
  if (at(m_pos) == '>') {
    ++m_pos;
    return Tok::of(TokKind::Ne);
  }
  return Tok::of(TokKind::Lt);
}

Tok Lexer::lex_greater_than() {
  ++m_pos;
  if (at(m_pos) == '=') {
    ++m_pos;
    return Tok::of(TokKind::Ge);
  }
  return Tok::of(TokKind::Gt);
}

// Tries each literal as a prefix at the '#', folding ASCII lower case, so "#n/a" yields the token
// text "#N/A". A literal longer than the rest of the text is skipped, and no match fails at the
// '#'.
std::expected<Tok, LexError> Lexer::lex_error_literal() {
  for (auto literal : kErrorLiterals) {
    if (m_pos + literal.size() > m_chars.size()) continue;
    bool match = true;
    for (std::size_t k = 0; k < literal.size() && match; ++k) {
      char32_t c = m_chars[m_pos + k];
      if (c >= 'a' && c <= 'z') c -= 32;
      match = c == static_cast<unsigned char>(literal[k]);
    }
    if (match) {
      m_pos += literal.size();
      return Tok::err(std::string(literal));
    }
  }
  return std::unexpected(error(std::string(kUnknownError), m_pos));
}

std::expected<Tok, LexError> Lexer::lex_identifier() {
  const std::size_t start = m_pos;
  while (has(m_pos) && is_ident_char(m_chars[m_pos])) ++m_pos;
  const std::u32string_view ident = std::u32string_view(m_chars).substr(start, m_pos - start);
  // A name right before '!' is a sheet prefix: Sheet1!A1 gives Sheet(Named "Sheet1") and then
  // Ident "A1".
  if (at(m_pos) == '!') {
    ++m_pos;
    return Tok::sheet_ref(SheetRef::named(chars::encode(ident)));
  }
  // A span of sheets such as Sheet1:Sheet3! reads nothing. An identifier that
  // already follows a sheet prefix is a cell, so Sheet1!A1:Sheet1!B2 stays two
  // references joined by the range operator.
  const bool after_sheet = !m_tokens.empty() && m_tokens.back().kind == TokKind::Sheet;
  if (!after_sheet && at(m_pos) == ':' && has(m_pos + 1) && is_ident_start(m_chars[m_pos + 1])) {
    std::size_t p = m_pos + 1;
    while (has(p) && is_ident_char(m_chars[p])) ++p;
    // When the second name isn't followed by '!', m_pos stays put, so A1:B2 still lexes as Ident,
    // Colon, Ident.
    if (at(p) == '!' && has(p)) {
      m_pos = p + 1;
      return Tok::sheet_ref(SheetRef::unresolvable());
    }
  }
  return Tok::ident(chars::encode(ident));
}

std::expected<std::vector<Tok>, LexError> Lexer::run() {
  while (has(m_pos)) {
    const char32_t c = m_chars[m_pos];
    // A run of white space becomes one Space token.
    if (uni::is_white_space(c)) {
      while (has(m_pos) && uni::is_white_space(m_chars[m_pos])) ++m_pos;
      m_tokens.push_back(Tok::of(TokKind::Space));
      continue;
    }
    if (c == '"') {
      auto text = read_delimited('"', kUnclosedString);
      if (!text) return std::unexpected(text.error());
      m_tokens.push_back(Tok::str(std::move(*text)));
      continue;
    }
    if (c == '#') {
      auto tok = lex_error_literal();
      if (!tok) return std::unexpected(tok.error());
      m_tokens.push_back(std::move(*tok));
      continue;
    }
    if (c == '\'') {
      auto name = read_delimited('\'', kUnclosedSheet);
      if (!name) return std::unexpected(name.error());
      // A quoted name must be directly followed by '!'. A name starting with '[' becomes an
      // Unresolvable sheet instead of a named one.
      if (!(has(m_pos) && m_chars[m_pos] == '!')) return std::unexpected(error(std::string(kSheetWithoutBang), m_pos));
      ++m_pos;
      if (name->starts_with('['))
        m_tokens.push_back(Tok::sheet_ref(SheetRef::unresolvable()));
      else
        m_tokens.push_back(Tok::sheet_ref(SheetRef::named(std::move(*name))));
      continue;
    }
    // A '.' must begin a number like .5. A lone '.' is an error here, before the number branch
    // below could read it.
    if (c == '.' && !is_digit(at(m_pos + 1))) return std::unexpected(error(fmt::format("ký tự lạ {}", debug_char(c)), m_pos));
    // An unquoted prefix such as [1]Sheet1!A1 is skipped through the next '!' into one
    // Unresolvable sheet token; with no '!' anywhere after it, lexing fails at the '['.
    if (c == '[') {
      std::size_t p = m_pos + 1;
      while (has(p) && m_chars[p] != '!') ++p;
      if (!has(p)) return std::unexpected(error(std::string(kWorkbookWithoutBang), m_pos));
      m_pos = p + 1;
      m_tokens.push_back(Tok::sheet_ref(SheetRef::unresolvable()));
      continue;
    }
    if (is_digit(c) || c == '.') {
      auto value = read_number();
      if (!value) return std::unexpected(value.error());
      m_tokens.push_back(Tok::number(*value));
      continue;
    }
    if (is_ident_start(c)) {
      auto tok = lex_identifier();
      if (!tok) return std::unexpected(tok.error());
      m_tokens.push_back(std::move(*tok));
      continue;
    }
    // Single-character tokens. '<' and '>' stay out of this table because they may pair with the
    // character that follows.
    TokKind single{};
    bool is_single = true;
    switch (c) {
      case '(': single = TokKind::LParen; break;
      case ')': single = TokKind::RParen; break;
      case '{': single = TokKind::LBrace; break;
      case '}': single = TokKind::RBrace; break;
      case ',': single = TokKind::Comma; break;
      case ';': single = TokKind::Semi; break;
      case '+': single = TokKind::Plus; break;
      case '-': single = TokKind::Minus; break;
      case '*': single = TokKind::Star; break;
      case '/': single = TokKind::Slash; break;
      case '^': single = TokKind::Caret; break;
      case '&': single = TokKind::Amp; break;
      case '%': single = TokKind::Percent; break;
      case '=': single = TokKind::Eq; break;
      case ':': single = TokKind::Colon; break;
      default: is_single = false; break;
    }
    if (is_single) {
      ++m_pos;
      m_tokens.push_back(Tok::of(single));
      continue;
    }
    if (c == '<') {
      m_tokens.push_back(lex_less_than());
      continue;
    }
    if (c == '>') {
      m_tokens.push_back(lex_greater_than());
      continue;
    }
    // Any other code point fails, reported by its index in the decoded text, not by a byte offset.
    return std::unexpected(error(fmt::format("ký tự lạ {}", debug_char(c)), m_pos));
  }
  return std::move(m_tokens);
}

// Names used by debug_text; the panic is reached only by a value outside the enum.
std::string_view kind_name(TokKind kind) {
  switch (kind) {
    case TokKind::Num: return "Num";
    case TokKind::Str: return "Str";
    case TokKind::Err: return "Err";
    case TokKind::Ident: return "Ident";
    case TokKind::Sheet: return "Sheet";
    case TokKind::LParen: return "LParen";
    case TokKind::RParen: return "RParen";
    case TokKind::LBrace: return "LBrace";
    case TokKind::RBrace: return "RBrace";
    case TokKind::Comma: return "Comma";
    case TokKind::Semi: return "Semi";
    case TokKind::Plus: return "Plus";
    case TokKind::Minus: return "Minus";
    case TokKind::Star: return "Star";
    case TokKind::Slash: return "Slash";
    case TokKind::Caret: return "Caret";
    case TokKind::Amp: return "Amp";
    case TokKind::Percent: return "Percent";
    case TokKind::Eq: return "Eq";
    case TokKind::Ne: return "Ne";
    case TokKind::Lt: return "Lt";
    case TokKind::Gt: return "Gt";
    case TokKind::Le: return "Le";
    case TokKind::Ge: return "Ge";
    case TokKind::Colon: return "Colon";
    case TokKind::Space: return "Space";
  }
  ::kivo::panic("TokKind ngoài bảng");
}

}  // namespace

// Number, text-bearing and sheet tokens show their payload; the rest print their kind name alone.
std::string debug_text(const Tok& tok) {
  switch (tok.kind) {
    case TokKind::Num: return fmt::format("Num({})", debug_number(tok.num));
    case TokKind::Str:
    case TokKind::Err:
    case TokKind::Ident: return fmt::format("{}({})", kind_name(tok.kind), debug_quoted(tok.text));
    case TokKind::Sheet: return fmt::format("Sheet({})", kivo::debug_text(tok.sheet));
    default: return std::string(kind_name(tok.kind));
  }
}

// A fresh Lexer per call, since run keeps its position and tokens in members.
std::expected<std::vector<Tok>, LexError> tokenize(std::string_view text) { return Lexer(text).run(); }

}  // namespace kivo_sml::calc::kivo::lexer
