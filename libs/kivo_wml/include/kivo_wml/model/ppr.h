// Paragraph properties (w:pPr): nine typed children, everything else kept verbatim.
//
// Values are the attribute texts as they stood (twips, lines, on/off words …);
// nothing is parsed or validated here. The editing core may set a field without
// adding an order entry; the writer then puts it at its schema place.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kivo_wml/model/border.h"
#include "kivo_wml/model/box.h"
#include "kivo_wml/model/ctx.h"
#include "kivo_wml/model/numpr.h"
#include "kivo_wml/model/rpr.h"
#include "kivo_wml/model/sectpr.h"

namespace kivo_wml::model::ppr {

/// Typed children of pPr; the numbers index the writer's tables.
enum class PPrKind : std::uint8_t {
  PStyle = 0, Jc = 1, Spacing = 2, Ind = 3, SectPr = 4, NumPr = 5, Tabs = 6, PBdr = 7, RPr = 8
};
inline constexpr std::size_t kPPrKindCount = 9;

/// The element name of a kind.
std::string_view ppr_kind_name(PPrKind kind);

struct Spacing {
  std::optional<std::string> before;              // twips
  std::optional<std::string> before_lines;        // hundredths of a line
  std::optional<std::string> before_autospacing;  // on/off
  std::optional<std::string> after;
  std::optional<std::string> after_lines;
  std::optional<std::string> after_autospacing;
  std::optional<std::string> line;                // 240ths of a line (auto) or twips
  std::optional<std::string> line_rule;

  friend bool operator==(const Spacing&, const Spacing&) = default;
};

/// w:ind without the bidirectional start/end forms (an ind using them is kept).
struct Ind {
  std::optional<std::string> left;
  std::optional<std::string> left_chars;
  std::optional<std::string> right;
  std::optional<std::string> right_chars;
  std::optional<std::string> hanging;
  std::optional<std::string> hanging_chars;
  std::optional<std::string> first_line;
  std::optional<std::string> first_line_chars;

  friend bool operator==(const Ind&, const Ind&) = default;
};

struct TabStop {
  std::string val;                    // tab kind word
  std::string pos;                    // twips
  std::optional<std::string> leader;  // leader word

  friend bool operator==(const TabStop&, const TabStop&) = default;
};

/// The stops of w:tabs with their index among its children; may be empty.
using Tabs = std::vector<std::pair<SourcePos, TabStop>>;

/// Large or rare members are boxed (optional semantics, heap storage) so that
/// paragraphs stay small.
struct PPr {
  std::vector<std::pair<SourcePos, PPrKind>> order;  // typed children read from the source
  std::optional<std::string> p_style;
  std::optional<std::string> jc;
  std::optional<Spacing> spacing;
  std::optional<Ind> ind;
  Box<Node<SectPr>> sect_pr;            // a section break carried by the paragraph
  std::optional<numbering::NumPr> num_pr;
  std::optional<Tabs> tabs;
  Box<PBdr> p_bdr;
  Box<Node<RPr>> r_pr;                  // run properties of the paragraph mark

  /// True when the field of `kind` holds a value.
  bool has(PPrKind kind) const;

  friend bool operator==(const PPr&, const PPr&) = default;
};

/// Builds the properties of an opened w:pPr (scope pushed by the caller). Never fails.
Node<PPr> build_p_pr(Ctx& ctx, NodeId id, SortedAttrs attrs);

/// The run properties of the paragraph mark: the typed rPr, else an empty RPr over
/// the first kept child whose local name is rPr (any namespace) with that element's
/// element children as its kept children; else absent.
std::optional<Node<RPr>> effective_mark_rpr(const Node<PPr>& ppr, const XmlTree& tree);

}  // namespace kivo_wml::model::ppr

namespace kivo_wml::model {
using ppr::build_p_pr;
using ppr::Ind;
using ppr::PPr;
using ppr::PPrKind;
using ppr::Spacing;
using ppr::Tabs;
using ppr::TabStop;
}  // namespace kivo_wml::model
