// Lists: numbering references of paragraphs, choosing and adding list definitions,
// applying and removing lists, and list levels.
#include "kivo_doc/numbering_ops.h"

#include <algorithm>
#include <unordered_map>

#include <fmt/core.h>

#include "kivo_base/number.h"
#include "kivo_doc/edit_doc.h"
#include "kivo_doc/numbering_templates.h"
#include "kivo_wml/serialize/numbering.h"

namespace kivo_doc::numbering_ops {

namespace wm = kivo_wml::model;

namespace {

/// A paragraph-properties node made by editing.
Node<wm::PPr> fresh_p_pr() { return Node<wm::PPr>{wm::PPr{}, kNoNode, {}, {}, {}}; }

/// The paragraph's properties, made empty when it has none, without the kept
/// children in `kept`.
wm::PPr& own_p_pr(Node<wm::Paragraph>& para, const KeptSet& kept) {
  // Kept pPr children whose ids are in kept are removed, so the typed values written next take
  // their place; a missing pPr is created empty.
  auto& p_pr = para.value.p_pr;
  if (!p_pr) {
    p_pr = fresh_p_pr();
  } else if (!kept.empty()) {
    std::erase_if(p_pr->kept, [&](const auto& k) { return kept.contains(k.second); });
  }
  return p_pr->value;
}

}  // namespace

// Text that does not parse as an unsigned 32-bit number reads as 0, e.g. "abc" gives 0.
std::int64_t read_list_id(std::string_view text) {
  const auto v = kivo::parse_u32(text);
  return v ? static_cast<std::int64_t>(*v) : 0;
}

// Levels are capped at 8: "12" gives 8, unreadable text gives 0.
std::uint8_t read_level(std::string_view text) {
  return static_cast<std::uint8_t>(std::min<std::int64_t>(read_list_id(text), 8));
}

// Takes the val of ilvl and numId children; a later child overwrites an earlier one, a child
// without val leaves the earlier value, and an id outside the tree gives empty text.
NumPrText read_num_pr_raw(const XmlTree& tree, NodeId num_pr) {
  NumPrText out;
  if (num_pr.value >= tree.elems().size()) return out;
  for (const auto& c : tree.children(num_pr)) {
    if (!c.is_elem()) continue;
    const auto tag = tree.read_tag(c.node());
    if (!tag) continue;
    if (tag->is("ilvl")) {
      if (auto v = tag->attr("val")) out.ilvl = std::move(v);
    } else if (tag->is("numId")) {
      if (auto v = tag->attr("val")) out.num_id = std::move(v);
    }
  }
  return out;
}

// The typed numPr is read first, then each kept numPr element overwrites it. A reference is found
// only when some numId is present, so ilvl alone gives nullopt; a numId of "0" is still found,
// with num_id 0.
std::optional<ListRef> direct_num_pr(const Node<wm::Paragraph>& para, const XmlTree& tree) {
  const auto& p_pr = para.value.p_pr;
  if (!p_pr) return std::nullopt;
  bool found = false;
  ListRef ref;
  if (const auto& num_pr = p_pr->value.num_pr) {
    if (num_pr->num_id) {
      ref.num_id = read_list_id(*num_pr->num_id);
      found = true;
    }
    if (num_pr->ilvl) ref.level = read_level(*num_pr->ilvl);
  }
  for (const auto& [pos, id] : p_pr->kept) {
    const auto tag = tree.read_tag(id);
    if (!tag || !tag->is("numPr")) continue;
    const auto raw = read_num_pr_raw(tree, id);
    if (raw.num_id) {
      ref.num_id = read_list_id(*raw.num_id);
      found = true;
    }
    if (raw.ilvl) ref.level = read_level(*raw.ilvl);
  }
  if (!found) return std::nullopt;
  return ref;
}

// Keep leaves the paragraph alone. NoList writes numId 0 with no ilvl, so it overrides a list from
// the style; Remove drops the typed numPr. Kept children in kept are dropped either way.
void remove_num_pr_from_para(Node<wm::Paragraph>& para, RemovalMode mode, const KeptSet& kept) {
  if (mode == RemovalMode::Keep) return;
  auto& p_pr = own_p_pr(para, kept);
  if (mode == RemovalMode::NoList)
    p_pr.num_pr = wm::numbering::NumPr{.ilvl = std::nullopt, .num_id = "0", .numbering_change = {}, .ins = {}};
  else
    p_pr.num_pr.reset();
}

void put_in_list(Node<wm::Paragraph>& para, std::int64_t num_id, std::uint8_t level, const KeptSet& kept,
                 DirectInd ind) {
  auto& p_pr = own_p_pr(para, kept);
  // An existing numPr is reused, so its other fields stay; only ilvl and numId are rewritten.
  if (!p_pr.num_pr) p_pr.num_pr.emplace();
  p_pr.num_pr->ilvl = std::to_string(std::min<std::uint8_t>(level, 8));
  p_pr.num_pr->num_id = std::to_string(num_id);
  // Drop clears the direct indentation; Keep leaves it.
  if (ind == DirectInd::Drop) p_pr.ind.reset();
}

}  // namespace kivo_doc::numbering_ops

