// A small JSON value for the event log's fields: null, true/false, integers,
// floating-point numbers, text, arrays and objects. Objects keep their fields
// in the order given; the event log writes them sorted by key.
//
//   telemetry::event("save_staging", {{"path", p.string()}, {"bytes", n}});
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace kivo_shell {

struct JsonField;

class JsonValue {
public:
  using Array = std::vector<JsonValue>;
  using Object = std::vector<JsonField>;

  JsonValue() = default;  // null
  JsonValue(std::nullptr_t) {}
  JsonValue(bool b) : m_v(b) {}
  template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>)
  JsonValue(T n) {
    if constexpr (std::is_signed_v<T>) {
      m_v = static_cast<std::int64_t>(n);
    } else {
      m_v = static_cast<std::uint64_t>(n);
    }
  }
  JsonValue(double d) : m_v(d) {}
  JsonValue(std::string s) : m_v(std::move(s)) {}
  JsonValue(std::string_view s) : m_v(std::string(s)) {}
  JsonValue(const char* s) : m_v(std::string(s)) {}
  JsonValue(Array a) : m_v(std::move(a)) {}
  JsonValue(Object o);

  /// An object from its fields (braces alone would read as an array).
  static JsonValue object(Object fields);

  using Storage = std::variant<std::monostate, bool, std::int64_t, std::uint64_t, double,
                               std::string, Array, Object>;
  const Storage& storage() const { return m_v; }
  Storage& storage() { return m_v; }
  bool is_object() const { return std::holds_alternative<Object>(m_v); }

private:
  Storage m_v;
};

struct JsonField {
  std::string key;
  JsonValue value;
};

inline JsonValue::JsonValue(Object o) : m_v(std::move(o)) {}
inline JsonValue JsonValue::object(Object fields) { return JsonValue(std::move(fields)); }

/// Appends `text` as a JSON string: quotation mark, backslash and control
/// characters escaped (\b \f \n \r \t, others as \u00XX), everything else as
/// UTF-8, ill-formed UTF-8 replaced by U+FFFD.
void append_json_string(std::string& out, std::string_view text);

/// Compact JSON text (no spaces or line breaks), object keys in ascending byte
/// order (of two equal keys the later one wins), non-ASCII text as UTF-8 and
/// ill-formed UTF-8 replaced by U+FFFD; a non-finite number is written as null.
std::string to_compact_json(const JsonValue& value);

/// Indented JSON text: object fields in the order given, one member or array
/// element a line, two spaces a level, ": " after keys, "[]" and "{}" for empty
/// containers, no line break after the last "}" or "]".
std::string to_pretty_json(const JsonValue& value);

}  // namespace kivo_shell
