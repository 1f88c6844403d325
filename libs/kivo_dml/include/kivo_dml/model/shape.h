// A wordprocessing shape (wps:wsp of the Word 2010 DrawingML extensions).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "kivo_dml/model/ctx.h"
#include "kivo_dml/model/sp_pr.h"
#include "kivo_dml/model/txbx.h"
#include "kivo_dml/theme/color.h"

namespace kivo_dml::model::shape {

/// The style references of wps:style.
struct StyleRef {
  std::optional<theme::color::ColorSpec> ln_color, fill_color, font_color;
  std::optional<std::string> font_idx;  // "major", "minor" or "none" in the standard
  std::optional<std::uint32_t> ln_idx, fill_idx, effect_idx;
  friend bool operator==(const StyleRef&, const StyleRef&) = default;
};

/// A text box: its body properties and the w:txbxContent element holding its paragraphs.
struct TextBox {
  txbx::BodyPr body_pr;
  NodeId content{};
  friend bool operator==(const TextBox&, const TextBox&) = default;
};

struct Shape {
  Node<sp_pr::SpPr> sp_pr{{}, kNoNode, {}, {}, {}};
  std::optional<Node<txbx::BodyPr>> body_pr;
  std::optional<StyleRef> style;
  std::optional<TextBox> txbx;  // present when a wps:txbx holds a txbxContent
  friend bool operator==(const Shape&, const Shape&) = default;
};

/// Reads a wps:wsp; never fails.
Node<Shape> parse_shape(Ctx& ctx, NodeId id);

}  // namespace kivo_dml::model::shape
