// Kept run-property children that marks replace, and marking one paragraph of a span.
#include <algorithm>
#include <iterator>

#include "kivo_doc/edit_doc.h"
#include "kivo_doc/marks_patch.h"

namespace kivo_doc {

namespace marks::demote {

namespace {

/// The local names of the elements the present marks write.
std::vector<std::string_view> superseded_names(const RunMarks& m) {
  std::vector<std::string_view> out;
  if (m.bold) out.push_back("b");
  if (m.italic) out.push_back("i");
  if (m.underline) out.push_back("u");
  if (m.strike) out.push_back("strike");
  if (m.vert_align) out.push_back("vertAlign");
  if (m.color) out.push_back("color");
  if (m.shd_fill) out.push_back("shd");
  // A size mark writes both sz and szCs, so both kept elements are superseded.
  if (m.sz_half_pt) {
    out.push_back("sz");
    out.push_back("szCs");
  }
  if (m.font) out.push_back("rFonts");
  return out;
}

// Records each kept child whose local name a present mark writes. It also records the eastAsia and
// hint attributes of every kept rFonts, whether or not a font mark is set. Tags that cannot be
// read are skipped.
void scan_rpr(const kivo_xmltree::XmlTree& tree, const Node<model::RPr>& rpr, std::span<const std::string_view> names,
              DemotedRefs& out) {
  for (const auto& [pos, id] : rpr.kept) {
    const auto tag = tree.read_tag(id);
    if (!tag) continue;
    const std::string_view local = tag->local_name();
    if (std::find(names.begin(), names.end(), local) != names.end()) out.superseded.insert(id);
    if (local == "rFonts") out.kept_rfonts[id] = KeptFonts{tag->attr("eastAsia"), tag->attr("hint")};
  }
}

}  // namespace

// Works out the range [b, e) to mark in this paragraph. Only the first paragraph starts at
// ctx.start, and only the last ends at min(ctx.end, length). For example, lens {10,4,8}, start 6
// and end 3 give [6,10), [0,4) and [0,3).
void mark_one(Node<model::Paragraph>& para, const MarkContext& ctx, const RunMarks& marks, const DemotedRefs& refs) {
  // An ordinal past the lengths counts as an empty paragraph.
  const std::uint32_t a = ctx.ordinal < ctx.lens.size() ? ctx.lens[ctx.ordinal] : 0;
  const std::uint32_t b = ctx.ordinal == 0 ? ctx.start : 0;
  const std::size_t last = ctx.lens.empty() ? 0 : ctx.lens.size() - 1;
  const std::uint32_t e = ctx.ordinal == last ? std::min(ctx.end, a) : a;
  if (b < e) {
    auto [head, rest] = patch::cut_at(std::move(para.value.items), b);
    // The second cut is made in what follows b, so it is measured as e - b.
    auto [middle, tail] = patch::cut_at(std::move(rest), e - b);
    patch::patch_items(middle, marks, refs);
    std::move(middle.begin(), middle.end(), std::back_inserter(head));
    std::move(tail.begin(), tail.end(), std::back_inserter(head));
    patch::rejoin_hyperlinks(head);
    patch::set_items(para, std::move(head));
  }
  // The paragraph mark is marked only when the range runs from 0 to the paragraph's end. In the
  // example above, the middle paragraph [0,4) qualifies, an empty paragraph (0,0,0) qualifies, and
  // the first [6,10) does not.
  if (b == 0 && a == e) patch::mark_paragraph_rpr(para, marks, refs);
}

// A one-paragraph context from 0 to len, so every run and the paragraph mark are marked.
void mark_whole(Node<model::Paragraph>& para, std::uint32_t len, const RunMarks& marks, const DemotedRefs& refs) {
  const std::uint32_t lens[] = {len};
  mark_one(para, MarkContext{lens, 0, 0, len}, marks, refs);
}

}  // namespace marks::demote

// Works over whole paragraphs of the span, not just the selected offsets. The first pass scans the
// rPr of runs with non-zero extent. The second scans each paragraph mark's rPr, or, if the pPr has
// a source id and only a kept rPr child, records that pPr in verbatim_mark_ppr.
marks::DemotedRefs EditDoc::demoted_refs(const marks::SlotSpan& span, const marks::RunMarks& marks) const {
  marks::DemotedRefs out;
  const auto names = marks::demote::superseded_names(marks);
  const auto& t = tree();
  std::vector<marks::patch::RunRange> runs;
  for_each_span_para(span.first_slot, span.first_para, span.last_slot, span.last_para,
                     [&](std::uint64_t, std::uint64_t, const Node<model::Paragraph>& p) {
                       runs.clear();
                       // Offsets restart at 0 for each paragraph, so zero-length runs can be told
                       // apart by start and end.
                       std::uint32_t offset = 0;
                       marks::patch::collect_runs(p.value.items, offset, runs);
                       for (const auto& r : runs)
                         if (r.end > r.start && r.run->value.r_pr)
                           marks::demote::scan_rpr(t, *r.run->value.r_pr, names, out);
                     });
  for_each_span_para(span.first_slot, span.first_para, span.last_slot, span.last_para,
                     [&](std::uint64_t, std::uint64_t, const Node<model::Paragraph>& p) {
                       const auto& p_pr = p.value.p_pr;
                       if (!p_pr) return;
                       if (p_pr->value.r_pr) {
                         marks::demote::scan_rpr(t, *p_pr->value.r_pr, names, out);
                       } else if (p_pr->id != kNoNode) {
                         for (const auto& [pos, id] : p_pr->kept) {
                           const auto tag = t.read_tag(id);
                           if (tag && tag->local_name() == "rPr") out.verbatim_mark_ppr.insert(p_pr->id);
                         }
                       }
                     });
  return out;
}

}  // namespace kivo_doc
