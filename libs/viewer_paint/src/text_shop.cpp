/*
 * Shapes and caches text for the UI and for document previews, and turns shaped runs into small
 * cropped bitmaps (stamps) that can be blitted again later. intern and doc_intern shape a string
 * once per font key and return an index into m_runs or m_doc_runs; stamp and doc_stamp then render
 * that run once per colour key and return an index into the run's stamps. Both run tables are
 * wiped when they reach their limit, so indices must be used before the next intern call. m_faces
 * is refreshed after each shaping so stamps draw with every face the engine has loaded so far.
 */
#include "viewer_paint/text_shop.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iostream>

#include <fmt/format.h>

#include "kivo_base/panic.h"
#include "viewer_layout/shape_text.h"

namespace viewer::ui::painter {

RoleFace role_face(TextSize kind) {
  switch (kind) {
    case TextSize::TitleLarge: return {36, true};
    case TextSize::TitleSmall: return {24, true};
    case TextSize::LabelLarge: return {20, true};
    case TextSize::BodyMedium: return {20, false};
    case TextSize::LabelSmall: return {18, true};
  }
  // Reached only for a TextSize value outside the switch.
  kivo::panic("cỡ chữ giao diện ngoài bảng");
}

// Non-finite sizes fall back to 22 half points; others are clamped to 1..409 pt and rounded half
// away from zero: 10.25 pt gives 21.
std::uint32_t doc_half_points(const DocFont& font) {
  if (!std::isfinite(font.size_pt)) return 22;
  return static_cast<std::uint32_t>(std::lround(std::clamp(font.size_pt, 1.0f, 409.0f) * 2.0f));
}

// Finds the box of pixels whose top byte is nonzero and copies it out with its origin: a single
// such pixel at (3,2) gives a 1x1 copy at (3,2); none gives nullopt.
std::optional<std::pair<Pixmap, std::pair<std::uint32_t, std::uint32_t>>> crop_to_ink(const Pixmap& p) {
  std::uint32_t x0 = p.width, y0 = p.height, x1 = 0, y1 = 0;
  for (std::uint32_t y = 0; y < p.height; ++y)
    for (std::uint32_t x = 0; x < p.width; ++x)
      if (p.at(x, y) >> 24) {
        x0 = std::min(x0, x), y0 = std::min(y0, y);
        x1 = std::max(x1, x + 1), y1 = std::max(y1, y + 1);
      }
  if (x1 <= x0 || y1 <= y0) return std::nullopt;
  return std::make_pair(p.copy_rect(x0, y0, x1 - x0, y1 - y0), std::make_pair(x0, y0));
}

// Keeps non-ASCII bytes, lowercases ASCII letters and digits and drops everything else: "Times New
// Roman" becomes "timesnewroman".
std::string norm_face_name(std::string_view name) {
  std::string out;
  for (char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x80) out += ch;
    else if (std::isalnum(c)) out += static_cast<char>(std::tolower(c));
  }
  return out;
}

TextShop::TextShop(std::ostream* warnings) : m_warnings(warnings ? warnings : &std::cerr) {}
TextShop::~TextShop() = default;

std::size_t TextShop::intern(std::string_view text, TextSize kind) {
  const RoleFace rf = role_face(kind);
  const std::pair<std::uint32_t, bool> sub{rf.half_points, rf.medium};
  if (auto s = m_ui_index.find(sub); s != m_ui_index.end())
    if (auto it = s->second.find(text); it != s->second.end()) return it->second;
  // At the limit every run and index is dropped, so indices handed out earlier no longer name the
  // same text.
  if (m_runs.size() >= kMaxUiRuns) {
    m_runs.clear();
    m_ui_index.clear();
  }
  TextRun run;
  // A failed shaping still caches an empty run, so the same text is not shaped again.
  if (auto shaped = layout::shape_text::shape_ui_text(m_engine, text, rf.half_points, rf.medium, 0)) {
    run.glyphs = std::move(shaped->first);
    run.width = shaped->second;
  }
  m_faces = m_engine.faces_snapshot();
  m_runs.push_back(std::move(run));
  m_ui_index[sub].emplace(std::string(text), m_runs.size() - 1);
  return m_runs.size() - 1;
}

