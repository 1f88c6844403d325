/*
 * Parses JSON text against a fixed record layout from `layout` and fills a flat vector of strings,
 * one slot per leaf text, instead of building a general tree. read_record and read_strings size
 * that vector from the record's text count. They run Reader::record over the input, then
 * Reader::end to reject anything after the value, and hand out the first error with its line and
 * column. Reader accepts an object (keys in any order, each exactly once) or an array (fields by
 * position), and recurses into nested records through field and offsets. A value of the wrong type
 * is still scanned by describe_value, so the error message can say what was found.
 */
#include "viewer_i18n/read.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <span>
#include <utility>

#include <fmt/format.h>

#include "kivo_base/debug_text.h"
#include "kivo_base/utf8.h"
#include "layout.h"

namespace viewer::i18n {

// Renders, for example, Error("trailing characters", line: 1, column: 5); the message is inserted
// as is, with no escaping of quotes inside it.
std::string ReadError::display_text() const {
  return fmt::format("Error(\"{}\", line: {}, column: {})", message, line, column);
}

namespace {

using layout::FieldDesc;
using layout::RecordDesc;

// "`a`", "`a` or `b`", "one of `a`, `b`, `c`".
std::string expected_keys(const RecordDesc& rec) {
  const auto& f = rec.fields;
  if (f.size() == 1) return fmt::format("`{}`", f[0].key);
  if (f.size() == 2) return fmt::format("`{}` or `{}`", f[0].key, f[1].key);
  std::string out = "one of ";
  for (std::size_t i = 0; i < f.size(); ++i) {
    if (i > 0) out += ", ";
    out += fmt::format("`{}`", f[i].key);
  }
  return out;
}

std::string with_elements(const RecordDesc& rec) {
  // The plural depends on the count: one field gives "struct R with 1 element", three give "struct
  // R with 3 elements".
  return fmt::format("struct {} with {} element{}", rec.name, rec.fields.size(), rec.fields.size() == 1 ? "" : "s");
}

// A single-pass cursor over a view it does not own, so the viewed text must outlive it. Every
// parsing method returns false after fail has stored the error, and each caller stops at the first
// false without reading further.
class Reader {
 public:
  explicit Reader(std::string_view in) : m_in(in) {}

  // Reads one record into texts[0, rec.texts).
  bool record(const RecordDesc& rec, std::span<std::string> texts) {
    skip_ws();
    if (at_end()) return fail("EOF while parsing a value");
    if (peek() == '{') {
      ++m_pos;
      return object(rec, texts);
    }
    if (peek() == '[') {
      ++m_pos;
      return array(rec, texts);
    }
    // Anything other than an object or an array is a type error. The value is scanned first so the
    // message can name it; if scanning itself fails, that error is kept instead.
    std::optional<std::string> found = describe_value();
    if (!found) return false;
    return fail(fmt::format("invalid type: {}, expected struct {}", *found, rec.name));
  }

  // Only white space may follow.
  bool end() {
    skip_ws();
    if (at_end()) return true;
    // The first extra byte is consumed so that the column counts it: "{} x" reports column 4.
    ++m_pos;
    return fail("trailing characters");
  }

  // Moves the stored error out, leaving m_error moved-from. It only carries meaning after record
  // or end has returned false.
  ReadError take_error() { return std::move(m_error); }

 private:
  bool at_end() const { return m_pos >= m_in.size(); }
  char peek() const { return m_in[m_pos]; }

