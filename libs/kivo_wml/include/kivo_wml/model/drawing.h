// Drawings (w:drawing): the read-only view of a DrawingML object placed in a run,
// inline or anchored, with its wrapping and position.
//
// Names below w:drawing are matched by local name only (any prefix, no namespace
// test), as the wordprocessingDrawing elements come in several namespace flavours.
// The model is never written back from its fields: the run writer copies the
// w:drawing element as the tree holds it. Lengths are EMU (ECMA-376 Part 1, §20.1.2.1).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "kivo_dml/model/graphic.h"
#include "kivo_wml/model/alt_content.h"
#include "kivo_wml/model/ctx.h"
#include "kivo_xmltree/tag.h"

namespace kivo_wml::model::drawing {

using kivo_dml::model::GraphicData;

/// ST_WrapText: the sides of a square, tight or through wrap that text may flow on.
enum class WrapText : std::uint8_t {
  BothSides = 0,  // "bothSides", any other word, or no attribute
  Left = 1,
  Right = 2,
  Largest = 3,
};

/// The words of ST_RelFromH and ST_RelFromV, in one list.
enum class RelativeFrom : std::uint8_t {
  Character = 0,
  Column = 1,
  InsideMargin = 2,
  LeftMargin = 3,
  Margin = 4,
  OutsideMargin = 5,
  Page = 6,
  RightMargin = 7,
  BottomMargin = 8,
  Line = 9,
  Paragraph = 10,
  TopMargin = 11,
};

namespace wrap {

struct None {
  friend bool operator==(const None&, const None&) = default;
};

/// wrapSquare.
struct Square {
  WrapText wrap_text = WrapText::BothSides;
  std::uint32_t dist_t = 0, dist_b = 0, dist_l = 0, dist_r = 0;  // EMU
  friend bool operator==(const Square&, const Square&) = default;
};

/// wrapTight; the wrap polygon is not read.
struct Tight {
  WrapText wrap_text = WrapText::BothSides;
  std::uint32_t dist_l = 0, dist_r = 0;  // EMU
  friend bool operator==(const Tight&, const Tight&) = default;
};

/// wrapThrough; the wrap polygon is not read.
struct Through {
  WrapText wrap_text = WrapText::BothSides;
  std::uint32_t dist_l = 0, dist_r = 0;  // EMU
  friend bool operator==(const Through&, const Through&) = default;
};

/// wrapTopAndBottom.
struct TopAndBottom {
  std::uint32_t dist_t = 0, dist_b = 0;  // EMU
  friend bool operator==(const TopAndBottom&, const TopAndBottom&) = default;
};

}  // namespace wrap

/// The wrapping of an anchored drawing; the index is the wrap kind (0 None … 4 TopAndBottom).
using Wrap = std::variant<wrap::None, wrap::Square, wrap::Tight, wrap::Through, wrap::TopAndBottom>;

/// positionH or positionV.
struct AnchorPos {
  RelativeFrom relative_from = RelativeFrom::Column;
  std::optional<std::int32_t> offset;  // posOffset, EMU
  std::optional<std::string> align;    // align, trimmed; both may be present
  friend bool operator==(const AnchorPos&, const AnchorPos&) = default;
};

/// effectExtent: how far effects reach beyond the extent on each side.
struct EffectExtent {
  std::int64_t l = 0, t = 0, r = 0, b = 0;  // EMU
  friend bool operator==(const EffectExtent&, const EffectExtent&) = default;
};

/// A floating placement (wp:anchor). Its simple position, non-visual frame
/// properties and wrap polygons are not read.
struct Anchor {
  bool behind_doc = false;
  bool locked = false;
  bool layout_in_cell = false;
  bool allow_overlap = false;
  bool hidden = false;
  std::uint32_t relative_height = 0;                          // stacking order, not a length
  std::uint32_t dist_t = 0, dist_b = 0, dist_l = 0, dist_r = 0;  // EMU
  EffectExtent effect_extent;
  Wrap wrap;                                                  // the last wrap child
  AnchorPos position_h{RelativeFrom::Column, {}, {}};
  AnchorPos position_v{RelativeFrom::Paragraph, {}, {}};
  friend bool operator==(const Anchor&, const Anchor&) = default;
};

struct Drawing {
  std::optional<Anchor> anchor;                               // present for an anchor placement
  std::optional<kivo_xmltree::node::Node<GraphicData>> graphic;  // the placement's graphic child
  std::optional<std::string> doc_pr_name;                     // docPr name
  std::int64_t cx = 0;                                        // extent, EMU; 0 when absent or invalid
  std::int64_t cy = 0;
  NodeId node{};                                              // the w:drawing element
  bool is_inline = false;                                     // the placement is wp:inline
  friend bool operator==(const Drawing&, const Drawing&) = default;
};

/// ST_PositiveCoordinate (ECMA-376 Part 1, §20.1.10.42): the range of extents.
inline constexpr std::int64_t kMaxPositiveCoordinate = 27273042316900;
/// ST_Coordinate (§20.1.10.16): the range of effect extents; not symmetric.
inline constexpr std::int64_t kMinCoordinate = -27273042329600;
inline constexpr std::int64_t kMaxCoordinate = 27273042316900;

/// Reads a w:drawing element. Never fails: unreadable children are passed over and
/// invalid values take their defaults. A drawing without an inline or anchor child
/// gives the default Drawing with `node` set.
Drawing parse(const XmlTree& tree, NodeId id);

/// "left", "right", "largest"; anything else, and no attribute, gives BothSides.
WrapText parse_wrap_text(std::optional<std::string_view> text);

/// Reads a positionH or positionV element whose start tag is `tag`. A relativeFrom
/// missing or not a word of the list gives `def`. The last align and the last
/// posOffset child win; a posOffset that is not a 32-bit decimal gives no offset.
AnchorPos parse_pos(const XmlTree& tree, NodeId id, const kivo_xmltree::ParsedTag& tag, RelativeFrom def);

/// The drawing of the chosen Choice of an AlternateContent item: the first
/// w:drawing at most 8 levels below it. None for Fallback and Nothing choices, and
/// when the Choice holds no drawing.
std::optional<Drawing> drawing_in_alt(const AltContent& alt, const XmlTree& tree);

/// The first element named "drawing" (local name) at most `depth` levels below
/// `id`, depth first in document order.
std::optional<NodeId> find_descendant(const XmlTree& tree, NodeId id, std::uint32_t depth);

/// The elements from `from` down to `to`, both included, when `to` lies at most
/// `depth` levels below `from`.
std::optional<std::vector<NodeId>> path_between(const XmlTree& tree, NodeId from, NodeId to, std::uint32_t depth);

}  // namespace kivo_wml::model::drawing
