/*
 * Shapes one run of text in one face and returns its placed glyphs together with the total
 * advance, all in twips from a pen that starts at x = 0. shape_ps_text works on a face key the
 * engine already knows. shape_family_text and shape_ui_text first build font properties so the
 * engine can resolve a shaper, then pass that face's key on to shape_ps_text.
 */
#include "viewer_layout/shape_text.h"

#include "viewer_layout/engine.h"

namespace viewer::layout::shape_text {

// Returns nullopt when the engine has no shaper for the key. Offsets and advances come in font
// units and are converted with the point size and units-per-em. Each glyph sits at the pen plus
// its x offset, with its y offset negated. The pen then moves by the advance, and its final value
// is returned as the run width.
std::optional<PlacedText> shape_ps_text(const Engine& engine, std::string_view face, std::string_view text,
                                        std::uint32_t size, std::uint32_t color) {
  const kivo_text::FaceShaper* shaper = engine.shaper_by_key(face);
  if (!shaper) return std::nullopt;
  const kivo_text::ShapedRun run = shaper->shape(text, size);
  const std::uint16_t upem = shaper->units_per_em();
  const Rgb rgb = unpack_rgb(color);
  PlacedText out;
  out.first.reserve(run.glyphs.size());
  float pen = 0.0f;
  const FaceName name(face);
  for (const kivo_text::ShapedGlyph& g : run.glyphs) {
    Placed p;
    p.face = name;
    p.glyph = g.glyph_id;
    p.x = static_cast<float>(kivo_text::units_to_twips(g.x_offset, size, upem)) + pen;
    p.y = -static_cast<float>(kivo_text::units_to_twips(g.y_offset, size, upem));
    p.size = size;
    p.color = rgb;
    out.first.push_back(std::move(p));
    pen += static_cast<float>(kivo_text::units_to_twips(g.x_advance, size, upem));
  }
  out.second = pen;
  return out;
}

namespace {

Props family_props(std::string_view family, bool bold, bool italic, std::uint32_t size, std::uint32_t color) {
  Props p;
  p.family = std::string(family);
  p.bold = bold;
  p.italic = italic;
  p.size = p.nominal_size = size;
  p.color = unpack_rgb(color);
  return p;
}

}  // namespace

std::optional<PlacedText> shape_family_text(Engine& engine, std::string_view family, bool bold, bool italic,
                                            std::string_view text, std::uint32_t size, std::uint32_t color) {
  const Props p = family_props(family, bold, italic, size, color);
  // A null shaper means no face serves these properties. Otherwise ps_of gives the key that
  // shape_ps_text looks up.
  if (!engine.shaper(p)) return std::nullopt;
  return shape_ps_text(engine, engine.ps_of(p), text, size, color);
}

// When medium is set, the named medium face is used only if it resolved as itself and the engine
// accepts it. In every other case the regular face of the properties is used.
std::optional<PlacedText> shape_ui_text(Engine& engine, std::string_view text, std::uint32_t size, bool medium,
                                        std::uint32_t color) {
  const Props p = family_props("Inter 18pt", false, false, size, color);
  if (!engine.shaper(p)) return std::nullopt;
  if (medium) {
    kivo_font::FaceRef face = engine.fonts.resolve_ps("Inter18pt-Medium");
    // A set substituted_for means another face stood in for the requested one, so the medium path
    // is abandoned.
    if (face && !face->substituted_for)
      if (auto key = engine.ensure_face(face)) return shape_ps_text(engine, *key, text, size, color);
  }
  return shape_ps_text(engine, engine.ps_of(p), text, size, color);
}

}  // namespace viewer::layout::shape_text
