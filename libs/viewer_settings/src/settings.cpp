/*
 * Converts ui.json between its parsed JSON tree and the Settings record, and loads and saves the
 * file. Reading goes through one read() overload per field type, each accepting a value only when
 * it matches exactly; read_record handles every record in object or positional-array form. Any
 * false passes up and rejects the whole file. Writing mirrors this with json() overloads that
 * always emit the object form and every key, in the same member order the readers use, which round
 * trips and the positional form rely on.
 */
#include "viewer_settings/settings.h"

#include <array>
#include <functional>
#include <initializer_list>
#include <limits>
#include <string_view>

#include "kivo_base/panic.h"
#include "kivo_shell/settings_file.h"

// g++ 12 reports moved std::variant values as maybe uninitialised (a known
// false positive of std::variant moves).
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ == 12
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace viewer::settings {

namespace {

using kivo_shell::JsonValue;
using doc_defaults::DocDefaultsPrefs;
using doc_defaults::LevelOverride;

// ---- Reading ----------------------------------------------------------------
//
// Every read() answers false when the value breaks the rules; one false
// anywhere rejects the whole file.

bool read(const JsonValue& v, std::string& out);
bool read(const JsonValue& v, bool& out);
bool read(const JsonValue& v, std::uint32_t& out);
bool read(const JsonValue& v, std::uint64_t& out);
bool read(const JsonValue& v, Renderer& out);
bool read(const JsonValue& v, LevelOverride& out);
bool read(const JsonValue& v, RecentEntry& out);
bool read(const JsonValue& v, Snooze& out);
bool read(const JsonValue& v, RecentLists& out);
bool read(const JsonValue& v, DocDefaultsPrefs& out);
// These overloads are declared before any template body because the templates call read() on
// element types: argument-dependent lookup would not find overloads in this unnamed namespace for
// std or kivo_shell types, so each must already be visible.
template <typename T>
bool read(const JsonValue& v, std::optional<T>& out);
template <typename T>
bool read(const JsonValue& v, std::vector<T>& out);
template <typename T, std::size_t N>
bool read(const JsonValue& v, std::array<T, N>& out);

// JSON null is held as std::monostate in the value's storage.
bool is_null(const JsonValue& v) { return std::holds_alternative<std::monostate>(v.storage()); }

// Null clears the field. Any other value is read into a fresh T and assigned only when it passes,
// so it must meet T's own rules: null for lang is fine, 5 is refused.
template <typename T>
bool read(const JsonValue& v, std::optional<T>& out) {
  if (is_null(v)) {
    out.reset();
    return true;
  }
  T value{};
  if (!read(v, value)) return false;
  out = std::move(value);
  return true;
}

// Elements are read in place as they are appended. A bad element stops the read and leaves a
// partial vector, which is harmless because the whole file is then rejected.
template <typename T>
bool read(const JsonValue& v, std::vector<T>& out) {
  const auto* a = std::get_if<JsonValue::Array>(&v.storage());
  if (!a) return false;
  out.clear();
  out.reserve(a->size());
  for (const auto& e : *a) {
    if (!read(e, out.emplace_back())) return false;
  }
  return true;
}

// Fixed-size fields need exactly N values. A shorter or longer array is refused, as a five-value
// heading_sizes is in the tests.
template <typename T, std::size_t N>
bool read(const JsonValue& v, std::array<T, N>& out) {
  const auto* a = std::get_if<JsonValue::Array>(&v.storage());
  if (!a || a->size() != N) return false;
  for (std::size_t i = 0; i < N; ++i) {
    if (!read((*a)[i], out[i])) return false;
  }
  return true;
}

bool read(const JsonValue& v, std::string& out) {
  const auto* s = std::get_if<std::string>(&v.storage());
  if (!s) return false;
  out = *s;
  return true;
}

bool read(const JsonValue& v, bool& out) {
  const auto* b = std::get_if<bool>(&v.storage());
  if (!b) return false;
  out = *b;
  return true;
}

// Integers only: negative values, fractions and exponent forms (read as
// floating point) and values beyond the field's width are refused.
bool read(const JsonValue& v, std::uint64_t& out) {
  // A number counts only when the parser stored it as an integer; 1.5 and 1e2 fall in neither
  // integer alternative.
  if (const auto* u = std::get_if<std::uint64_t>(&v.storage())) {
    out = *u;
    return true;
  }
  // Non-negative signed values are taken, so -1 or -5 fail here.
  if (const auto* i = std::get_if<std::int64_t>(&v.storage()); i && *i >= 0) {
    out = static_cast<std::uint64_t>(*i);
    return true;
  }
  return false;
}

bool read(const JsonValue& v, std::uint32_t& out) {
  std::uint64_t wide = 0;
  // Range check after widening: 4294967295 passes and 4294967296 is refused rather than wrapped.
  if (!read(v, wide) || wide > std::numeric_limits<std::uint32_t>::max()) return false;
  out = static_cast<std::uint32_t>(wide);
  return true;
}

bool read(const JsonValue& v, Renderer& out) {
  const auto* s = std::get_if<std::string>(&v.storage());
  if (!s) return false;
  // Only the exact lowercase names count. "CPU" is refused, and so is null, because renderer is
  // not optional.
  if (*s == "cpu") {
    out = Renderer::Cpu;
  } else if (*s == "gpu") {
    out = Renderer::Gpu;
  } else {
    return false;
  }
  return true;
}

// "as_shared", "word_theme", {"value": text}; also {"as_shared": null} and
// {"word_theme": null}.
bool read(const JsonValue& v, LevelOverride& out) {
  if (const auto* s = std::get_if<std::string>(&v.storage())) {
    if (*s == "as_shared") {
      out = {LevelOverride::Kind::AsShared, {}};
    } else if (*s == "word_theme") {
      out = {LevelOverride::Kind::WordTheme, {}};
    } else {
      return false;
    }
    return true;
  }
  const auto* o = std::get_if<JsonValue::Object>(&v.storage());
  // An object form must have exactly one member, so {"value": "A", "x": 1} is refused.
  if (!o || o->size() != 1) return false;
  const auto& [key, value] = o->front();
  if (key == "value") {
    out.kind = LevelOverride::Kind::Value;
    return read(value, out.value);
  }
  // The null-valued object spellings map to the same kinds as the plain strings.
  if ((key == "as_shared" || key == "word_theme") && is_null(value)) {
    out = {key == "as_shared" ? LevelOverride::Kind::AsShared : LevelOverride::Kind::WordTheme, {}};
    return true;
  }
  return false;
}

// A record field's JSON name plus a reader bound to that field by reference. It is valid only
// while the field lives, which holds because each list is built and used within one read_record
// call.
struct Member {
  std::string_view name;
  std::function<bool(const JsonValue&)> read;
};

template <typename T>
Member member(std::string_view name, T& field) {
  return {name, [&field](const JsonValue& v) { return read(v, field); }};
}

// A record as an object (unknown members skipped, a member given twice
// refused) or as an array of its members in order (missing trailing members
// keep their defaults, extra ones are refused).
bool read_record(const JsonValue& v, std::initializer_list<Member> members) {
  if (const auto* a = std::get_if<JsonValue::Array>(&v.storage())) {
    // More elements than members is refused, as an 18-element top-level array is.
    if (a->size() > members.size()) return false;
    auto m = members.begin();
    for (const auto& e : *a) {
      if (!m->read(e)) return false;
      ++m;
    }
    return true;
  }
  const auto* o = std::get_if<JsonValue::Object>(&v.storage());
  if (!o) return false;
  std::array<bool, 32> seen{};
  for (const auto& [key, value] : *o) {
    std::size_t index = 0;
    for (const auto& m : members) {
      if (m.name == key) break;
      ++index;
    }
    // Unknown keys are skipped without being read, so their content and repetitions never matter.
    if (index == members.size()) continue;
    // The object keeps every written pair, so a repeated known key reaches this check twice.
    if (seen[index]) return false;  // duplicate field
    seen[index] = true;
    if (!(members.begin() + index)->read(value)) return false;
  }
  return true;
}

// Missing members keep their defaults: {"path": "/a.docx"} gives opened_at 0 and pinned false. An
// absent or empty path passes here, and prune drops it later.
bool read(const JsonValue& v, RecentEntry& out) {
  return read_record(v, {member("path", out.path), member("opened_at", out.opened_at),
                         member("pinned", out.pinned)});
}

bool read(const JsonValue& v, Snooze& out) {
  return read_record(v, {member("version", out.version), member("until_epoch", out.until_epoch)});
}

bool read(const JsonValue& v, RecentLists& out) {
  return read_record(v, {member("numbering", out.numbering), member("bullets", out.bullets)});
}

// Any of the fourteen members may be absent. Their order is also the positional order and matches
// json(DocDefaultsPrefs).
bool read(const JsonValue& v, DocDefaultsPrefs& d) {
  return read_record(v, {member("paper", d.paper), member("landscape", d.landscape),
                         member("margins", d.margins), member("font", d.font),
                         member("size_half_pt", d.size_half_pt), member("line", d.line),
                         member("first_line", d.first_line), member("heading_font", d.heading_font),
                         member("heading_sizes", d.heading_sizes), member("heading_color", d.heading_color),
                         member("heading_fonts", d.heading_fonts), member("heading_colors", d.heading_colors),
                         member("paper_custom", d.paper_custom), member("margins_custom", d.margins_custom)});
}

// ---- Writing ----------------------------------------------------------------

JsonValue json(const std::string& s) { return JsonValue(s); }
JsonValue json(bool b) { return JsonValue(b); }
JsonValue json(std::uint32_t n) { return JsonValue(n); }
// Writes the same lowercase names that read(Renderer) accepts.
JsonValue json(Renderer r) { return JsonValue(r == Renderer::Gpu ? "gpu" : "cpu"); }
template <typename T>
JsonValue json(const std::optional<T>& o);
template <typename T, std::size_t N>
JsonValue json(const std::array<T, N>& a);
template <typename T>
JsonValue json(const std::vector<T>& v);

// AsShared and WordTheme are written as plain strings and only Value as an object, all forms the
// reader takes back.
JsonValue json(const LevelOverride& o) {
  switch (o.kind) {
    case LevelOverride::Kind::AsShared: return JsonValue("as_shared");
    case LevelOverride::Kind::WordTheme: return JsonValue("word_theme");
    case LevelOverride::Kind::Value: return JsonValue::object({{"value", o.value}});
  }
  // Reached only when kind holds a value outside the three enumerators; the program stops instead
  // of writing a value.
  kivo::panicf("LevelOverride: loại {} không có", static_cast<int>(o.kind));
}

// opened_at goes straight to JsonValue, because there is no uint64 json() overload.
JsonValue json(const RecentEntry& e) {
  return JsonValue::object({{"path", e.path}, {"opened_at", e.opened_at}, {"pinned", e.pinned}});
}

JsonValue json(const Snooze& s) {
  return JsonValue::object({{"version", s.version}, {"until_epoch", s.until_epoch}});
}

// An empty optional is written as null, which read(optional) turns back into empty.
template <typename T>
JsonValue json(const std::optional<T>& o) {
  return o ? json(*o) : JsonValue();
}

// Shared by vectors and fixed arrays; each value gets its element type's own json() overload.
template <typename Range>
JsonValue json_array(const Range& r) {
  JsonValue::Array a;
  for (const auto& e : r) a.push_back(json(e));
  return JsonValue(std::move(a));
}

template <typename T, std::size_t N>
JsonValue json(const std::array<T, N>& a) {
  return json_array(a);
}

template <typename T>
JsonValue json(const std::vector<T>& v) {
  return json_array(v);
}

// Always an object, never the positional form, in the member order read(RecentLists) uses.
JsonValue json(const RecentLists& r) {
  return JsonValue::object({{"numbering", json(r.numbering)}, {"bullets", json(r.bullets)}});
}

JsonValue json(const DocDefaultsPrefs& d) {
  return JsonValue::object({
      {"paper", json(d.paper)},
      {"landscape", json(d.landscape)},
      {"margins", json(d.margins)},
      {"font", json(d.font)},
      {"size_half_pt", json(d.size_half_pt)},
      {"line", json(d.line)},
      {"first_line", json(d.first_line)},
      {"heading_font", json(d.heading_font)},
      {"heading_sizes", json(d.heading_sizes)},
      {"heading_color", json(d.heading_color)},
      {"heading_fonts", json(d.heading_fonts)},
      {"heading_colors", json(d.heading_colors)},
      {"paper_custom", json(d.paper_custom)},
      {"margins_custom", json(d.margins_custom)},
  });
}

}  // namespace

// Starts from a default Settings, so keys missing from the file keep their defaults. Any failure
// returns nothing at all rather than a partly filled record. This member order is also the
// positional order of an array-form file.
std::optional<Settings> Settings::from_json(const JsonValue& value) {
  Settings s;
  const bool ok = read_record(value, {
      member("lang", s.lang),
      member("theme", s.theme),
      member("theme_name", s.theme_name),
      member("sidebar_left_px", s.sidebar_left_px),
      member("sidebar_right_px", s.sidebar_right_px),
      member("recent", s.recent),
      member("doc_defaults", s.doc_defaults),
      member("canvas_texture", s.canvas_texture),
      member("dark_paper", s.dark_paper),
      member("last_seen_version", s.last_seen_version),
      member("update_snooze", s.update_snooze),
      member("renderer", s.renderer),
      member("ruler_visible", s.ruler_visible),
      member("ruler_unit", s.ruler_unit),
      member("ruler_tab_kind", s.ruler_tab_kind),
      member("autoformat_lists", s.autoformat_lists),
      member("recent_lists", s.recent_lists),
  });
  if (!ok) return std::nullopt;
  return s;
}

// Writes all seventeen keys, with absent ones as null. Keys the record does not hold, such as
// unknown ones from the old file, are not carried over.
std::string to_json_text(const Settings& s) {
  return kivo_shell::to_pretty_json(JsonValue::object({
      {"lang", json(s.lang)},
      {"theme", json(s.theme)},
      {"theme_name", json(s.theme_name)},
      {"sidebar_left_px", json(s.sidebar_left_px)},
      {"sidebar_right_px", json(s.sidebar_right_px)},
      {"recent", json(s.recent)},
      {"doc_defaults", json(s.doc_defaults)},
      {"canvas_texture", json(s.canvas_texture)},
      {"dark_paper", json(s.dark_paper)},
      {"last_seen_version", json(s.last_seen_version)},
      {"update_snooze", json(s.update_snooze)},
      {"renderer", json(s.renderer)},
      {"ruler_visible", json(s.ruler_visible)},
      {"ruler_unit", json(s.ruler_unit)},
      {"ruler_tab_kind", json(s.ruler_tab_kind)},
      {"autoformat_lists", json(s.autoformat_lists)},
      {"recent_lists", json(s.recent_lists)},
  }));
}

// Reads through the shared settings-file loader, specialised for Settings.
Settings load() { return kivo_shell::settings_file::load_json<Settings>(); }

void save(const Settings& s) {
  const auto path = kivo_shell::settings_file::path("ui.json");
  // path() may give nothing; that is logged as a save failure and nothing is written.
  if (!path) {
    kivo_shell::settings_file::save_failed("khong xac dinh duoc $HOME");
    return;
  }
  // The record's text replaces the file whole. A returned error is logged with its system message,
  // such as "Is a directory" when a folder stands at the path.
  if (auto ec = kivo_shell::settings_file::write_replacing(*path, to_json_text(s))) {
    kivo_shell::settings_file::save_failed(ec.message());
  }
}

int ruler_unit() {
  // Exact comparisons, so "Inch", " pt", "cm" and an absent unit all give 0.
  const auto unit = load().ruler_unit;
  if (unit == "inch") return 1;
  if (unit == "pt") return 2;
  return 0;
}

}  // namespace viewer::settings
