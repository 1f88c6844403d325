// The JSON form of the new-document preferences.
//
// The reader follows the parser's events, so that a key given twice is found (the
// parsed object would only keep one of them) and the first failure in document
// order is the one reported.
#include <limits>
#include <set>

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "viewer_docio/doc_defaults.h"

namespace viewer::doc_defaults {

namespace {

using nlohmann::json;
using Event = json::parse_event_t;

// Order matters in three places: set_field switches on these positions, the array form of the
// record assigns values by position (["a4", true] sets paper, then landscape), and write_json
// emits keys in this same order.
constexpr std::string_view kFields[] = {"paper",         "landscape",      "margins",        "font",
                                        "size_half_pt",  "line",           "first_line",     "heading_font",
                                        "heading_sizes", "heading_color",  "heading_fonts",  "heading_colors",
                                        "paper_custom",  "margins_custom"};
constexpr std::string_view kSettingsKey = "doc_defaults";

/// Ends the read with a message.
struct ReadFailure {
  std::string message;
};

// The exception leaves nlohmann's parse from inside the callback and is caught in read. Parsing
// therefore stops at the first failure, which is why that failure is the one reported.
[[noreturn]] void fail(std::string message) { throw ReadFailure{std::move(message)}; }

[[noreturn]] void wrong_form(std::string_view field, std::string_view expected, const json& v) {
  fail(fmt::format("invalid type for `{}`: {}, expected {}", field, v.type_name(), expected));
}

std::string text_of(std::string_view field, const json& v) {
  if (!v.is_string()) wrong_form(field, "a string", v);
  return v.get<std::string>();
}

std::optional<std::string> optional_text(std::string_view field, const json& v) {
  if (v.is_null()) return std::nullopt;
  return text_of(field, v);
}

bool flag_of(std::string_view field, const json& v) {
  if (!v.is_boolean()) wrong_form(field, "true or false", v);
  return v.get<bool>();
}

// Negative numbers and floats are not unsigned in nlohmann's model, so -1 and 13.0 are rejected.
// 4294967296 fails the range check.
std::uint32_t u32_of(std::string_view field, const json& v) {
  if (!v.is_number_unsigned() || v.get<std::uint64_t>() > std::numeric_limits<std::uint32_t>::max())
    wrong_form(field, "an integer from 0 to 4294967295", v);
  return static_cast<std::uint32_t>(v.get<std::uint64_t>());
}

std::optional<std::uint32_t> optional_u32(std::string_view field, const json& v) {
  if (v.is_null()) return std::nullopt;
  return u32_of(field, v);
}

/// The elements of an array of exactly N values.
template <std::size_t N>
const json& exactly(std::string_view field, const json& v) {
  // Returns `v` unchanged; the checks are all this adds. Example: a 5-element heading_sizes gives
  // "invalid length 5 for `heading_sizes`, expected an array of 6 values".
  if (!v.is_array()) wrong_form(field, fmt::format("an array of {} values", N), v);
  if (v.size() != N) fail(fmt::format("invalid length {} for `{}`, expected an array of {} values", v.size(), field, N));
  return v;
}

// Two forms are accepted: the bare strings "as_shared" and "word_theme", or an object whose only
// key is "value" and whose value is text. Any other string fails as an unknown variant.
LevelOverride override_of(std::string_view field, const json& v) {
  if (v.is_string()) {
    const auto& s = v.get_ref<const std::string&>();
    if (s == "as_shared") return LevelOverride::as_shared();
    if (s == "word_theme") return LevelOverride::word_theme();
    fail(fmt::format("unknown variant `{}` in `{}`, expected `as_shared`, `word_theme` or `value`", s, field));
  }
  if (v.is_object() && v.size() == 1 && v.contains("value")) return LevelOverride::of(text_of(field, v["value"]));
  wrong_form(field, R"("as_shared", "word_theme" or {"value": text})", v);
}

template <std::size_t N>
std::optional<std::array<std::uint32_t, N>> optional_u32_array(std::string_view field, const json& v) {
  // null means no custom values. Otherwise the array must have exactly N elements, and each must
  // be a u32.
  if (v.is_null()) return std::nullopt;
  std::array<std::uint32_t, N> out{};
  const json& a = exactly<N>(field, v);
  for (std::size_t i = 0; i < N; ++i) out[i] = u32_of(field, a[i]);
  return out;
}

/// Sets field `index` (position in kFields) of the record from its JSON value.
void set_field(DocDefaultsPrefs& p, std::size_t index, const json& v) {
  // The case numbers are indexes into kFields and must stay in step with it.
  const std::string_view f = kFields[index];
  switch (index) {
    case 0: p.paper = text_of(f, v); return;
    case 1: p.landscape = flag_of(f, v); return;
    case 2: p.margins = text_of(f, v); return;
    case 3: p.font = text_of(f, v); return;
    case 4: p.size_half_pt = u32_of(f, v); return;
    case 5: p.line = text_of(f, v); return;
    case 6: p.first_line = flag_of(f, v); return;
    case 7: p.heading_font = optional_text(f, v); return;
    case 8: {
      const json& a = exactly<6>(f, v);
      // Each of the six entries may be null, which leaves that level without a size.
      for (std::size_t i = 0; i < 6; ++i) p.heading_sizes[i] = optional_u32(f, a[i]);
      return;
    }
    case 9: p.heading_color = optional_text(f, v); return;
    case 10:
    case 11: {
      const json& a = exactly<6>(f, v);
      // Fonts and colors share one parser; index 10 picks heading_fonts, and 11 picks
      // heading_colors.
      auto& target = index == 10 ? p.heading_fonts : p.heading_colors;
      for (std::size_t i = 0; i < 6; ++i) target[i] = override_of(f, a[i]);
      return;
    }
    case 12: p.paper_custom = optional_u32_array<2>(f, v); return;
    case 13: p.margins_custom = optional_u32_array<4>(f, v); return;
  }
}

// Returns none for a key not in kFields, so the caller can ignore unknown keys.
std::optional<std::size_t> field_index(std::string_view key) {
  for (std::size_t i = 0; i < std::size(kFields); ++i)
    if (kFields[i] == key) return i;
  return std::nullopt;
}

bool is_end(Event e) { return e == Event::object_end || e == Event::array_end; }
bool is_start(Event e) { return e == Event::object_start || e == Event::array_start; }

/// Follows the parser's events through the record's value, which starts at depth
/// `base`; in a settings file it is the value of "doc_defaults" at depth 1.
class Reader {
public:
  // In settings mode the reader stays inactive until the "doc_defaults" key appears, and the
  // record sits at depth 1. A standalone record is active from the start, at depth 0.
  explicit Reader(bool in_settings) : m_in_settings(in_settings), m_active(!in_settings), m_base(in_settings ? 1 : 0) {}

