// Paragraph content primitives: the editing text of paragraph content, typing,
// deleting, cutting, splitting and merging paragraph nodes.
//
// Character model: offsets and lengths count Unicode scalar values of the editing
// text. Run text counts its characters; a break, carriage return or continuation
// separator counts one and reads as "\n"; a tab counts one and reads as "\t";
// every other item (drawings, footnote references, alternate content, checkboxes)
// counts nothing. Children the model keeps uninterpreted have no text and no length.
//
// These are free functions over nodes that the caller owns, as a rule copies of
// live paragraphs that the caller records for undo. They record nothing and never
// fail; an offset past the end is taken as the end.
//
// Positions: every item and kept child carries a position and the writer emits
// them in ascending order. Functions that rebuild a paragraph's item list number
// the items 0, 1, 2 … and give the paragraph's kept children the positions after
// the last item, in their existing order.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "kivo_wml/model/paragraph.h"
#include "kivo_wml/model/run.h"
#include "kivo_xmltree/tree.h"

namespace kivo_doc::para_edit {

namespace model = kivo_wml::model;
using kivo_xmltree::NodeId;
using kivo_xmltree::XmlTree;
using kivo_xmltree::node::Node;
using kivo_xmltree::node::SourcePos;

using ParaItems = std::vector<model::ParaEntry>;
using RunItems = std::vector<std::pair<SourcePos, model::RunItem>>;

/// The id of a node made by editing: it has no source element.
inline constexpr NodeId kNoNode{0xFFFFFFFFu};

namespace edit_text {
/// Appends the editing text of `items` to `out`.
void walk(const ParaItems& items, std::string& out);
}  // namespace edit_text

/// The length of `items` in characters.
std::uint32_t para_len_of(const ParaItems& items);
/// The length of one paragraph item, counted without building text.
std::uint32_t para_item_len(const model::ParaItem& item);
/// The length of one run item.
std::uint32_t run_item_len(const model::RunItem& item);

/// Run items for a typed string: each maximal piece without TAB becomes a text item
/// (preserve flag set), each TAB a tab item; positions 0, 1, 2 …
RunItems text_items(std::string_view text);

enum class InsertOutcome : std::uint8_t {
  Inserted,  // the text went into an existing text item
  Blocked,   // the offset falls on an item that is not text
  Passed,    // the list ends before the offset
};

/// Tries to insert `text` into the text item at `offset` (hyperlinks searched, other
/// zero-width paragraph items skipped). The number is the offset left over for the
/// items that follow.
std::pair<InsertOutcome, std::uint32_t> items_insert(ParaItems& items, std::uint32_t offset, std::string_view text);

/// Types `text` at `offset`: into an existing text item when the text has no TAB and
/// one takes it, else as a fresh run carrying `r_pr`.
void insert_into_para(Node<model::Paragraph>& para, std::uint32_t offset, std::string_view text,
                      std::optional<Node<model::RPr>> r_pr);

/// Puts a fresh run holding `run_items` exactly at `offset`.
void insert_fresh_at(Node<model::Paragraph>& para, std::uint32_t offset, RunItems run_items,
                     std::optional<Node<model::RPr>> r_pr);

/// A run made by editing: the given items numbered from 0, the run properties or
/// none, nothing else, id kNoNode.
Node<model::Run> fresh_run(RunItems run_items, std::optional<Node<model::RPr>> r_pr);

/// Deletes the characters [from, to); zero-width content inside the range stays.
void delete_in_para(Node<model::Paragraph>& para, std::uint32_t from, std::uint32_t to);

/// The zero-width content of `items`: paragraph-level objects as they are, runs
/// reduced to their zero-length run items (dropped when none is left), hyperlinks
/// filtered the same way.
ParaItems zero_width_items(ParaItems items);

/// The items with the positions 0 … n-1.
ParaItems renumber(ParaItems items);

/// A run found by gather_runs with its length in characters.
struct GatheredRun {
  const Node<model::Run>* run = nullptr;
  std::uint32_t len = 0;
};

/// The runs of `items`, depth first, hyperlinks entered, other items skipped; each
/// with its length set to 0.
void gather_runs(const ParaItems& items, std::vector<GatheredRun>& out);

/// The run properties that text typed at `offset` takes: those of the run holding
/// the character before the offset, else of the first run with text; in a paragraph
/// without text, those of an empty run that editing made, else the paragraph mark's.
std::optional<Node<model::RPr>> inherit_rpr(const XmlTree& tree, const Node<model::Paragraph>& para,
                                            std::uint32_t offset);

/// Cuts `items` at `offset` into the content before and after it. An item that
/// begins at the offset goes right, one that ends there goes left; zero-width items
/// at a non-zero offset go right, at offset 0 the first one goes left.
std::pair<ParaItems, ParaItems> split_content(ParaItems items, std::uint32_t offset);

/// Splits a paragraph at `offset`: the first part is a copy with the content before
/// (and the paragraph's kept children), the second the node itself with the content
/// after. Both keep the whole paragraph properties. When the second part has no
/// content of non-zero length and `r_pr` is given, it begins with an empty fresh run
/// carrying them.
std::pair<Node<model::Paragraph>, Node<model::Paragraph>> split_para_at(Node<model::Paragraph> para,
                                                                        std::uint32_t offset,
                                                                        std::optional<Node<model::RPr>> r_pr);

/// Removes from the paragraph properties the kept children and the typed section
/// properties whose id is in `ids`.
void strip_sect_pr(Node<model::Paragraph>& para, const std::unordered_set<NodeId>& ids);

/// Appends the items and kept children of `src` after those of `dst`, numbering their
/// positions on from the highest of `dst`. `dst` keeps its own properties and
/// attributes; the namespace declarations of `src` that `dst` lacks are carried
/// over, so that moved content never loses the binding of a prefix it uses.
void merge_into(Node<model::Paragraph>& dst, Node<model::Paragraph> src);

}  // namespace kivo_doc::para_edit
