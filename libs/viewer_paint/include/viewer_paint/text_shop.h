// The text shop: shaped runs of user-interface text and of text in document
// fonts, each with up to four rasterised stamps (one per colour).
//
// Runs are found by text under their size kind (UI) or font key (document).
// The UI run list is flushed wholesale at 512 runs, the document run list at
// 4096; run indexes are valid only until the next interning call. A stamp is
// the run's ink cropped to its painted pixels, placed by (dx, dy) from the
// rounded pen origin on the baseline; at most 1,048,576 pixels.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "kivo_ui/measure.h"
#include "viewer_layout/engine.h"
#include "viewer_layout/laid.h"
#include "viewer_paint/render.h"

namespace viewer::ui::painter {

using kivo_ui::measure::DocFont;
using kivo_ui::measure::TextSize;
using render::Pixmap;
using render::SharedPixmap;
using SharedBytes = std::shared_ptr<const std::vector<std::uint8_t>>;

/// The size of a UI text kind: half-points and whether the medium face is used.
struct RoleFace {
  std::uint32_t half_points = 0;
  bool medium = false;
};
RoleFace role_face(TextSize kind);

/// A document font's size in half-points: clamp(size, 1, 409) × 2 rounded, 22 when not finite.
std::uint32_t doc_half_points(const DocFont& font);

struct Stamp {
  std::optional<SharedPixmap> pixmap;  // none when the text has no ink
  SharedBytes bytes;                   // the pixmap's R, G, B, A bytes (premultiplied) for the GPU path
  std::int32_t dx = 0, dy = 0;
  std::uint32_t key = 0;               // UI: the colour token; document: R | G << 8 | B << 16
};

struct TextRun {
  std::vector<layout::Placed> glyphs;
  std::vector<Stamp> stamps;
  float width = 0;  // twips
};

struct DocRun {
  std::vector<layout::Placed> glyphs;
  std::string face;  // PostScript key of the first glyph's face; empty without glyphs
  std::vector<Stamp> stamps;
  float width = 0;  // twips
};

struct DocKey {
  std::string family;
  std::uint32_t size = 0;  // half-points
  bool bold = false, italic = false;
  auto operator<=>(const DocKey&) const = default;
};

struct DocMetrics {
  float line_height = 0;  // twips
  float ascent = 0;       // twips
};

/// Cuts a pixmap to its painted pixels: the copy and its top-left position; none
/// when every pixel is transparent.
std::optional<std::pair<Pixmap, std::pair<std::uint32_t, std::uint32_t>>> crop_to_ink(const Pixmap& p);

/// A family or face name reduced for comparison: ASCII letters and digits
/// lower-cased, other ASCII dropped, non-ASCII kept.
std::string norm_face_name(std::string_view name);

class TextShop {
public:
  static constexpr std::size_t kMaxUiRuns = 512;
  static constexpr std::size_t kMaxDocRuns = 4096;
  static constexpr std::size_t kMaxStamps = 4;
  static constexpr std::uint64_t kMaxStampPixels = 0x100000;

  /// `warnings` receives the face-substitution lines (the error stream by default).
  explicit TextShop(std::ostream* warnings = nullptr);
  TextShop(const TextShop&) = delete;
  TextShop& operator=(const TextShop&) = delete;
  ~TextShop();

  std::size_t intern(std::string_view text, TextSize kind);
  std::optional<std::size_t> stamp(std::size_t run, std::uint8_t key, layout::Rgb rgb, float px_per_twip,
                                   std::uint32_t half_points);
  std::optional<std::size_t> doc_intern(std::string_view text, const DocFont& font);
  std::optional<std::size_t> doc_stamp(std::size_t run, layout::Rgb rgb, float px_per_twip, std::uint32_t half_points);
  std::optional<DocMetrics> doc_metrics(const DocFont& font);

  TextRun& run(std::size_t i) { return m_runs[i]; }
  DocRun& doc_run(std::size_t i) { return m_doc_runs[i]; }
  std::size_t run_count() const { return m_runs.size(); }
  std::size_t doc_run_count() const { return m_doc_runs.size(); }
  const render::FaceMap& faces() const { return m_faces; }

private:
  std::optional<std::size_t> find_or_make_stamp(std::vector<Stamp>& stamps, std::vector<layout::Placed>& glyphs,
                                                float width, std::uint32_t key, layout::Rgb rgb, float k,
                                                std::uint32_t half_points);
  std::optional<Stamp> make_stamp(std::vector<layout::Placed>& glyphs, float width, std::uint32_t key,
                                  layout::Rgb rgb, float k, std::uint32_t half_points);

  layout::Engine m_engine;
  std::vector<TextRun> m_runs;
  std::vector<DocRun> m_doc_runs;
  render::FaceMap m_faces;
  std::map<std::pair<std::uint32_t, bool>, std::map<std::string, std::size_t, std::less<>>> m_ui_index;
  std::map<DocKey, std::map<std::string, std::size_t, std::less<>>> m_doc_index;
  std::map<DocKey, DocMetrics> m_metrics;
  std::set<DocKey> m_examined;
  std::ostream* m_warnings;
};

}  // namespace viewer::ui::painter
