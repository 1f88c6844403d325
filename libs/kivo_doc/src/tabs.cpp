// Tab stops set from a requested list.
#include "kivo_doc/tabs.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "kivo_doc/edit_doc.h"
#include "kivo_doc/styles.h"

namespace kivo_doc {

namespace tabs {

namespace {

// Applies stops in order to a set of positions: "clear" removes the position and any other kind
// adds it, so a later stop overrides an earlier one at the same position.
void fold(std::set<std::int32_t>& set, const std::vector<std::pair<std::string, std::int32_t>>& stops) {
  for (const auto& [kind, pos] : stops) {
    if (kind == "clear")
      set.erase(pos);
    else
      set.insert(pos);
  }
}

}  // namespace

// Maps a kind to its OOXML tab val; the return after the switch covers values outside the
// enumerators.
std::string_view tab_kind_name(TabStopKind kind) {
  switch (kind) {
    case TabStopKind::Left: return "left";
    case TabStopKind::Center: return "center";
    case TabStopKind::Right: return "right";
    case TabStopKind::Decimal: return "decimal";
    case TabStopKind::Bar: return "bar";
  }
  return "left";
}

// Builds the tab positions a paragraph inherits: the document defaults' pPrDefault first, then
// each style of its basedOn chain from the root down, so a derived style's clears and additions
// win. A null sheet gives an empty set. A paragraph with no pStyle uses the sheet's default
// paragraph style; if there is none, only the defaults count.
std::set<std::int32_t> style_tab_positions(const styles::StylesPart* sheet,
                                           const kivo_xmltree::node::Node<kivo_wml::model::Paragraph>& para) {
  std::set<std::int32_t> out;
  if (!sheet) return out;
  const auto& tree = sheet->tree();
  if (const auto dd = sheet->doc_defaults())
    if (const auto p_pr_default = styles::child_elem(tree, *dd, "pPrDefault"))
      fold(out, styles::ppr_tabs_of(tree, *p_pr_default));

  std::optional<std::string> id;
  if (para.value.p_pr && para.value.p_pr->value.p_style) id = para.value.p_pr->value.p_style;
  if (!id) id = sheet->default_para();
  if (!id) return out;

  std::vector<std::string> chain;
  std::unordered_set<std::string> visited;
  // visited stops a basedOn cycle: for A based on B based on A, the chain is A, B. The walk also
  // ends at an unknown style or one with no basedOn.
  while (id && visited.insert(*id).second) {
    chain.push_back(*id);
    const auto& nodes = sheet->style_nodes(*id);
    if (nodes.empty()) break;
    // When one id has several definitions, the last one is used, both here and in the fold below.
    id = styles::child_val(tree, nodes.back(), "basedOn");
  }
  // Reverse order folds the root style first.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const auto& nodes = sheet->style_nodes(*it);
    if (!nodes.empty()) fold(out, styles::ppr_tabs_of(tree, nodes.back()));
  }
  return out;
}

}  // namespace tabs

// Gives each paragraph of the span a tab list whose effect is exactly the requested stops: every
// inherited style position that is not requested is cleared, and the requested stops follow. All
// plans are made before anything changes. The result is false for a bad span or when no paragraph
// would change, and in that case mutate is never called.
bool EditDoc::set_tabs(std::uint64_t anchor_para, std::uint32_t anchor_offset, std::uint64_t focus_para,
                       std::uint32_t focus_offset, std::vector<tabs::TabStopSet> stops) {
  const auto span = plan_marks(anchor_para, anchor_offset, focus_para, focus_offset);
  if (!span) return false;

  std::vector<model::TabStop> requested;
  std::set<std::int32_t> requested_pos;
  requested.reserve(stops.size());
  for (auto& stop : stops) {
    // Out-of-range positions are pinned, not refused; requested_pos holds the pinned values, so
    // the inherited clears are compared against what is actually written.
    const std::int32_t pos = std::clamp(stop.pos, -31680, 31680);
    requested_pos.insert(pos);
    requested.push_back(model::TabStop{std::string(tabs::tab_kind_name(stop.kind)), std::to_string(pos),
                                       std::move(stop.leader)});
  }

  // One plan per paragraph, in the order of locs: the new list, and the ids of kept children named
  // tabs. Those children are dropped so they cannot stand beside the typed list.
  struct Plan {
    std::vector<model::TabStop> list;
    std::unordered_set<NodeId> kept_tabs;
  };
  const auto locs = span_para_locs(*span);
  std::vector<Plan> plans;
  plans.reserve(locs.size());
  bool changes = false;
  std::unordered_map<std::string, std::set<std::int32_t>> style_positions;
  for (const auto& [s, k] : locs) {
    const auto& para = m_slots[s].paras[k];
    Plan plan;
    // The chain depends only on the paragraph's style: resolve each style once.
    const auto& p_pr = para.value.p_pr;
    // Paragraphs without a pStyle share the empty key; the "s" prefix keeps a style named "" apart
    // from that key.
    const std::string style_key = p_pr && p_pr->value.p_style ? "s" + *p_pr->value.p_style : std::string();
    auto memo = style_positions.find(style_key);
    if (memo == style_positions.end())
      memo = style_positions.emplace(style_key, tabs::style_tab_positions(styles_part(), para)).first;
    // Example: the styles give 720 and 1440 and the request is center at 1440; the list becomes
    // clear 720, then center 1440.
    for (const std::int32_t pos : memo->second)
      if (!requested_pos.contains(pos)) plan.list.push_back(model::TabStop{"clear", std::to_string(pos), std::nullopt});
    plan.list.insert(plan.list.end(), requested.begin(), requested.end());

    if (!p_pr || !p_pr->value.tabs) {
      changes = changes || !plan.list.empty();
    } else {
      const auto& have = *p_pr->value.tabs;
      // The existing list counts as unchanged only when it has the same length and the same stops
      // in the same order.
      changes = changes || have.size() != plan.list.size() ||
                !std::equal(have.begin(), have.end(), plan.list.begin(),
                            [](const auto& h, const model::TabStop& w) { return h.second == w; });
    }
    if (p_pr)
      for (const auto& [pos, id] : p_pr->kept)
        if (const auto tag = tree().read_tag(id); tag && tag->local_name() == "tabs") plan.kept_tabs.insert(id);
    plans.push_back(std::move(plan));
  }
  if (!changes) return false;

  const auto ranges = span_ranges(span->first_slot, span->first_para, span->last_slot, span->last_para);
  mutate(ranges, [&](std::span<SlotParas* const>) {
    for (std::size_t i = 0; i < locs.size(); ++i) {
      auto& para = m_slots[locs[i].first].paras[locs[i].second];
      auto& plan = plans[i];
      auto& p_pr = para.value.p_pr;
      // A paragraph without properties gets a new, empty pPr with no source id.
      if (!p_pr) p_pr = Node<model::PPr>{model::PPr{}, kNoNode, {}, {}, {}};
      std::erase_if(p_pr->kept, [&](const kivo_xmltree::node::KeptChild& c) { return plan.kept_tabs.contains(c.second); });
      // An empty list means no stops were requested and none were inherited; the tabs element is
      // then removed rather than written empty.
      if (plan.list.empty()) {
        p_pr->value.tabs.reset();
      } else {
        model::Tabs list;
        list.reserve(plan.list.size());
        for (std::size_t j = 0; j < plan.list.size(); ++j)
          list.emplace_back(static_cast<kivo_xmltree::node::SourcePos>(j), std::move(plan.list[j]));
        p_pr->value.tabs = std::move(list);
      }
    }
  });
  return true;
}

}  // namespace kivo_doc
