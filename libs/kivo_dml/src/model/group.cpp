/*
 * Reads a group into its transform and an ordered list of child shapes, pictures and groups.
 * Nested groups are read recursively up to kMaxGroupDepth, and deeper groups and graphic frames
 * are recorded as OtherChild without being read. Unknown children are kept by position, and
 * grpSpPr's leftover attributes are folded in after the group's own.
 */
#include "kivo_dml/model/group.h"

#include "model/read.h"

namespace kivo_dml::model::group {

Node<Group> parse_group(Ctx& ctx, NodeId id, std::uint32_t depth) {
  OpenScope g(ctx, id);
  if (!g) return unread_node<Group>();
  Node<Group> out{{}, id, {}, {}, {}};
  Group& group = out.value;
  std::vector<Attr> child_attrs;
  const auto children = ctx.element_children(id);
  for (std::size_t i = 0; i < children.size(); ++i) {
    const NodeId child = children[i];
    if (ctx.is(child, "grpSpPr")) {
      OpenScope sp(ctx, child);
      // Each grpSpPr resets xfrm, so the last one wins; a grpSpPr without xfrm leaves none, and
      // only its first xfrm is read.
      group.xfrm.reset();
      for (NodeId inner : ctx.element_children(child)) {
        if (ctx.is(inner, "xfrm")) {
          group.xfrm = xfrm::parse_xfrm(ctx, inner);
          break;
        }
      }
      // Only grpSpPr's own attributes fold in; those of its xfrm stay in the xfrm node.
      append_attrs(child_attrs, std::move(sp->attrs));
    } else if (ctx.is(child, "wsp")) {
      group.children.push_back({child, make_box(shape::parse_shape(ctx, child))});
    } else if (ctx.is(child, "pic")) {
      group.children.push_back({child, make_box(pic::parse_pic(ctx, child))});
    } else if (ctx.is(child, "grpSp") || ctx.is(child, "wgp")) {
      // With depth starting at 0, if kMaxGroupDepth were 3 the groups at depths 1 and 2 would be
      // read and a group at depth 3 would become OtherChild.
      if (depth + 1 < kMaxGroupDepth) {
        group.children.push_back({child, make_box(parse_group(ctx, child, depth + 1))});
      } else {
        group.children.push_back({child, OtherChild{}});
      }
    } else if (ctx.is(child, "graphicFrame")) {
      group.children.push_back({child, OtherChild{}});
    } else {
      out.kept.emplace_back(pos_of(i), child);
    }
  }
  finish_node(out, *g, std::move(child_attrs));
  return out;
}

}  // namespace kivo_dml::model::group