  void skip_ws() {
    while (!at_end() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r')) ++m_pos;
  }

  // Records the failure at the current position; always false.
  bool fail(std::string message) {
    std::uint32_t line = 1;
    std::size_t line_start = 0;
    const std::size_t stop = std::min(m_pos, m_in.size());
    for (std::size_t i = 0; i < stop; ++i) {
      if (m_in[i] == '\n') {
        ++line;
        line_start = i + 1;
      }
    }
    m_error = ReadError{std::move(message), line, static_cast<std::uint32_t>(stop - line_start)};
    return false;
  }

  // Gives the start index of each field's slice in the flat text array. A plain field takes one
  // slot and a nested record takes as many slots as its texts count. Example: fields a (text), b
  // (record with 3 texts) and c (text) give 0, 1 and 4.
  static std::vector<std::size_t> offsets(const RecordDesc& rec) {
    std::vector<std::size_t> out;
    out.reserve(rec.fields.size());
    std::size_t at = 0;
    for (const FieldDesc& f : rec.fields) {
      out.push_back(at);
      at += f.record ? f.record->texts : 1;
    }
    return out;
  }

  bool field(const FieldDesc& f, std::span<std::string> texts) {
    // A nested record sees only its own slice, so its own offsets start again at 0.
    if (f.record) return record(*f.record, texts.first(f.record->texts));
    return text(texts[0]);
  }

  bool object(const RecordDesc& rec, std::span<std::string> texts) {
    const std::vector<std::size_t> at = offsets(rec);
    // seen catches a duplicate key while reading and a missing key once the object has closed.
    std::vector<bool> seen(rec.fields.size(), false);
    skip_ws();
    // An empty object skips the loop but still reaches the missing-field check, so {} fails unless
    // the record has no fields.
    if (!at_end() && peek() == '}') {
      ++m_pos;
    } else {
      for (;;) {
        skip_ws();
        if (at_end()) return fail("EOF while parsing an object");
        if (peek() != '"') {
          ++m_pos;
          return fail("key must be a string");
        }
        std::string key;
        if (!string(key)) return false;
        // Linear search; index stays at fields.size() when the key is not in the layout.
        std::size_t index = rec.fields.size();
        for (std::size_t i = 0; i < rec.fields.size(); ++i) {
          if (rec.fields[i].key == key) {
            index = i;
            break;
          }
        }
        if (index == rec.fields.size())
          return fail(fmt::format("unknown field `{}`, expected {}", key, expected_keys(rec)));
        if (seen[index]) return fail(fmt::format("duplicate field `{}`", key));
        skip_ws();
        if (at_end()) return fail("EOF while parsing an object");
        if (peek() != ':') {
          ++m_pos;
          return fail("expected `:`");
        }
        ++m_pos;
        if (!field(rec.fields[index], texts.subspan(at[index]))) return false;
        seen[index] = true;
        skip_ws();
        if (at_end()) return fail("EOF while parsing an object");
        const char c = peek();
        ++m_pos;
        if (c == '}') break;
        if (c != ',') return fail("expected `,` or `}`");
        skip_ws();
        // A comma directly followed by } is rejected, so after a comma the loop always goes on to
        // read a key.
        if (!at_end() && peek() == '}') {
          ++m_pos;
          return fail("trailing comma");
        }
      }
    }
    for (std::size_t i = 0; i < rec.fields.size(); ++i)
      if (!seen[i]) return fail(fmt::format("missing field `{}`", rec.fields[i].key));
    return true;
  }

  // Fields are taken by position, and the array must hold exactly fields.size() values. With
  // fewer, the error gives the count read so far: ["a"] for a two-field record R gives "invalid
  // length 1, expected struct R with 2 elements".
  bool array(const RecordDesc& rec, std::span<std::string> texts) {
    const std::vector<std::size_t> at = offsets(rec);
    for (std::size_t i = 0; i < rec.fields.size(); ++i) {
      skip_ws();
      if (at_end()) return fail("EOF while parsing a list");
      if (i > 0) {
        if (peek() == ']') {
          ++m_pos;
          return fail(fmt::format("invalid length {}, expected {}", i, with_elements(rec)));
        }
        if (peek() != ',') {
          ++m_pos;
          return fail("expected `,` or `]`");
        }
        ++m_pos;
        skip_ws();
        if (at_end()) return fail("EOF while parsing a list");
        if (peek() == ']') {
          ++m_pos;
          return fail("trailing comma");
        }
      } else if (peek() == ']') {
        ++m_pos;
        return fail(fmt::format("invalid length 0, expected {}", with_elements(rec)));
      }
      if (!field(rec.fields[i], texts.subspan(at[i]))) return false;
    }
    // After the last expected value, only ] ends the array. A comma followed by another value is
    // reported as trailing characters, with the column counting that value's first byte.
    skip_ws();
    if (at_end()) return fail("EOF while parsing a list");
    const char c = peek();
    ++m_pos;
    if (c == ']') return true;
    if (c != ',') return fail("expected `,` or `]`");
    skip_ws();
    if (!at_end() && peek() == ']') {
      ++m_pos;
      return fail("trailing comma");
    }
    if (!at_end()) ++m_pos;
    return fail("trailing characters");
  }

  // A leaf field accepts only a string; any other value goes through describe_value to build the
  // type message.
  bool text(std::string& out) {
    skip_ws();
    if (at_end()) return fail("EOF while parsing a value");
    if (peek() == '"') return string(out);
    std::optional<std::string> found = describe_value();
    if (!found) return false;
    return fail(fmt::format("invalid type: {}, expected a string", *found));
  }

  // Reads the string at the current '"' into `out`, escapes decoded.
  bool string(std::string& out) {
    ++m_pos;  // the opening quote
    const std::size_t start = m_pos;
    // Fast path: no escape before the closing quote, so the text is copied once at
    // its exact length.
    std::size_t i = start;
    while (i < m_in.size() && m_in[i] != '"' && m_in[i] != '\\' && static_cast<unsigned char>(m_in[i]) >= 0x20) ++i;
    if (i < m_in.size() && m_in[i] == '"') {
      out.assign(m_in.substr(start, i - start));
      m_pos = i + 1;
      return true;
    }
    // An escape or a control byte stopped the fast path. The plain prefix is kept and reading
    // resumes at the stopping byte, which the loop below then decodes or rejects.
    out.assign(m_in.substr(start, i - start));
    m_pos = i;
    for (;;) {
      if (at_end()) return fail("EOF while parsing a string");
      const char c = peek();
      ++m_pos;
      if (c == '"') break;
      if (static_cast<unsigned char>(c) < 0x20)
        return fail("control character (\\u0000-\\u001F) found while parsing a string");
      // Bytes of 0x20 and above, including non-ASCII bytes, are copied unchanged.
      if (c != '\\') {
        out += c;
        continue;
      }
      if (at_end()) return fail("EOF while parsing a string");
      const char e = peek();
      ++m_pos;
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u':
          if (!unicode_escape(out)) return false;
          break;
        default: return fail("invalid escape");
      }
    }
    // The slow path grows out by appending, so its spare capacity is released before returning.
    out.shrink_to_fit();
    return true;
  }

