/*
 * Turns a JsonValue tree into JSON text, either compact or pretty. Both writers share
 * append_json_string for strings and keys, and both write non-finite doubles as null. The compact
 * writer sorts object keys by their bytes and keeps only the last of equal keys. The pretty writer
 * keeps fields in stored order, duplicates included, indents two spaces per level, and falls back
 * to the compact writer for every value that is not an array or object.
 */
#include "kivo_shell/json_value.h"

#include <algorithm>
#include <cmath>

#include <fmt/core.h>

#include "kivo_base/utf8.h"

namespace kivo_shell {

void append_json_string(std::string& out, std::string_view text) {
  out.push_back('"');
  std::size_t pos = 0;
  while (pos < text.size()) {
    const auto c = static_cast<unsigned char>(text[pos]);
    // Bytes from 0x80 up are decoded as UTF-8 and copied as they are when valid. An invalid
    // sequence becomes U+FFFD, and pos moves on by the decoder's length so the walk continues
    // after it.
    if (c >= 0x80) {
      const auto d = kivo::utf8::decode(text, pos);
      if (d.valid) {
        out.append(text.substr(pos, d.length));
      } else {
        out.append("\xEF\xBF\xBD");
      }
      pos += d.length;
      continue;
    }
    ++pos;
    switch (c) {
      case '"': out.append("\\\""); break;
      case '\\': out.append("\\\\"); break;
      case '\b': out.append("\\b"); break;
      case '\f': out.append("\\f"); break;
      case '\n': out.append("\\n"); break;
      case '\r': out.append("\\r"); break;
      case '\t': out.append("\\t"); break;
      default:
        if (c < 0x20) {
          out.append(fmt::format("\\u{:04x}", c));
        } else {
          out.push_back(static_cast<char>(c));
        }
    }
  }
  out.push_back('"');
}

namespace {

void append_number(std::string& out, double d) {
  // JSON has no NaN or infinity, so these are written as null.
  if (!std::isfinite(d)) {
    out.append("null");
    return;
  }
  std::string text = fmt::format("{}", d);
  // A floating-point value stays one when read back: 1.0, not 1.
  if (text.find_first_of(".eE") == std::string::npos) text.append(".0");
  out.append(text);
}

// The usual overload-set helper: it combines the lambdas below into one visitor for std::visit.
template <typename... Fs>
struct Overloaded : Fs... {
  using Fs::operator()...;
};
template <typename... Fs>
Overloaded(Fs...) -> Overloaded<Fs...>;

void append_compact(std::string& out, const JsonValue& value) {
  std::visit(Overloaded{
                 [&](std::monostate) { out.append("null"); },
                 [&](bool b) { out.append(b ? "true" : "false"); },
                 [&](std::int64_t i) { out.append(fmt::format("{}", i)); },
                 [&](std::uint64_t u) { out.append(fmt::format("{}", u)); },
                 [&](double d) { append_number(out, d); },
                 [&](const std::string& s) { append_json_string(out, s); },
                 [&](const JsonValue::Array& a) {
                   out.push_back('[');
                   for (std::size_t k = 0; k < a.size(); ++k) {
                     if (k) out.push_back(',');
                     append_compact(out, a[k]);
                   }
                   out.push_back(']');
                 },
                 [&](const JsonValue::Object& fields) {
                   // Sorted by key bytes; of equal keys the later one wins, as in a map.
                   std::vector<const JsonField*> order;
                   order.reserve(fields.size());
                   for (const auto& f : fields) order.push_back(&f);
                   // The sort is stable, so equal keys keep their stored order. The skip below
                   // then drops every field whose next neighbour has the same key. For example,
                   // {"a":1,"b":2,"a":3} is written as {"a":3,"b":2}.
                   std::stable_sort(order.begin(), order.end(),
                                    [](const JsonField* a, const JsonField* b) { return a->key < b->key; });
                   out.push_back('{');
                   bool first = true;
                   for (std::size_t k = 0; k < order.size(); ++k) {
                     if (k + 1 < order.size() && order[k + 1]->key == order[k]->key) continue;
                     if (!first) out.push_back(',');
                     first = false;
                     append_json_string(out, order[k]->key);
                     out.push_back(':');
                     append_compact(out, order[k]->value);
                   }
                   out.push_back('}');
                 },
             },
             value.storage());
}

// depth is the nesting level of value; its closing bracket goes on a new line indented depth*2
// spaces, and its children are indented one level more.
void append_pretty(std::string& out, const JsonValue& value, int depth) {
  const auto newline = [&](int level) {
    out.push_back('\n');
    out.append(static_cast<std::size_t>(level) * 2, ' ');
  };
  if (const auto* a = std::get_if<JsonValue::Array>(&value.storage())) {
    // Empty containers stay on one line, as [] or {}, with no inner line break.
    if (a->empty()) {
      out.append("[]");
      return;
    }
    out.push_back('[');
    for (std::size_t k = 0; k < a->size(); ++k) {
      if (k) out.push_back(',');
      newline(depth + 1);
      append_pretty(out, (*a)[k], depth + 1);
    }
    newline(depth);
    out.push_back(']');
  } else if (const auto* o = std::get_if<JsonValue::Object>(&value.storage())) {
    if (o->empty()) {
      out.append("{}");
      return;
    }
    out.push_back('{');
    for (std::size_t k = 0; k < o->size(); ++k) {
      if (k) out.push_back(',');
      newline(depth + 1);
      append_json_string(out, (*o)[k].key);
      out.append(": ");
      append_pretty(out, (*o)[k].value, depth + 1);
    }
    newline(depth);
    out.push_back('}');
  } else {
    append_compact(out, value);
  }
}

}  // namespace

std::string to_pretty_json(const JsonValue& value) {
  std::string out;
  append_pretty(out, value, 0);
  return out;
}

std::string to_compact_json(const JsonValue& value) {
  std::string out;
  append_compact(out, value);
  return out;
}

}  // namespace kivo_shell
