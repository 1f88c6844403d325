/*
 * Builds the find panel's view model after a search. for_new_search starts a blank FindView that
 * keeps the previous panel's editing state. with_results then fills that view with hits grouped by
 * page, keeping each page's expanded flag from the earlier view.
 */
#include "viewer_chrome_model/find_model.h"

#include <algorithm>
#include <map>

namespace viewer::ui::find_panel {

FindView FindView::for_new_search(const FindView& previous, FindQuery query, Scope scope) {
  // Results, totals and selection start from their defaults; only the query, scope, editing lines,
  // focus and toggles carry over.
  FindView v;
  v.query = std::move(query);
  v.find_line = previous.find_line;
  v.replace_line = previous.replace_line;
  v.replacement = previous.replacement;
  v.focus = previous.focus;
  v.keep_case = previous.keep_case;
  v.replace_open = previous.replace_open;
  v.advanced_open = previous.advanced_open;
  v.caret_on = previous.caret_on;
  v.scope = scope;
  return v;
}

FindView with_results(const FindView& previous, FindQuery query, Scope scope, std::vector<FindRow> rows,
                      const std::vector<std::uint64_t>& pages, std::uint64_t total, std::uint64_t hf_total) {
  FindView v = FindView::for_new_search(previous, std::move(query), scope);
  v.total = total;
  v.hf_total = hf_total;
  // rows[i] pairs with pages[i], so at most the shorter of the two, and no more than
  // kMaxListedHits, are listed. capped is set when fewer than total are shown; for example, ten
  // hits with three listed rows sets capped to 3.
  const std::size_t listed = std::min<std::size_t>({rows.size(), pages.size(), kMaxListedHits});
  rows.resize(listed);
  if (listed < total) v.capped = listed;

  std::map<std::uint64_t, bool> was_expanded;
  for (const FindGroup& g : previous.groups) was_expanded.emplace(g.page, g.expanded);
  // std::map keeps the groups in ascending page order.
  std::map<std::uint64_t, FindGroup> by_page;
  bool any_body_hit = false;
  for (std::size_t i = 0; i < listed; ++i) {
    FindGroup& g = by_page[pages[i]];
    g.page = pages[i];
    any_body_hit = any_body_hit || !rows[i].read_only;
    g.hits.push_back(std::move(rows[i]));
  }
  for (auto& [page, g] : by_page) {
    auto it = was_expanded.find(page);
    // Pages seen before keep their expanded flag; new pages open expanded.
    g.expanded = it == was_expanded.end() || it->second;
    v.groups.push_back(std::move(g));
  }
  // The first hit is preselected only when some listed row is not read-only.
  if (any_body_hit) v.selected = 0;
  return v;
}

}  // namespace viewer::ui::find_panel
