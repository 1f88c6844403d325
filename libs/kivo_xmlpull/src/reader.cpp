/*
 * Holds the out-of-line parts of Reader: building errors, the rarer markup kinds (processing
 * instructions, comments, CDATA sections, document type declarations) and namespace bookkeeping.
 * Every failure goes through fail_with, which stores the error in m_error so that next() returns
 * it again on every later call. declare_namespaces pushes the declarations of one tag onto
 * m_bindings. lookup_namespace searches that stack from the newest binding back, so an inner
 * declaration hides an outer one for the same prefix.
 */
#include "kivo_xmlpull/pull.h"

#include <cstring>
#include <string>

#include "kivo_xmlpull/detail/chars.h"

namespace kivo_xmlpull {

namespace {

constexpr std::string_view xml_ns = "http://www.w3.org/XML/1998/namespace";
constexpr std::string_view xmlns_ns = "http://www.w3.org/2000/xmlns/";
// Only xmlns and xmlns:* attributes count toward this cap; other attributes in the tag are not
// counted.
constexpr std::size_t max_declarations_per_tag = 256;

/// Index of the first occurrence of `needle` at or after `from`, or npos.
std::size_t find_seq(std::string_view s, std::size_t from, std::string_view needle) {
  // A start offset past the end of the input yields npos.
  return from > s.size() ? std::string_view::npos : s.find(needle, from);
}

/// A name from the input as it appears in a message: capped, so that a hostile name
/// cannot blow up an error text, and with control and non-ASCII bytes as \xHH, so
/// that the message is always valid text.
std::string quoted(std::string_view s) {
  constexpr std::size_t cap = 64;
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  for (std::size_t i = 0; i < s.size() && i < cap; ++i) {
    auto c = static_cast<unsigned char>(s[i]);
    // Printable ASCII is kept as is; any other byte is escaped on its own, so a tab becomes \x09
    // and each byte of a multi-byte UTF-8 sequence gets its own escape.
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 0xF];
    }
  }
  // Only the first 64 bytes are shown; longer input gets a trailing "...".
  if (s.size() > cap) out += "...";
  return out;
}

}  // namespace

Reader::Reader(std::string_view input, Options options) : m_input(input), m_options(options) {}

std::expected<Event, PullError> Reader::fail_with(std::uint64_t at, std::string message) {
  // The stored copy makes the error sticky; the caller receives a copy of it.
  m_error = PullError{at, std::move(message)};
  return std::unexpected(*m_error);
}

std::expected<Event, PullError> Reader::fail(Fault fault, std::uint64_t at, std::string_view name,
                                             std::string_view other) {
  // Maps each Fault to its message; names go through quoted so that they stay bounded and
  // printable.
  std::string message;
  switch (fault) {
    case Fault::TooLarge: message = "input larger than 4GiB"; break;
    case Fault::LoneLessThan: message = "unexpected end of input after <"; break;
    case Fault::BadMarkupStart: message = "invalid character after <"; break;
    case Fault::BadReference: message = "ampersand in text does not begin a reference"; break;
    case Fault::BadTagName: message = "invalid character in tag name <" + quoted(name); break;
    case Fault::UnclosedTag: message = "unclosed tag <" + quoted(name); break;
    case Fault::LessThanInTag: message = "unexpected < in tag <" + quoted(name); break;
    case Fault::UnclosedQuote: message = "unclosed quote in tag <" + quoted(name); break;
    case Fault::EndTagWithoutName: message = "end tag without a name"; break;
    case Fault::UnclosedEndTag: message = "unclosed end tag </" + quoted(name); break;
    case Fault::BadEndTag: message = "invalid character in end tag </" + quoted(name); break;
    case Fault::EndTagWithoutOpen: message = "end tag </" + quoted(name) + "> without an open element"; break;
    case Fault::EndTagMismatch:
      message = "end tag </" + quoted(name) + "> does not match <" + quoted(other) + ">";
      break;
  }
  return fail_with(at, std::move(message));
}

std::expected<Event, PullError> Reader::read_pi() {
  // XML 1.0 section 2.6: PI ::= '<?' PITarget (S (Char* - (Char* '?>' Char*)))? '?>'
  std::string_view in = m_input;
  const std::size_t start = m_pos;
  // The target is scanned right after "<?", so "<? x?>" has no target and fails at its '<'.
  std::size_t target_end = chars::scan_name(in, start + 2);
  if (target_end == start + 2) return fail_with(start, "processing instruction without a target");
  std::string_view target = in.substr(start + 2, target_end - start - 2);
  // The target must be followed by white space or '?', so in "<?a=b?>" the '=' fails; '-' is a
  // name byte, so "xml-stylesheet" is read whole as the target.
  if (target_end < in.size() && !chars::is(in[target_end], chars::Space) && in[target_end] != '?')
    return fail_with(target_end, "invalid character after processing instruction target");
  // The search starts at the target's end: for "<?a?>" the close is found at offset 3 and the
  // event ends at 5.
  std::size_t close = find_seq(in, target_end, "?>");
  if (close == std::string_view::npos) return fail_with(start, "unclosed processing instruction");
  m_pos = static_cast<std::uint32_t>(close + 2);
  // Only the exact target "xml" gives XmlDecl; "XML" or "xml-stylesheet" give Pi.
  if (target == "xml") return Event{EventKind::XmlDecl, static_cast<std::uint32_t>(start), m_pos, {}};
  return Event{EventKind::Pi, static_cast<std::uint32_t>(start), m_pos, target};
}

