/*
 * Wraps a font face's bytes in a HarfBuzz face and font once, then turns UTF-8 text into glyph
 * IDs, byte clusters and advances and converts their sum to twips. make() checks the face and
 * builds the shared Data. shape_with_features() normalises soft hyphens, fills a per-thread
 * buffer, maps each Feature to an hb_feature_t and shapes. shape() is that call with kerning
 * switched off. Copies of a shaper share one immutable Data through shared_ptr.
 */
#include "kivo_shape/face_shaper.h"

#include <array>
#include <cmath>
#include <limits>

#include <hb.h>

#include "kivo_text/soft_hyphen.h"

namespace kivo_text {

// Owns the HarfBuzz face and font and releases the font before the face.
struct FaceShaper::Data {
  hb_face_t* face = nullptr;
  hb_font_t* font = nullptr;
  ~Data() {
    if (font) hb_font_destroy(font);
    if (face) hb_face_destroy(face);
  }
};

FaceShaper::FaceShaper(kivo_font::FaceRef face, std::shared_ptr<const Data> data)
    : m_face(std::move(face)), m_data(std::move(data)) {}

std::optional<FaceShaper> FaceShaper::make(kivo_font::FaceRef face) {
  // A units-per-em of zero is refused here because units_to_twips divides by it.
  if (!face || !face->font_bytes || face->units_per_em == 0) return std::nullopt;
  const auto& bytes = *face->font_bytes;
  // The blob borrows the bytes; the shaper keeps the face (and so the bytes) alive.
  hb_blob_t* blob = hb_blob_create(reinterpret_cast<const char*>(bytes.data()), static_cast<unsigned>(bytes.size()),
                                   HB_MEMORY_MODE_READONLY, nullptr, nullptr);
  auto data = std::make_shared<Data>();
  data->face = hb_face_create(blob, face->info.face_index);
  // The HarfBuzz face keeps its own reference to the blob, so this one can be dropped.
  hb_blob_destroy(blob);
  // Bytes HarfBuzz cannot read as a font give a face with no glyphs, and make() returns none.
  if (hb_face_get_glyph_count(data->face) == 0) return std::nullopt;
  data->font = hb_font_create(data->face);
  // A scale equal to units-per-em makes positions come back in font units.
  hb_font_set_scale(data->font, face->units_per_em, face->units_per_em);
  hb_font_make_immutable(data->font);
  return FaceShaper(std::move(face), std::move(data));
}

ShapedRun FaceShaper::shape_with_features(std::string_view text, std::uint32_t size,
                                          std::span<const Feature> features) const {
  ShapedRun run;
  run.size = size;
  const MaybeOwned norm = normalize_soft_hyphen(text);
  const std::string_view shaped = norm.view();
  // Empty text returns a run that has size set but no glyphs and zero widths.
  if (shaped.empty()) return run;

  // One buffer per thread, reset for every call, spares an allocation per word.
  struct BufferHolder {
    hb_buffer_t* buf = hb_buffer_create();
    ~BufferHolder() { hb_buffer_destroy(buf); }
  };
  thread_local BufferHolder holder;
  hb_buffer_t* buf = holder.buf;
  hb_buffer_reset(buf);
  // This cluster level keeps cluster values non-decreasing across the glyphs.
  hb_buffer_set_cluster_level(buf, HB_BUFFER_CLUSTER_LEVEL_MONOTONE_GRAPHEMES);
  // The whole text is both item and context, so clusters are byte offsets into the normalised
  // text.
  hb_buffer_add_utf8(buf, shaped.data(), static_cast<int>(shaped.size()), 0, static_cast<int>(shaped.size()));
  hb_buffer_guess_segment_properties(buf);
  // Calls pass one feature (kern off); a few fit on the stack.
  std::array<hb_feature_t, 4> small;
  std::vector<hb_feature_t> large;
  hb_feature_t* feats = small.data();
  // More than four features spill into the heap vector.
  if (features.size() > small.size()) {
    large.resize(features.size());
    feats = large.data();
  }
  for (std::size_t i = 0; i < features.size(); ++i) {
    const Feature& f = features[i];
    feats[i] = {HB_TAG(f.tag[0], f.tag[1], f.tag[2], f.tag[3]), f.value, f.start, f.end};
  }
  hb_shape(m_data->font, buf, feats, static_cast<unsigned>(features.size()));

  unsigned count = 0;
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &count);
  const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &count);
  run.glyphs.reserve(count);
  for (unsigned i = 0; i < count; ++i) {
    run.glyphs.push_back({info[i].codepoint, info[i].cluster, pos[i].x_advance, pos[i].x_offset, pos[i].y_offset});
    run.total_advance += pos[i].x_advance;
  }

  // Example: 1229 units at size 24 with 2048 units per em gives 1229*24*10/2048 = 144.0234375, so
  // width is 144.
  const double w = units_to_twips(static_cast<double>(run.total_advance), size, units_per_em());
  run.width_exact = static_cast<float>(w);
  if (std::isnan(w)) {
    run.width = 0;
  } else {
    const double r = std::round(w);  // half away from zero
    // Values outside the int32 range saturate to its ends; NaN was already mapped to 0.
    run.width = r >= 2147483647.0 ? std::numeric_limits<std::int32_t>::max()
                : r <= -2147483648.0 ? std::numeric_limits<std::int32_t>::min()
                                     : static_cast<std::int32_t>(r);
  }
  return run;
}

ShapedRun FaceShaper::shape(std::string_view text, std::uint32_t size) const {
  const Feature kern_off{{'k', 'e', 'r', 'n'}, 0, 0, 0xFFFFFFFFu};
  return shape_with_features(text, size, std::span<const Feature>(&kern_off, 1));
}

}  // namespace kivo_text
