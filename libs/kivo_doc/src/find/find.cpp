// Find in the document and replace-all over the body and the header and footer parts.
#include <algorithm>
#include <map>
#include <unordered_map>

#include "kivo_doc/edit_doc.h"
#include "kivo_doc/edit_ops.h"
#include "kivo_doc/para_edit.h"
#include "kivo_find/replace.h"
#include "kivo_text/utf8.h"

namespace kivo_doc {

namespace find {

// Gives each refusal its enumerator name. The return after the switch covers a value outside the
// three named cases.
std::string_view found::debug_text(ReplaceRefused refused) {
  switch (refused) {
    case ReplaceRefused::StaleRevision: return "StaleRevision";
    case ReplaceRefused::DisallowedText: return "DisallowedText";
    case ReplaceRefused::NoEditableHit: return "NoEditableHit";
  }
  return "ReplaceRefused";
}

// Pairs each paragraph's index with its text, in paragraph order. An empty document returns early,
// so n - 1 is never taken of zero.
std::vector<std::pair<std::uint64_t, std::string>> DocFindSource::units() const {
  std::vector<std::pair<std::uint64_t, std::string>> out;
  const std::uint64_t n = m_doc.para_count();
  if (n == 0) return out;
  // Asks for the paragraphs 0 through n - 1, which is every paragraph of the document.
  auto texts = m_doc.para_texts(0, n - 1);
  out.reserve(texts.size());
  for (std::uint64_t i = 0; i < texts.size(); ++i) out.emplace_back(i, std::move(texts[i]));
  return out;
}

namespace {

/// One body replacement, decided before anything is edited.
struct PlannedReplace {
  std::string text;                               // after the case adaptation
  std::optional<Node<model::RPr>> r_pr;           // of the match's first character
  std::uint64_t slot = 0;
  std::uint64_t index = 0;                        // in the slot
  // Character offsets [start, end) within the paragraph, copied from the hit they were planned
  // from.
  std::uint32_t start = 0;
  std::uint32_t end = 0;
};

// Turns character offsets into byte offsets and slices between them. For example, in "héllo"
// characters 1..3 become bytes 1..4, because 'é' takes two bytes, and the slice is "él".
std::string chars_between(std::string_view text, std::uint32_t start, std::uint32_t end) {
  const std::size_t from = kivo_text::utf8::byte_offset(text, start);
  const std::size_t to = kivo_text::utf8::byte_offset(text, end);
  return std::string(text.substr(from, to - from));
}

}  // namespace
}  // namespace find

// Stamps the results with the current revision, so a later replace can refuse them once the
// document has changed. A query that does not compile yields no hits, but the revision is still
// set.
find::FindResults EditDoc::find_all(const find::FindQuery& query,
                                    std::optional<std::pair<DocPos, DocPos>> selection) const {
  find::FindResults results;
  results.revision = m_revision;
  const auto needle = kivo_find::matcher::Needle::compile(query);
  if (!needle) return results;
  const auto units = find::DocFindSource(*this).units();
  for (const auto& [para, text] : units)
    for (const auto& [start, end] : needle->find_in(text)) results.hits.push_back(find::FindHit{para, start, end});
  if (selection) {
    auto [from, to] = *selection;
    // A selection given back to front is put in order, so the same hits survive either way.
    if (to < from) std::swap(from, to);
    std::erase_if(results.hits, [&](const find::FindHit& h) {
      // A hit is kept only if it lies wholly inside the selection. With a selection from paragraph
      // 2 offset 5 to paragraph 4 offset 3, a hit at 4..7 in paragraph 2 is dropped, and so is a
      // hit at 2..4 in paragraph 4.
      if (h.para < from.para || h.para > to.para) return true;
      if (h.para == from.para && h.start < from.offset) return true;
      if (h.para == to.para && h.end > to.offset) return true;
      return false;
    });
  }
  return results;
}

// Gives one flag per paragraph of each live slot, in slot order. A flag is true when the slot has
// a non-empty path. Dead slots contribute no entries.
std::vector<bool> EditDoc::para_in_table_flags() const {
  std::vector<bool> flags;
  for (std::uint64_t s = 0; s < m_slots.size(); ++s) {
    if (!slot_live(s)) continue;
    flags.insert(flags.end(), m_slots[s].paras.size(), !m_slots[s].path.empty());
  }
  return flags;
}

std::expected<find::ReplaceOutcome, find::ReplaceRefused> EditDoc::replace_all(const find::FindResults& results,
                                                                               std::string_view replacement,
                                                                               bool preserve_case) {
  // Passes no query, so no header or footer part is searched and only the body is replaced. The
  // header and footer half of the pair is dropped.
  auto both = replace_all_with_headers(results, replacement, preserve_case, std::nullopt);
  if (!both) return std::unexpected(both.error());
  return both->first;
}

std::expected<std::pair<find::ReplaceOutcome, find::ReplaceOutcome>, find::ReplaceRefused>
EditDoc::replace_all_with_headers(const find::FindResults& results, std::string_view replacement,
                                  bool preserve_case, const std::optional<find::FindQuery>& query) {
  // Both refusals are decided before any part or paragraph is read, so a refused call changes
  // nothing.
  if (results.revision != m_revision) return std::unexpected(find::ReplaceRefused::StaleRevision);
  if (!edit_ops::acceptable_text(replacement)) return std::unexpected(find::ReplaceRefused::DisallowedText);

  // Header and footer parts: planned and built from their current bytes; nothing
  // changes before the body step.
  find::ReplaceOutcome hf_outcome;
  std::vector<std::pair<std::string, std::string>> new_parts;
  // Header and footer parts are scanned only when a query is given. A name with no bytes is
  // skipped. A part's new bytes come back only when something in it was replaced.
  if (query) {
    for (const auto& name : m_parts.hf.names()) {
      const auto bytes = hf_part(name);
      if (!bytes) continue;
      auto part = find::hf_replace::replace_in_part(*bytes, *query, replacement, preserve_case);
      hf_outcome.replaced += part.outcome.replaced;
      hf_outcome.skipped += part.outcome.skipped;
      if (part.bytes) new_parts.emplace_back(name, std::move(*part.bytes));
    }
  }

  // Body: keep the hits that still fit, back to front, without overlaps.
  const auto handed = static_cast<std::uint32_t>(results.hits.size());
  // Hits that are empty, that sit in a paragraph that can no longer be located, or that run past
  // the paragraph's current length are left out here. They end up counted as skipped.
  std::vector<std::pair<find::FindHit, FlatLoc>> kept;
  for (const auto& hit : results.hits) {
    if (hit.start >= hit.end) continue;
    const auto loc = locate(hit.para);
    if (!loc) continue;
    if (hit.end > para_edit::para_len_of(m_slots[loc->slot].paras[loc->index].value.items)) continue;
    kept.emplace_back(hit, *loc);
  }
  // Descending (para, start) order applies the edits back to front, so an edit never shifts the
  // offsets of a hit still to be edited in the same paragraph. The sort is stable, so equal keys
  // keep the order they were handed in.
  std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) {
    return std::pair(a.first.para, a.first.start) > std::pair(b.first.para, b.first.start);
  });
  std::vector<find::PlannedReplace> plan;
  const find::FindHit* prev = nullptr;
  for (const auto& [hit, loc] : kept) {
    // prev is the kept hit with the next higher start. An earlier hit overlaps it when its end
    // passes prev's start. For example, with hits 2..5 and 4..8 in one paragraph, 4..8 is kept and
    // 2..5 is skipped. prev points into kept, which no longer changes.
    if (prev != nullptr && prev->para == hit.para && hit.end > prev->start) continue;
    prev = &hit;
    const auto& para = m_slots[loc.slot].paras[loc.index];
    std::string text;
    // The paragraph's text is walked so the matched characters can be read for the case
    // adaptation.
    para_edit::edit_text::walk(para.value.items, text);
    const std::string matched = find::chars_between(text, hit.start, hit.end);
    find::PlannedReplace p;
    p.text = preserve_case ? kivo_find::replace::preserve_case(matched, replacement) : std::string(replacement);
    // The run properties are computed from the unedited tree, before any paragraph is changed.
    p.r_pr = para_edit::inherit_rpr(tree(), para, hit.start + 1);
    p.slot = loc.slot;
    p.index = loc.index;
    p.start = hit.start;
    p.end = hit.end;
    plan.push_back(std::move(p));
  }

  const bool body_edit = !plan.empty();
  // The call is refused only when neither the body nor any header or footer part would change.
  // Skips alone do not count as a change.
  if (!body_edit && hf_outcome.replaced == 0) return std::unexpected(find::ReplaceRefused::NoEditableHit);

  // With no body edit, every handed hit is counted as skipped.
  find::ReplaceOutcome body_outcome{0, handed};
  if (body_edit) {
    // Each touched slot is declared once, as one range from its lowest to its highest edited
    // paragraph. std::map yields the slots in ascending order, and mutate_begin panics on any
    // other order.
    std::map<std::uint64_t, std::pair<std::uint64_t, std::uint64_t>> span;  // slot -> (lowest, highest) index
    for (const auto& p : plan) {
      auto [it, fresh] = span.try_emplace(p.slot, p.index, p.index);
      if (!fresh) {
        it->second.first = std::min(it->second.first, p.index);
        it->second.second = std::max(it->second.second, p.index);
      }
    }
    std::vector<SlotRange> ranges;
    std::unordered_map<std::uint64_t, std::size_t> range_of;  // slot -> its declared range
    for (const auto& [slot, lo_hi] : span) {
      range_of.emplace(slot, ranges.size());
      // For example, edits at indices 3 and 7 of one slot declare start 3 and count 5.
      ranges.push_back(SlotRange{slot, lo_hi.first, lo_hi.second - lo_hi.first + 1});
    }
    mutate(std::span<const SlotRange>(ranges), [&](std::span<SlotParas* const> slots) {
      for (auto& p : plan) {
        // range_of gives the slot's position in ranges, which is also where its SlotParas sits in
        // slots.
        auto& para = (*slots[range_of.at(p.slot)])[p.index];
        para_edit::delete_in_para(para, p.start, p.end);
        // The delete comes first and then the fresh text is inserted at the same offset. An empty
        // replacement only deletes.
        if (!p.text.empty()) para_edit::insert_fresh_at(para, p.start, para_edit::text_items(p.text), std::move(p.r_pr));
      }
    });
    // Skipped covers every handed hit that was not planned: the stale ones, the out-of-range ones
    // and the overlapping ones.
    body_outcome = find::ReplaceOutcome{static_cast<std::uint32_t>(plan.size()),
                                        handed - static_cast<std::uint32_t>(plan.size())};
  }

  if (!new_parts.empty()) {
    // Snapshots of the whole header and footer map are taken before and after, so undo and redo
    // can swap the map back as one unit.
    parts::HfMap before = m_parts.hf.current;
    for (auto& [name, bytes] : new_parts) {
      const auto it = m_parts.hf.current.find(name);
      if (it != m_parts.hf.current.end()) it->second = std::make_shared<const std::string>(std::move(bytes));
    }
    parts::HfMap after = m_parts.hf.current;
    // After a body edit, the header and footer change is folded into the newest undo step, so one
    // undo restores both. Otherwise, or when that step already carries a parts change, a separate
    // step is pushed.
    if (body_edit && !m_undo.back().hf_parts) {
      m_undo.back().hf_parts.emplace(parts::PartsState{std::move(before), std::nullopt},
                                     parts::PartsState{std::move(after), std::nullopt});
      m_full_relayout = true;
    } else {
      push_hf_only_step(std::move(before), std::move(after));
    }
  }
  return std::pair(body_outcome, hf_outcome);
}

}  // namespace kivo_doc
