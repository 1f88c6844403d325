// Readers of the settings part (ECMA-376 17.15.1.78 settings).
#include <optional>
#include <string>

#include "kivo_base/number.h"
#include "kivo_style/adapt.h"
#include "kivo_style/parse.h"
#include "values.h"

namespace kivo_style::adapt {

namespace {

using kivo_xmltree::NodeId;
using kivo_xmltree::XmlTree;

/// The parsed settings part, or nothing when it has no root element.
std::optional<std::pair<XmlTree, NodeId>> parse_settings(std::string_view bytes) {
  // A parse failure and a document without a root both give nothing, so every caller falls back to
  // its own default.
  auto tree = XmlTree::parse(std::string(bytes));
  if (!tree) return std::nullopt;
  auto root = tree->root();
  if (!root) return std::nullopt;
  return std::pair<XmlTree, NodeId>{std::move(*tree), *root};
}

/// Depth-first search for compatSetting name="compatibilityMode" (ECMA-376
/// 17.15.3.4). Depth is bounded by the tree's nesting limit.
std::optional<std::uint32_t> compat_walk(const XmlTree& tree, NodeId id) {
  // Searches depth-first in document order and returns the first readable match.
  auto tag = tree.read_tag(id);
  if (tag && tag->local_name() == "compatSetting" && tag->attr("name") == "compatibilityMode") {
    auto val = tag->attr("val");
    // A match without val, or with a val that does not parse, returns nothing here; the parent's
    // loop then goes on to the next siblings.
    if (!val) return std::nullopt;
    return kivo::parse_u32(*val);
  }
  for (NodeId child : parse::elem_children(tree, id))
    if (auto mode = compat_walk(tree, child)) return mode;
  return std::nullopt;
}

}  // namespace

// Only direct children of the root are searched. The first themeFontLang ends the search, even
// when it has no val.
std::optional<std::string> theme_font_lang(std::string_view settings) {
  auto parsed = parse_settings(settings);
  if (!parsed) return std::nullopt;
  const auto& [tree, root] = *parsed;
  for (NodeId child : parse::elem_children(tree, root)) {
    auto tag = tree.read_tag(child);
    if (tag && tag->local_name() == "themeFontLang") return tag->attr("val");
  }
  return std::nullopt;
}

// The first defaultTabStop whose val lies within [kMinDefaultTabStop, kMaxDefaultTabStop] is
// returned. Out-of-range ones are skipped so that later ones are still tried, and 720 is used when
// none fits.
float default_tab_stop(std::string_view settings) {
  constexpr float kDefault = 720.0f;
  auto parsed = parse_settings(settings);
  if (!parsed) return kDefault;
  const auto& [tree, root] = *parsed;
  for (NodeId child : parse::elem_children(tree, root)) {
    auto tag = tree.read_tag(child);
    if (!tag || tag->local_name() != "defaultTabStop") continue;
    if (auto v = values::f32_in(tag->attr("val"), kMinDefaultTabStop, kMaxDefaultTabStop)) return *v;
  }
  return kDefault;
}

// Returns nothing when the part does not parse or when no usable compatibilityMode setting is
// found.
std::optional<std::uint32_t> compatibility_mode(std::string_view settings) {
  auto parsed = parse_settings(settings);
  if (!parsed) return std::nullopt;
  return compat_walk(parsed->first, parsed->second);
}

}  // namespace kivo_style::adapt