std::expected<Event, PullError> Reader::read_declaration() {
  std::string_view in = m_input;
  const std::size_t start = m_pos;
  std::string_view rest = in.substr(start);
  // For "<!---->" the close is found at start + 4 and the event spans 7 bytes; "<!-->" is not
  // closed, because the search begins after "<!--".
  if (rest.starts_with("<!--")) {
    std::size_t close = find_seq(in, start + 4, "-->");
    if (close == std::string_view::npos) return fail_with(start, "unclosed comment");
    m_pos = static_cast<std::uint32_t>(close + 3);
    return Event{EventKind::Comment, static_cast<std::uint32_t>(start), m_pos, {}};
  }
  if (rest.starts_with("<![CDATA[")) {
    // The search begins after "<![CDATA[", so an opening marker never overlaps the close, and the
    // event includes both markers.
    std::size_t close = find_seq(in, start + 9, "]]>");
    if (close == std::string_view::npos) return fail_with(start, "unclosed CDATA section");
    m_pos = static_cast<std::uint32_t>(close + 3);
    return Event{EventKind::CData, static_cast<std::uint32_t>(start), m_pos, {}};
  }
  if (rest.starts_with("<!DOCTYPE")) {
    // The internal subset may hold '>' inside markup declarations, quoted literals
    // and comments; only a '>' outside the brackets ends the declaration.
    std::size_t i = start + 9;
    // Counts unmatched '[' so that a '>' inside the internal subset does not end the declaration;
    // a stray ']' never takes the count below zero.
    std::size_t brackets = 0;
    while (i < in.size()) {
      char c = in[i];
      // A quoted literal is skipped whole, so any '[' or '>' inside it is ignored; a quote with no
      // match stops the scan and the declaration is reported unclosed.
      if (c == '"' || c == '\'') {
        const void* close = std::memchr(in.data() + i + 1, c, in.size() - i - 1);
        if (!close) break;
        i = static_cast<std::size_t>(static_cast<const char*>(close) - in.data()) + 1;
        continue;
      }
      // A comment inside the declaration is skipped whole for the same reason; if it has no close,
      // the scan stops.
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
    // Reached when the input ends before a '>' at bracket depth zero.
    return fail_with(start, "unclosed document type declaration");
  }
  // Any other "<!" form, including lower-case "<!doctype", is refused.
  return fail_with(start, "unknown markup declaration after <!");
}

std::optional<PullError> Reader::declare_namespaces(std::string_view tag) {
  // Namespaces in XML 1.0 section 3: the prefix xml is bound to its namespace and
  // may be declared only with it; xmlns must not be declared; no other prefix (nor
  // the default namespace) may be bound to either name; a prefixed declaration must
  // not be empty. Malformed attributes are left to the caller's attribute reader.
  const std::uint64_t at = m_pos - tag.size();
  // The caller has already moved m_pos past the tag, so at (m_pos minus the tag length) is the
  // offset of the tag's '<', and every error here is reported there.
  std::size_t count = 0;
  // Duplicates are not checked here, and malformed items come back as errors that the continue
  // below skips.
  AttributeReader attrs(tag, /*check_duplicates=*/false);
  while (auto item = attrs.next()) {
    if (!*item) continue;
    std::string_view key = (*item)->key;
    std::string_view uri = (*item)->value;
    std::string_view prefix;
    // The bare xmlns attribute declares the default namespace, which is stored with an empty
    // prefix.
    if (key == "xmlns") {
      prefix = {};
    } else if (key.starts_with("xmlns:")) {
      prefix = key.substr(6);
    } else {
      continue;
    }
    // The 257th declaration fails before it is checked or pushed.
    if (++count > max_declarations_per_tag)
      return PullError{at, "more than 256 namespace declarations in one tag"};
    if (prefix == "xmlns") return PullError{at, "the prefix xmlns must not be declared"};
    if (prefix == "xml") {
      if (uri != xml_ns) return PullError{at, "the prefix xml must be bound to " + std::string(xml_ns)};
    } else if (uri == xml_ns) {
      return PullError{at, "only the prefix xml may be bound to " + std::string(xml_ns)};
    }
    if (uri == xmlns_ns) return PullError{at, "no prefix may be bound to " + std::string(xmlns_ns)};
    // An empty default declaration (xmlns="") passes and is pushed, so a lookup of the empty
    // prefix then returns an empty view.
    if (!prefix.empty() && uri.empty())
      return PullError{at, "prefix " + quoted(prefix) + " bound to the empty namespace name"};
    m_bindings.push_back(Binding{prefix, uri});
  }
  return std::nullopt;
}

std::optional<std::string_view> Reader::lookup_namespace(std::string_view prefix) const {
  // Newest bindings are searched first, so the innermost declaration of a prefix wins; outside
  // namespace-aware mode only the fixed xml and xmlns answers below apply.
  if (m_options.namespace_aware) {
    for (auto it = m_bindings.rbegin(); it != m_bindings.rend(); ++it)
      if (it->prefix == prefix) return it->uri;
  }
  // Reached only when no binding in scope matched the prefix.
  if (prefix == "xml") return xml_ns;
  if (prefix == "xmlns") return xmlns_ns;
  return std::nullopt;
}

}  // namespace kivo_xmlpull
