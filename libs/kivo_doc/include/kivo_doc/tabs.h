// Tab stops set from a requested list: the list becomes the paragraphs' effective
// stops, with "clear" stops for every position the style chain would add.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "kivo_wml/model/paragraph.h"

namespace kivo_doc::styles {
class StylesPart;
}

namespace kivo_doc::tabs {

/// Tab kinds, in the layout's order.
enum class TabStopKind : std::uint8_t { Left, Center, Right, Decimal, Bar };

/// The val written for a kind.
std::string_view tab_kind_name(TabStopKind kind);

/// One requested stop.
struct TabStopSet {
  TabStopKind kind = TabStopKind::Left;
  std::int32_t pos = 0;               // twips, limited to ±31680 when written
  std::optional<std::string> leader;  // "dot", "hyphen" …
};

/// The positions the document defaults and the paragraph's style chain give it
/// (a "clear" in a derived style removes a position of its base). Empty without a
/// sheet; a basedOn cycle ends the chain at the first repeated id.
std::set<std::int32_t> style_tab_positions(const styles::StylesPart* sheet,
                                           const kivo_xmltree::node::Node<kivo_wml::model::Paragraph>& para);

}  // namespace kivo_doc::tabs
