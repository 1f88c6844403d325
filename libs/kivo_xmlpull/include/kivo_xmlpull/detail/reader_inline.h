// The tokenizer's hot path, inline so that a caller's event loop (the XML tree's
// parse) compiles into one loop over the input. Included by pull.h only.
#pragma once

#include "kivo_xmlpull/detail/chars.h"

namespace kivo_xmlpull {

inline std::expected<Event, PullError> Reader::next() {
  if (m_error) [[unlikely]]
    return std::unexpected(*m_error);
  if (!m_checked_size) [[unlikely]] {
    m_checked_size = true;
    if (m_input.size() >= (std::uint64_t{1} << 32)) return fail(Fault::TooLarge, 0);
  }
  if (m_pending_pop) {
    m_bindings.resize(m_pending_bindings);
    m_pending_pop = false;
  }
  const std::size_t n = m_input.size();
  if (m_pos >= n) [[unlikely]] {
    auto end = static_cast<std::uint32_t>(n);
    return Event{EventKind::End, end, end, {}};
  }
  char c = m_input[m_pos];
  if (c == '<') return read_markup();
  if (c == '&') return read_reference();
  std::uint32_t start = m_pos;
  m_pos = static_cast<std::uint32_t>(chars::find_text_stop(m_input, m_pos + 1));
  return Event{EventKind::Text, start, m_pos, {}};
}

inline std::expected<Event, PullError> Reader::read_reference() {
  // XML 1.0 section 4.1: EntityRef ::= '&' Name ';', CharRef ::= '&#' [0-9]+ ';' | '&#x' [0-9a-fA-F]+ ';'
  std::string_view in = m_input;
  std::size_t i = m_pos + 1;
  std::size_t after = i;
  if (i < in.size() && in[i] == '#') {
    ++i;
    std::uint8_t digits = chars::Digit;
    if (i < in.size() && in[i] == 'x') {
      ++i;
      digits = chars::HexDigit;
    }
    after = chars::skip(in, i, digits);
    if (after == i) after = in.size();
  } else {
    after = chars::scan_name(in, i);
    if (after == i) after = in.size();
  }
  if (after >= in.size() || in[after] != ';') [[unlikely]]
    return fail(Fault::BadReference, m_pos);
  std::uint32_t start = m_pos;
  m_pos = static_cast<std::uint32_t>(after + 1);
  return Event{EventKind::Reference, start, m_pos, {}};
}

inline std::expected<Event, PullError> Reader::read_markup() {
  std::string_view in = m_input;
  std::size_t i = m_pos + 1;
  if (i >= in.size()) [[unlikely]]
    return fail(Fault::LoneLessThan, m_pos);
  char c = in[i];
  if (chars::is(c, chars::NameStart)) [[likely]]
    return read_start_tag();
  if (c == '/') return read_end_tag();
  if (c == '?') return read_pi();
  if (c == '!') return read_declaration();
  return fail(Fault::BadMarkupStart, m_pos);
}

namespace detail {

struct StartTagScan {
  std::size_t name_end;  // byte after the element name
  chars::TagEnd end;     // the closing '>' or the fault
  bool bad_name;         // the name is followed by a byte that cannot follow it (at name_end)
};

/// Lexes the start tag whose '<' is at `start` (a name start byte follows it).
inline StartTagScan scan_start_tag(std::string_view in, std::size_t start) {
  StartTagScan r;
  r.name_end = chars::scan_name(in, start + 1);
  const std::size_t n = in.size();
  r.bad_name = r.name_end < n && !chars::is(in[r.name_end], chars::Space) && in[r.name_end] != '>' &&
               in[r.name_end] != '/';
  r.end = r.bad_name ? chars::TagEnd{r.name_end, chars::TagScan::Unclosed} : chars::find_tag_end(in, r.name_end);
  return r;
}

/// An empty-element tag ends in "/>"; the '/' cannot belong to the name.
inline bool is_empty_tag(std::string_view in, const StartTagScan& scan) {
  return in[scan.end.at - 1] == '/' && scan.end.at - 1 >= scan.name_end;
}

}  // namespace detail

inline std::optional<Event> lex_start_tag(std::string_view bytes) {
  if (bytes.size() < 2 || bytes[0] != '<' || !chars::is(bytes[1], chars::NameStart) ||
      bytes.size() >= (std::uint64_t{1} << 32))
    return std::nullopt;
  const detail::StartTagScan scan = detail::scan_start_tag(bytes, 0);
  if (scan.bad_name || scan.end.status != chars::TagScan::Closed) return std::nullopt;
  return Event{detail::is_empty_tag(bytes, scan) ? EventKind::EmptyTag : EventKind::StartTag, 0,
               static_cast<std::uint32_t>(scan.end.at + 1), bytes.substr(1, scan.name_end - 1)};
}

inline std::expected<Event, PullError> Reader::read_start_tag() {
  std::string_view in = m_input;
  const std::size_t start = m_pos;
  const detail::StartTagScan scan = detail::scan_start_tag(in, start);
  std::string_view name = in.substr(start + 1, scan.name_end - start - 1);
  if (scan.bad_name) [[unlikely]]
    return fail(Fault::BadTagName, scan.name_end, name);
  if (scan.end.status != chars::TagScan::Closed) [[unlikely]] {
    switch (scan.end.status) {
      case chars::TagScan::LessThan: return fail(Fault::LessThanInTag, scan.end.at, name);
      case chars::TagScan::UnclosedQuote: return fail(Fault::UnclosedQuote, scan.end.at, name);
      default: return fail(Fault::UnclosedTag, start, name);
    }
  }
  const std::size_t i = scan.end.at;
  const bool empty = detail::is_empty_tag(in, scan);
  m_pos = static_cast<std::uint32_t>(i + 1);
  const auto bindings_before = static_cast<std::uint32_t>(m_bindings.size());
  if (m_options.namespace_aware) {
    if (auto err = declare_namespaces(in.substr(start, i + 1 - start))) {
      m_error = std::move(err);
      return std::unexpected(*m_error);
    }
    if (empty) {
      m_pending_pop = true;
      m_pending_bindings = bindings_before;
    }
  }
  if (empty) return Event{EventKind::EmptyTag, static_cast<std::uint32_t>(start), m_pos, name};
  m_open.push_back(OpenElement{name, bindings_before});
  return Event{EventKind::StartTag, static_cast<std::uint32_t>(start), m_pos, name};
}

inline std::expected<Event, PullError> Reader::read_end_tag() {
  std::string_view in = m_input;
  const std::size_t start = m_pos;
  std::size_t name_end = chars::scan_name(in, start + 2);
  std::string_view name = in.substr(start + 2, name_end - start - 2);
  if (name.empty()) [[unlikely]]
    return fail(Fault::EndTagWithoutName, start);
  std::size_t i = name_end;
  if (i < in.size() && in[i] != '>') i = chars::skip(in, i, chars::Space);
  if (i >= in.size()) [[unlikely]]
    return fail(Fault::UnclosedEndTag, start, name);
  if (in[i] != '>') [[unlikely]]
    return fail(Fault::BadEndTag, i, name);
  if (m_open.empty()) [[unlikely]]
    return fail(Fault::EndTagWithoutOpen, start, name);
  const OpenElement& open = m_open.back();
  if (m_options.check_end_names) {
    // Names are short; comparing in line avoids a call per end tag.
    bool same = open.name.size() == name.size();
    for (std::size_t k = 0; same && k < name.size(); ++k) same = open.name[k] == name[k];
    if (!same) [[unlikely]]
      return fail(Fault::EndTagMismatch, start, name, open.name);
  }
  if (m_options.namespace_aware) {
    m_pending_pop = true;
    m_pending_bindings = open.bindings_before;
  }
  m_open.pop_back();
  m_pos = static_cast<std::uint32_t>(i + 1);
  return Event{EventKind::EndTag, static_cast<std::uint32_t>(start), m_pos, name};
}

}  // namespace kivo_xmlpull
