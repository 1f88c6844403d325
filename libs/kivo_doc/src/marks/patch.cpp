// Writing marks into runs, run properties and paragraph marks.
#include <algorithm>
#include <variant>

#include "kivo_doc/marks_patch.h"

namespace kivo_doc::marks::patch {

namespace {

using kivo_xmltree::node::Node;
namespace model = kivo_wml::model;

// A run-properties node with no source element (kNoNode) and nothing kept, which rpr_removable can
// drop again if patching leaves it empty.
Node<model::RPr> new_rpr() { return Node<model::RPr>{model::RPr{}, para_edit::kNoNode, {}, {}, {}}; }

/// The eastAsia or hint a new typed rFonts carries over: the element's own typed
/// value, else that of its first kept rFonts child.
std::optional<std::string> carried_font_attr(const Node<model::RPr>& rpr, const DemotedRefs& refs,
                                             std::optional<std::string> demote::KeptFonts::*field,
                                             std::optional<std::string> model::Fonts::*typed) {
  // The element's own typed attribute wins; the two member pointers pick the same attribute in the
  // typed Fonts and in the kept-child record.
  if (rpr.value.fonts && (*rpr.value.fonts).*typed) return (*rpr.value.fonts).*typed;
  // Only the first kept child found in refs.kept_rfonts is consulted, and its field is returned
  // even when that field is empty.
  for (const auto& [pos, id] : rpr.kept) {
    const auto it = refs.kept_rfonts.find(id);
    if (it != refs.kept_rfonts.end()) return it->second.*field;
  }
  return std::nullopt;
}

// Only a pPr made by editing, with no kept children, no mark rPr and none of the typed properties
// tested here, may be dropped.
bool ppr_removable(const Node<model::PPr>& ppr) {
  const auto& p = ppr.value;
  return ppr.id == para_edit::kNoNode && !p.r_pr && ppr.kept.empty() && !p.p_style && !p.jc && !p.p_bdr &&
         !p.sect_pr && !p.tabs && !p.spacing && !p.ind && !p.num_pr;
}

}  // namespace

// At offset 0 before an item holding characters, everything goes right and the left is empty, e.g.
// [run "ab"] at 0 gives ({}, [run "ab"]); other cases go to split_content.
std::pair<para_edit::ParaItems, para_edit::ParaItems> cut_at(para_edit::ParaItems items, std::uint32_t offset) {
  if (offset == 0 && !items.empty() && para_edit::para_item_len(items.front().second) > 0)
    return {para_edit::ParaItems{}, std::move(items)};
  return para_edit::split_content(std::move(items), offset);
}

void rejoin_hyperlinks(para_edit::ParaItems& items) {
  // i advances only when no merge happens, so three consecutive pieces fold into one: the third is
  // compared with the already grown first piece.
  for (std::size_t i = 0; i + 1 < items.size();) {
    auto* left = std::get_if<Node<model::Hyperlink>>(&items[i].second);
    auto* right = std::get_if<Node<model::Hyperlink>>(&items[i + 1].second);
    // A kNoNode id never matches, so hyperlinks made by editing are never joined.
    const bool pieces = left && right && left->id != para_edit::kNoNode && left->id == right->id &&
                        left->attrs == right->attrs && left->xmlns_decls == right->xmlns_decls &&
                        left->value.r_id == right->value.r_id && left->value.anchor == right->value.anchor &&
                        left->value.history == right->value.history;
    if (!pieces) {
      ++i;
      continue;
    }
    // next is one past the highest position the left piece uses, e.g. items at 0 and 1 and a kept
    // child at 3 give 4, so appended children sort after them.
    kivo_xmltree::node::SourcePos next = 0;
    for (const auto& [pos, item] : left->value.items) next = std::max(next, pos + 1);
    for (const auto& [pos, id] : left->kept) next = std::max(next, pos + 1);
    // The right piece's items and kept children follow in their own order.
    std::vector<std::pair<kivo_xmltree::node::SourcePos, std::size_t>> order;
    for (std::size_t k = 0; k < right->value.items.size(); ++k) order.emplace_back(right->value.items[k].first, k);
    for (std::size_t k = 0; k < right->kept.size(); ++k)
      order.emplace_back(right->kept[k].first, right->value.items.size() + k);
    // stable_sort keeps an item ahead of a kept child with the same source position.
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [old, k] : order) {
      if (k < right->value.items.size())
        left->value.items.emplace_back(next++, std::move(right->value.items[k].second));
      else
        left->kept.emplace_back(next++, right->kept[k - right->value.items.size()].second);
    }
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(i) + 1);
  }
}

// Kept children are renumbered after the items, e.g. three items at 0..2 put them at 3, 4, ..., in
// their old order.
void set_items(Node<model::Paragraph>& para, para_edit::ParaItems items) {
  para.value.items = para_edit::renumber(std::move(items));
  auto next = static_cast<kivo_xmltree::node::SourcePos>(para.value.items.size());
  for (auto& [pos, id] : para.kept) pos = next++;
}

