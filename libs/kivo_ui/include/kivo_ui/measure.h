// How widgets measure text. The painter implements TextMeasure through its
// shaper; NullMeasure answers 0 everywhere for geometry-only calls, and
// FixedMeasure gives every character the same advance, for tests and
// headless layout.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kivo_ui::measure {

/// The size kind of UI text.
enum class TextSize : std::uint8_t {
  TitleLarge = 0,
  TitleSmall = 1,
  LabelLarge = 2,
  BodyMedium = 3,
  LabelSmall = 4,
};

/// The document font of a spreadsheet cell run.
struct DocFont {
  std::string family = "Calibri";
  float size_pt = 11;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  friend bool operator==(const DocFont&, const DocFont&) = default;
};

/// The UI line height of a size kind in design pixels: 504, 336, 280, 280 and 252
/// fifteenths of a pixel. The baseline lies at 0.72 of it.
constexpr float ui_line_height_design(TextSize s) {
  switch (s) {
    case TextSize::TitleLarge: return 504.0f / 15;
    case TextSize::TitleSmall: return 336.0f / 15;
    case TextSize::LabelLarge: return 280.0f / 15;
    case TextSize::BodyMedium: return 280.0f / 15;
    case TextSize::LabelSmall: return 252.0f / 15;
  }
  return 0;
}
inline constexpr float kBaselineRatio = 0.72f;

/// Text metrics in device pixels. Texts are UTF-8.
class TextMeasure {
 public:
  virtual ~TextMeasure() = default;
  /// Advance width of the text in the UI font at that size.
  virtual float measure_px(std::string_view text, TextSize size) const = 0;
  virtual float line_height_px(TextSize size) const = 0;
  /// From the top of a line to its baseline.
  virtual float baseline_px(TextSize size) const = 0;
  /// Design pixels to device pixels (times the UI scale).
  virtual float px(float design) const = 0;
  virtual float doc_measure_px(std::string_view text, const DocFont& font) const = 0;
  virtual float doc_line_height_px(const DocFont& font) const = 0;
  virtual float doc_baseline_px(const DocFont& font) const = 0;
};

/// Every metric is 0.
class NullMeasure final : public TextMeasure {
 public:
  float measure_px(std::string_view, TextSize) const override { return 0; }
  float line_height_px(TextSize) const override { return 0; }
  float baseline_px(TextSize) const override { return 0; }
  float px(float) const override { return 0; }
  float doc_measure_px(std::string_view, const DocFont&) const override { return 0; }
  float doc_line_height_px(const DocFont&) const override { return 0; }
  float doc_baseline_px(const DocFont&) const override { return 0; }
};

/// A fixed advance per character (Unicode scalar value, ill-formed bytes one
/// each), the UI line heights times `scale`, and for document fonts a line of
/// 1.2 × size_pt with the advance at half the size.
class FixedMeasure final : public TextMeasure {
 public:
  explicit FixedMeasure(float advance = 8, float scale = 1) : m_advance(advance), m_scale(scale) {}
  float measure_px(std::string_view text, TextSize size) const override;
  float line_height_px(TextSize size) const override { return ui_line_height_design(size) * m_scale; }
  float baseline_px(TextSize size) const override { return line_height_px(size) * kBaselineRatio; }
  float px(float design) const override { return design * m_scale; }
  float doc_measure_px(std::string_view text, const DocFont& font) const override;
  float doc_line_height_px(const DocFont& font) const override { return font.size_pt * 1.2f * m_scale; }
  float doc_baseline_px(const DocFont& font) const override { return doc_line_height_px(font) * kBaselineRatio; }

 private:
  float m_advance;
  float m_scale;
};

}  // namespace kivo_ui::measure