  // Reads exactly four hex digits in either letter case, most significant first: "00e9" gives
  // 0xE9.
  bool hex4(std::uint32_t& v) {
    v = 0;
    for (int k = 0; k < 4; ++k) {
      if (at_end()) return fail("EOF while parsing a string");
      const char c = peek();
      ++m_pos;
      std::uint32_t d;
      if (c >= '0' && c <= '9')
        d = static_cast<std::uint32_t>(c - '0');
      else if (c >= 'a' && c <= 'f')
        d = static_cast<std::uint32_t>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F')
        d = static_cast<std::uint32_t>(c - 'A' + 10);
      else
        return fail("invalid escape");
      v = v * 16 + d;
    }
    return true;
  }

  bool unicode_escape(std::string& out) {
    std::uint32_t cp;
    if (!hex4(cp)) return false;
    if (cp >= 0xDC00 && cp <= 0xDFFF) return fail("lone leading surrogate in hex escape");
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      if (m_in.substr(m_pos, 2) != "\\u") return fail("unexpected end of hex escape");
      m_pos += 2;
      std::uint32_t low;
      if (!hex4(low)) return false;
      if (low < 0xDC00 || low > 0xDFFF) return fail("lone leading surrogate in hex escape");
      cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
    }
    // The code point is appended to out as UTF-8.
    kivo::utf8::append(out, static_cast<char32_t>(cp));
    return true;
  }

  // Matches the whole word at the position. On a mismatch one byte is consumed so the column
  // counts it, so "nul" at the start of the input reports column 1.
  bool literal(std::string_view word) {
    if (m_in.substr(m_pos, word.size()) == word) {
      m_pos += word.size();
      return true;
    }
    ++m_pos;
    return fail("expected ident");
  }

