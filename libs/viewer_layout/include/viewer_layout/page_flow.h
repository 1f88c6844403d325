// The page flow: a document body's top-level items laid out into pages, with
// section switches, a checkpoint before every item and the layout entry points.
//
//   Laid laid = viewer::layout::cursor_page::layout_inner(doc, tree, engine, hf, footnotes);
//
// Layout never fails and gives at least one page.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "kivo_doc/view.h"
#include "kivo_font/font_store.h"
#include "kivo_wml/model/document.h"
#include "kivo_xmltree/tree.h"
#include "viewer_layout/cursor_page.h"
#include "viewer_layout/engine.h"
#include "viewer_layout/hf_parts.h"
#include "viewer_layout/laid.h"
#include "viewer_layout/para_page.h"
#include "viewer_layout/sect.h"

namespace kivo_doc {
class EditDoc;
}

namespace viewer::layout::cursor_page {

enum class FlowItemKind : std::uint8_t { Paragraph = 0, Table = 1, SectPr = 2, Other = 3 };

/// One top-level item handed to the flow; the pointer of its kind is set.
struct FlowItem {
  FlowItemKind kind = FlowItemKind::Other;
  std::uint64_t para = 0;  // flat paragraph index the item carries
  const kivo_xmltree::node::Node<kivo_wml::model::Paragraph>* paragraph = nullptr;
  const kivo_xmltree::node::Node<kivo_wml::model::Table>* table = nullptr;
  const kivo_xmltree::node::Node<kivo_wml::model::SectPr>* sect_pr = nullptr;
};

using ParaMap = std::unordered_map<std::uint32_t, kivo_doc::ParaMapEntry>;

/// What stays fixed during one layout.
struct FlowEnv {
  std::vector<std::pair<std::uint64_t, sect::SectGeo>> sections;  // carrier item, geometry
  std::vector<std::pair<hf_parts::PartBytes, hf_parts::PartBytes>> hf;  // header, footer per section
  const ParaMap* para_map = nullptr;
  float page_w = 11906.0f, page_h = 16838.0f;
  float text_left = 1440.0f, text_width = 9026.0f;
  float text_top = 1440.0f, text_bottom = 15398.0f;
};

/// Builds the environment; with `measure_footnotes` the engine's footnote heights are replaced.
FlowEnv env_build(Engine& engine, const kivo_xmltree::XmlTree& tree, const std::vector<FlowItem>& items,
                  const ParaMap* para_map, const hf_parts::HfParts& hf, std::optional<std::string_view> footnotes,
                  bool measure_footnotes);

/// Text area of a section: (top, bottom) after its header and footer claims.
std::pair<float, float> text_area(Engine& engine, const sect::SectGeo& g, const hf_parts::PartBytes& header,
                                  const hf_parts::PartBytes& footer);

/// Footnote heights of a footnotes part at a width.
FnState measure_footnotes(Engine& engine, std::optional<std::string_view> footnotes, float width);

/// One layout in progress: flow state and output.
struct Flow {
  FlowState state;
  Laid out;

  /// A flow at the first section's text top.
  explicit Flow(const FlowEnv& env);
  /// Places one item; answers a float that asks for a rewind.
  para_flow::FloatRequest step(Engine& engine, const kivo_xmltree::XmlTree& tree, const FlowEnv& env,
                               std::uint64_t index, const FlowItem& item);
  /// Closes the open border group and hands the output over.
  Laid finish(const FlowEnv& env);
};

/// The body items of a parsed document (none without a body).
std::vector<FlowItem> items_of(const kivo_wml::model::Document& doc);

/// The full layout of a list of items.
Laid layout_items_full(Engine& engine, const kivo_xmltree::XmlTree& tree, const std::vector<FlowItem>& items,
                       const ParaMap* para_map, const hf_parts::HfParts& hf, std::optional<std::string_view> footnotes);

/// Lays out a parsed document that has no EditDoc.
Laid layout_inner(const kivo_wml::model::Document& doc, const kivo_xmltree::XmlTree& tree, Engine& engine,
                  const hf_parts::HfParts& hf, std::optional<std::string_view> footnotes);

}  // namespace viewer::layout::cursor_page

namespace viewer::layout {

/// Builds an engine from the optional parts, lays the document out and hands
/// back the layout with the engine's face table.
std::pair<Laid, std::map<std::string, kivo_font::FaceRef, std::less<>>> layout_with_engine(
    const kivo_wml::model::Document& doc, const kivo_xmltree::XmlTree& tree, std::optional<std::string_view> styles,
    std::optional<std::string_view> theme, std::optional<std::string_view> numbering,
    std::optional<std::string_view> settings, const hf_parts::HfParts& hf, std::optional<std::string_view> footnotes);

/// Lays out an edited document from scratch.
Laid layout_edit_full(Engine& engine, const kivo_doc::EditDoc& doc, const hf_parts::HfParts& hf,
                      std::optional<std::string_view> footnotes);

}  // namespace viewer::layout