  /// The parser's callback: false drops what was just read (a key: with its value
  /// unread; a container start: with its content unread).
  bool on(int depth, Event event, json& parsed) {
    // Only top-level keys of the settings file reach here. Returning false for any other key
    // leaves it out of the parsed result. Seeing "doc_defaults" again while active or after it
    // finished is reported as a duplicate.
    if (m_in_settings && depth == 1 && event == Event::key) {
      const bool ours = parsed.get_ref<const std::string&>() == kSettingsKey;
      if (ours && (m_done || m_active)) fail(fmt::format("duplicate field `{}`", kSettingsKey));
      m_active = ours;
      return ours;
    }
    // Events outside the record are kept untouched.
    if (!m_active) return true;
    // At the record's own depth: a start event fixes whether fields are read by key or by
    // position, and an end event finishes the record. Anything else is a scalar where a record
    // belongs, e.g. {"doc_defaults": 5} fails as an invalid type.
    if (depth == m_base) {
      if (event == Event::object_start) {
        m_form = Form::Object;
        return true;
      }
      if (event == Event::array_start) {
        m_form = Form::Array;
        return true;
      }
      if (!is_end(event)) wrong_form("doc_defaults", "an object or an array", parsed);
      m_active = false;
      m_done = true;
      // The finished record is dropped from the parsed value, which read never uses.
      return false;
    }
    // Events deeper than a field are let through, so a nested array or object arrives whole with
    // its end event at depth m_base + 1.
    if (depth != m_base + 1 || is_start(event)) return true;  // inside a value not complete yet
    if (event == Event::key) {
      m_key = parsed.get<std::string>();
      // Every key is checked, unknown ones included, so {"x": 1, "x": 2} fails even though "x" is
      // ignored.
      if (!m_seen.insert(m_key).second) fail(fmt::format("duplicate field `{}`", m_key));
      return true;
    }
    // A complete value of a field: a scalar, or the end of an object or array.
    if (m_form == Form::Array) {
      // In the array form the values fill fields in kFields order. A 15th value fails with
      // "invalid length 15, expected an array of at most 14 values".
      if (m_position >= std::size(kFields))
        fail(fmt::format("invalid length {}, expected an array of at most {} values", m_position + 1,
                         std::size(kFields)));
      set_field(m_prefs, m_position++, parsed);
    } else if (const auto index = field_index(m_key)) {
      set_field(m_prefs, *index, parsed);
    }
    // The value was already applied, so dropping it keeps it out of the parsed whole.
    return false;
  }

