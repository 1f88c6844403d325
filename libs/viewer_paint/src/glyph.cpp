// The glyph rasteriser: unhinted outlines from FreeType, turned into paths of
// the software rasteriser and filled with anti-aliasing.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>

#include "canvas.h"
#include "glyph_path.h"
#include "viewer_paint/render.h"

namespace viewer::render {

namespace {

// Opened faces of this thread, by loaded face. The loaded face is held so its
// bytes outlive the FreeType face over them.
class FtFaces {
public:
  // A failed library init leaves m_lib null, and open then returns null for every face.
  FtFaces() {
    if (FT_Init_FreeType(&m_lib) != 0) m_lib = nullptr;
  }
  ~FtFaces() {
    clear();
    if (m_lib) FT_Done_FreeType(m_lib);
  }
  // Returns the cached FreeType face for this loaded face and opens it from the face's in-memory
  // bytes on first use. Returns null when the library, face or bytes are missing or FreeType
  // rejects them.
  FT_Face open(const kivo_font::FaceRef& face) {
    if (!m_lib || !face || !face->font_bytes) return nullptr;
    if (auto it = m_faces.find(face.get()); it != m_faces.end()) return it->second.second;
    // At 64 entries every opened face is closed at once, so an FT_Face from an earlier call must
    // not be kept across later opens.
    if (m_faces.size() >= kMaxOpen) clear();
    FT_Face ft = nullptr;
    const auto& bytes = *face->font_bytes;
    if (FT_New_Memory_Face(m_lib, bytes.data(), static_cast<FT_Long>(bytes.size()),
                           static_cast<FT_Long>(face->info.face_index), &ft) != 0)
      ft = nullptr;
    // A face that does not open is remembered as such, so it is not tried per glyph.
    m_faces.emplace(face.get(), std::make_pair(face, ft));
    return ft;
  }

private:
  static constexpr std::size_t kMaxOpen = 64;
  void clear() {
    for (auto& [key, v] : m_faces)
      if (v.second) FT_Done_Face(v.second);
    m_faces.clear();
  }
  FT_Library m_lib = nullptr;
  // Keyed by the loaded face's address; the FaceRef stored in the value keeps that face, and so
  // its bytes, alive while the FT_Face is open.
  std::map<const kivo_font::LoadedFace*, std::pair<kivo_font::FaceRef, FT_Face>> m_faces;
};

FtFaces& thread_faces() {
  // One library and face cache per thread; it is torn down when the thread exits.
  thread_local FtFaces faces;
  return faces;
}

// Carries the pen and the scaling through FreeType's void* user pointer to the callbacks below.
struct Decompose {
  GlyphPen* pen;
  double k, x0, y0;  // font units to pixels, pixel origin of the glyph
  double px(const FT_Vector* v) const { return x0 + v->x * k; }
  // Font y grows upward and pixel y grows down, so scaled y is subtracted from the origin.
  double py(const FT_Vector* v) const { return y0 - v->y * k; }
};

// Each callback maps its points to pixels and forwards them to the pen; returning 0 lets
// decomposition continue.
int ft_move(const FT_Vector* to, void* user) {
  auto* d = static_cast<Decompose*>(user);
  d->pen->move_to(d->px(to), d->py(to));
  return 0;
}
int ft_line(const FT_Vector* to, void* user) {
  auto* d = static_cast<Decompose*>(user);
  d->pen->line_to(d->px(to), d->py(to));
  return 0;
}
int ft_conic(const FT_Vector* c, const FT_Vector* to, void* user) {
  auto* d = static_cast<Decompose*>(user);
  d->pen->quad_to(d->px(c), d->py(c), d->px(to), d->py(to));
  return 0;
}
int ft_cubic(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
  auto* d = static_cast<Decompose*>(user);
  d->pen->curve_to(d->px(c1), d->py(c1), d->px(c2), d->py(c2), d->px(to), d->py(to));
  return 0;
}

}  // namespace

// Parses the thickening width in pixels, e.g. " 0.3 " gives 0.3. Missing or blank text, trailing
// text ("0.3px"), non-finite values or values outside 0 to 2 give 0.15.
float fat_from_text(std::optional<std::string_view> text) {
  constexpr float kDefault = 0.15f;
  if (!text) return kDefault;
  std::string_view t = *text;
  while (!t.empty() && std::isspace(static_cast<unsigned char>(t.front()))) t.remove_prefix(1);
  while (!t.empty() && std::isspace(static_cast<unsigned char>(t.back()))) t.remove_suffix(1);
  if (t.empty()) return kDefault;
  const std::string s(t);
  char* end = nullptr;
  const float v = std::strtof(s.c_str(), &end);
  if (end != s.c_str() + s.size()) return kDefault;
  if (!std::isfinite(v) || v < 0.0f || v > 2.0f) return kDefault;
  return v;
}

float fat_px() {
  // Read once on the first call; later changes to the variable have no effect.
  static const float fat = [] {
    const char* env = std::getenv("KIVO_FAT_PX");
    return fat_from_text(env ? std::optional<std::string_view>(env) : std::nullopt);
  }();
  return fat;
}

float thicken_width(float size_px, float fat) {
  // Written as negated comparisons so a NaN size or fat also gives zero.
  if (!(size_px < 72.0f) || !(fat > 0.0f)) return 0.0f;
  float w = std::min(fat, 0.018f * size_px);
  if (size_px > 36.0f) w = w * (72.0f - size_px) / 36.0f;
  return w > 0.0f ? w : 0.0f;
}

bool append_glyph_outline(GlyphPen& pen, const kivo_font::FaceRef& face, std::uint32_t glyph_id, double size_px,
                          double x0, double y0) {
  FT_Face ft = thread_faces().open(face);
  if (!ft || face->units_per_em == 0) return false;
  // Loads the glyph in font units, unhinted and without bitmaps; scaling to size_px happens in
  // Decompose, and bitmap-only glyphs fail the format check below.
  if (FT_Load_Glyph(ft, glyph_id, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return false;
  if (ft->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return false;
  // k is pixels per font unit: 24 px on a 2048-unit em gives about 0.0117.
  Decompose d{&pen, size_px / face->units_per_em, x0, y0};
  // Shift and delta of 0 pass the outline coordinates through unchanged.
  const FT_Outline_Funcs funcs{ft_move, ft_line, ft_conic, ft_cubic, 0, 0};
  return FT_Outline_Decompose(&ft->glyph->outline, &funcs, &d) == 0;
}

void draw_glyph_on(Canvas& c, const FaceMap& faces, const layout::Placed& glyph, float scale, float ox, float oy,
                   const ink::PageInk& ink) {
  if (faces.empty() || !c.ok()) return;
  const std::string_view name = glyph.face;
  const auto it = faces.find(name);
  if (it == faces.end() || !it->second) return;
  // Pixel size is glyph.size halved, times 20 and the scale: size 24 at scale 0.05 gives
  // 24*0.5*20*0.05 = 12 px.
  const double p = glyph.size * 0.5 * 20.0 * scale;
  if (!(p > 0.0) || !std::isfinite(p)) return;
  GlyphPen pen(c.cr());
  // On failure or an empty outline, the partial path is dropped so it does not carry into the next
  // drawing on this canvas.
  if (!append_glyph_outline(pen, it->second, glyph.glyph, p, ox + glyph.x * scale, oy + glyph.y * scale) ||
      pen.empty()) {
    cairo_new_path(c.cr());
    return;
  }
  // The color is adapted to the page ink at the glyph origin, so a dark-mode patch under the glyph
  // changes it.
  const ink::Rgb col = ink.ink_at(glyph.color, glyph.x, glyph.y);
  c.set_color({col.r / 255.0f, col.g / 255.0f, col.b / 255.0f, 1.0f});
  const float w = thicken_width(static_cast<float>(p), fat_px());
  // The fill keeps the path so the same outline can be stroked with width w to thicken small text;
  // the path is cleared afterwards either way.
  cairo_fill_preserve(c.cr());
  if (w > 0.0f) c.stroke_current(w, /*preserve=*/false);
  cairo_new_path(c.cr());
}

void draw_glyph(Pixmap& target, const FaceMap& faces, const layout::Placed& glyph, float scale, float ox, float oy,
                const ink::PageInk& ink) {
  if (faces.empty()) return;
  Canvas c(target);
  draw_glyph_on(c, faces, glyph, scale, ox, oy, ink);
}

void draw_glyphs(Pixmap& target, const FaceMap& faces, std::span<const layout::Placed> glyphs, float scale, float ox,
                 float oy, const ink::PageInk& ink) {
  // All glyphs share one canvas; empty faces or input return before any canvas is made.
  if (faces.empty() || glyphs.empty()) return;
  Canvas c(target);
  for (const layout::Placed& g : glyphs) draw_glyph_on(c, faces, g, scale, ox, oy, ink);
}

}  // namespace viewer::render
