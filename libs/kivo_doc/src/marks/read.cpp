// Reading character formatting: planning a selection, the toolbar state, the
// runs of a paragraph and the source range of a paragraph's anchor.
#include "kivo_doc/edit_doc.h"
#include "kivo_doc/marks_patch.h"
#include "kivo_doc/para_edit.h"

namespace kivo_doc {

namespace {

// Holds the earlier end (paragraph, offset) first and the later end second, as normalise orders
// them.
struct Ends {
  std::uint64_t sp = 0;
  std::uint32_t so = 0;
  std::uint64_t ep = 0;
  std::uint32_t eo = 0;
};

/// The selection with its earlier end first.
Ends normalise(std::uint64_t ap, std::uint32_t ao, std::uint64_t fp, std::uint32_t fo) {
  // Orders by paragraph, then offset: anchor (5,3) and focus (5,1) give start (5,1); equal ends
  // keep the anchor first.
  if (fp < ap || (fp == ap && fo < ao)) return Ends{fp, fo, ap, ao};
  return Ends{ap, ao, fp, fo};
}

/// The paragraph's direct style id.
std::optional<std::string_view> style_of(const Node<model::Paragraph>& p) {
  // Only the direct pStyle is read; the view lives only as long as p.
  if (p.value.p_pr && p.value.p_pr->value.p_style) return std::string_view(*p.value.p_pr->value.p_style);
  return std::nullopt;
}

}  // namespace

// Fails when either paragraph cannot be located, when an offset passes its paragraph's length
// (e.g. start offset 5 in a paragraph of length 4), or when the two slots differ and are not
// run-adjacent; otherwise it returns slot and index pairs.
std::optional<marks::SlotSpan> EditDoc::plan_marks(std::uint64_t anchor_para, std::uint32_t anchor_offset,
                                                   std::uint64_t focus_para, std::uint32_t focus_offset) const {
  const Ends s = normalise(anchor_para, anchor_offset, focus_para, focus_offset);
  const auto first = locate(s.sp);
  const auto last = locate(s.ep);
  if (!first || !last) return std::nullopt;
  if (para_edit::para_len_of(m_slots[first->slot].paras[first->index].value.items) < s.so) return std::nullopt;
  if (para_edit::para_len_of(m_slots[last->slot].paras[last->index].value.items) < s.eo) return std::nullopt;
  if (first->slot != last->slot && !slots_run_adjacent(first->slot, last->slot)) return std::nullopt;
  return marks::SlotSpan{first->slot, first->index, last->slot, last->index};
}

bool EditDoc::marks_editable(std::uint64_t anchor_para, std::uint32_t anchor_offset, std::uint64_t focus_para,
                             std::uint32_t focus_offset) const {
  return plan_marks(anchor_para, anchor_offset, focus_para, focus_offset).has_value();
}

marks::state::MarksState EditDoc::marks_in(std::uint64_t anchor_para, std::uint32_t anchor_offset,
                                           std::uint64_t focus_para, std::uint32_t focus_offset,
                                           const marks::state::FactsFn& facts) const {
  marks::state::MarksState state;
  const auto span = plan_marks(anchor_para, anchor_offset, focus_para, focus_offset);
  if (!span) return state;
  const Ends s = normalise(anchor_para, anchor_offset, focus_para, focus_offset);
  // Equal anchor and focus also means a single paragraph, so the caret case below folds exactly
  // one run.
  const bool collapsed = anchor_para == focus_para && anchor_offset == focus_offset;
  std::vector<marks::patch::RunRange> runs;
  bool first = true;
  for_each_span_para(span->first_slot, span->first_para, span->last_slot, span->last_para,
                     [&](std::uint64_t slot, std::uint64_t index, const Node<model::Paragraph>& p) {
                       ++state.paras;
                       const auto attrs = para_attrs::ParaAttrsRead::of(p);
                       if (attrs.style) state.any_para_style = true;
                       // The first paragraph's attributes seed the state; each later paragraph
                       // keeps only what agrees with it.
                       if (first)
                         state.para = attrs;
                       else
                         state.para.intersect(attrs);
                       const auto style = style_of(p);
                       if (collapsed) {
                         // For a caret, a fresh run carrying the rPr inherited at the offset
                         // stands for the text about to be typed.
                         const auto run = para_edit::fresh_run({}, para_edit::inherit_rpr(tree(), p, s.so));
                         marks::state::fold_run(state, facts(style, run));
                         first = false;
                         return;
                       }
                       const bool is_last = slot == span->last_slot && index == span->last_para;
                       const std::uint32_t len = para_edit::para_len_of(p.value.items);
                       // Only the first paragraph starts at the selection's start offset and only
                       // the last is cut at its end offset, clipped to its length; e.g. with q 3
                       // and end 6, runs [0,3) and [3,6) fold only the second.
                       const std::uint32_t q = first ? s.so : 0;
                       const std::uint32_t end = is_last ? std::min(s.eo, len) : len;
                       first = false;
                       runs.clear();
                       std::uint32_t offset = 0;
                       marks::patch::collect_runs(p.value.items, offset, runs);
                       for (const auto& r : runs)
                         if (r.start < r.end && r.end > q && r.start < end)
                           marks::state::fold_run(state, facts(style, *r.run));
                     });
  return state;
}

// Returns the value fact gives every spanned paragraph, or nullopt when the selection cannot be
// planned, no paragraph is visited or two paragraphs differ; fact is not called again after a
// difference.
std::optional<std::uint32_t> EditDoc::para_facts_in(
    std::uint64_t anchor_para, std::uint32_t anchor_offset, std::uint64_t focus_para, std::uint32_t focus_offset,
    const std::function<std::uint32_t(const Node<model::Paragraph>&)>& fact) const {
  const auto span = plan_marks(anchor_para, anchor_offset, focus_para, focus_offset);
  if (!span) return std::nullopt;
  std::optional<std::uint32_t> common;
  bool differ = false;
  for_each_span_para(span->first_slot, span->first_para, span->last_slot, span->last_para,
                     [&](std::uint64_t, std::uint64_t, const Node<model::Paragraph>& p) {
                       if (differ) return;
                       const std::uint32_t f = fact(p);
                       if (!common)
                         common = f;
                       else if (*common != f)
                         differ = true;
                     });
  if (differ) return std::nullopt;
  return common;
}

// Visits each run, those inside hyperlinks included, with its length; an unknown paragraph visits
// nothing.
void EditDoc::visit_runs_in_para(
    std::uint64_t p,
    const std::function<void(std::optional<std::string_view>, const Node<model::Run>&, std::uint32_t)>& visit) const {
  const auto* para = para_node(p);
  if (!para) return;
  const auto style = style_of(*para);
  std::vector<marks::patch::RunRange> runs;
  std::uint32_t offset = 0;
  marks::patch::collect_runs(para->value.items, offset, runs);
  for (const auto& r : runs) visit(style, *r.run, r.end - r.start);
}

// Uses the source element of the paragraph's slot: from the start span's start to the end span's
// end, or the start span alone when there is no end. A missing id, an id outside the tree or a
// position that is not a span gives nullopt.
std::optional<std::pair<std::uint32_t, std::uint32_t>> EditDoc::anchor_span(std::uint64_t p) const {
  const auto loc = locate(p);
  if (!loc) return std::nullopt;
  const NodeId id = m_slots[loc->slot].source_id;
  if (id == kNoNode || id.value >= tree().elems().size()) return std::nullopt;
  const auto& elem = tree().elem(id);
  if (!elem.start.is_span()) return std::nullopt;
  if (!elem.end) return std::make_pair(elem.start.start(), elem.start.end());
  if (!elem.end->is_span()) return std::nullopt;
  return std::make_pair(elem.start.start(), elem.end->end());
}

}  // namespace kivo_doc