  // Reads the value at the current position (not an object or array, which are
  // only opened) and says what it is, for an "invalid type" message.
  std::optional<std::string> describe_value() {
    // Needs at least one byte left; record and text check at_end before calling it.
    const char c = peek();
    if (c == '[') {
      ++m_pos;
      return "sequence";
    }
    if (c == '{') {
      ++m_pos;
      return "map";
    }
    if (c == 'n') {
      if (!literal("null")) return std::nullopt;
      return "null";
    }
    if (c == 't' || c == 'f') {
      const std::string_view word = c == 't' ? "true" : "false";
      if (!literal(word)) return std::nullopt;
      return fmt::format("boolean `{}`", word);
    }
    if (c == '"') {
      std::string s;
      if (!string(s)) return std::nullopt;
      std::string shown = "string ";
      kivo::append_debug_quoted(shown, s);
      return shown;
    }
    if (c == '-' || (c >= '0' && c <= '9')) return number();
    ++m_pos;
    fail("expected value");
    return std::nullopt;
  }

  // Scans the JSON number grammar: an optional minus, then either a lone 0 or a run of digits,
  // then an optional fraction and an optional exponent, each of which needs at least one digit.
  // Scanning stops after a leading 0, so "01" reads as the integer 0 and the 1 is left to the
  // caller.
  std::optional<std::string> number() {
    const std::size_t start = m_pos;
    auto digits = [&] {
      const std::size_t from = m_pos;
      while (!at_end() && peek() >= '0' && peek() <= '9') ++m_pos;
      return m_pos > from;
    };
    bool integral = true;
    if (peek() == '-') ++m_pos;
    if (at_end()) {
      fail("EOF while parsing a value");
      return std::nullopt;
    }
    if (peek() == '0') {
      ++m_pos;
    } else if (!digits()) {
      ++m_pos;
      fail("invalid number");
      return std::nullopt;
    }
    if (!at_end() && peek() == '.') {
      integral = false;
      ++m_pos;
      if (!digits()) {
        if (!at_end()) ++m_pos;
        fail("invalid number");
        return std::nullopt;
      }
    }
    if (!at_end() && (peek() == 'e' || peek() == 'E')) {
      integral = false;
      ++m_pos;
      if (!at_end() && (peek() == '+' || peek() == '-')) ++m_pos;
      if (!digits()) {
        if (!at_end()) ++m_pos;
        fail("invalid number");
        return std::nullopt;
      }
    }
    const std::string_view text = m_in.substr(start, m_pos - start);
    // Whole numbers are shown exactly: int64 is tried first, then uint64 for large positives, and
    // only values beyond both fall through to double.
    if (integral) {
      std::int64_t i = 0;
      if (std::from_chars(text.data(), text.data() + text.size(), i).ec == std::errc{})
        return fmt::format("integer `{}`", i);
      std::uint64_t u = 0;
      if (std::from_chars(text.data(), text.data() + text.size(), u).ec == std::errc{})
        return fmt::format("integer `{}`", u);
    }
    // strtod needs a terminated string, so the view is copied. A value such as 1e400 overflows to
    // infinity and is reported as out of range.
    const double d = std::strtod(std::string(text).c_str(), nullptr);
    if (!std::isfinite(d)) {
      fail("number out of range");
      return std::nullopt;
    }
    std::string shown = fmt::format("{}", d);
    // A whole double prints without a point, so ".0" is added: "2.0" prints as 2 and is shown as
    // `2.0`, while 1e30 prints as 1e+30 and gets nothing added.
    if (shown.find_first_of(".e") == std::string::npos) shown += ".0";
    return fmt::format("floating point `{}`", shown);
  }

  std::string_view m_in;
  std::size_t m_pos = 0;
  ReadError m_error;
};

}  // namespace

std::expected<std::vector<std::string>, ReadError> read_record(std::string_view json, std::string_view record) {
  const RecordDesc* rec = layout::record_named(record);
  if (!rec) return std::unexpected(ReadError{fmt::format("no record named `{}`", record), 1, 0});
  std::vector<std::string> texts(rec->texts);
  Reader reader(json);
  // end runs only after the record has parsed, and it rejects any non-white-space text left after
  // a valid value.
  if (!reader.record(*rec, texts) || !reader.end()) return std::unexpected(reader.take_error());
  return texts;
}

std::expected<Strings, ReadError> read_strings(std::string_view json) {
  std::vector<std::string> texts(layout::strings().texts);
  Reader reader(json);
  if (!reader.record(layout::strings(), texts) || !reader.end()) return std::unexpected(reader.take_error());
  // assemble turns the flat texts, in layout order, into the Strings structure.
  return layout::assemble(texts);
}

}  // namespace viewer::i18n
