// Shaping text with one face through HarfBuzz.
//
//   kivo_text::FaceShaper shaper = *kivo_text::FaceShaper::make(face);
//   kivo_text::ShapedRun run = shaper.shape("Hello", /*size=*/24);
//
// Kerning is always switched off ("kern" = 0 over the whole text). Soft hyphens
// are shaped as hyphen-minus, so clusters are byte offsets into the normalised
// text. A shaper is read-only once made; each call uses its own buffer.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "kivo_font/font_store.h"

namespace kivo_text {

struct ShapedGlyph {
  std::uint32_t glyph_id = 0;
  std::uint32_t cluster = 0;  // byte offset of the cluster's first character, in the shaped text
  std::int32_t x_advance = 0; // font units
  std::int32_t x_offset = 0;  // font units
  std::int32_t y_offset = 0;  // font units, upwards positive
};

struct ShapedRun {
  std::vector<ShapedGlyph> glyphs;  // left to right
  std::int64_t total_advance = 0;   // font units
  std::int32_t width = 0;           // twips, rounded half away from zero, saturated; 0 when undefined
  float width_exact = 0.0f;         // twips before rounding
  std::uint32_t size = 0;           // half-points
};

/// An OpenType feature over a byte range of the text.
struct Feature {
  char tag[4];
  std::uint32_t value = 0;
  std::uint32_t start = 0;
  std::uint32_t end = 0xFFFFFFFFu;
};

/// n font units at `size` half-points, in twips (double precision).
inline double units_to_twips(double n, std::uint32_t size, std::uint16_t units_per_em) {
  return n * static_cast<double>(size) * 10.0 / static_cast<double>(units_per_em);
}

class FaceShaper {
public:
  /// A shaper for the face; none when the face cannot be opened for shaping.
  static std::optional<FaceShaper> make(kivo_font::FaceRef face);

  ShapedRun shape_with_features(std::string_view text, std::uint32_t size, std::span<const Feature> features) const;
  /// Shapes with "kern" = 0 over the whole text.
  ShapedRun shape(std::string_view text, std::uint32_t size) const;

  const kivo_font::FaceRef& face() const { return m_face; }
  std::uint16_t units_per_em() const { return m_face->units_per_em; }

private:
  struct Data;
  FaceShaper(kivo_font::FaceRef face, std::shared_ptr<const Data> data);

  kivo_font::FaceRef m_face;
  std::shared_ptr<const Data> m_data;  // HarfBuzz face and font, prepared once
};

}  // namespace kivo_text
