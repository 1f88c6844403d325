// The recursive walk that flattens paragraph items into tokens.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "viewer_layout/run_props.h"

namespace viewer::layout::line {

/// State shared by a whole paragraph, hyperlink content included.
struct WalkState {
  std::uint32_t chars = 0;            // caret offset counter
  std::uint64_t checkboxes = 0;       // checkbox ordinal counter
  float checkbox_side = 0.0f;         // twips
  Rgb checkbox_color;
  run_props::ParaTokens out;
};

/// Chooses the checkbox size and colour of a paragraph that holds checkboxes.
void checkbox_appearance(const Engine& engine, const kivo_xmltree::XmlTree& tree,
                         std::optional<std::string_view> para_style, const kivo_wml::model::Paragraph& para,
                         WalkState& st);

/// About as many tokens as `items` will give (words and the spaces between
/// them), to reserve room for them at once.
std::size_t token_estimate(const std::vector<kivo_wml::model::ParaEntry>& items);

/// Appends the tokens, footnote marks and anchors of `items`.
void collect_items(const Engine& engine, const kivo_xmltree::XmlTree& tree, std::optional<std::string_view> para_style,
                   const std::vector<kivo_wml::model::ParaEntry>& items, WalkState& st);

}  // namespace viewer::layout::line
