// Run properties as the layout uses them, script classes and the inline tokens
// a paragraph is flattened into before line breaking.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "viewer_layout/drawing.h"
#include "viewer_layout/rgb.h"

namespace viewer::layout::props {

/// Script class of a text piece; it picks the fallback face.
enum class Script : std::uint8_t {
  Latin = 0,  // Latin and every script not listed
  Korean = 1,
  Chinese = 2,
  Japanese = 3,
  Emoji = 4,
};

struct Props {
  std::string family = "Times New Roman";         // ASCII font after theme resolution
  std::optional<std::string> east_asia_family;
  std::optional<Rgb> background;                   // highlight, else shading fill
  std::uint32_t size = 28;                         // half-points as drawn
  std::int32_t spacing = 0;                        // twips added after every character
  std::int32_t scale = 0;                          // percent; below 1 means 100
  std::int32_t baseline_shift = 0;                 // twips; positive raises
  std::uint32_t nominal_size = 28;                 // half-points before super/subscript reduction
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strike = false;
  Script script = Script::Latin;
  Rgb color;
  friend bool operator==(const Props&, const Props&) = default;
};

/// Inline tokens; `offset` is the caret offset where the token begins (scalar
/// values; tabs and breaks count one; pictures, checkboxes, anchors nothing).
namespace tok {
struct Text {
  std::uint32_t offset = 0;
  std::string text;  // no U+0020, one script class
  Props props;
  friend bool operator==(const Text&, const Text&) = default;
};
struct Space {
  std::uint32_t offset = 0;
  std::string text;  // one or more U+0020
  Props props;
  friend bool operator==(const Space&, const Space&) = default;
};
struct Tab {
  std::uint32_t offset = 0;
  friend bool operator==(const Tab&, const Tab&) = default;
};
struct LineBreak {
  std::uint32_t offset = 0;
  friend bool operator==(const LineBreak&, const LineBreak&) = default;
};
struct PageBreak {
  std::uint32_t offset = 0;
  friend bool operator==(const PageBreak&, const PageBreak&) = default;
};
struct Image {
  float width = 0.0f;   // twips
  float height = 0.0f;
  std::uint32_t offset = 0;
  drawing::PictureRef picture;  // possibly none
  friend bool operator==(const Image&, const Image&) = default;
};
struct Checkbox {
  Rgb color;
  bool checked = false;
  float side = 0.0f;    // twips
  std::uint32_t offset = 0;
  std::uint64_t ordinal = 0;
  friend bool operator==(const Checkbox&, const Checkbox&) = default;
};
struct Anchor {
  std::uint64_t index = 0;  // into the paragraph's anchored drawings
  friend bool operator==(const Anchor&, const Anchor&) = default;
};
}  // namespace tok

/// The variant index is the token kind (0 Text … 7 Anchor).
using Tok = std::variant<tok::Text, tok::Space, tok::Tab, tok::LineBreak, tok::PageBreak, tok::Image, tok::Checkbox,
                         tok::Anchor>;

}  // namespace viewer::layout::props

namespace viewer::layout {
using props::Props;
using props::Script;
using props::Tok;
}  // namespace viewer::layout
