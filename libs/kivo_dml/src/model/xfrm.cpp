/*
 * Reads a 2-D transform: rotation and flips from the element's own attributes, then offset and
 * extent children for both the shape and its child coordinate space. A value that is missing or
 * out of range becomes 0. Unknown children are kept by position, and the leftover attributes of
 * the recognised ones are folded in after the transform's own.
 */
#include "kivo_dml/model/xfrm.h"

#include <limits>

#include "model/read.h"

namespace kivo_dml::model::xfrm {

namespace {

// The ranges of ST_Coordinate and ST_PositiveCoordinate (ECMA-376 Part 1).
constexpr std::int64_t kCoordMin = -27273042329600;
constexpr std::int64_t kCoordMax = 27273042316900;
constexpr std::int64_t kI32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kI32Max = std::numeric_limits<std::int32_t>::max();

bool on(const std::optional<std::string>& v) { return v && (*v == "1" || *v == "true"); }

}  // namespace

std::optional<Node<Xfrm>> parse_xfrm(Ctx& ctx, NodeId id) {
  OpenScope xf(ctx, id);
  if (!xf) return std::nullopt;
  Node<Xfrm> out{{}, id, {}, {}, {}};
  Xfrm& x = out.value;
  // A rotation outside the 32-bit range reads as 0, which keeps the cast exact.
  x.rot = static_cast<std::int32_t>(xf->i64_in("rot", kI32Min, kI32Max).value_or(0));
  x.flip_h = on(xf->text("flipH"));
  x.flip_v = on(xf->text("flipV"));

  std::vector<Attr> child_attrs;
  const auto children = ctx.element_children(id);
  for (std::size_t i = 0; i < children.size(); ++i) {
    const NodeId child = children[i];
    // chOff and chExt are parsed like off and ext; the tag's local name then picks which field is
    // set.
    const bool is_off = ctx.is(child, "off") || ctx.is(child, "chOff");
    const bool is_ext = ctx.is(child, "ext") || ctx.is(child, "chExt");
    if (!is_off && !is_ext) {
      out.kept.emplace_back(pos_of(i), child);
      continue;
    }
    OpenScope c(ctx, child);
    if (is_off) {
      // A missing or out-of-range x or y becomes 0 for that coordinate only.
      const Offset off{c->i64_in("x", kCoordMin, kCoordMax).value_or(0), c->i64_in("y", kCoordMin, kCoordMax).value_or(0)};
      // A later off or ext child replaces an earlier one.
      if (c->tag.is("off")) x.off = off;
      else x.ch_off = off;
    } else {
      // Extents must be non-negative, so a negative cx reads as 0.
      const Extent ext{c->i64_in("cx", 0, kCoordMax).value_or(0), c->i64_in("cy", 0, kCoordMax).value_or(0)};
      if (c->tag.is("ext")) x.ext = ext;
      else x.ch_ext = ext;
    }
    append_attrs(child_attrs, std::move(c->attrs));
  }
  finish_node(out, *xf, std::move(child_attrs));
  return out;
}

}  // namespace kivo_dml::model::xfrm
