/*
 * Reads a picture element. blipFill supplies the image references and the crop, spPr supplies the
 * shape properties, and all other children are kept by position. The leftover attributes of
 * blipFill, blip and srcRect are folded in after the picture's own.
 */
#include "kivo_dml/model/pic.h"

#include <limits>

#include "model/read.h"

namespace kivo_dml::model::pic {

namespace {

constexpr std::int64_t kI32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kI32Max = std::numeric_limits<std::int32_t>::max();

// a:blipFill: the image reference and the crop; its leftover attributes and those
// of each blip and srcRect go to `attrs`.
void read_blip_fill(Ctx& ctx, NodeId id, Opened& fill, Pic& pic, std::vector<Attr>& attrs) {
  // Cleared first, so a later blipFill replaces an earlier one's values completely instead of
  // merging with them.
  pic.embed.reset();
  pic.link.reset();
  pic.src_rect.reset();
  append_attrs(attrs, std::move(fill.attrs));
  for (NodeId child : ctx.element_children(id)) {
    const bool blip = ctx.is(child, "blip");
    // Other children of blipFill are neither read nor kept.
    if (!blip && !ctx.is(child, "srcRect")) continue;
    OpenScope c(ctx, child);
    if (blip) {
      pic.embed = c->text("embed");
      pic.link = c->text("link");
    } else {
      std::array<std::int32_t, 4> rect{};
      const char* names[] = {"l", "t", "r", "b"};
      for (std::size_t k = 0; k < 4; ++k) {
        // A side that is missing or out of range reads as 0, and the range check makes the
        // narrowing cast exact.
        rect[k] = static_cast<std::int32_t>(c->i64_in(names[k], kI32Min, kI32Max).value_or(0));
      }
      // With several blip or srcRect children, the last one wins.
      pic.src_rect = rect;
    }
    append_attrs(attrs, std::move(c->attrs));
  }
}

}  // namespace

Node<Pic> parse_pic(Ctx& ctx, NodeId id) {
  OpenScope p(ctx, id);
  if (!p) return unread_node<Pic>();
  Node<Pic> out{{}, id, {}, {}, {}};
  std::vector<Attr> child_attrs;
  const auto children = ctx.element_children(id);
  for (std::size_t i = 0; i < children.size(); ++i) {
    const NodeId child = children[i];
    if (ctx.is(child, "blipFill")) {
      OpenScope fill(ctx, child);
      read_blip_fill(ctx, child, *fill, out.value, child_attrs);
    } else if (ctx.is(child, "spPr")) {
      // An spPr that cannot be opened leaves sp_pr unchanged and is not kept.
      if (auto sp = sp_pr::parse_sp_pr(ctx, child)) out.value.sp_pr = std::move(*sp);
    } else {
      out.kept.emplace_back(pos_of(i), child);
    }
  }
  finish_node(out, *p, std::move(child_attrs));
  return out;
}

}  // namespace kivo_dml::model::pic
