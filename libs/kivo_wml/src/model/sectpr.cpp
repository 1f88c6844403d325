#include "kivo_wml/model/sectpr.h"

#include "kivo_base/panic.h"
#include "kivo_wml/ns.h"

namespace kivo_wml::model {

std::string_view sect_pr_kind_name(SectPrKind kind) { return kind == SectPrKind::PgSz ? "pgSz" : "pgMar"; }

Node<SectPr> build_sect_pr(Ctx& ctx, NodeId id, SortedAttrs attrs) {
  if (id.value >= ctx.tree->elems().size()) kivo::panicf("build_sect_pr: {} không có trong cây", id);
  SectPr s;
  std::vector<KeptChild> kept;
  SourcePos pos = 0;
  for (const auto& child : ctx.tree->children(id)) {
    const SourcePos here = pos++;
    if (!child.is_elem()) continue;
    auto opened = open(ctx, child.node());
    if (!opened) {
      kept.emplace_back(here, child.node());
      continue;
    }
    auto& a = opened->attrs;
    auto take = [&](std::string_view local) { return a.take(ns::W, local); };
    bool typed = false;
    if (is_w(opened->name, "pgSz") && !s.page_sz) {
      PageSz sz{take("w"), take("h"), take("orient"), take("code")};
      if (nothing_left(a)) {
        s.page_sz = std::move(sz);
        s.order.emplace_back(here, SectPrKind::PgSz);
        typed = true;
      }
    } else if (is_w(opened->name, "pgMar") && !s.page_mar) {
      PageMar mar{take("top"),    take("right"),  take("bottom"), take("left"),
                  take("header"), take("footer"), take("gutter")};
      if (nothing_left(a)) {
        s.page_mar = std::move(mar);
        s.order.emplace_back(here, SectPrKind::PgMar);
        typed = true;
      }
    }
    if (!typed) kept.emplace_back(here, child.node());
    ctx.scopes.pop();
  }
  return make_node(std::move(s), id, std::move(attrs), std::move(kept));
}

}  // namespace kivo_wml::model
