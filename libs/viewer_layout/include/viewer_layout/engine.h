// The layout context of one document: style sheet, numbering, settings values,
// theme colours, the font store and the caches that tie run properties to a
// shaped face.
//
//   viewer::layout::Engine engine(styles, theme, numbering, settings);
//   if (const kivo_text::FaceShaper* s = engine.shaper(props)) ... engine.ps_of(props) ...
//
// An engine belongs to one thread at a time. Faces are keyed by the file and
// index they come from: two different faces that report the same PostScript
// name get two face-table keys (the second one suffixed), so glyphs are always
// drawn with the face that shaped them.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "kivo_dml/theme/color.h"
#include "kivo_font/font_store.h"
#include "kivo_numbering/defs.h"
#include "kivo_numbering/numbering_part.h"
#include "kivo_shape/face_shaper.h"
#include "kivo_style/sheet.h"
#include "viewer_layout/drawing.h"
#include "viewer_layout/face_name.h"
#include "viewer_layout/props.h"

namespace viewer::layout {

/// Footnote heights of the current layout.
struct FnState {
  std::map<std::int64_t, float> heights;  // by footnote id, twips
  float separator = 0.0f;                 // twips
};

class Engine {
public:
  /// Builds the engine from a document's parts, each optional. Never fails:
  /// missing or unreadable parts give the stated defaults.
  Engine(std::optional<std::string_view> styles, std::optional<std::string_view> theme,
         std::optional<std::string_view> numbering, std::optional<std::string_view> settings);
  /// An engine without parts (user-interface text, tests).
  Engine() : Engine(std::nullopt, std::nullopt, std::nullopt, std::nullopt) {}

  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  Engine(Engine&&) noexcept;
  Engine& operator=(Engine&&) noexcept;
  ~Engine();

  /// The shaper of the face chosen for the family, bold, italic and script of
  /// `props`; none when no face can be found or shaped (nothing is cached then).
  const kivo_text::FaceShaper* shaper(const Props& props);
  /// The face key cached for `props` by shaper(); empty when not cached.
  std::string_view ps_of(const Props& props) const;
  /// ps_of() as an interned name.
  FaceName face_name_of(const Props& props) const;
  /// shaper() and the face key of what it answers, found with one lookup.
  std::pair<const kivo_text::FaceShaper*, FaceName> shaper_named(const Props& props);
  /// `text` shaped by `shaper` (one of this engine's) at `size` half-points.
  /// Words recur in a document: runs shaped once are kept and handed out again.
  std::shared_ptr<const kivo_text::ShapedRun> shape_word(const kivo_text::FaceShaper& shaper, std::string_view text,
                                                         std::uint32_t size);
  /// The shaper under a face key; none when the key was never given one.
  const kivo_text::FaceShaper* shaper_by_key(std::string_view key) const;
  /// The face under a face key.
  kivo_font::FaceRef face_by_key(std::string_view key) const;
  /// Gives the face a shaper and a face-table entry (if it has none) and answers its key.
  std::optional<std::string> ensure_face(const kivo_font::FaceRef& face);

  /// A copy of the face table for the painter; faces are shared.
  std::map<std::string, kivo_font::FaceRef, std::less<>> faces_snapshot() const;
  /// Reads a changed style part with the kept theme and language; forgets the key cache.
  void reload_styles(std::string_view styles);

  kivo_style::StyleSheet styles;
  std::optional<std::uint64_t> list_defs_synced;
  kivo_font::FontStore fonts;
  std::optional<std::string> theme_bytes;
  std::optional<std::string> theme_lang;
  kivo_numbering::NumberingPart numbering;
  kivo_numbering::ListDefs list_defs;
  FnState fn_state;
  drawing::SharedImageTable images = std::make_shared<const drawing::ImageTable>();
  float default_tab = 720.0f;
  bool compat15 = false;
  std::optional<kivo_dml::theme::color::ClrScheme> theme_colors;

private:
  struct Caches;
  std::unique_ptr<Caches> m_caches;
};

}  // namespace viewer::layout
