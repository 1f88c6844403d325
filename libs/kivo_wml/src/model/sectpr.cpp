/*
 * Builds the section-properties node from an element's children. The first W pgSz and the first W
 * pgMar are each read into a typed field, and their source position is added to `order`. Any child
 * that repeats one of these, keeps an attribute the reader did not take, or is anything else stays
 * a kept child.
 */
#include "kivo_wml/model/sectpr.h"

#include "kivo_base/panic.h"
#include "kivo_wml/ns.h"

namespace kivo_wml::model {

// Every kind other than PgSz maps to "pgMar", so the function expects only these two kinds.
std::string_view sect_pr_kind_name(SectPrKind kind) { return kind == SectPrKind::PgSz ? "pgSz" : "pgMar"; }

Node<SectPr> build_sect_pr(Ctx& ctx, NodeId id, SortedAttrs attrs) {
  // An id past the tree's element table is a caller error and panics instead of producing a node.
  if (id.value >= ctx.tree->elems().size()) kivo::panicf("build_sect_pr: {} không có trong cây", id);
  SectPr s;
  std::vector<KeptChild> kept;
  walk_children(ctx, id, kept, [&](SourcePos pos, NodeId, Opened& opened) {
    auto& a = opened.attrs;
    auto take = [&](std::string_view local) { return a.take(ns::W, local); };
    if (is_w(opened.name, "pgSz") && !s.page_sz) {
      PageSz sz{take("w"), take("h"), take("orient"), take("code")};
      // If an attribute was left untaken, the whole element is kept and the values just read are
      // dropped. `page_sz` then stays empty, so a later pgSz can still be taken.
      if (!nothing_left(a)) return false;
      s.page_sz = std::move(sz);
      s.order.emplace_back(pos, SectPrKind::PgSz);
      return true;
    }
    if (is_w(opened.name, "pgMar") && !s.page_mar) {
      PageMar mar{take("top"),    take("right"),  take("bottom"), take("left"),
                  take("header"), take("footer"), take("gutter")};
      if (!nothing_left(a)) return false;
      s.page_mar = std::move(mar);
      s.order.emplace_back(pos, SectPrKind::PgMar);
      return true;
    }
    return false;
  });
  return make_node(std::move(s), id, std::move(attrs), std::move(kept));
}

}  // namespace kivo_wml::model
