// Format facts at the caret: the effective run formatting (style cascade with
// the direct formatting over it) and effective paragraph values in twips, and
// the label of a font size. Nothing here draws.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "kivo_doc/marks_state.h"
#include "kivo_style/sheet.h"
#include "kivo_ui/lang.h"
#include "kivo_wml/model/paragraph.h"
#include "kivo_wml/model/run.h"
#include "kivo_xmltree/tree.h"

namespace viewer::format {

using kivo_doc::marks::state::RunFacts;

/// A font size for the toolbar: whole points with the language's digit groups,
/// then ",5" (Vietnamese) or ".5" (English) for an odd number of half-points.
std::string size_label(std::uint32_t half_points, kivo_ui::lang::Lang lang);

/// The effective formatting of a run in a paragraph of style `para_style`.
RunFacts run_facts(const kivo_style::StyleSheet& sheet, const kivo_xmltree::XmlTree& tree,
                   std::optional<std::string_view> para_style,
                   const kivo_xmltree::node::Node<kivo_wml::model::Run>& run);

/// The callback the editable document's marks read-back calls once per run;
/// the sheet and the tree must outlive it.
kivo_doc::marks::state::FactsFn marks_at_caret(const kivo_style::StyleSheet& sheet, const kivo_xmltree::XmlTree& tree);

/// The paragraph values a command can ask for.
enum class ParaValue : std::uint8_t {
  SpaceBefore,
  SpaceAfter,
  SpaceByFlag,  // before when the flag is 0, after when it is 1
  FirstLine,    // first-line indent minus hanging indent
  LeftIndent,
  Line,         // the line spacing value, 240 when none is set
};

struct ParaSelector {
  ParaValue value = ParaValue::SpaceBefore;
  std::uint8_t flag = 0;  // for SpaceByFlag
};

/// One effective value of a paragraph in twips: rounded, saturated to 32 bits, NaN as 0.
std::int32_t effective_para_tw(const kivo_style::StyleSheet& sheet, const kivo_xmltree::XmlTree& tree,
                               const kivo_wml::model::Paragraph& para, ParaSelector selector);

}  // namespace viewer::format
