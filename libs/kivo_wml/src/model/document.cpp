/*
 * Builds the document model from a parsed tree. Document::build scans Markup Compatibility blocks,
 * indexes them by span, checks that the root is w:document and turns the first w:body into a Body.
 * Block items are paragraphs, tables, section properties where allowed, and AlternateContent
 * records. Every other element child is kept as a KeptChild at its source position.
 */
#include "kivo_wml/model/document.h"

#include "kivo_wml/ns.h"

namespace kivo_wml::model {

std::pair<std::vector<BodyEntry>, std::vector<KeptChild>> build_block_content(Ctx& ctx, NodeId id,
                                                                                bool allow_sect_pr) {
  std::vector<BodyEntry> items;
  items.reserve(count_elem_children(*ctx.tree, id));
  std::vector<KeptChild> kept;
  // pos counts every child, not just elements, so items and kept children share one source order.
  // For example, children [text, p, text, foo] give p position 1 and foo position 3.
  SourcePos pos = 0;
  for (const auto& child : ctx.tree->children(id)) {
    const SourcePos here = pos++;
    if (!child.is_elem()) continue;
    if (auto item = recognize_block(ctx, child.node(), allow_sect_pr))
      items.emplace_back(here, std::move(*item));
    else
      kept.emplace_back(here, child.node());
  }
  return {std::move(items), std::move(kept)};
}

std::optional<BodyItem> recognize_block(Ctx& ctx, NodeId id, bool allow_sect_pr) {
  // Every successful open below is matched by exactly one scopes.pop on each return path.
  auto opened = open(ctx, id);
  if (!opened) return std::nullopt;
  std::optional<BodyItem> item;
  if (is_w(opened->name, "p")) {
    item.emplace(build_paragraph(ctx, id, std::move(opened->attrs)));
  } else if (is_w(opened->name, "tbl")) {
    // Below the nesting limit a table stays a kept child, whole.
    if (ctx.table_depth >= table::kMaxTableDepth) {
      ctx.scopes.pop();
      return std::nullopt;
    }
    // The depth is raised around the nested build, so tables inside cells see the deeper count and
    // stop at the limit.
    ++ctx.table_depth;
    item.emplace(table::build_table_inner(ctx, id, std::move(opened->attrs)));
    --ctx.table_depth;
  } else if (allow_sect_pr && is_w(opened->name, "sectPr")) {
    item.emplace(build_sect_pr(ctx, id, std::move(opened->attrs)));
  } else if (is_alt_content(opened->name)) {
    // The scope is popped first; alt_content reads only the element's byte span and the scanned
    // blocks.
    ctx.scopes.pop();
    if (auto alt = alt_content(ctx, id)) return BodyItem{*alt};
    return std::nullopt;
  }
  ctx.scopes.pop();
  return item;
}

std::expected<Node<Document>, kivo_xmltree::XmlError> Document::build(const XmlTree& tree) {
  using kivo_xmltree::XmlError;
  const auto root = tree.root();
  if (!root) return std::unexpected(XmlError::not_wml_document("(no root element)"));
  auto blocks = kivo_mce::scan(tree.source());
  if (!blocks) return std::unexpected(XmlError::mce(blocks.error().display_text()));

  Ctx ctx = Ctx::over(tree);
  ctx.blocks = std::move(*blocks);
  // Blocks are keyed by their start and end offsets, the same pair alt_content builds from an
  // element's tags.
  for (std::size_t i = 0; i < ctx.blocks.size(); ++i)
    ctx.block_by_span[{ctx.blocks[i].start, ctx.blocks[i].end}] = i;

  auto opened = open(ctx, *root);
  if (!opened) return std::unexpected(XmlError::not_wml_document("(unlexable tag)"));
  if (!is_w(opened->name, "document")) {
    ctx.scopes.pop();
    return std::unexpected(XmlError::not_wml_document("{" + opened->name.uri + "}" + opened->name.local));
  }

  Document doc;
  std::vector<KeptChild> kept;
  walk_children(ctx, *root, kept, [&](SourcePos, NodeId child, Opened& body) {
    // Only the first w:body is modelled; later bodies and other children are refused here.
    if (doc.body || !is_w(body.name, "body")) return false;
    auto [items, body_kept] = build_block_content(ctx, child, /*allow_sect_pr=*/true);
    doc.body = make_node(Body{std::move(items)}, child, std::move(body.attrs), std::move(body_kept));
    return true;
  });
  ctx.scopes.pop();
  return make_node(std::move(doc), *root, std::move(opened->attrs), std::move(kept));
}

}  // namespace kivo_wml::model
