/*
 * Turns a stored element's start tag into a ParsedTag and gives typed access to its attributes. It
 * also holds free helpers for qualified names, references, line-end normalisation, clamped numbers
 * and XML character checks. read_tag lexes the current start-tag bytes again, including bytes
 * stored by set_start_tag, so it reflects edits. The accessors find an attribute by local name,
 * decode it with unescape_value, then parse it. A missing attribute, an undecodable value and
 * (except in attr_u32_or) an unparsable value all give nullopt.
 */
#include "kivo_xmltree/tag.h"

#include <cmath>

#include "kivo_base/ascii.h"
#include "kivo_base/number.h"
#include "kivo_base/panic.h"
#include "kivo_base/utf8.h"
#include "kivo_xmlpull/pull.h"
#include "kivo_xmltree/tree.h"

namespace kivo_xmltree {

// --- Lexing a start tag ----------------------------------------------------------

std::optional<ParsedTag> XmlTree::read_tag(NodeId id) const {
  // An unknown id gives nullopt here, whereas elem panics.
  if (id.value >= m_elems.size()) return std::nullopt;
  std::string_view bytes = tag_bytes(m_elems[id.value].start);
  auto ev = kivo_xmlpull::lex_start_tag(bytes);
  if (!ev) return std::nullopt;
  ParsedTag tag;
  tag.name = std::string(ev->name);
  // Only the bytes of the lexed tag are read. Items that come back as errors are skipped, and with
  // duplicate checking off, duplicates are kept.
  kivo_xmlpull::AttributeReader attrs(bytes.substr(0, ev->end), /*check_duplicates=*/false);
  while (auto item = attrs.next()) {
    if (*item) tag.attrs.push_back(TagAttr{std::string((*item)->key), std::string((*item)->value)});
  }
  return tag;
}

// --- ParsedTag accessors ------------------------------------------------------------

namespace {

// Matches by local name, ignoring the prefix, and returns the first hit in tag order. With w:val
// before r:val, attr("val") reads w:val. Any key starting with xmlns is skipped.
const TagAttr* find_attr(const std::vector<TagAttr>& attrs, std::string_view local) {
  for (const TagAttr& a : attrs) {
    std::string_view key = a.key;
    if (key.starts_with("xmlns")) continue;
    if (tree::local_name(key) == local) return &a;
  }
  return nullptr;
}

using kivo::utf8::trim_white_space;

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

// After trimming, only "true", "1", "false" and "0" count; "TRUE" or "yes" give nullopt.
std::optional<bool> ParsedTag::attr_bool(std::string_view local) const {
  auto text = attr(local);
  if (!text) return std::nullopt;
  std::string_view t = trim_white_space(*text);
  if (t == "1" || t == "true") return true;
  if (t == "0" || t == "false") return false;
  return std::nullopt;
}

// An inverted range panics even when the attribute is absent. Text that does not parse falls back
// to def, clamped. Example: with min 1 and max 10, "99" gives 10 and "0" gives 1.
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
  // The text is trimmed first. An out-of-range value gives nullopt; it is not clamped.
  const auto value = kivo::parse_i64(trim_white_space(*text));
  if (!value || *value < min || *value > max) return std::nullopt;
  return value;
}

std::optional<float> ParsedTag::attr_f32_in(std::string_view local, float min, float max) const {
  auto text = attr(local);
  if (!text) return std::nullopt;
  auto value = kivo::parse_f32(*text);
  // NaN fails both comparisons and would pass the range test, so isfinite is needed. Infinities
  // are refused even when the range would admit them.
  if (!value || !std::isfinite(*value) || *value < min || *value > max) return std::nullopt;
  return value;
}

// --- Free functions ---------------------------------------------------------------------

namespace tree {

// Uses the last colon, while split_name uses the first. For "a:b:c", local_name gives "c" and
// split_name gives "a" and "b:c".
std::string_view local_name(std::string_view qname) {
  std::size_t colon = qname.rfind(':');
  return colon == std::string_view::npos ? qname : qname.substr(colon + 1);
}

std::pair<std::string_view, std::string_view> split_name(std::string_view qname) {
  std::size_t colon = qname.find(':');
  if (colon == std::string_view::npos) return {std::string_view(), qname};
  return {qname.substr(0, colon), qname.substr(colon + 1)};
}

// name is the text between & and ;. A numeric reference takes decimal digits, or hex digits after
// a lowercase x, each checked against the base. Example: "#65" and "#x41" both append 'A'.
bool append_reference(std::string& out, std::string_view name) {
  static constexpr std::pair<std::string_view, char> kPredefined[] = {
      {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"apos", '\''}, {"quot", '"'}};
  for (const auto& [entity, c] : kPredefined) {
    if (name == entity) {
      out += c;
      return true;
    }
  }
  if (!name.starts_with('#')) return false;
  std::string_view digits = name.substr(1);
  int base = 10;
  if (digits.starts_with('x')) {
    base = 16;
    digits.remove_prefix(1);
  }
  if (digits.empty()) return false;
  std::uint32_t cp = 0;
  for (char c : digits) {
    const int d = kivo::hex_digit_value(c);
    if (d < 0 || d >= base) return false;
    cp = cp * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(d);
    // Checking after every digit stops once the value passes U+10FFFF, before another multiply
    // could wrap 32 bits.
    if (cp > 0x10FFFF) return false;
  }
  // NUL and the surrogate range make the reference fail.
  if (cp == 0 || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
  kivo::utf8::append(out, cp);
  return true;
}

// Example: "a\r\nb\rc" appends "a\nb\nc".
void append_line_ends_normalized(std::string& out, std::string_view literal) {
  // XML 1.0 section 2.11: a processor reads CR LF and a CR not followed by LF as one LF.
  std::size_t cr = literal.find('\r');
  while (cr != std::string_view::npos) {
    out.append(literal.substr(0, cr));
    out += '\n';
    literal.remove_prefix(cr + 1);
    if (literal.starts_with('\n')) literal.remove_prefix(1);
    cr = literal.find('\r');
  }
  out.append(literal);
}

// Fails on invalid UTF-8, on an unknown reference, and on an & with no ; before the next & or the
// end, so "a & b" fails. Text with neither & nor CR is copied as is. Only the literal text between
// references is line-end normalised.
std::optional<std::string> unescape_value(std::string_view bytes) {
  if (!kivo::utf8::is_utf8(bytes)) return std::nullopt;
  std::size_t amp = bytes.find('&');
  if (amp == std::string_view::npos && bytes.find('\r') == std::string_view::npos) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size());
  std::size_t done = 0;
  while (amp != std::string_view::npos) {
    append_line_ends_normalized(out, bytes.substr(done, amp - done));
    std::size_t semi = amp + 1;
    while (semi < bytes.size() && bytes[semi] != ';' && bytes[semi] != '&') ++semi;
    if (semi >= bytes.size() || bytes[semi] != ';') return std::nullopt;
    // A reference is never normalised: &#13; stays a CR.
    if (!append_reference(out, bytes.substr(amp + 1, semi - amp - 1))) return std::nullopt;
    done = semi + 1;
    amp = bytes.find('&', done);
  }
  append_line_ends_normalized(out, bytes.substr(done));
  return out;
}

// The parsed value, or def when kivo::parse_u32 rejects the text, is clamped into [min, max].
std::uint32_t u32_or(std::string_view text, std::uint32_t def, std::uint32_t min, std::uint32_t max) {
  if (min > max) kivo::panicf("min > max. min = {}, max = {}", min, max);
  const std::uint32_t value = kivo::parse_u32(text).value_or(def);
  return value < min ? min : value > max ? max : value;
}

// Returns the first character outside the XML 1.0 Char production, such as U+0001 in "a\x01", or
// U+FFFE. U+FFFD is itself allowed, so returning it always means invalid UTF-8.
std::optional<char32_t> first_illegal_xml_char(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    const auto [c, len, valid] = kivo::utf8::decode(text, pos);
    if (!valid) return char32_t{0xFFFD};
    bool allowed = c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
                   (c >= 0x10000 && c <= 0x10FFFF);
    if (!allowed) return c;
    pos += len;
  }
  return std::nullopt;
}

}  // namespace tree
}  // namespace kivo_xmltree
