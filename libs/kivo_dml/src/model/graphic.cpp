/*
 * Reads a graphic element. The first graphicData child picks the content variant from its uri and
 * its own first element child, and every other child, including any later graphicData, is kept by
 * its position. The pic, shape and group accessors return the boxed node when kind holds that
 * variant and null otherwise. The graphic's own leftover attributes come first in the node,
 * followed by those of the chosen graphicData.
 */
#include "kivo_dml/model/graphic.h"

#include "model/read.h"

namespace kivo_dml::model {

const Node<pic::Pic>* GraphicData::pic() const {
  auto* p = std::get_if<Box<Node<pic::Pic>>>(&kind);
  return p ? p->get() : nullptr;
}

const Node<shape::Shape>* GraphicData::shape() const {
  auto* p = std::get_if<Box<Node<shape::Shape>>>(&kind);
  return p ? p->get() : nullptr;
}

const Node<group::Group>* GraphicData::group() const {
  auto* p = std::get_if<Box<Node<group::Group>>>(&kind);
  return p ? p->get() : nullptr;
}

namespace {

// The variant for a graphicData's uri (compared whole, byte for byte) and its first
// element child; only that child is ever considered.
GraphicData::Kind type_content(Ctx& ctx, const std::string& uri, std::optional<NodeId> first) {
  // With no element child, every uri, known or not, ends in Other carrying the uri.
  if (first) {
    // Chart and Diagram keep only the child's id and do not check its name, unlike the three cases
    // below.
    if (uri == kUriChart) return GraphicData::Chart{*first};
    if (uri == kUriDiagram) return GraphicData::Diagram{*first};
    // A known uri whose child has another local name falls through to Other, and the child is not
    // parsed.
    if (uri == kUriPicture && ctx.is(*first, "pic")) return make_box(pic::parse_pic(ctx, *first));
    if (uri == kUriWordShape && ctx.is(*first, "wsp")) return make_box(shape::parse_shape(ctx, *first));
    // Nesting starts at depth 0; parse_group stops descending once the depth would reach
    // kMaxGroupDepth.
    if (uri == kUriWordGroup && ctx.is(*first, "wgp")) return make_box(group::parse_group(ctx, *first, 0));
  }
  return GraphicData::Other{uri};
}

}  // namespace

Node<GraphicData> parse_graphic(const XmlTree& tree, NodeId id) {
  Ctx ctx(tree);
  OpenScope graphic(ctx, id);
  // An unreadable graphic tag yields Other with kNoNode as the node, and nothing kept and no
  // attributes.
  if (!graphic) return Node<GraphicData>{GraphicData{GraphicData::Other{}, id}, kNoNode, {}, {}, {}};
  Node<GraphicData> out{GraphicData{GraphicData::Other{}, id}, id, {}, {}, {}};
  std::vector<Attr> data_attrs;
  bool taken = false;
  const auto children = ctx.element_children(id);
  for (std::size_t i = 0; i < children.size(); ++i) {
    const NodeId child = children[i];
    // Once one graphicData has been taken, later ones are kept unread like any other child.
    if (taken || !ctx.is(child, "graphicData")) {
      out.kept.emplace_back(pos_of(i), child);
      continue;
    }
    taken = true;
    OpenScope data(ctx, child);
    // A missing uri reads as the empty string.
    const std::string uri = data->text("uri").value_or("");
    const auto inner = ctx.element_children(child);
    out.value.kind = type_content(ctx, uri, inner.empty() ? std::nullopt : std::optional<NodeId>(inner.front()));
    out.value.data_node = child;
    // The leftovers are saved before this iteration's scope closes; finish_node appends them after
    // the graphic's own.
    data_attrs = std::move(data->attrs);
  }
  finish_node(out, *graphic, std::move(data_attrs));
  return out;
}

}  // namespace kivo_dml::model
