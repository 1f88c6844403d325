// Editing text, typing, deleting and the run properties of new text.
#include <algorithm>
#include <limits>
#include <type_traits>
#include <variant>

#include "kivo_doc/para_edit.h"
#include "kivo_text/utf8.h"
#include "kivo_wml/model/ppr.h"

namespace kivo_doc::para_edit {

namespace ri = model::run_item;

namespace {

std::uint32_t add_sat(std::uint32_t a, std::uint32_t b) {
  // Adds in 64 bits and caps the result, so that the maximum plus 1 stays at the maximum instead
  // of wrapping.
  const std::uint64_t s = std::uint64_t{a} + b;
  return s > std::numeric_limits<std::uint32_t>::max() ? std::numeric_limits<std::uint32_t>::max()
                                                       : static_cast<std::uint32_t>(s);
}

/// Characters of text without decoding: every byte that is not a continuation byte.
std::uint32_t count_scalars(std::string_view text) {
  std::uint64_t n = 0;
  // Counts every byte that is not of the form 10xxxxxx, so "é" (two bytes) counts as 1 and "ab"
  // counts as 2.
  for (char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n > std::numeric_limits<std::uint32_t>::max() ? std::numeric_limits<std::uint32_t>::max()
                                                       : static_cast<std::uint32_t>(n);
}

/// White space as the preserve rule of typing sees it (the Unicode White_Space set).
bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

char32_t last_char(std::string_view text) {
  std::size_t i = text.size();
  while (i > 0 && (static_cast<unsigned char>(text[i - 1]) & 0xC0) == 0x80) --i;
  if (i > 0) --i;
  return kivo_text::utf8::decode(text.substr(i)).cp;
}

/// Keeps the kept children after the items: positions n, n+1 … in their order.
void place_kept_after_items(Node<model::Paragraph>& para) {
  // Kept children lose their own order relative to the items and follow all the items, numbered n,
  // n+1 and so on.
  auto next = static_cast<SourcePos>(para.value.items.size());
  for (auto& [pos, id] : para.kept) pos = next++;
}

void set_items(Node<model::Paragraph>& para, ParaItems items) {
  para.value.items = renumber(std::move(items));
  place_kept_after_items(para);
}

// r is a character offset within the text. preserve is set when the inserted text begins or ends
// with a space, or when the whole text then begins or ends with white space. The result is always
// Inserted.
std::pair<InsertOutcome, std::uint32_t> insert_in_text(ri::Text& t, std::uint32_t r, std::string_view text) {
  const std::size_t at = kivo_text::utf8::byte_offset(t.text, r);
  t.text.insert(at, text);
  if (!text.empty() && (text.front() == ' ' || text.back() == ' ')) {
    t.preserve = true;
  } else if (!t.text.empty() && (is_white_space(kivo_text::utf8::decode(t.text).cp) ||
                                 is_white_space(last_char(t.text)))) {
    t.preserve = true;
  }
  return {InsertOutcome::Inserted, 0};
}

}  // namespace

std::uint32_t run_item_len(const model::RunItem& item) {
  return std::visit(
      [](const auto& v) -> std::uint32_t {
        using T = std::decay_t<decltype(v)>;
        // Counts the same items that edit_text::walk turns into characters: each break, carriage
        // return, continuation separator and tab counts as 1.
        if constexpr (std::is_same_v<T, ri::Text>)
          return count_scalars(v.text);
        else if constexpr (std::is_same_v<T, ri::Br> || std::is_same_v<T, ri::Cr> ||
                           std::is_same_v<T, ri::ContinuationSeparator> || std::is_same_v<T, ri::Tab>)
          return 1;
        else
          return 0;  // drawings, footnote references, alternate content
      },
      item);
}

std::uint32_t para_item_len(const model::ParaItem& item) {
  if (const auto* run = std::get_if<Node<model::Run>>(&item)) {
    std::uint32_t n = 0;
    // Sums with saturation, so very long runs cap at the maximum instead of wrapping.
    for (const auto& [pos, ri] : run->value.items) n = add_sat(n, run_item_len(ri));
    return n;
  }
  if (const auto* link = std::get_if<Node<model::Hyperlink>>(&item)) {
    std::uint32_t n = 0;
    for (const auto& [pos, pi] : link->value.items) n = add_sat(n, para_item_len(pi));
    return n;
  }
  return 0;  // alternate content and checkboxes
}

namespace edit_text {

void walk(const ParaItems& items, std::string& out) {
  for (const auto& [pos, item] : items) {
    if (const auto* run = std::get_if<Node<model::Run>>(&item)) {
      for (const auto& [rpos, r] : run->value.items)
        std::visit(
            [&](const auto& v) {
              using T = std::decay_t<decltype(v)>;
              if constexpr (std::is_same_v<T, ri::Text>)
                out += v.text;
              else if constexpr (std::is_same_v<T, ri::Br> || std::is_same_v<T, ri::Cr> ||
                                 std::is_same_v<T, ri::ContinuationSeparator>)
                out += '\n';
              else if constexpr (std::is_same_v<T, ri::Tab>)
                out += '\t';
            },
            r);
    } else if (const auto* link = std::get_if<Node<model::Hyperlink>>(&item)) {
      // Hyperlink content is flattened in place; alternate content and checkboxes add nothing.
      walk(link->value.items, out);
    }
  }
}

}  // namespace edit_text

std::uint32_t para_len_of(const ParaItems& items) {
  std::string text;
  edit_text::walk(items, text);
  // Counts the characters of the flattened text, in which each break and tab is one character.
  return kivo_text::utf8::scalar_count(text);
}

RunItems text_items(std::string_view text) {
  RunItems out;
  std::size_t start = 0;
  auto flush = [&](std::size_t end) {
    // Empty pieces are skipped, so "a\tb" gives Text "a", Tab, Text "b", and "\t\t" gives Tab,
    // Tab.
    if (end > start)
      out.emplace_back(0, ri::Text{std::string(text.substr(start, end - start)), /*preserve=*/true});
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\t') continue;
    flush(i);
    out.emplace_back(0, ri::Tab{});
    start = i + 1;
  }
  flush(text.size());
  SourcePos n = 0;
  // Positions are numbered 0, 1, 2 and so on in the order the pieces were produced.
  for (auto& [pos, item] : out) pos = n++;
  return out;
}

// r counts the characters still to skip. An item shorter than r is skipped, and the first item
// reaching r receives the text, so inserting at 3 after "abc" appends to that text. A tab or break
// there gives Blocked, and an offset past the end gives Passed with the remainder.
std::pair<InsertOutcome, std::uint32_t> items_insert(ParaItems& items, std::uint32_t offset, std::string_view text) {
  std::uint32_t r = offset;
  for (auto& [pos, item] : items) {
    if (auto* link = std::get_if<Node<model::Hyperlink>>(&item)) {
      // A hyperlink that does not hold the offset hands back the remaining count, and the walk
      // continues after it.
      auto [outcome, left] = items_insert(link->value.items, r, text);
      if (outcome != InsertOutcome::Passed) return {outcome, left};
      r = left;
      continue;
    }
    auto* run = std::get_if<Node<model::Run>>(&item);
    if (!run) continue;  // alternate content and checkboxes
    for (auto& [rpos, run_item] : run->value.items) {
      const std::uint32_t n = run_item_len(run_item);
      if (n < r) {
        r -= n;
        continue;
      }
      auto* t = std::get_if<ri::Text>(&run_item);
      if (!t) return {InsertOutcome::Blocked, r};
      return insert_in_text(*t, r, text);
    }
  }
  return {InsertOutcome::Passed, r};
}

Node<model::Run> fresh_run(RunItems run_items, std::optional<Node<model::RPr>> r_pr) {
  Node<model::Run> run;
  // kNoNode marks the run as new; inherit_rpr relies on this mark.
  run.id = kNoNode;
  SourcePos n = 0;
  for (auto& [pos, item] : run_items) pos = n++;
  run.value.items = std::move(run_items);
  run.value.r_pr = std::move(r_pr);
  return run;
}

void insert_fresh_at(Node<model::Paragraph>& para, std::uint32_t offset, RunItems run_items,
                     std::optional<Node<model::RPr>> r_pr) {
  // The new run goes between the two halves, and the items and kept children are then renumbered.
  auto [left, right] = split_content(std::move(para.value.items), offset);
  left.emplace_back(0, model::ParaItem{fresh_run(std::move(run_items), std::move(r_pr))});
  std::move(right.begin(), right.end(), std::back_inserter(left));
  set_items(para, std::move(left));
}

void insert_into_para(Node<model::Paragraph>& para, std::uint32_t offset, std::string_view text,
                      std::optional<Node<model::RPr>> r_pr) {
  // Text with tabs always gets a fresh run, because tabs must become Tab items. Plain text goes
  // into an existing text item when one holds the offset, and otherwise into a fresh run.
  if (text.find('\t') == std::string_view::npos &&
      items_insert(para.value.items, offset, text).first == InsertOutcome::Inserted)
    return;
  insert_fresh_at(para, offset, text_items(text), std::move(r_pr));
}

ParaItems zero_width_items(ParaItems items) {
  ParaItems out;
  for (auto& entry : items) {
    auto& item = entry.second;
    if (auto* run = std::get_if<Node<model::Run>>(&item)) {
      auto& ris = run->value.items;
      // Keeps only zero-length run items, such as drawings, and drops a run that ends up empty,
      // including one that had no items.
      std::erase_if(ris, [](const auto& e) { return run_item_len(e.second) != 0; });
      if (ris.empty()) continue;
    } else if (auto* link = std::get_if<Node<model::Hyperlink>>(&item)) {
      link->value.items = zero_width_items(std::move(link->value.items));
      if (link->value.items.empty()) continue;
    }
    out.push_back(std::move(entry));
  }
  return out;
}

ParaItems renumber(ParaItems items) {
  SourcePos n = 0;
  for (auto& [pos, item] : items) pos = n++;
  return items;
}

void delete_in_para(Node<model::Paragraph>& para, std::uint32_t from, std::uint32_t to) {
  auto [left, rest] = split_content(std::move(para.value.items), from);
  // When to is not after from, the middle part is empty and nothing is deleted.
  auto [middle, right] = split_content(std::move(rest), to > from ? to - from : 0);
  // Zero-width items in the deleted range survive the deletion.
  auto kept = zero_width_items(std::move(middle));
  std::move(kept.begin(), kept.end(), std::back_inserter(left));
  std::move(right.begin(), right.end(), std::back_inserter(left));
  set_items(para, std::move(left));
}

void gather_runs(const ParaItems& items, std::vector<GatheredRun>& out) {
  for (const auto& [pos, item] : items) {
    if (const auto* run = std::get_if<Node<model::Run>>(&item))
      out.push_back(GatheredRun{run, 0});
    else if (const auto* link = std::get_if<Node<model::Hyperlink>>(&item))
      gather_runs(link->value.items, out);
  }
}

std::optional<Node<model::RPr>> inherit_rpr(const XmlTree& tree, const Node<model::Paragraph>& para,
                                            std::uint32_t offset) {
  std::vector<GatheredRun> runs;
  gather_runs(para.value.items, runs);
  for (auto& g : runs)
    for (const auto& [pos, item] : g.run->value.items) g.len = add_sat(g.len, run_item_len(item));

  const GatheredRun* chosen = nullptr;
  std::uint64_t start = 0;
  for (const auto& g : runs) {
    // Chooses the last run with text that starts before the offset. With run lengths 3, 0, 4 and
    // offset 3, the first run is chosen, because the third starts at 3.
    if (g.len > 0 && start < offset) chosen = &g;
    start += g.len;
  }
  // At offset 0, or when every run with text starts at or after the offset, the first run with
  // text is used.
  if (!chosen) {
    auto first = std::find_if(runs.begin(), runs.end(), [](const GatheredRun& g) { return g.len > 0; });
    if (first != runs.end()) chosen = &*first;
  }
  if (chosen) return chosen->run->value.r_pr.to_optional();

  std::optional<Node<model::RPr>> candidate;
  auto with_props = std::find_if(runs.begin(), runs.end(), [](const GatheredRun& g) { return g.run->value.r_pr; });
  if (with_props != runs.end()) candidate = with_props->run->value.r_pr.to_optional();
  // When no run has text, properties on a new run win over the paragraph mark; otherwise the
  // mark's effective properties are used, and failing those, the first run that has properties.
  const bool edited_run_has_props = std::any_of(runs.begin(), runs.end(), [](const GatheredRun& g) {
    return g.run->id == kNoNode && g.run->value.r_pr;
  });
  if (edited_run_has_props) return candidate;
  if (para.value.p_pr)
    if (auto mark = model::ppr::effective_mark_rpr(*para.value.p_pr, tree)) return mark;
  return candidate;
}

}  // namespace kivo_doc::para_edit