// A source rPr (id not kNoNode) is kept even when patching empties it; only edited, empty,
// childless ones may go.
bool rpr_removable(const Node<model::RPr>& rpr) {
  return rpr.id == para_edit::kNoNode && rpr.value.is_empty() && rpr.kept.empty();
}

// offset is read and advanced, so runs inside hyperlinks get paragraph-wide ranges: run "ab" then
// a hyperlink holding "cde" give [0,2) and [2,5). The ranges point into items and hold only while
// items is unchanged.
void collect_runs(const para_edit::ParaItems& items, std::uint32_t& offset, std::vector<RunRange>& out) {
  for (const auto& [pos, item] : items) {
    if (const auto* run = std::get_if<Node<model::Run>>(&item)) {
      const std::uint32_t len = para_edit::para_item_len(item);
      out.push_back(RunRange{run, offset, offset + len});
      offset += len;
    } else if (const auto* link = std::get_if<Node<model::Hyperlink>>(&item)) {
      collect_runs(link->value.items, offset, out);
    }
    // Alternate content and checkboxes hold no characters of the paragraph.
  }
}

void patch_rpr(Node<model::RPr>& rpr, const RunMarks& marks, const DemotedRefs& refs) {
  auto& r = rpr.value;
  if (marks.bold) r.b = *marks.bold;
  if (marks.italic) r.i = *marks.italic;
  if (marks.underline) r.u = *marks.underline ? "single" : "none";
  if (marks.strike) {
    // Strike off either removes the property, when marks.strike_off_removes is set, or writes an
    // explicit false.
    if (*marks.strike)
      r.strike = true;
    else if (marks.strike_off_removes)
      r.strike.reset();
    else
      r.strike = false;
  }
  if (marks.vert_align) r.vert_align = std::string(vert_align_value(*marks.vert_align));
  if (marks.color) r.color = *marks.color;
  // The whole shading is replaced: pattern clear, colour auto, the given fill.
  if (marks.shd_fill) r.shd = model::Shd{"clear", "auto", *marks.shd_fill};
  if (marks.sz_half_pt) {
    r.sz = std::to_string(*marks.sz_half_pt);
    r.sz_cs = r.sz;
  }
  if (marks.font) {
    model::Fonts f;
    f.ascii = *marks.font;
    f.h_ansi = *marks.font;
    f.cs = *marks.font;
    // eastAsia and hint are read from the old fonts before r.fonts is replaced below, so they
    // survive a font change.
    f.east_asia = carried_font_attr(rpr, refs, &demote::KeptFonts::east_asia, &model::Fonts::east_asia);
    f.hint = carried_font_attr(rpr, refs, &demote::KeptFonts::hint, &model::Fonts::hint);
    r.fonts = std::move(f);
  }
  // Kept children whose ids are in refs.superseded are removed from this node.
  if (!refs.superseded.empty())
    std::erase_if(rpr.kept, [&](const auto& k) { return refs.superseded.contains(k.second); });
}

void patch_run(Node<model::Run>& run, const RunMarks& marks, const DemotedRefs& refs) {
  auto& r_pr = run.value.r_pr;
  // A missing rPr is created, patched, and dropped again if it ends empty, so clearing marks on a
  // bare run adds no rPr.
  if (!r_pr) r_pr = new_rpr();
  patch_rpr(*r_pr, marks, refs);
  if (rpr_removable(*r_pr)) r_pr.reset();
}

void patch_items(para_edit::ParaItems& items, const RunMarks& marks, const DemotedRefs& refs) {
  for (auto& [pos, item] : items) {
    if (auto* run = std::get_if<Node<model::Run>>(&item))
      patch_run(*run, marks, refs);
    else if (auto* link = std::get_if<Node<model::Hyperlink>>(&item))
      patch_items(link->value.items, marks, refs);
  }
}

void mark_paragraph_rpr(Node<model::Paragraph>& para, const RunMarks& marks, const DemotedRefs& refs) {
  auto& p_pr = para.value.p_pr;
  // A source pPr listed in refs.verbatim_mark_ppr is left untouched, mark and all.
  if (p_pr && p_pr->id != para_edit::kNoNode && refs.verbatim_mark_ppr.contains(p_pr->id)) return;
  if (!p_pr) p_pr = Node<model::PPr>{model::PPr{}, para_edit::kNoNode, {}, {}, {}};
  auto& mark = p_pr->value.r_pr;
  if (!mark) mark = new_rpr();
  patch_rpr(*mark, marks, refs);
  if (rpr_removable(*mark)) mark.reset();
  // A pPr made here goes again when nothing else is in it, so a paragraph without one stays
  // without one.
  if (ppr_removable(*p_pr)) p_pr.reset();
}

}  // namespace kivo_doc::marks::patch
