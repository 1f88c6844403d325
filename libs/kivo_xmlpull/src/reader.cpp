#include "kivo_xmlpull/pull.h"

#include <cstring>
#include <string>

#include "chars.h"

namespace kivo_xmlpull {

namespace {

constexpr std::string_view xml_ns = "http://www.w3.org/XML/1998/namespace";
constexpr std::string_view xmlns_ns = "http://www.w3.org/2000/xmlns/";
constexpr std::size_t max_declarations_per_tag = 256;

/// Index of the first occurrence of `needle` at or after `from`, or npos.
std::size_t find_seq(std::string_view s, std::size_t from, std::string_view needle) {
  return from > s.size() ? std::string_view::npos : s.find(needle, from);
}

std::string quoted(std::string_view s) {
  // Names in messages are capped so that a hostile name cannot blow up an error text.
  constexpr std::size_t cap = 64;
  return s.size() <= cap ? std::string(s) : std::string(s.substr(0, cap)) + "...";
}

}  // namespace

Reader::Reader(std::string_view input, Options options) : m_input(input), m_options(options) {}

std::expected<Event, PullError> Reader::fail(std::uint64_t at, std::string message) {
  m_error = PullError{at, std::move(message)};
  return std::unexpected(*m_error);
}

std::expected<Event, PullError> Reader::next() {
  if (m_error) [[unlikely]]
    return std::unexpected(*m_error);
  if (!m_checked_size) [[unlikely]] {
    m_checked_size = true;
    if (m_input.size() >= (std::uint64_t{1} << 32)) return fail(0, "input larger than 4GiB");
  }
  if (m_pending_pop) {
    m_bindings.resize(m_pending_bindings);
    m_pending_pop = false;
  }
  const std::size_t n = m_input.size();
  if (m_pos >= n) {
    m_done = true;
    auto end = static_cast<std::uint32_t>(n);
    return Event{EventKind::End, end, end, {}};
  }
  char c = m_input[m_pos];
  if (c == '<') return read_markup();
  if (c == '&') return read_reference();
  std::uint32_t start = m_pos;
  std::size_t stop = chars::find(m_input, m_pos + 1, chars::TextStop);
  m_pos = static_cast<std::uint32_t>(stop);
  return Event{EventKind::Text, start, m_pos, {}};
}

std::expected<Event, PullError> Reader::read_reference() {
  // XML 1.0 section 4.1: EntityRef ::= '&' Name ';', CharRef ::= '&#' [0-9]+ ';' | '&#x' [0-9a-fA-F]+ ';'
  std::string_view in = m_input;
  std::size_t i = m_pos + 1;
  std::size_t after;
  if (i < in.size() && in[i] == '#') {
    ++i;
    if (i < in.size() && in[i] == 'x') {
      after = chars::skip(in, i + 1, chars::HexDigit);
      if (after == i + 1) after = std::string_view::npos;
    } else {
      after = chars::skip(in, i, chars::Digit);
      if (after == i) after = std::string_view::npos;
    }
  } else {
    after = chars::scan_name(in, i);
    if (after == i) after = std::string_view::npos;
  }
  if (after == std::string_view::npos || after >= in.size() || in[after] != ';')
    return fail(m_pos, "ampersand in text does not begin a reference");
  std::uint32_t start = m_pos;
  m_pos = static_cast<std::uint32_t>(after + 1);
  return Event{EventKind::Reference, start, m_pos, {}};
}

std::expected<Event, PullError> Reader::read_markup() {
  std::string_view in = m_input;
  std::size_t i = m_pos + 1;
  if (i >= in.size()) return fail(m_pos, "unexpected end of input after <");
  char c = in[i];
  if (c == '/') return read_end_tag();
  if (c == '?') return read_pi();
  if (c == '!') return read_declaration();
  if (chars::is(c, chars::NameStart)) return read_start_tag();
  return fail(m_pos, "invalid character after <");
}

std::expected<Event, PullError> Reader::read_start_tag() {
  std::string_view in = m_input;
  const std::size_t start = m_pos;
  std::size_t name_end = chars::scan_name(in, start + 1);
  std::string_view name = in.substr(start + 1, name_end - start - 1);
  if (name_end < in.size() && !chars::is(in[name_end], chars::Space) && in[name_end] != '>' &&
      in[name_end] != '/')
    return fail(name_end, "invalid character in tag name <" + quoted(name));
  // Find the closing '>' outside quoted attribute values.
  std::size_t i = name_end;
  for (;;) {
    i = chars::find(in, i, chars::TagStop);
    if (i >= in.size()) return fail(start, "unclosed tag <" + quoted(name));
    char c = in[i];
    if (c == '>') break;
    if (c == '<') return fail(i, "unexpected < in tag <" + quoted(name));
    const void* close = std::memchr(in.data() + i + 1, c, in.size() - i - 1);
    if (!close) return fail(i, "unclosed quote in tag <" + quoted(name));
    i = static_cast<std::size_t>(static_cast<const char*>(close) - in.data()) + 1;
  }
  const bool empty = in[i - 1] == '/' && i - 1 >= name_end;
  m_pos = static_cast<std::uint32_t>(i + 1);
  std::uint32_t bindings_before = static_cast<std::uint32_t>(m_bindings.size());
  if (m_options.namespace_aware) {
    if (auto err = declare_namespaces(in.substr(start, i + 1 - start))) {
      m_error = std::move(err);
      return std::unexpected(*m_error);
    }
  }
  if (empty) {
    if (m_options.namespace_aware) {
      m_pending_pop = true;
      m_pending_bindings = bindings_before;
    }
    return Event{EventKind::EmptyTag, static_cast<std::uint32_t>(start), m_pos, name};
  }
  m_open.push_back(OpenElement{name, bindings_before});
  return Event{EventKind::StartTag, static_cast<std::uint32_t>(start), m_pos, name};
}

std::expected<Event, PullError> Reader::read_end_tag() {
  std::string_view in = m_input;
  const std::size_t start = m_pos;
  std::size_t name_end = chars::scan_name(in, start + 2);
  std::string_view name = in.substr(start + 2, name_end - start - 2);
  if (name.empty()) return fail(start, "end tag without a name");
  std::size_t i = chars::skip(in, name_end, chars::Space);
  if (i >= in.size()) return fail(start, "unclosed end tag </" + quoted(name));
  if (in[i] != '>') return fail(i, "invalid character in end tag </" + quoted(name));
  if (m_open.empty()) return fail(start, "end tag </" + quoted(name) + "> without an open element");
  const OpenElement& open = m_open.back();
  if (m_options.check_end_names && open.name != name)
    return fail(start, "end tag </" + quoted(name) + "> does not match <" + quoted(open.name) + ">");
  if (m_options.namespace_aware) {
    m_pending_pop = true;
    m_pending_bindings = open.bindings_before;
  }
  m_open.pop_back();
  m_pos = static_cast<std::uint32_t>(i + 1);
  return Event{EventKind::EndTag, static_cast<std::uint32_t>(start), m_pos, name};
}

std::expected<Event, PullError> Reader::read_pi() {
  // XML 1.0 section 2.6: PI ::= '<?' PITarget (S (Char* - (Char* '?>' Char*)))? '?>'
  std::string_view in = m_input;
  const std::size_t start = m_pos;
  std::size_t target_end = chars::scan_name(in, start + 2);
  if (target_end == start + 2) return fail(start, "processing instruction without a target");
  std::string_view target = in.substr(start + 2, target_end - start - 2);
  if (target_end < in.size() && !chars::is(in[target_end], chars::Space) && in[target_end] != '?')
    return fail(target_end, "invalid character after processing instruction target");
  std::size_t close = find_seq(in, target_end, "?>");
  if (close == std::string_view::npos) return fail(start, "unclosed processing instruction");
  m_pos = static_cast<std::uint32_t>(close + 2);
  if (target == "xml") return Event{EventKind::XmlDecl, static_cast<std::uint32_t>(start), m_pos, {}};
  return Event{EventKind::Pi, static_cast<std::uint32_t>(start), m_pos, target};
}

std::expected<Event, PullError> Reader::read_declaration() {
  std::string_view in = m_input;
  const std::size_t start = m_pos;
  std::string_view rest = in.substr(start);
  if (rest.starts_with("<!--")) {
    std::size_t close = find_seq(in, start + 4, "-->");
    if (close == std::string_view::npos) return fail(start, "unclosed comment");
    m_pos = static_cast<std::uint32_t>(close + 3);
    return Event{EventKind::Comment, static_cast<std::uint32_t>(start), m_pos, {}};
  }
  if (rest.starts_with("<![CDATA[")) {
    std::size_t close = find_seq(in, start + 9, "]]>");
    if (close == std::string_view::npos) return fail(start, "unclosed CDATA section");
    m_pos = static_cast<std::uint32_t>(close + 3);
    return Event{EventKind::CData, static_cast<std::uint32_t>(start), m_pos, {}};
  }
  if (rest.starts_with("<!DOCTYPE")) {
    // The internal subset may hold '>' inside markup declarations, quoted literals
    // and comments; only a '>' outside the brackets ends the declaration.
    std::size_t i = start + 9;
    std::size_t brackets = 0;
    while (i < in.size()) {
      char c = in[i];
      if (c == '"' || c == '\'') {
        const void* close = std::memchr(in.data() + i + 1, c, in.size() - i - 1);
        if (!close) break;
        i = static_cast<std::size_t>(static_cast<const char*>(close) - in.data()) + 1;
        continue;
      }
      if (c == '<' && in.substr(i).starts_with("<!--")) {
        std::size_t close = find_seq(in, i + 4, "-->");
        if (close == std::string_view::npos) break;
        i = close + 3;
        continue;
      }
      if (c == '[') {
        ++brackets;
      } else if (c == ']') {
        if (brackets > 0) --brackets;
      } else if (c == '>' && brackets == 0) {
        m_pos = static_cast<std::uint32_t>(i + 1);
        return Event{EventKind::Doctype, static_cast<std::uint32_t>(start), m_pos, {}};
      }
      ++i;
    }
    return fail(start, "unclosed document type declaration");
  }
  return fail(start, "unknown markup declaration after <!");
}

std::optional<PullError> Reader::declare_namespaces(std::string_view tag) {
  // Namespaces in XML 1.0 section 3: the prefix xml is bound to its namespace and
  // may be declared only with it; xmlns must not be declared; no other prefix (nor
  // the default namespace) may be bound to either name; a prefixed declaration must
  // not be empty. Malformed attributes are left to the caller's attribute reader.
  const std::uint64_t at = m_pos - tag.size();
  std::size_t count = 0;
  AttributeReader attrs(tag, /*check_duplicates=*/false);
  while (auto item = attrs.next()) {
    if (!*item) continue;
    std::string_view key = (*item)->key;
    std::string_view uri = (*item)->value;
    std::string_view prefix;
    if (key == "xmlns") {
      prefix = {};
    } else if (key.starts_with("xmlns:")) {
      prefix = key.substr(6);
    } else {
      continue;
    }
    if (++count > max_declarations_per_tag)
      return PullError{at, "more than 256 namespace declarations in one tag"};
    if (prefix == "xmlns") return PullError{at, "the prefix xmlns must not be declared"};
    if (prefix == "xml") {
      if (uri != xml_ns) return PullError{at, "the prefix xml must be bound to " + std::string(xml_ns)};
    } else if (uri == xml_ns) {
      return PullError{at, "only the prefix xml may be bound to " + std::string(xml_ns)};
    }
    if (uri == xmlns_ns) return PullError{at, "no prefix may be bound to " + std::string(xmlns_ns)};
    if (!prefix.empty() && uri.empty())
      return PullError{at, "prefix " + quoted(prefix) + " bound to the empty namespace name"};
    m_bindings.push_back(Binding{prefix, uri});
  }
  return std::nullopt;
}

std::optional<std::string_view> Reader::lookup_namespace(std::string_view prefix) const {
  if (m_options.namespace_aware) {
    for (auto it = m_bindings.rbegin(); it != m_bindings.rend(); ++it)
      if (it->prefix == prefix) return it->uri;
  }
  if (prefix == "xml") return xml_ns;
  if (prefix == "xmlns") return xmlns_ns;
  return std::nullopt;
}

}  // namespace kivo_xmlpull
