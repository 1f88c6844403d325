#include "kivo_xmltree/tag.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "kivo_base/panic.h"
#include "kivo_xmlpull/pull.h"
#include "kivo_xmltree/tree.h"
#include "node_text.h"
#include "utf8.h"

namespace kivo_xmltree {

// --- Lexing a start tag ----------------------------------------------------------

std::optional<ParsedTag> XmlTree::read_tag(NodeId id) const {
  if (id.value >= m_elems.size()) return std::nullopt;
  std::string_view bytes = tag_bytes(m_elems[id.value].start);
  auto ev = kivo_xmlpull::lex_start_tag(bytes);
  if (!ev) return std::nullopt;
  ParsedTag tag;
  tag.name = std::string(ev->name);
  kivo_xmlpull::AttributeReader attrs(bytes.substr(0, ev->end), /*check_duplicates=*/false);
  while (auto item = attrs.next()) {
    if (*item) tag.attrs.push_back(TagAttr{std::string((*item)->key), std::string((*item)->value)});
  }
  return tag;
}

// --- ParsedTag accessors ------------------------------------------------------------

namespace {

const TagAttr* find_attr(const std::vector<TagAttr>& attrs, std::string_view local) {
  for (const TagAttr& a : attrs) {
    std::string_view key = a.key;
    if (key.starts_with("xmlns")) continue;
    if (tree::local_name(key) == local) return &a;
  }
  return nullptr;
}

/// Unicode White_Space characters: tab, LF, VT, FF, CR, space, U+0085, U+00A0,
/// U+1680, U+2000-200A, U+2028, U+2029, U+202F, U+205F, U+3000.
bool is_unicode_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

std::string_view trim_unicode_space(std::string_view s) {
  while (!s.empty()) {
    auto [c, len] = utf8::decode(s);
    if (len == 0 || !is_unicode_space(c)) break;
    s.remove_prefix(len);
  }
  while (!s.empty()) {
    std::size_t i = s.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
    auto [c, len] = utf8::decode(s.substr(i));
    if (len == 0 || i + len != s.size() || !is_unicode_space(c)) break;
    s.remove_suffix(s.size() - i);
  }
  return s;
}

bool all_digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

/// Decimal float syntax: [+-]? (digits '.'? digits? | '.' digits) ([eE] [+-]? digits)?,
/// or the words inf, infinity and nan in any case (accepted here, refused later as
/// not finite).
std::optional<float> parse_f32(std::string_view s) {
  std::string_view body = s;
  bool negative = false;
  if (!body.empty() && (body[0] == '+' || body[0] == '-')) {
    negative = body[0] == '-';
    body.remove_prefix(1);
  }
  auto lower_eq = [](std::string_view a, std::string_view word) {
    if (a.size() != word.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if ((a[i] | 0x20) != word[i]) return false;
    return true;
  };
  if (lower_eq(body, "inf") || lower_eq(body, "infinity"))
    return negative ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
  if (lower_eq(body, "nan")) return std::numeric_limits<float>::quiet_NaN();

  std::size_t i = 0;
  std::size_t int_digits = 0, frac_digits = 0;
  while (i < body.size() && body[i] >= '0' && body[i] <= '9') ++i, ++int_digits;
  if (i < body.size() && body[i] == '.') {
    ++i;
    while (i < body.size() && body[i] >= '0' && body[i] <= '9') ++i, ++frac_digits;
  }
  if (int_digits + frac_digits == 0) return std::nullopt;
  bool negative_exponent = false;
  if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
    ++i;
    if (i < body.size() && (body[i] == '+' || body[i] == '-')) negative_exponent = body[i++] == '-';
    std::size_t exp_digits = 0;
    while (i < body.size() && body[i] >= '0' && body[i] <= '9') ++i, ++exp_digits;
    if (exp_digits == 0) return std::nullopt;
  }
  if (i != body.size()) return std::nullopt;

  float value = 0;
  auto [ptr, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
  if (ec == std::errc::result_out_of_range) {
    // Underflow rounds to zero, overflow to infinity (refused by the caller).
    value = negative_exponent ? 0.0f : std::numeric_limits<float>::infinity();
  } else if (ec != std::errc() || ptr != body.data() + body.size()) {
    return std::nullopt;
  }
  return negative ? -value : value;
}

}  // namespace

std::string_view ParsedTag::local_name() const { return tree::local_name(name); }

bool ParsedTag::is(std::string_view local) const { return local_name() == local; }

std::optional<std::string> ParsedTag::attr(std::string_view local) const {
  const TagAttr* a = find_attr(attrs, local);
  if (!a) return std::nullopt;
  return tree::unescape_value(a->value);
}

std::optional<std::string_view> ParsedTag::attr_raw(std::string_view local) const {
  const TagAttr* a = find_attr(attrs, local);
  if (!a) return std::nullopt;
  return std::string_view(a->value);
}

std::optional<std::pair<std::string_view, std::string_view>> ParsedTag::attr_entry(std::string_view local) const {
  const TagAttr* a = find_attr(attrs, local);
  if (!a) return std::nullopt;
  return std::pair<std::string_view, std::string_view>(a->key, a->value);
}

std::optional<bool> ParsedTag::attr_bool(std::string_view local) const {
  auto text = attr(local);
  if (!text) return std::nullopt;
  std::string_view t = trim_unicode_space(*text);
  if (t == "1" || t == "true") return true;
  if (t == "0" || t == "false") return false;
  return std::nullopt;
}

std::optional<std::uint32_t> ParsedTag::attr_u32_or(std::string_view local, std::uint32_t def, std::uint32_t min,
                                                    std::uint32_t max) const {
  if (min > max) kivo::panicf("min > max. min = {}, max = {}", min, max);
  auto text = attr(local);
  if (!text) return std::nullopt;
  return tree::u32_or(*text, def, min, max);
}

std::optional<std::int64_t> ParsedTag::attr_i64_in(std::string_view local, std::int64_t min, std::int64_t max) const {
  auto text = attr(local);
  if (!text) return std::nullopt;
  std::string_view t = trim_unicode_space(*text);
  std::string_view digits = t;
  if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) digits.remove_prefix(1);
  if (!all_digits(digits)) return std::nullopt;
  // from_chars takes a leading '-' but not '+'.
  std::string_view number = t[0] == '+' ? digits : t;
  std::int64_t value = 0;
  auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (ec != std::errc() || ptr != number.data() + number.size()) return std::nullopt;
  if (value < min || value > max) return std::nullopt;
  return value;
}

std::optional<float> ParsedTag::attr_f32_in(std::string_view local, float min, float max) const {
  auto text = attr(local);
  if (!text) return std::nullopt;
  auto value = parse_f32(*text);
  if (!value || !std::isfinite(*value) || *value < min || *value > max) return std::nullopt;
  return value;
}

// --- Free functions ---------------------------------------------------------------------

namespace tree {

std::string_view local_name(std::string_view qname) {
  std::size_t colon = qname.rfind(':');
  return colon == std::string_view::npos ? qname : qname.substr(colon + 1);
}

std::pair<std::string_view, std::string_view> split_name(std::string_view qname) {
  std::size_t colon = qname.find(':');
  if (colon == std::string_view::npos) return {std::string_view(), qname};
  return {qname.substr(0, colon), qname.substr(colon + 1)};
}

std::optional<std::string> unescape_value(std::string_view bytes) {
  if (!node_text::is_utf8(bytes)) return std::nullopt;
  std::size_t amp = bytes.find('&');
  if (amp == std::string_view::npos) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size());
  std::size_t done = 0;
  while (amp != std::string_view::npos) {
    out.append(bytes.substr(done, amp - done));
    std::size_t semi = amp + 1;
    while (semi < bytes.size() && bytes[semi] != ';' && bytes[semi] != '&') ++semi;
    if (semi >= bytes.size() || bytes[semi] != ';') return std::nullopt;
    std::string_view name = bytes.substr(amp + 1, semi - amp - 1);
    if (name == "lt") {
      out += '<';
    } else if (name == "gt") {
      out += '>';
    } else if (name == "amp") {
      out += '&';
    } else if (name == "apos") {
      out += '\'';
    } else if (name == "quot") {
      out += '"';
    } else if (name.starts_with('#')) {
      std::string_view digits = name.substr(1);
      int base = 10;
      if (digits.starts_with('x')) {
        base = 16;
        digits.remove_prefix(1);
      }
      if (digits.empty()) return std::nullopt;
      std::uint32_t cp = 0;
      for (char c : digits) {
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else return std::nullopt;
        cp = cp * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(d);
        if (cp > 0x10FFFF) return std::nullopt;
      }
      if (cp == 0 || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
      utf8::append(out, cp);
    } else {
      return std::nullopt;
    }
    done = semi + 1;
    amp = bytes.find('&', done);
  }
  out.append(bytes.substr(done));
  return out;
}

std::uint32_t u32_or(std::string_view text, std::uint32_t def, std::uint32_t min, std::uint32_t max) {
  if (min > max) kivo::panicf("min > max. min = {}, max = {}", min, max);
  std::string_view digits = text;
  if (digits.starts_with('+')) digits.remove_prefix(1);
  std::uint32_t value = def;
  if (all_digits(digits)) {
    std::uint32_t parsed = 0;
    auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), parsed);
    if (ec == std::errc() && ptr == digits.data() + digits.size()) value = parsed;
  }
  return value < min ? min : value > max ? max : value;
}

std::optional<char32_t> first_illegal_xml_char(std::string_view text) {
  while (!text.empty()) {
    auto [c, len] = utf8::decode(text);
    if (len == 0) return char32_t{0xFFFD};
    bool allowed = c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
                   (c >= 0x10000 && c <= 0x10FFFF);
    if (!allowed) return c;
    text.remove_prefix(len);
  }
  return std::nullopt;
}

}  // namespace tree
}  // namespace kivo_xmltree
