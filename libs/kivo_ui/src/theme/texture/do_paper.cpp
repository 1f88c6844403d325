// "do-paper": the canvas colour with a grain of two value-noise layers, square
// cells and long flat cells that read as faint horizontal fibres. Every pixel is
// computed directly; the grain is anchored at the buffer's top-left corner.
#include <algorithm>
#include <cmath>
#include <vector>

#include "kivo_ui/theme/texture/texture.h"
#include "theme/texture/common.h"

namespace kivo_ui::theme::texture {
namespace {

constexpr std::uint32_t kColumnMul = 668265263u;  // 0x27D4EB2F
constexpr std::uint32_t kRowMul = 374761393u;     // 0x165667B1
constexpr float kGrainLevels = 7.0f;

struct Layer {
  float x_mul;  // applied to the unit x before the cell division
  float cell_w;
  float cell_h;
  std::uint32_t seed;
};

constexpr Layer kSquare{1.0f, 9.0f, 9.0f, 0xAE9EB5C4u};
constexpr Layer kStreak{0.08f, 5.0f, 5.0f, 0x9CFC58FAu};

// A float cell index as an unsigned word: negatives and NaN give 0, values past
// the word range the largest word.
std::uint32_t cell_index(float f) {
  if (!(f > 0.0f)) return 0;
  if (f >= 4294967296.0f) return 0xFFFFFFFFu;
  return static_cast<std::uint32_t>(f);
}

float smoothstep(float t) { return t * t * (3.0f - 2.0f * t); }

// One axis of a layer's lookup: the hashed cell index and the eased fraction.
// The row half is shared by every pixel of a row, the column half by every row.
struct AxisTerms {
  std::uint32_t hash;  // cell index times the axis multiplier
  float eased;         // smoothstep of the fraction within the cell
};

AxisTerms axis_terms(float v, std::uint32_t multiplier) {
  const float fl = std::floor(v);
  return {cell_index(fl) * multiplier, smoothstep(std::clamp(v - fl, 0.0f, 1.0f))};
}

// One layer's noise along a row. Neighbouring pixels mostly share a cell, so
// the four corner values are kept until the cell changes.
class RowNoise {
public:
  RowNoise(const AxisTerms& row, std::uint32_t seed) : m_row(row), m_seed(seed) {}

  float at(const AxisTerms& col) {
    if (!m_valid || col.hash != m_hash) {
      const std::uint32_t w00 = col.hash + m_row.hash + m_seed;
      m_c00 = unit(w00);
      m_c10 = unit(w00 + kColumnMul);
      m_c01 = unit(w00 + kRowMul);
      m_c11 = unit(w00 + kColumnMul + kRowMul);
      m_hash = col.hash;
      m_valid = true;
    }
    const float top = m_c00 + (m_c10 - m_c00) * col.eased;
    const float bottom = m_c01 + (m_c11 - m_c01) * col.eased;
    return top + (bottom - top) * m_row.eased;
  }

private:
  AxisTerms m_row;
  std::uint32_t m_seed;
  bool m_valid = false;
  std::uint32_t m_hash = 0;
  float m_c00 = 0, m_c10 = 0, m_c01 = 0, m_c11 = 0;
};

std::int32_t saturating_i32(float v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0f) return 2147483647;
  if (v <= -2147483648.0f) return -2147483647 - 1;
  return static_cast<std::int32_t>(v);
}

}  // namespace

Pixmap generate_do_paper(std::uint32_t width, std::uint32_t height, float page_left, float page_width, float scale,
                         Color base) {
  const detail::Head head = detail::common_head(width, height, page_left, page_width, scale, base);
  Pixmap out{head.width, head.height, std::vector<std::uint8_t>(std::size_t{head.width} * head.height * 4, 0)};
  const float page_right = page_left + page_width;
  const float fade = std::max(140.0f * head.scale, 1.0f);
  const int base_rgb[3] = {head.r, head.g, head.b};

  // Column terms depend only on x: worked out once for the whole buffer.
  std::vector<AxisTerms> square_cols(head.width), streak_cols(head.width);
  for (std::uint32_t x = 0; x < head.width; ++x) {
    const float xs = static_cast<float>(x) / head.scale;
    square_cols[x] = axis_terms((xs * kSquare.x_mul) / kSquare.cell_w, kColumnMul);
    streak_cols[x] = axis_terms((xs * kStreak.x_mul) / kStreak.cell_w, kColumnMul);
  }

  for (std::uint32_t y = 0; y < head.height; ++y) {
    const float ys = static_cast<float>(y) / head.scale;
    RowNoise square(axis_terms(ys / kSquare.cell_h, kRowMul), kSquare.seed);
    RowNoise streak(axis_terms(ys / kStreak.cell_h, kRowMul), kStreak.seed);
    std::uint8_t* row = out.pixels.data() + std::size_t{y} * head.width * 4;
    for (std::uint32_t x = 0; x < head.width; ++x) {
      const float xf = static_cast<float>(x);
      const float k = std::clamp(detail::distance_from_page(xf, page_left, page_right) / fade, 0.0f, 1.0f);
      std::uint8_t* px = row + std::size_t{x} * 4;
      if (k == 0.0f) {
        for (int c = 0; c < 3; ++c) px[c] = static_cast<std::uint8_t>(base_rgb[c]);
        continue;
      }
      const float g = 0.45f * square.at(square_cols[x]) + 0.55f * streak.at(streak_cols[x]);
      const std::int32_t offset = saturating_i32(std::round(((g - 0.5f) * 2.0f) * kGrainLevels * k));
      for (int c = 0; c < 3; ++c)
        px[c] = static_cast<std::uint8_t>(std::clamp<std::int64_t>(std::int64_t{base_rgb[c]} + offset, 0, 255));
    }
  }
  detail::premultiply(out.pixels, head.a);
  return out;
}

}  // namespace kivo_ui::theme::texture
