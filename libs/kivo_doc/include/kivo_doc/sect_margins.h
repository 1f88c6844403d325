// Section numbering and page margins as the editing core reads them.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <optional>
#include <vector>

#include "kivo_doc/slot.h"
#include "kivo_wml/model/sectpr.h"

namespace kivo_doc::defaults::mid_sect {

/// Section properties carried by a paragraph: where, and a copy of the node.
struct ParaSection {
  std::uint64_t slot = 0;
  std::uint64_t para = 0;
  Node<model::SectPr> sect_pr;
};

/// The section properties carried by paragraphs (section breaks inside the body),
/// over every slot and every paragraph of a slot, in order.
std::vector<ParaSection> mid_sect_prs(const std::vector<EditSlot>& slots);

}  // namespace kivo_doc::defaults::mid_sect

namespace kivo_doc::sect_margins {

using defaults::mid_sect::mid_sect_prs;
using defaults::mid_sect::ParaSection;

/// Page margins in twips.
struct Margins {
  std::uint32_t top = 0;
  std::uint32_t right = 0;
  std::uint32_t bottom = 0;
  std::uint32_t left = 0;

  friend constexpr bool operator==(const Margins&, const Margins&) = default;
};

/// The attribute texts of the first kept pgMar child of a section-properties node.
std::optional<model::PageMar> demoted_pg_mar(const kivo_xmltree::XmlTree& tree,
                                             const std::vector<kivo_xmltree::node::KeptChild>& kept);

/// The margins of a section-properties node: each of top, right, bottom, left read as
/// an unsigned decimal (limited to 31680; 1440 when absent or unreadable); all four 0
/// when the node has no page margins.
Margins margins_of(const kivo_xmltree::XmlTree& tree, const Node<model::SectPr>& sect_pr);

/// The page margins of `base` (typed, else of its kept pgMar, else all absent) with
/// top, right, bottom and left replaced (each limited to 31680); header, footer and
/// gutter keep their texts.
model::PageMar margins_over(const kivo_xmltree::XmlTree& tree, const Node<model::SectPr>& base, const Margins& m);

/// A copy of the section properties with the four margins replaced; a kept pgMar
/// is dropped in favour of the typed one.
Node<model::SectPr> set_margins_only(const kivo_xmltree::XmlTree& tree, const Node<model::SectPr>& sect_pr,
                                     const Margins& m);

/// Drops the kept children whose local name is one of `names` (children whose tag
/// cannot be read stay).
void drop_kept(const kivo_xmltree::XmlTree& tree, Node<model::SectPr>& sect_pr,
               std::initializer_list<std::string_view> names);

}  // namespace kivo_doc::sect_margins
