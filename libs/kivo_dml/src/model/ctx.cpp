/*
 * Tracks namespace scopes while the model readers walk the element tree. open pushes an element's
 * declarations and splits its attributes into those still to read and its xmlns declarations;
 * close pops that scope, so each successful open needs exactly one close, and OpenScope pairs
 * them. The Opened readers remove an attribute from the leftover list before reading it, so what
 * remains in attrs is what no reader asked for.
 */
#include "kivo_dml/model/ctx.h"

#include <algorithm>
#include <limits>

namespace kivo_dml::model {

void Opened::consume(std::string_view local) {
  // Matching is by local name alone, so every attribute with that local name leaves the list,
  // whatever its prefix.
  std::erase_if(attrs, [&](const Attr& a) { return a.name.local == local; });
}

std::optional<std::string> Opened::text(std::string_view local) {
  consume(local);
  // The value comes from the tag itself, not from attrs, so removing it from attrs first does not
  // lose it.
  return tag.attr(local);
}

std::optional<std::int64_t> Opened::i64_in(std::string_view local, std::int64_t lo, std::int64_t hi) {
  consume(local);
  // If attr_i64_in yields nothing, the attribute has still been consumed and does not come back
  // among the leftovers.
  return tag.attr_i64_in(local, lo, hi);
}

std::optional<std::uint32_t> Opened::u32_or(std::string_view local) {
  consume(local);
  return tag.attr_u32_or(local, 0, 0, std::numeric_limits<std::uint32_t>::max());
}

bool Ctx::is(NodeId id, std::string_view local) const {
  auto tag = tree.read_tag(id);
  return tag && tag->local_name() == local;
}

std::optional<Opened> Ctx::open(NodeId id) {
  auto tag = tree.read_tag(id);
  // An unreadable tag pushes no scope, so no close may follow; OpenScope checks this through its
  // bool conversion.
  if (!tag) return std::nullopt;
  // The scope is pushed before sort_attrs runs, so the element's own declarations are in the
  // scopes it is given.
  scopes.push(kivo_xmltree::node::tag_ns_decls(*tag));
  auto sorted = kivo_xmltree::node::sort_attrs(*tag, scopes);
  return Opened{std::move(*tag), std::move(sorted.rest), std::move(sorted.xmlns_decls)};
}

void Ctx::close() { scopes.pop(); }

std::optional<std::pair<std::optional<std::string>, std::vector<Attr>>> Ctx::leaf_text(NodeId id,
                                                                                      std::string_view attr) {
  auto opened = open(id);
  if (!opened) return std::nullopt;
  auto value = opened->text(attr);
  close();
  // Value and leftovers are taken after close, which only pops the scope stack; the attributes
  // were already sorted in open.
  return std::make_pair(std::move(value), std::move(opened->attrs));
}

std::vector<NodeId> Ctx::element_children(NodeId id) const {
  std::vector<NodeId> out;
  // An id past the element table gives an empty list instead of reaching into children.
  if (id.value >= tree.elems().size()) return out;
  for (const auto& c : tree.children(id))
    if (c.is_elem()) out.push_back(c.node());
  return out;
}

}  // namespace kivo_dml::model
