// Edits of the embedded text sets for tests: the files are written with two-space
// indentation, one member per line, sections at indent 2 and their keys at indent 4.
#pragma once

#include <string>
#include <string_view>

#include "viewer_i18n/strings.h"

namespace viewer::i18n::set_edit {

inline std::string english() { return std::string(strings::source(Lang::En)); }
inline std::string vietnamese() { return std::string(strings::source(Lang::Vi)); }

// [start, end) of the member `key` at `indent` within json[from, to): from the line
// break before it to the end of its value, its comma included.
struct Span {
  std::size_t start;
  std::size_t end;
  bool last;  // no comma follows it
};

inline Span member(const std::string& json, std::size_t indent, std::string_view key, std::size_t from = 0) {
  const std::string pad(indent, ' ');
  const std::string head = "\n" + pad + "\"" + std::string(key) + "\": ";
  const std::size_t start = json.find(head, from);
  if (start == std::string::npos) throw std::runtime_error("no member " + std::string(key));
  std::size_t value_end = json.find('\n', start + 1);
  if (json[start + head.size()] == '{') value_end = json.find('\n', json.find("\n" + pad + "}", start + 1) + 1);
  const bool last = json[value_end - 1] != ',';
  return {start, value_end, last};
}

inline Span section_span(const std::string& json, std::string_view key) { return member(json, 2, key); }

/// The value of a section, from its "{" to its "}".
inline std::string section(const std::string& json, std::string_view key) {
  const Span s = section_span(json, key);
  const std::size_t open = json.find('{', s.start);
  const std::size_t close = json.find("\n  }", s.start) + 4;
  return json.substr(open, close - open);
}

inline std::string replace_section(std::string json, std::string_view key, const std::string& value) {
  const Span s = section_span(json, key);
  const std::size_t open = json.find('{', s.start);
  const std::size_t close = json.find("\n  }", s.start) + 4;
  json.replace(open, close - open, value);
  return json;
}

inline std::string remove(std::string json, const Span& s) {
  json.erase(s.start, s.end - s.start);
  if (s.last) json.erase(s.start - 1, 1);  // the comma of the member before
  return json;
}

inline std::string drop_section(const std::string& json, std::string_view key) {
  return remove(json, section_span(json, key));
}

inline std::string drop_key(const std::string& json, std::string_view sec, std::string_view key) {
  return remove(json, member(json, 4, key, section_span(json, sec).start));
}

/// Adds `"key": "value",` as the first member of a section.
inline std::string add_key(std::string json, std::string_view sec, std::string_view key, std::string_view value) {
  const std::size_t open = json.find('{', section_span(json, sec).start);
  json.insert(open + 1, "\n    \"" + std::string(key) + "\": \"" + std::string(value) + "\",");
  return json;
}

}  // namespace viewer::i18n::set_edit
