#include "kivo_wml/model/paragraph.h"

#include "kivo_wml/ns.h"

namespace kivo_wml::model {

namespace {

/// An element child of a paragraph or hyperlink as an item, built while the child's
/// own scope is pushed; nothing when it is kept.
std::optional<ParaItem> para_item_in_scope(Ctx& ctx, NodeId id, Opened& opened) {
  if (is_w(opened.name, "r")) return ParaItem{build_run(ctx, id, std::move(opened.attrs))};
  if (is_w(opened.name, "hyperlink")) return ParaItem{build_hyperlink(ctx, id, std::move(opened.attrs))};
  if (is_w(opened.name, "sdt"))
    if (auto box = checkbox::recognize_sdt(*ctx.tree, id)) return ParaItem{std::move(*box)};
  if (is_alt_content(opened.name))
    if (auto alt = alt_content(ctx, id)) return ParaItem{*alt};
  return std::nullopt;
}

/// Walks the children of a paragraph or hyperlink into items and kept children.
/// `p_pr` receives the first W pPr, and form-field checkboxes are looked for, only
/// in a paragraph (`p_pr` given).
void walk_para_children(Ctx& ctx, NodeId id, std::vector<ParaEntry>& items, std::vector<KeptChild>& kept,
                        Box<Node<PPr>>* p_pr) {
  items.reserve(count_elem_children(*ctx.tree, id));
  const auto children = ctx.tree->children(id);
  for (std::size_t i = 0; i < children.size();) {
    const auto here = static_cast<SourcePos>(i);
    const auto& child = children[i];
    if (!child.is_elem()) {
      ++i;
      continue;
    }
    if (p_pr) {
      std::size_t next = 0;
      if (auto field = checkbox::recognize_field(*ctx.tree, children, i, next)) {
        items.emplace_back(here, ParaItem{std::move(*field)});
        i = next;
        continue;
      }
    }
    ++i;
    auto opened = open(ctx, child.node());
    if (!opened) {
      kept.emplace_back(here, child.node());
      continue;
    }
    bool typed = false;
    if (p_pr && !*p_pr && is_w(opened->name, "pPr")) {
      *p_pr = build_p_pr(ctx, child.node(), std::move(opened->attrs));
      typed = true;
    } else if (auto item = para_item_in_scope(ctx, child.node(), *opened)) {
      items.emplace_back(here, std::move(*item));
      typed = true;
    }
    ctx.scopes.pop();
    if (!typed) kept.emplace_back(here, child.node());
  }
}

}  // namespace

Node<Paragraph> build_paragraph(Ctx& ctx, NodeId id, SortedAttrs attrs) {
  Paragraph para;
  std::vector<KeptChild> kept;
  walk_para_children(ctx, id, para.items, kept, &para.p_pr);
  return make_node(std::move(para), id, std::move(attrs), std::move(kept));
}

std::optional<ParaItem> recognize_para_item(Ctx& ctx, NodeId id, const QName& name, SortedAttrs attrs) {
  // The child's own scope is in force again while its content is built; the
  // attributes were resolved against exactly this scope.
  ctx.scopes.push(attrs.xmlns_decls);
  Opened opened{name, std::move(attrs)};
  auto item = para_item_in_scope(ctx, id, opened);
  ctx.scopes.pop();
  return item;
}

Node<Hyperlink> build_hyperlink(Ctx& ctx, NodeId id, SortedAttrs attrs) {
  Hyperlink link;
  link.r_id = attrs.take(ns::R, "id");
  link.anchor = attrs.take(ns::W, "anchor");
  if (auto h = attrs.take(ns::W, "history")) link.history = parse_on_off(*h);
  std::vector<KeptChild> kept;
  walk_para_children(ctx, id, link.items, kept, nullptr);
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