std::optional<Stamp> TextShop::make_stamp(std::vector<layout::Placed>& glyphs, float width, std::uint32_t key,
                                          layout::Rgb rgb, float k, std::uint32_t half_points) {
  // s is the font size in twips times k. For 20 half points and k = 0.05, s = 10: margins 6 left,
  // 8 right, 18 above, 10 below, and a 400-twip run gives a 34 by 28 pixmap.
  const double s = double(half_points) * 10.0 * k;
  const double left = std::ceil(0.6 * s), right = std::ceil(0.8 * s), above = std::ceil(1.8 * s),
               below = std::ceil(s);
  const double w = std::ceil(double(width) * k) + left + right, h = below + above;
  if (!std::isfinite(w) || !std::isfinite(h) || w < 1.0 || h < 1.0) return std::nullopt;
  if (w * h > double(kMaxStampPixels)) return std::nullopt;
  auto pix = Pixmap::make(static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h));
  if (!pix) return std::nullopt;
  // Recolours the run's own glyphs in place before drawing.
  for (layout::Placed& g : glyphs) g.color = rgb;
  // The pen starts at (left, above), so the stamp's baseline origin sits inside the margins.
  render::draw_glyphs(*pix, m_faces, glyphs, k, static_cast<float>(left), static_cast<float>(above), {});
  Stamp st;
  st.key = key;
  if (auto ink = crop_to_ink(*pix)) {
    auto shared = std::make_shared<const Pixmap>(std::move(ink->first));
    st.bytes = std::make_shared<const std::vector<std::uint8_t>>(shared->rgba_bytes());
    st.pixmap = std::move(shared);
    // dx and dy place the cropped ink relative to the pen origin: ink starting at (4,3) gives dx =
    // -2, dy = -15 with the margins above.
    st.dx = static_cast<std::int32_t>(ink->second.first) - static_cast<std::int32_t>(left);
    st.dy = static_cast<std::int32_t>(ink->second.second) - static_cast<std::int32_t>(above);
  }
  // Text with no ink still yields a stamp holding only its key, which is then cached like any
  // other.
  return st;
}

std::optional<std::size_t> TextShop::find_or_make_stamp(std::vector<Stamp>& stamps, std::vector<layout::Placed>& glyphs,
                                                        float width, std::uint32_t key, layout::Rgb rgb, float k,
                                                        std::uint32_t half_points) {
  for (std::size_t i = 0; i < stamps.size(); ++i)
    if (stamps[i].key == key) return i;
  // A full stamp list is not evicted; new keys just get nullopt, as does a failed make_stamp,
  // which is not stored.
  if (stamps.size() >= kMaxStamps) return std::nullopt;
  auto st = make_stamp(glyphs, width, key, rgb, k, half_points);
  if (!st) return std::nullopt;
  stamps.push_back(std::move(*st));
  return stamps.size() - 1;
}

std::optional<std::size_t> TextShop::stamp(std::size_t run, std::uint8_t key, layout::Rgb rgb, float k,
                                           std::uint32_t half_points) {
  TextRun& r = m_runs.at(run);
  return find_or_make_stamp(r.stamps, r.glyphs, r.width, key, rgb, k, half_points);
}

std::optional<std::size_t> TextShop::doc_intern(std::string_view text, const DocFont& font) {
  const DocKey key{font.family, doc_half_points(font), font.bold, font.italic};
  if (auto s = m_doc_index.find(key); s != m_doc_index.end())
    if (auto it = s->second.find(text); it != s->second.end()) return it->second;
  if (m_doc_runs.size() >= kMaxDocRuns) {
    m_doc_runs.clear();
    m_doc_index.clear();
  }
  // Unlike intern, a shaping failure is not cached and returns nullopt.
  auto shaped = layout::shape_text::shape_family_text(m_engine, key.family, key.bold, key.italic, text, key.size, 0);
  if (!shaped) return std::nullopt;
  m_faces = m_engine.faces_snapshot();
  DocRun run;
  run.glyphs = std::move(shaped->first);
  run.width = shaped->second;
  if (!run.glyphs.empty()) run.face = std::string(std::string_view(run.glyphs.front().face));
  // Each font key is checked once; m_examined is not cleared with the run tables, so the warning
  // stays one per key.
  if (m_examined.insert(key).second) {
    const std::string want = norm_face_name(key.family);
    if (!want.empty() && !norm_face_name(run.face).starts_with(want))
      *m_warnings << fmt::format("[sheet-font] family \"{}\" (bold={} italic={}) not on this machine — drawing with "
                                 "face \"{}\"\n",
                                 key.family, key.bold, key.italic, run.face);
  }
  m_doc_runs.push_back(std::move(run));
  m_doc_index[key].emplace(std::string(text), m_doc_runs.size() - 1);
  return m_doc_runs.size() - 1;
}

std::optional<std::size_t> TextShop::doc_stamp(std::size_t run, layout::Rgb rgb, float k, std::uint32_t half_points) {
  DocRun& r = m_doc_runs.at(run);
  // The stamp key is the packed colour alone, so k and half_points are taken from the first call
  // for that colour.
  return find_or_make_stamp(r.stamps, r.glyphs, r.width, layout::pack_rgb(rgb), rgb, k, half_points);
}

std::optional<DocMetrics> TextShop::doc_metrics(const DocFont& font) {
  const DocKey key{font.family, doc_half_points(font), font.bold, font.italic};
  if (auto it = m_metrics.find(key); it != m_metrics.end()) return it->second;
  // Shaping "M" finds out which face the family really resolves to.
  const auto run = doc_intern("M", font);
  if (!run) return std::nullopt;
  const kivo_font::FaceRef face = m_engine.face_by_key(m_doc_runs[*run].face);
  if (!face || face->units_per_em == 0) return std::nullopt;
  // Font units to twips: key.size half points times 10 is the em in twips, so size 22 with 2048
  // units per em gives f = 220/2048.
  const float f = float(key.size) * 10.0f / face->units_per_em;
  const DocMetrics m{(face->ascender + face->descender) * f, face->ascender * f};
  m_metrics.emplace(key, m);
  return m;
}

}  // namespace viewer::ui::painter