  DocDefaultsPrefs take() { return std::move(m_prefs); }

private:
  enum class Form { Object, Array };
  // m_done marks a finished record, m_seen the keys met in object form, and m_position the next
  // field index in array form.
  bool m_in_settings = false;
  bool m_active = false;
  bool m_done = false;
  int m_base = 0;
  Form m_form = Form::Object;
  std::string m_key;
  std::set<std::string> m_seen;
  std::size_t m_position = 0;
  DocDefaultsPrefs m_prefs;
};

std::expected<DocDefaultsPrefs, std::string> read(std::string_view text, bool in_settings) {
  Reader reader(in_settings);
  try {
    // The result is discarded. Everything read was applied by the callback, and most of it was
    // dropped there.
    const json whole =
        json::parse(text, [&](int depth, Event event, json& parsed) { return reader.on(depth, event, parsed); });
    (void)whole;
  } catch (const ReadFailure& f) {
    return std::unexpected(f.message);
  } catch (const json::exception& e) {
    // Syntax errors come from nlohmann as json::exception, and their own text is returned.
    return std::unexpected(std::string(e.what()));
  }
  return reader.take();
}

using Out = nlohmann::ordered_json;

// The inverse of override_of: a value level becomes {"value": text}.
Out override_json(const LevelOverride& o) {
  switch (o.kind) {
    case LevelOverride::Kind::AsShared: return "as_shared";
    case LevelOverride::Kind::WordTheme: return "word_theme";
    case LevelOverride::Kind::Value: return Out::object({{"value", o.value}});
  }
  return "as_shared";
}

template <typename T>
Out optional_json(const std::optional<T>& v) {
  // An absent option is written as null, which the readers accept as none.
  return v ? Out(*v) : Out(nullptr);
}

}  // namespace

std::expected<DocDefaultsPrefs, std::string> read_json(std::string_view text) { return read(text, false); }

std::expected<DocDefaultsPrefs, std::string> read_settings_json(std::string_view settings_text) {
  return read(settings_text, true);
}

std::string write_json(const DocDefaultsPrefs& p) {
  // ordered_json keeps insertion order, so keys come out in kFields order. Every field is written,
  // absent options as null, so the text reads back through read_json.
  Out out = Out::object();
  out["paper"] = p.paper;
  out["landscape"] = p.landscape;
  out["margins"] = p.margins;
  out["font"] = p.font;
  out["size_half_pt"] = p.size_half_pt;
  out["line"] = p.line;
  out["first_line"] = p.first_line;
  out["heading_font"] = optional_json(p.heading_font);
  auto& sizes = out["heading_sizes"] = Out::array();
  for (const auto& s : p.heading_sizes) sizes.push_back(optional_json(s));
  out["heading_color"] = optional_json(p.heading_color);
  auto& fonts = out["heading_fonts"] = Out::array();
  for (const auto& o : p.heading_fonts) fonts.push_back(override_json(o));
  auto& colors = out["heading_colors"] = Out::array();
  for (const auto& o : p.heading_colors) colors.push_back(override_json(o));
  out["paper_custom"] = optional_json(p.paper_custom);
  out["margins_custom"] = optional_json(p.margins_custom);
  return out.dump();
}

}  // namespace viewer::doc_defaults
