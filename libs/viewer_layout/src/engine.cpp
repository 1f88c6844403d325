/*
 * Builds the layout engine from a document's styles, theme, numbering and settings parts, and
 * resolves and caches the faces that shape text. shaper turns a family, weight, slant and script
 * into a face, with fallbacks for East Asian scripts and emoji. It registers that face under a
 * unique key through ensure_face and memoizes the answer. ps_of and face_name_of only read that
 * memo, so they answer empty until shaper has resolved the same props. shape_word caches shaped
 * words by face and size, and reload_styles re-reads the styles and forgets resolved families
 * while keeping loaded faces.
 */
#include "viewer_layout/engine.h"

#include <fmt/core.h>

#include "kivo_dml/theme.h"
#include "kivo_font/embedded.h"
#include "kivo_style/adapt.h"
#include "kivo_wml/numbering_part.h"
#include "kivo_xmltree/tree.h"

namespace viewer::layout {

namespace {

// Owning key of the family cache; PsKeyView is its borrowed twin, so a lookup needs no string
// copy.
struct PsKey {
  std::string family;
  bool bold = false;
  bool italic = false;
  Script script = Script::Latin;
};

struct PsKeyView {
  std::string_view family;
  bool bold = false;
  bool italic = false;
  Script script = Script::Latin;
};

// Transparent hashing and equality let find take a PsKeyView, and both key kinds hash alike.
struct PsKeyHash {
  using is_transparent = void;
  std::size_t hash(std::string_view f, bool b, bool i, Script s) const noexcept {
    // Bold, italic and the script are shifted into low bits and XORed into the family's hash.
    return std::hash<std::string_view>{}(f) ^ (static_cast<std::size_t>(b) << 1) ^ (static_cast<std::size_t>(i) << 2) ^
           (static_cast<std::size_t>(s) << 3);
  }
  std::size_t operator()(const PsKey& k) const noexcept { return hash(k.family, k.bold, k.italic, k.script); }
  std::size_t operator()(const PsKeyView& k) const noexcept { return hash(k.family, k.bold, k.italic, k.script); }
};

struct PsKeyEq {
  using is_transparent = void;
  template <typename A, typename B>
  bool operator()(const A& a, const B& b) const noexcept {
    return std::string_view(a.family) == std::string_view(b.family) && a.bold == b.bold && a.italic == b.italic &&
           a.script == b.script;
  }
};

// What a family, weight, slant and script resolved to.
struct PsEntry {
  FaceName key;
  const kivo_text::FaceShaper* shaper = nullptr;
};

// A word shaped by one face at one size.
struct WordKey {
  // Words are keyed by the shaper's address, so words shaped by different FaceShaper objects never
  // share entries.
  const kivo_text::FaceShaper* shaper = nullptr;
  std::uint32_t size = 0;
  std::string text;
};

struct WordKeyView {
  const kivo_text::FaceShaper* shaper = nullptr;
  std::uint32_t size = 0;
  std::string_view text;
};

struct WordKeyHash {
  using is_transparent = void;
  std::size_t hash(const void* shaper, std::uint32_t size, std::string_view text) const noexcept {
    std::size_t h = std::hash<std::string_view>{}(text);
    // Mixes the shaper's address into the text hash, then multiplies in the size.
    h ^= std::hash<const void*>{}(shaper) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h ^ (static_cast<std::size_t>(size) * 0x9e3779b97f4a7c15ull);
  }
  std::size_t operator()(const WordKey& k) const noexcept { return hash(k.shaper, k.size, k.text); }
  std::size_t operator()(const WordKeyView& k) const noexcept { return hash(k.shaper, k.size, k.text); }
};

struct WordKeyEq {
  using is_transparent = void;
  template <typename A, typename B>
  bool operator()(const A& a, const B& b) const noexcept {
    return a.shaper == b.shaper && a.size == b.size && std::string_view(a.text) == std::string_view(b.text);
  }
};

// Shaped words kept per engine; past this many the table starts afresh, which
// bounds its memory on documents of ever new words.
constexpr std::size_t kMaxShapedWords = 1u << 16;

struct StrHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

// Families tried after the first choice for East Asian text and emoji; the
// Noto faces are the ones Debian installs.
struct ScriptFallback {
  std::string_view first_sans, first_serif;
  std::string_view noto_sans, noto_serif;
};

// The preferred and fallback families, sans and serif, for Korean, Chinese and Japanese. Latin and
// emoji get none, and shaper takes its other path for them.
std::optional<ScriptFallback> east_asian_fallback(Script s) {
  switch (s) {
    case Script::Korean:
      return ScriptFallback{"Malgun Gothic", "Batang", "Noto Sans CJK KR", "Noto Serif CJK KR"};
    case Script::Chinese:
      return ScriptFallback{"SimSun", "SimSun", "Noto Sans CJK SC", "Noto Serif CJK SC"};
    case Script::Japanese:
      return ScriptFallback{"MS Mincho", "MS Mincho", "Noto Sans CJK JP", "Noto Serif CJK JP"};
    case Script::Latin:
    case Script::Emoji:
      return std::nullopt;
  }
  return std::nullopt;
}

// Whether a face has glyphs for the script, judged by its Hangul, Han or kana flag; Latin and
// emoji always count as covered.
bool covers(const kivo_font::LoadedFace& f, Script s) {
  switch (s) {
    case Script::Korean:
      return f.has_hangul;
    case Script::Chinese:
      return f.has_han;
    case Script::Japanese:
      return f.has_kana;
    case Script::Latin:
    case Script::Emoji:
      return true;
  }
  return true;
}

}  // namespace

struct Engine::Caches {
  // Holds only successful resolutions: props that resolve to no face are not stored and are
  // resolved afresh on every call.
  std::unordered_map<PsKey, PsEntry, PsKeyHash, PsKeyEq> ps_keys;
  // The last key found: runs of one paragraph mostly share their family and style.
  std::optional<std::pair<PsKey, PsEntry>> last_ps;
  std::unordered_map<WordKey, std::shared_ptr<const kivo_text::ShapedRun>, WordKeyHash, WordKeyEq> words;
  // One FaceShaper per face key. Pointers to them stay valid because inserting into an
  // unordered_map does not move elements.
  std::unordered_map<std::string, kivo_text::FaceShaper, StrHash, std::equal_to<>> shapers;
  std::map<std::string, kivo_font::FaceRef, std::less<>> face_table;
  // Lets a face loaded again from the same bytes find the key it already has.
  std::map<std::pair<const void*, std::uint32_t>, std::string> face_keys;  // (font bytes, face index) -> key
};

// The theme is read twice, once for its font scheme and once as XML for its colors, and its bytes
// are kept so reload_styles can rebuild the scheme. A missing styles or numbering part parses as
// empty text.
Engine::Engine(std::optional<std::string_view> styles_part, std::optional<std::string_view> theme,
               std::optional<std::string_view> numbering_part, std::optional<std::string_view> settings)
    : m_caches(std::make_unique<Caches>()) {
  std::optional<kivo_dml::theme::FontScheme> scheme;
  if (theme) {
    scheme = kivo_dml::theme::FontScheme::parse(*theme);
    if (auto tree = kivo_xmltree::XmlTree::parse(std::string(*theme)))
      if (auto data = kivo_dml::theme::parse_theme(*tree)) theme_colors = data->colors;
    theme_bytes = std::string(*theme);
  }
  if (settings) theme_lang = kivo_style::adapt::theme_font_lang(*settings);
  fonts = kivo_font::FontStore::scan_default();
  kivo_font::add_embedded_ui_faces(fonts);
  styles = kivo_style::StyleSheet::parse_with_theme_lang(styles_part.value_or(std::string_view{}), std::move(scheme),
                                                         theme_lang);
  numbering = kivo_numbering::NumberingPart::parse(numbering_part.value_or(std::string_view{}));
  // List definitions come only from a numbering part that parses.
  if (numbering_part)
    if (auto part = kivo_wml::numbering_part::NumberingPart::parse(std::string(*numbering_part)))
      list_defs = kivo_numbering::ListDefs::from_part(*part);
  if (settings) {
    default_tab = kivo_style::adapt::default_tab_stop(*settings);
    const auto mode = kivo_style::adapt::compatibility_mode(*settings);
    // compat15 holds for a compatibility mode of 15 or above; without settings or a mode it keeps
    // its default.
    compat15 = mode && *mode >= 15;
  }
}

Engine::Engine(Engine&&) noexcept = default;
Engine& Engine::operator=(Engine&&) noexcept = default;
Engine::~Engine() = default;

// Answers the key under which a face's shaper is registered, identified by font bytes and face
// index. A face seen before reuses its key and refreshes its face table entry. A new face gets a
// shaper and a key from its PostScript name, or from its family when that name is empty. It gets
// nothing when FaceShaper::make fails.
std::optional<std::string> Engine::ensure_face(const kivo_font::FaceRef& face) {
  if (!face) return std::nullopt;
  const std::pair<const void*, std::uint32_t> id{face->font_bytes.get(), face->info.face_index};
  Caches& c = *m_caches;
  if (auto it = c.face_keys.find(id); it != c.face_keys.end()) {
    c.face_table[it->second] = face;
    return it->second;
  }
  auto shaper = kivo_text::FaceShaper::make(face);
  if (!shaper) return std::nullopt;
  std::string key = face->info.ps_name.empty() ? face->info.family : face->info.ps_name;
  // Another face already reports this name: keep both apart.
  if (c.shapers.contains(key)) {
    const std::string base = key;
    // Example: a second face named X becomes X#2, and a third becomes X#3.
    for (std::size_t n = 2; c.shapers.contains(key); ++n) key = fmt::format("{}#{}", base, n);
  }
  c.shapers.emplace(key, std::move(*shaper));
  c.face_table[key] = face;
  c.face_keys.emplace(id, key);
  return key;
}

const kivo_text::FaceShaper* Engine::shaper(const Props& props) {
  Caches& c = *m_caches;
  const PsKeyView view{props.family, props.bold, props.italic, props.script};
  if (auto it = c.ps_keys.find(view); it != c.ps_keys.end()) return it->second.shaper;

  kivo_font::FaceRef face;
  // genuine refuses a face that the store resolved only as a substitute for another family.
  auto genuine = [&](std::string_view family, bool bold, bool italic) -> kivo_font::FaceRef {
    kivo_font::FaceRef f = fonts.resolve(family, bold, italic);
    return f && !f->substituted_for ? f : nullptr;
  };
  if (auto fb = east_asian_fallback(props.script)) {
    face = fonts.resolve(props.family, props.bold, props.italic);
    if (!face) return nullptr;
    // If the requested face lacks the script, the first choice in the face's sans or serif style
    // is tried, then the fallback family of that style, then of the other style. When none of
    // these is installed as itself, the requested face is kept.
    if (!covers(*face, props.script)) {
      kivo_font::FaceRef alt = genuine(face->sans ? fb->first_sans : fb->first_serif, props.bold, props.italic);
      if (!alt) alt = genuine(face->sans ? fb->noto_sans : fb->noto_serif, props.bold, props.italic);
      if (!alt) alt = genuine(face->sans ? fb->noto_serif : fb->noto_sans, props.bold, props.italic);
      if (alt) face = std::move(alt);
    }
  } else {
    // Emoji try two color emoji families, neither substituted, before the requested family.
    if (props.script == Script::Emoji) {
      face = genuine("Apple Color Emoji", false, false);
      if (!face) face = genuine("Noto Color Emoji", false, false);
    }
    if (!face) face = fonts.resolve(props.family, props.bold, props.italic);
    if (!face) return nullptr;
  }
  auto key = ensure_face(face);
  if (!key) return nullptr;
  auto it = c.shapers.find(*key);
  // Cached under the requested props rather than the face's own, so a later lookup with the same
  // props finds it.
  c.ps_keys.emplace(PsKey{props.family, props.bold, props.italic, props.script}, PsEntry{*key, &it->second});
  return &it->second;
}

// Answers empty for props that shaper has not resolved.
std::string_view Engine::ps_of(const Props& props) const {
  const PsKeyView view{props.family, props.bold, props.italic, props.script};
  auto it = m_caches->ps_keys.find(view);
  return it == m_caches->ps_keys.end() ? std::string_view{} : std::string_view(it->second.key);
}

FaceName Engine::face_name_of(const Props& props) const {
  const PsKeyView view{props.family, props.bold, props.italic, props.script};
  auto it = m_caches->ps_keys.find(view);
  return it == m_caches->ps_keys.end() ? FaceName{} : it->second.key;
}

std::pair<const kivo_text::FaceShaper*, FaceName> Engine::shaper_named(const Props& props) {
  Caches& c = *m_caches;
  const PsKeyView view{props.family, props.bold, props.italic, props.script};
  // A one-entry memo in front of the map. It is set only on a map hit, so a newly resolved family
  // joins it on its next lookup.
  if (c.last_ps && PsKeyEq{}(c.last_ps->first, view)) return {c.last_ps->second.shaper, c.last_ps->second.key};
  if (auto it = c.ps_keys.find(view); it != c.ps_keys.end()) {
    c.last_ps = *it;
    return {it->second.shaper, it->second.key};
  }
  const kivo_text::FaceShaper* s = shaper(props);
  return {s, s ? face_name_of(props) : FaceName{}};
}

std::shared_ptr<const kivo_text::ShapedRun> Engine::shape_word(const kivo_text::FaceShaper& shaper, std::string_view text,
                                                               std::uint32_t size) {
  auto& words = m_caches->words;
  if (auto it = words.find(WordKeyView{&shaper, size, text}); it != words.end()) return it->second;
  auto run = std::make_shared<const kivo_text::ShapedRun>(shaper.shape(text, size));
  // At the cap, the whole table is dropped before inserting. Runs already handed out stay alive
  // through their shared pointers.
  if (words.size() >= kMaxShapedWords) words.clear();
  words.emplace(WordKey{&shaper, size, std::string(text)}, run);
  return run;
}

const kivo_text::FaceShaper* Engine::shaper_by_key(std::string_view key) const {
  auto it = m_caches->shapers.find(key);
  return it == m_caches->shapers.end() ? nullptr : &it->second;
}

kivo_font::FaceRef Engine::face_by_key(std::string_view key) const {
  auto it = m_caches->face_table.find(key);
  return it == m_caches->face_table.end() ? nullptr : it->second;
}

// Returns a copy of the face table, so later registrations do not show in it.
std::map<std::string, kivo_font::FaceRef, std::less<>> Engine::faces_snapshot() const { return m_caches->face_table; }

void Engine::reload_styles(std::string_view styles_part) {
  std::optional<kivo_dml::theme::FontScheme> scheme;
  if (theme_bytes) scheme = kivo_dml::theme::FontScheme::parse(*theme_bytes);
  styles = kivo_style::StyleSheet::parse_with_theme_lang(styles_part, std::move(scheme), theme_lang);
  // Resolved families are forgotten so that later shaper calls resolve them again; registered
  // shapers and faces stay.
  m_caches->ps_keys.clear();
  m_caches->last_ps.reset();
}

}  // namespace viewer::layout
