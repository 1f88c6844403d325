// Cutting paragraph content, splitting and merging paragraphs.
#include <algorithm>
#include <iterator>

#include "kivo_doc/para_edit.h"
#include "kivo_text/utf8.h"

namespace kivo_doc::para_edit {

namespace ri = model::run_item;

namespace {

/// The cutting walk shared by paragraph items and run items: items that end at or
/// before the offset go left, the walk stops cutting once the offset is reached, the
/// item the offset falls inside goes to `cut` with the remaining count, and everything
/// after it goes right.
template <typename Entry, typename Len, typename Cut>
void cut_list(std::vector<Entry> items, std::uint32_t r, std::vector<Entry>& left, std::vector<Entry>& right, Len len,
              Cut cut) {
  bool cutting = true;
  for (auto& entry : items) {
    if (!cutting) {
      right.push_back(std::move(entry));
      continue;
    }
    const std::uint32_t n = len(entry.second);
    if (r >= n) {
      left.push_back(std::move(entry));
      r -= n;
      if (r == 0) cutting = false;
      continue;
    }
    cutting = false;
    cut(entry, r);
  }
}

/// Cuts a run whose length exceeds `r` (so its right part is never empty). Both
/// parts keep the run's position; the left part is a copy of the run node.
void cut_run(SourcePos pos, Node<model::Run> run, std::uint32_t r, ParaItems& left, ParaItems& right) {
  RunItems l, rr;
  cut_list(std::move(run.value.items), r, l, rr, run_item_len, [&](auto& entry, std::uint32_t at_char) {
    if (auto* t = std::get_if<ri::Text>(&entry.second)) {
      const std::size_t at = kivo_text::utf8::byte_offset(t->text, at_char);
      std::string before = t->text.substr(0, at);
      std::string after = t->text.substr(at);
      if (!before.empty()) l.emplace_back(entry.first, ri::Text{std::move(before), /*preserve=*/true});
      if (!after.empty()) rr.emplace_back(entry.first, ri::Text{std::move(after), /*preserve=*/true});
    } else {
      rr.push_back(std::move(entry));  // a tab or break whose character begins at the offset
    }
  });

  // Kept children (field characters, symbols …) follow the items they stood among:
  // those before the first item of the right part go with the left part when it is
  // written, the others with the right part.
  const bool left_written = !l.empty() || run.value.r_pr;
  std::vector<kivo_xmltree::node::KeptChild> kept_left, kept_right;
  const SourcePos boundary = rr.empty() ? std::numeric_limits<SourcePos>::max() : rr.front().first;
  for (auto& k : run.kept) ((left_written && k.first < boundary) ? kept_left : kept_right).push_back(k);

  Node<model::Run> copy{model::Run{{}, run.value.r_pr}, run.id, run.attrs, run.xmlns_decls, std::move(kept_left)};
  copy.value.items = std::move(l);
  run.value.items = std::move(rr);
  run.kept = std::move(kept_right);
  if (left_written) left.emplace_back(pos, model::ParaItem{std::move(copy)});
  if (!run.value.items.empty() || !run.kept.empty()) right.emplace_back(pos, model::ParaItem{std::move(run)});
}

/// Numbers the items and kept children of a cut hyperlink part in their merged order.
void renumber_with_kept(ParaItems& items, std::vector<kivo_xmltree::node::KeptChild>& kept) {
  std::vector<std::pair<SourcePos, std::size_t>> order;  // (old position, index; kept offset by items.size())
  order.reserve(items.size() + kept.size());
  for (std::size_t i = 0; i < items.size(); ++i) order.emplace_back(items[i].first, i);
  for (std::size_t i = 0; i < kept.size(); ++i) order.emplace_back(kept[i].first, items.size() + i);
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  SourcePos n = 0;
  for (const auto& [old, i] : order) (i < items.size() ? items[i].first : kept[i - items.size()].first) = n++;
}

void cut_hyperlink(SourcePos pos, Node<model::Hyperlink> link, std::uint32_t r, ParaItems& left, ParaItems& right) {
  auto [l, rr] = split_content(std::move(link.value.items), r);
  Node<model::Hyperlink> copy{model::Hyperlink{{}, link.value.r_id, link.value.anchor, link.value.history}, link.id,
                              link.attrs, link.xmlns_decls, {}};
  copy.value.items = std::move(l);
  link.value.items = renumber(std::move(rr));
  // The hyperlink's kept children (bookmarks and the like) stay with the left part;
  // when the cut is at the hyperlink's very start they go with the right part.
  if (!copy.value.items.empty()) {
    copy.kept = std::move(link.kept);
    link.kept.clear();
    renumber_with_kept(copy.value.items, copy.kept);
    left.emplace_back(pos, model::ParaItem{std::move(copy)});
  } else {
    renumber_with_kept(link.value.items, link.kept);
  }
  if (!link.value.items.empty()) right.emplace_back(pos, model::ParaItem{std::move(link)});
}

}  // namespace

std::pair<ParaItems, ParaItems> split_content(ParaItems items, std::uint32_t offset) {
  ParaItems left, right;
  cut_list(std::move(items), offset, left, right, para_item_len, [&](auto& entry, std::uint32_t r) {
    if (auto* run = std::get_if<Node<model::Run>>(&entry.second))
      cut_run(entry.first, std::move(*run), r, left, right);
    else if (auto* link = std::get_if<Node<model::Hyperlink>>(&entry.second))
      cut_hyperlink(entry.first, std::move(*link), r, left, right);
    else
      right.push_back(std::move(entry));  // unreachable: other items have no length
  });
  return {std::move(left), std::move(right)};
}

std::pair<Node<model::Paragraph>, Node<model::Paragraph>> split_para_at(Node<model::Paragraph> para,
                                                                        std::uint32_t offset,
                                                                        std::optional<Node<model::RPr>> r_pr) {
  ParaItems items = std::move(para.value.items);
  para.value.items.clear();
  Node<model::Paragraph> first = para;  // properties, kept children, attributes, declarations, id
  auto [left, right] = split_content(std::move(items), offset);
  first.value.items = renumber(std::move(left));

  Node<model::Paragraph> second = std::move(para);
  second.kept.clear();
  second.value.items = renumber(std::move(right));
  const bool has_content = std::any_of(second.value.items.begin(), second.value.items.end(),
                                       [](const auto& e) { return para_item_len(e.second) > 0; });
  if (!has_content && r_pr) {
    second.value.items.insert(second.value.items.begin(),
                              {0, model::ParaItem{fresh_run({}, std::move(r_pr))}});
    second.value.items = renumber(std::move(second.value.items));
  }
  return {std::move(first), std::move(second)};
}

void strip_sect_pr(Node<model::Paragraph>& para, const std::unordered_set<NodeId>& ids) {
  auto& p_pr = para.value.p_pr;
  if (!p_pr || ids.empty()) return;
  std::erase_if(p_pr->kept, [&](const auto& k) { return ids.contains(k.second); });
  if (p_pr->value.sect_pr && ids.contains(p_pr->value.sect_pr->id)) p_pr->value.sect_pr.reset();
}

void merge_into(Node<model::Paragraph>& dst, Node<model::Paragraph> src) {
  SourcePos high = 0;
  for (const auto& [pos, item] : dst.value.items) high = std::max(high, pos);
  for (const auto& [pos, id] : dst.kept) high = std::max(high, pos);
  SourcePos next = high + 1;
  for (auto& entry : src.value.items) {
    entry.first = next++;
    dst.value.items.push_back(std::move(entry));
  }
  for (auto& k : src.kept) {
    k.first = next++;
    dst.kept.push_back(k);
  }
  // A declaration on the second paragraph's own tag may bind a prefix that its
  // content uses; without it the merged paragraph would not be namespace-well-formed.
  for (auto& decl : src.xmlns_decls) {
    const bool declared = std::any_of(dst.xmlns_decls.begin(), dst.xmlns_decls.end(),
                                      [&](const auto& d) { return d.prefix == decl.prefix; });
    if (!declared) dst.xmlns_decls.push_back(std::move(decl));
  }
}

}  // namespace kivo_doc::para_edit