namespace kivo_doc {

using numbering_ops::KeptSet;
using numbering_ops::ListRef;
using numbering_ops::ParaSpan;

namespace {

/// Style lookups memoised over one command.
using StyleMemo = std::unordered_map<std::string, std::optional<ListRef>>;

}  // namespace

std::optional<ParaSpan> EditDoc::plan_list_span(std::uint64_t anchor_para, std::uint32_t anchor_offset,
                                                std::uint64_t focus_para, std::uint32_t focus_offset) const {
  const auto span = plan_marks(anchor_para, anchor_offset, focus_para, focus_offset);
  if (!span) return std::nullopt;
  // Flat bounds come from the paragraph numbers alone; offsets only matter for the check in
  // plan_marks.
  const auto [first_flat, last_flat] = std::minmax(anchor_para, focus_para);
  return ParaSpan{span->first_slot, span->first_para, span->last_slot, span->last_para, first_flat, last_flat};
}

std::optional<ListRef> EditDoc::style_direct_num_pr(std::string_view style_id) const {
  const auto& styles = m_parts.styles;
  if (!styles) return std::nullopt;
  const auto& tree = styles->tree();
  // The first style node whose pPr holds a numPr with a parseable, non-zero numId gives the list,
  // with the level from ilvl or 0; numId 0 or unreadable text is skipped.
  for (const NodeId style : styles->style_nodes(style_id)) {
    const auto p_pr = styles::child_elem(tree, style, "pPr");
    if (!p_pr) continue;
    const auto num_pr = styles::child_elem(tree, *p_pr, "numPr");
    if (!num_pr) continue;
    const auto raw = numbering_ops::read_num_pr_raw(tree, *num_pr);
    if (!raw.num_id) continue;
    const auto num_id = kivo::parse_u32(*raw.num_id);
    if (!num_id || *num_id == 0) continue;
    return ListRef{*num_id, raw.ilvl ? numbering_ops::read_level(*raw.ilvl) : std::uint8_t{0}};
  }
  return std::nullopt;
}

namespace {

const std::optional<ListRef>& style_list(const EditDoc& doc, StyleMemo& memo, const std::string& style) {
  auto it = memo.find(style);
  // Misses are cached too, so each style is looked up once per command.
  if (it == memo.end()) it = memo.emplace(style, doc.style_direct_num_pr(style)).first;
  return it->second;
}

/// The list of a paragraph as list_of answers it, with the style lookups memoised.
std::optional<ListRef> list_of_para(const EditDoc& doc, const Node<model::Paragraph>& para, StyleMemo* memo) {
  if (const auto own = numbering_ops::direct_num_pr(para, doc.tree())) {
    // A direct numId of 0 means no list and hides any list from the style.
    if (own->num_id == 0) return std::nullopt;
    return own;
  }
  const auto& p_pr = para.value.p_pr;
  if (!p_pr || !p_pr->value.p_style) return std::nullopt;
  const std::string& style = *p_pr->value.p_style;
  return memo ? style_list(doc, *memo, style) : doc.style_direct_num_pr(style);
}

/// Whether the paragraph names a paragraph style whose own properties give a list.
bool style_gives_list(const EditDoc& doc, const Node<model::Paragraph>& para, StyleMemo& memo) {
  const auto& p_pr = para.value.p_pr;
  if (!p_pr || !p_pr->value.p_style) return false;
  // Ignores direct numbering: only the style's own list counts.
  return style_list(doc, memo, *p_pr->value.p_style).has_value();
}

// Demoted pPr children to take away: apply replaces numPr and ind, the other commands only numPr.
constexpr std::string_view kNumPrAndInd[] = {"numPr", "ind"};
constexpr std::string_view kNumPr[] = {"numPr"};

/// Records one edit of every live paragraph of the span as f(paragraph, its index
/// in the span, the kept children of the span with one of `names`).
template <typename F>
void edit_span(EditDoc& doc, const ParaSpan& span, std::span<const std::string_view> names, F&& f) {
  // The kept set is gathered from the whole span before mutation and passed to every call.
  const auto kept = doc.demoted_tags_in_range(span.first_slot, span.first_para, span.last_slot, span.last_para, names);
  const auto ranges = doc.span_ranges(span.first_slot, span.first_para, span.last_slot, span.last_para);
  doc.mutate(ranges, [&](std::span<EditDoc::SlotParas* const> slots) {
    // n counts only paragraphs of live slots, in range order; callers index their per-paragraph
    // vectors by n and check it against their size.
    std::size_t n = 0;
    for (std::size_t i = 0; i < ranges.size(); ++i) {
      if (!doc.slot_live(ranges[i].slot)) continue;
      for (std::uint64_t k = ranges[i].start; k < ranges[i].start + ranges[i].count; ++k, ++n)
        f((*slots[i])[k], n, kept);
    }
  });
}

}  // namespace

std::optional<ListRef> EditDoc::list_of(std::uint64_t p) const {
  const auto* para = para_node(p);
  if (!para) return std::nullopt;
  return list_of_para(*this, *para, nullptr);
}

KeptSet EditDoc::demoted_tags_in_range(std::uint64_t first_slot, std::uint64_t first_para, std::uint64_t last_slot,
                                       std::uint64_t last_para, std::span<const std::string_view> names) const {
  KeptSet out;
  for_each_span_para(first_slot, first_para, last_slot, last_para,
                     [&](std::uint64_t, std::uint64_t, const Node<model::Paragraph>& para) {
                       if (!para.value.p_pr) return;
                       for (const auto& [pos, id] : para.value.p_pr->kept) {
                         const auto tag = tree().read_tag(id);
                         // Only the local name is compared, so any prefix matches.
                         if (tag && std::ranges::find(names, tag->local_name()) != names.end()) out.insert(id);
                       }
                     });
  return out;
}

std::optional<std::int64_t> EditDoc::resolve_list_choice(const numbering_ops::ListChoice& choice) {
  if (const auto* existing = std::get_if<numbering_ops::ExistingList>(&choice)) {
    const std::int64_t n = existing->num_id;
    // An existing choice must be at least 1 and appear among the part's nums or those already
    // added.
    if (n < 1 || !m_parts.numbering) return std::nullopt;
    const auto& part = *m_parts.numbering;
    for (const auto& [pos, num] : part.part.numbering.value.nums)
      if (kivo::parse_i64(num.value.num_id) == n) return n;
    for (const auto& [id, text] : part.added_nums)
      if (id == n) return n;
    return std::nullopt;
  }

  const auto id = std::get<numbering_ops::TemplateId>(choice);
  const auto text = numbering_ops::templates::template_text(id);
  if (!text) return std::nullopt;
  std::string filled(*text);
  // Each placeholder gets one random value for all its occurrences; the search resumes after the
  // inserted value.
  auto fill = [&](std::string_view placeholder) {
    const std::string value = numbering_ops::templates::random_hex8();
    for (auto at = filled.find(placeholder); at != std::string::npos; at = filled.find(placeholder, at + value.size()))
      filled.replace(at, placeholder.size(), value);
  };
  fill("{nsid}");
  fill("{tmpl}");
  auto parsed = kivo_wml::numbering_part::NumberingPart::parse(numbering_ops::templates::wrap_numbering_xml(filled));
  // The filled template must parse and hold at least one abstractNum.
  if (!parsed || parsed->numbering.value.abstract_nums.empty()) return std::nullopt;

  // No new part is created while m_numbering_unreadable is set.
  if (!m_parts.numbering && m_numbering_unreadable) return std::nullopt;
  const bool created = !m_parts.numbering;
  if (created) m_parts.numbering = numbering_part::NumberingPartEdit::new_minimal();
  auto& part = *m_parts.numbering;
  // Ids follow the highest in use; if either cannot be made, a part created just now is removed.
  const auto abstract_id = numbering_part::NumberingPartEdit::next_id(part.highest_abstract_id);
  const auto num_id = numbering_part::NumberingPartEdit::next_id(part.highest_num_id);
  if (!abstract_id || !num_id) {
    if (created) m_parts.numbering.reset();
    return std::nullopt;
  }

  // Only the template's first abstractNum is used, renumbered and written out again as XML.
  auto abstract = parsed->numbering.value.abstract_nums.front().second;
  abstract.value.abstract_num_id = std::to_string(*abstract_id);
  std::string abstract_xml;
  kivo_wml::serialize::numbering::regen_abstract_num(parsed->tree, abstract, abstract_xml);
  std::string num_xml =
      fmt::format(R"(<w:num w:numId="{}"><w:abstractNumId w:val="{}"/></w:num>)", *num_id, *abstract_id);

  part.added_abstract.emplace_back(*abstract_id, std::move(abstract_xml));
  part.added_nums.emplace_back(*num_id, std::move(num_xml));
  // The part must read again with the additions; otherwise they are taken back.
  if (!part.list_defs()) {
    part.added_abstract.pop_back();
    part.added_nums.pop_back();
    if (created) m_parts.numbering.reset();
    return std::nullopt;
  }
  // The highest ids and the counter move only after list_defs accepts the additions; the counter
  // grows by 2, one per added element.
  part.highest_abstract_id = *abstract_id;
  part.highest_num_id = *num_id;
  part.change_counter += 2;

  // The pending record holds only this addition; the layout is redone in full.
  m_pending_numbering = numbering_part::NumberingAdded{{part.added_abstract.back()}, {part.added_nums.back()}};
  m_numbering_created = created;
  m_full_relayout = true;
  return *num_id;
}

bool EditDoc::apply_numbering(std::uint64_t anchor_para, std::uint32_t anchor_offset, std::uint64_t focus_para,
                              std::uint32_t focus_offset, const numbering_ops::ListChoice& choice,
                              std::uint8_t level) {
  // The span is planned before the list is resolved, so a bad selection adds no list definition.
  level = std::min<std::uint8_t>(level, 8);
  const auto span = plan_list_span(anchor_para, anchor_offset, focus_para, focus_offset);
  if (!span) return false;
  const auto num_id = resolve_list_choice(choice);
  if (!num_id) return false;
  edit_span(*this, *span, kNumPrAndInd, [&](Node<model::Paragraph>& para, std::size_t, const KeptSet& kept) {
    numbering_ops::put_in_list(para, *num_id, level, kept, numbering_ops::DirectInd::Drop);
  });
  return true;
}

bool EditDoc::remove_numbering(std::uint64_t anchor_para, std::uint32_t anchor_offset, std::uint64_t focus_para,
                               std::uint32_t focus_offset) {
  using numbering_ops::RemovalMode;
  const auto span = plan_list_span(anchor_para, anchor_offset, focus_para, focus_offset);
  if (!span) return false;
  StyleMemo memo;
  std::vector<RemovalMode> modes;
  // Modes are chosen per paragraph: no list gives Keep, a list from the style gives NoList so
  // numId 0 overrides it, even when direct numbering is also present, and a direct list alone
  // gives Remove.
  for_each_flat(span->first_flat, span->last_flat, [&](const Node<model::Paragraph>& para) {
    if (!list_of_para(*this, para, &memo))
      modes.push_back(RemovalMode::Keep);
    else
      modes.push_back(style_gives_list(*this, para, memo) ? RemovalMode::NoList : RemovalMode::Remove);
  });
  // With nothing to remove, nothing is mutated.
  if (std::ranges::all_of(modes, [](RemovalMode m) { return m == RemovalMode::Keep; })) return false;
  edit_span(*this, *span, kNumPr, [&](Node<model::Paragraph>& para, std::size_t n, const KeptSet& kept) {
    numbering_ops::remove_num_pr_from_para(para, n < modes.size() ? modes[n] : RemovalMode::Keep, kept);
  });
  return true;
}

bool EditDoc::change_level(std::uint64_t anchor_para, std::uint32_t anchor_offset, std::uint64_t focus_para,
                           std::uint32_t focus_offset, std::int8_t delta) {
  const auto span = plan_list_span(anchor_para, anchor_offset, focus_para, focus_offset);
  if (!span) return false;
  StyleMemo memo;
  std::vector<ListRef> targets;
  bool is_list = true;
  bool changes = false;
  for_each_flat(span->first_flat, span->last_flat, [&](const Node<model::Paragraph>& para) {
    // Every paragraph must be in a list; the first that is not stops the command. Levels clamp to
    // 0..8, e.g. level 7 with delta 3 gives 8.
    const auto list = is_list ? list_of_para(*this, para, &memo) : std::nullopt;
    if (!list) {
      is_list = false;
      return;
    }
    const int level = std::clamp(int{list->level} + int{delta}, 0, 8);
    const ListRef target{list->num_id, static_cast<std::uint8_t>(level)};
    targets.push_back(target);
    // A paragraph whose list comes from its style has no matching direct numPr, so it counts as a
    // change and gets one written.
    if (numbering_ops::direct_num_pr(para, tree()) != target) changes = true;
  });
  if (!is_list || !changes) return false;
  // Direct indentation is kept when the level changes.
  edit_span(*this, *span, kNumPr, [&](Node<model::Paragraph>& para, std::size_t n, const KeptSet& kept) {
    if (n < targets.size())
      numbering_ops::put_in_list(para, targets[n].num_id, targets[n].level, kept, numbering_ops::DirectInd::Keep);
  });
  return true;
}

std::optional<numbering_ops::TemplateId> EditDoc::template_of(std::int64_t num_id) const {
  if (!m_parts.numbering) return std::nullopt;
  const auto sig = numbering_ops::templates::signature(m_parts.numbering->defs(), num_id);
  // A signature whose every entry is empty matches no template.
  if (std::ranges::all_of(sig, [](const auto& e) { return !e.has_value(); })) return std::nullopt;
  return numbering_ops::templates::match_signature(sig);
}

}  // namespace kivo_doc
