// Lists: which list a paragraph belongs to, and the one-paragraph edits that the
// list commands of EditDoc make.
//
// A paragraph is a list item when its numbering reference (w:numPr) names a list
// other than 0, either in its own paragraph properties or in those of its paragraph
// style. Its own reference may be typed or kept verbatim; a kept w:numPr overrides
// the typed one value by value. Ids are read as unsigned 32-bit decimals at their
// full value: a text that does not read as one counts as 0 (no list), so two
// different ids never read as the same list.
//
// Nothing here records a Step; the EditDoc operations that call these do.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <variant>

#include "kivo_wml/model/paragraph.h"
#include "kivo_xmltree/tree.h"

namespace kivo_doc::numbering_ops {

using kivo_xmltree::NodeId;
using kivo_xmltree::XmlTree;
using kivo_xmltree::node::Node;

/// The galleries of ready-made lists.
enum class TemplateKind : std::uint8_t {
  Numbered = 0,    // items 1-8
  Bullet = 1,      // items 1-7
  Multilevel = 2,  // items 1-3
};

/// A gallery item: its gallery and its position there, counted from 1.
struct TemplateId {
  TemplateKind kind = TemplateKind::Numbered;
  std::uint8_t item = 1;

  friend constexpr bool operator==(const TemplateId&, const TemplateId&) = default;
};

/// A list instance the document already has, by its w:numId.
struct ExistingList {
  std::int64_t num_id = 0;

  friend constexpr bool operator==(const ExistingList&, const ExistingList&) = default;
};

/// The list to put paragraphs into: a new list copied from a gallery item, or an
/// existing one.
using ListChoice = std::variant<TemplateId, ExistingList>;

/// A paragraph's list: the list instance and the level (0-8).
struct ListRef {
  std::int64_t num_id = 0;
  std::uint8_t level = 0;

  friend constexpr bool operator==(const ListRef&, const ListRef&) = default;
};

/// What remove_num_pr_from_para does.
enum class RemovalMode : std::uint8_t {
  Remove = 0,  // drop the paragraph's numbering reference
  NoList = 1,  // write the reference numId 0, which hides a list of the paragraph style
  Keep = 2,    // leave the paragraph alone
};

/// Kept children of paragraph properties, by id.
using KeptSet = std::unordered_set<NodeId>;

/// The texts of a w:numPr element's w:numId and w:ilvl values (the last child of
/// each name that carries a val).
struct NumPrText {
  std::optional<std::string> num_id;
  std::optional<std::string> ilvl;

  friend bool operator==(const NumPrText&, const NumPrText&) = default;
};

/// An unsigned 32-bit decimal ("+" allowed, digits only), at its full value; 0 when
/// the text does not read.
std::int64_t read_list_id(std::string_view text);
/// A level: read as an id, then at most 8.
std::uint8_t read_level(std::string_view text);

/// The numId and ilvl values of a w:numPr element.
NumPrText read_num_pr_raw(const XmlTree& tree, NodeId num_pr);

/// The reference the paragraph carries itself; the list may be 0 ("no list").
std::optional<ListRef> direct_num_pr(const Node<kivo_wml::model::Paragraph>& para, const XmlTree& tree);

/// Takes a paragraph out of its list as `mode` says, first dropping the kept
/// children in `kept` from its paragraph properties (made empty when it has none).
/// Indentation is left alone.
void remove_num_pr_from_para(Node<kivo_wml::model::Paragraph>& para, RemovalMode mode, const KeptSet& kept);

/// What put_in_list does with the paragraph's own indentation.
enum class DirectInd : std::uint8_t { Keep, Drop };

/// Puts a paragraph into list `num_id` at `level`: drops the kept children in `kept`,
/// sets the typed reference (the verbatim children of an existing one stay) and,
/// with DirectInd::Drop, removes the typed indentation.
void put_in_list(Node<kivo_wml::model::Paragraph>& para, std::int64_t num_id, std::uint8_t level, const KeptSet& kept,
                 DirectInd ind);

/// The selection of a list command mapped onto the slots: both ends live and in
/// one container, first before last.
struct ParaSpan {
  std::uint64_t first_slot = 0;
  std::uint64_t first_para = 0;  // index in the first slot
  std::uint64_t last_slot = 0;
  std::uint64_t last_para = 0;   // index in the last slot
  std::uint64_t first_flat = 0;  // flat index of the first paragraph
  std::uint64_t last_flat = 0;   // flat index of the last paragraph

  friend constexpr bool operator==(const ParaSpan&, const ParaSpan&) = default;
};

}  // namespace kivo_doc::numbering_ops
