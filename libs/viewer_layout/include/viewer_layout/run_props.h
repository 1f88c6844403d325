// Run properties resolved for layout, and a paragraph's content flattened into
// inline tokens with its footnote references and anchored drawings.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "kivo_wml/model/drawing.h"
#include "kivo_wml/model/paragraph.h"
#include "kivo_xmltree/tree.h"
#include "viewer_layout/props.h"

namespace viewer::layout {
class Engine;
}

namespace viewer::layout::run_props {

/// Exactly six hexadecimal digits (either case) give the colour; anything else,
/// "auto" included, is black.
Rgb parse_color_str(std::string_view text);

/// The layout properties of a run: style cascade, direct formatting and theme
/// fonts; 28 half-points and "Times New Roman" when nothing sets them.
Props run_props(const Engine& engine, const kivo_xmltree::XmlTree& tree, std::optional<std::string_view> para_style,
                const kivo_wml::model::Run* run);

/// The properties of the paragraph mark (empty paragraphs, default line height,
/// checkbox fallback).
Props para_mark_props(const Engine& engine, const kivo_xmltree::XmlTree& tree, const kivo_wml::model::Paragraph& para,
                      std::optional<std::string_view> para_style);

/// A footnote reference and the caret offset where it stands.
struct FootnoteMark {
  std::int64_t id = 0;
  std::uint32_t offset = 0;
  friend bool operator==(const FootnoteMark&, const FootnoteMark&) = default;
};

struct ParaTokens {
  std::vector<Tok> tokens;
  std::vector<FootnoteMark> footnotes;
  std::vector<kivo_wml::model::drawing::Drawing> anchors;  // tok::Anchor indexes into it
};

/// The tokens, footnote marks and anchored drawings of a paragraph.
ParaTokens tokens_refs_anchors_of_para(const Engine& engine, const kivo_xmltree::XmlTree& tree,
                                       std::optional<std::string_view> para_style,
                                       const kivo_wml::model::Paragraph& para);
/// The tokens only.
std::vector<Tok> tokens_of_para(const Engine& engine, const kivo_xmltree::XmlTree& tree,
                                std::optional<std::string_view> para_style, const kivo_wml::model::Paragraph& para);

/// The script class of a character, `next` being the one after it (0 at the end).
Script script_of(char32_t c, char32_t next);

}  // namespace viewer::layout::run_props
