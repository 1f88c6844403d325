#include "kivo_wml/model/paragraph.h"

#include "kivo_wml/ns.h"

namespace kivo_wml::model {

namespace {

/// An opened and popped element child of a paragraph or hyperlink becomes an item or
/// a kept child.
void add_para_child(Ctx& ctx, SourcePos pos, NodeId id, Opened&& opened, std::vector<ParaEntry>& items,
                    std::vector<KeptChild>& kept) {
  if (auto item = recognize_para_item(ctx, id, opened.name, std::move(opened.attrs)))
    items.emplace_back(pos, std::move(*item));
  else
    kept.emplace_back(pos, id);
}

}  // namespace

Node<Paragraph> build_paragraph(Ctx& ctx, NodeId id, SortedAttrs attrs) {
  Paragraph para;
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
    if (!para.p_pr && is_w(opened->name, "pPr")) {
      para.p_pr = build_p_pr(ctx, child.node(), std::move(opened->attrs));
      ctx.scopes.pop();
      continue;
    }
    ctx.scopes.pop();
    add_para_child(ctx, here, child.node(), std::move(*opened), para.items, kept);
  }
  return make_node(std::move(para), id, std::move(attrs), std::move(kept));
}

std::optional<ParaItem> recognize_para_item(Ctx& ctx, NodeId id, const QName& name, SortedAttrs attrs) {
  if (name.uri == ns::W && (name.local == "r" || name.local == "hyperlink")) {
    // The child's own scope is in force again while its content is built; the
    // attributes were resolved against exactly this scope.
    ctx.scopes.push(attrs.xmlns_decls);
    ParaItem item = name.local == "r" ? ParaItem{build_run(ctx, id, std::move(attrs))}
                                      : ParaItem{build_hyperlink(ctx, id, std::move(attrs))};
    ctx.scopes.pop();
    return item;
  }
  if (is_alt_content(name)) {
    if (auto alt = alt_content(ctx, id)) return ParaItem{*alt};
  }
  return std::nullopt;
}

Node<Hyperlink> build_hyperlink(Ctx& ctx, NodeId id, SortedAttrs attrs) {
  Hyperlink link;
  link.r_id = attrs.take(ns::R, "id");
  link.anchor = attrs.take(ns::W, "anchor");
  if (auto h = attrs.take(ns::W, "history")) link.history = parse_on_off(*h);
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
    ctx.scopes.pop();
    add_para_child(ctx, here, child.node(), std::move(*opened), link.items, kept);
  }
  return make_node(std::move(link), id, std::move(attrs), std::move(kept));
}

void collect_text(const std::vector<ParaEntry>& items, std::string& out) {
  for (const auto& [pos, item] : items) {
    if (const auto* run = std::get_if<Node<Run>>(&item)) {
      for (const auto& [rpos, ritem] : run->value.items) {
        if (const auto* t = std::get_if<run_item::Text>(&ritem))
          out += t->text;
        else if (std::holds_alternative<run_item::Br>(ritem) || std::holds_alternative<run_item::Cr>(ritem) ||
                 std::holds_alternative<run_item::ContinuationSeparator>(ritem))
          out += '\n';
        else if (std::holds_alternative<run_item::Tab>(ritem))
          out += '\t';
      }
    } else if (const auto* link = std::get_if<Node<Hyperlink>>(&item)) {
      collect_text(link->value.items, out);
    }
  }
}

std::string Paragraph::text() const {
  std::string out;
  collect_text(items, out);
  return out;
}

}  // namespace kivo_wml::model
