/*
 * Sets up the context that model builders share over one tree, and opens elements against its
 * namespace scopes. open pushes an element's declarations onto ctx.scopes before resolving its
 * attributes and name. The caller must pop that scope once done. An unreadable tag pushes nothing.
 */
#include "kivo_wml/model/ctx.h"

#include "kivo_wml/ns.h"

namespace kivo_wml::model {

kivo_mce::NamespaceSet understood_namespaces() {
  kivo_mce::NamespaceSet set;
  // These namespaces are the ones AlternateContent branches are chosen against.
  for (std::string_view uri : {ns::W, ns::R, ns::A, ns::PIC, ns::WP, ns::WP14, ns::WPS, ns::WPG}) set.emplace(uri);
  return set;
}

Ctx Ctx::over(const XmlTree& tree) {
  Ctx ctx;
  ctx.tree = &tree;
  ctx.understood = understood_namespaces();
  return ctx;
}

std::optional<Opened> open(Ctx& ctx, NodeId id) {
  auto tag = ctx.tree->read_tag(id);
  if (!tag) return std::nullopt;
  ctx.scopes.push(kivo_xmltree::node::tag_ns_decls(*tag));
  Opened opened;
  opened.attrs = kivo_xmltree::node::sort_attrs(*tag, ctx.scopes);
  opened.name = kivo_xmltree::node::element_qname(tag->name, ctx.scopes);
  return opened;
}

std::size_t count_elem_children(const XmlTree& tree, NodeId id) {
  std::size_t n = 0;
  // Only element children count; other children add 0.
  for (const auto& c : tree.children(id)) n += c.is_elem();
  return n;
}

bool is_w(const QName& name, std::string_view local) { return name.local == local && name.uri == ns::W; }

}  // namespace kivo_wml::model
