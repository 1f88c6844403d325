/*
 * Turns an mc:AlternateContent element into an AltContent record. It finds the Markup
 * Compatibility block scanned at the same byte span and chooses a branch against the understood
 * namespaces.
 */
#include "kivo_wml/model/alt_content.h"

#include "kivo_wml/ns.h"

namespace kivo_wml::model {

std::optional<AltContent> alt_content(const Ctx& ctx, NodeId id) {
  const auto& elem = ctx.tree->elem(id);
  // A block can only be matched while the element's tags are still byte spans of the source;
  // otherwise there is no record.
  if (!elem.start.is_span()) return std::nullopt;
  if (elem.end && !elem.end->is_span()) return std::nullopt;
  const kivo_mce::ByteSpan span{elem.start.start(), elem.end ? elem.end->end() : elem.start.end()};
  AltContent alt;
  alt.node = id;
  alt.chosen = kivo_mce::Chosen::nothing();
  // With no scanned block at this span, the record keeps the nothing choice and no branch data.
  if (auto it = ctx.block_by_span.find(span); it != ctx.block_by_span.end()) {
    const auto& block = ctx.blocks[it->second];
    alt.chosen = kivo_mce::choose(block, ctx.understood);
    alt.branch_count = block.branches.size();
    alt.has_fallback = block.fallback.has_value();
  }
  return alt;
}

bool is_alt_content(const QName& name) { return name.local == "AlternateContent" && name.uri == ns::MC; }

}  // namespace kivo_wml::model
