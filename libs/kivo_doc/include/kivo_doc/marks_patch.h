// Writing RunMarks into paragraph nodes: the free functions under character
// formatting, typing with pending marks and the checkbox strike. They work on
// nodes the caller owns and records for undo, record nothing and never fail.
//
// A kept child of a run-property element (one the reader could not type, such as
// a colour with a theme attribute) is replaced when a mark sets its property:
// EditDoc::demoted_refs lists them once per operation, patch_rpr removes them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "kivo_doc/marks.h"
#include "kivo_doc/para_edit.h"

namespace kivo_doc::marks {

namespace demote {

struct KeptFonts {
  std::optional<std::string> east_asia;
  std::optional<std::string> hint;
};

/// Kept run-property children that a RunMarks replaces, found before an edit.
struct DemotedRefs {
  std::unordered_set<kivo_xmltree::NodeId> superseded;                // removed by patch_rpr
  std::unordered_map<kivo_xmltree::NodeId, KeptFonts> kept_rfonts;    // every kept rFonts child
  // Paragraph properties holding the mark's run properties as a kept child: a
  // second, typed rPr there would give the paragraph mark two, so it is left alone.
  std::unordered_set<kivo_xmltree::NodeId> verbatim_mark_ppr;
};

/// Where one paragraph of a span stands in the selection.
struct MarkContext {
  std::span<const std::uint32_t> lens;  // the span's paragraph lengths before the edit
  std::size_t ordinal = 0;              // this paragraph's index in `lens`
  std::uint32_t start = 0;              // offset in the first paragraph
  std::uint32_t end = 0;                // offset in the last paragraph
};

/// Applies the marks to the selected characters of one paragraph of a span,
/// cutting runs at the selection's ends, and to its paragraph mark when the whole
/// paragraph is selected.
void mark_one(kivo_xmltree::node::Node<kivo_wml::model::Paragraph>& para, const MarkContext& ctx,
              const RunMarks& marks, const DemotedRefs& refs);

/// mark_one over the whole of a paragraph `len` characters long, runs and mark.
void mark_whole(kivo_xmltree::node::Node<kivo_wml::model::Paragraph>& para, std::uint32_t len, const RunMarks& marks,
                const DemotedRefs& refs);

}  // namespace demote

using demote::DemotedRefs;

namespace patch {

/// A run of a paragraph with its characters [start, end).
struct RunRange {
  const kivo_xmltree::node::Node<kivo_wml::model::Run>* run = nullptr;
  std::uint32_t start = 0;
  std::uint32_t end = 0;
};

/// Appends the runs of `items` (hyperlinks entered; alternate content and
/// checkboxes skipped) with their ranges, counting from `offset`, which moves on.
void collect_runs(const para_edit::ParaItems& items, std::uint32_t& offset, std::vector<RunRange>& out);

/// Patches every run of `items`, hyperlinks entered; other items are left alone.
void patch_items(para_edit::ParaItems& items, const RunMarks& marks, const DemotedRefs& refs);

/// Patches the run's properties, giving it some when it has none; properties made
/// by editing that end up empty are removed.
void patch_run(kivo_xmltree::node::Node<kivo_wml::model::Run>& run, const RunMarks& marks, const DemotedRefs& refs);

/// Patches the run properties of the paragraph mark, making paragraph properties
/// when needed and dropping editor-made ones that end up empty.
void mark_paragraph_rpr(kivo_xmltree::node::Node<kivo_wml::model::Paragraph>& para, const RunMarks& marks,
                        const DemotedRefs& refs);

/// Writes the marks into typed run properties and removes the kept children they replace.
void patch_rpr(kivo_xmltree::node::Node<kivo_wml::model::RPr>& rpr, const RunMarks& marks, const DemotedRefs& refs);

/// split_content, except that a cut at 0 before content of positive length leaves
/// that content whole instead of an empty copy of its first run on the left.
std::pair<para_edit::ParaItems, para_edit::ParaItems> cut_at(para_edit::ParaItems items, std::uint32_t offset);

/// Joins again the adjacent pieces of one hyperlink that cutting made.
void rejoin_hyperlinks(para_edit::ParaItems& items);

/// Sets the paragraph's items, numbered 0 … n-1, with its kept children after them.
void set_items(kivo_xmltree::node::Node<kivo_wml::model::Paragraph>& para, para_edit::ParaItems items);

/// Whether run properties made by editing hold nothing and may go.
bool rpr_removable(const kivo_xmltree::node::Node<kivo_wml::model::RPr>& rpr);

}  // namespace patch

}  // namespace kivo_doc::marks
