// Dirty tracking: what changed since the layout last looked.
#include <algorithm>
#include <limits>

#include "kivo_doc/edit_doc.h"
#include "kivo_doc/para_edit.h"
#include "kivo_text/word_count.h"

namespace kivo_doc {

namespace {

constexpr std::uint64_t kNoSlot = std::numeric_limits<std::uint64_t>::max();

// A paragraph holding a checkbox counts one extra word, so "Buy milk" with a box counts 3.
std::uint32_t words_of(const Node<model::Paragraph>& p) {
  std::string text;
  para_edit::edit_text::walk(p.value.items, text);
  return kivo_text::word_count::word_count(text) + (checkbox::holds_checkbox(p.value) ? 1 : 0);
}

}  // namespace

// Patches the word cache in place for a run of old_count paragraphs replaced by new_count, then
// records the change for layout. The whole cache is dropped instead when the old run extends past
// its end.
void EditDoc::mark_dirty_span(std::uint64_t slot, std::uint64_t start, std::uint64_t old_count,
                              std::uint64_t new_count, std::uint64_t count_before) {
  if (slot >= m_slots.size()) return;

  if (m_word_cache) {
    auto& cache = *m_word_cache;
    const std::uint64_t f = flat_of_slot(slot) + start;
    if (f + old_count > cache.per_para.size()) {
      m_word_cache.reset();
    } else {
      std::uint64_t old_sum = 0;
      std::uint64_t old_nonzero = 0;
      for (std::uint64_t i = f; i < f + old_count; ++i) {
        old_sum += cache.per_para[i];
        old_nonzero += cache.per_para[i] != 0;
      }
      // The new paragraphs are flat paragraphs f .. f + new_count - 1: in a live slot
      // they are read where they stand, elsewhere through the flat lookup.
      std::vector<std::uint32_t> fresh;
      const auto& paras = m_slots[slot].paras;
      if (slot_live(slot)) {
        for (std::uint64_t k = start; k < start + new_count && k < paras.size(); ++k) fresh.push_back(words_of(paras[k]));
      } else if (new_count > 0) {
        flat_index_changed_after(slot);
        for_each_flat(f, f + new_count - 1, [&](const Node<model::Paragraph>& p) { fresh.push_back(words_of(p)); });
      }
      std::uint64_t new_sum = 0;
      std::uint64_t new_nonzero = 0;
      for (auto n : fresh) {
        new_sum += n;
        new_nonzero += n != 0;
      }
      const auto first = cache.per_para.begin() + static_cast<std::ptrdiff_t>(f);
      const auto at = cache.per_para.erase(first, first + static_cast<std::ptrdiff_t>(old_count));
      cache.per_para.insert(at, fresh.begin(), fresh.end());
      // Two old paragraphs with 3 and 0 words replaced by one with 5 add 5 - 3 to total_words and
      // 1 - 1 to paras_with_words.
      cache.total_words = cache.total_words + new_sum - old_sum;
      cache.paras_with_words = cache.paras_with_words + new_nonzero - old_nonzero;
    }
  }

  // The flat index is invalidated from this slot on, because paragraph counts here shift every
  // later flat position.
  flat_index_changed_after(slot);
  const auto& s = m_slots[slot];
  // A body-level slot passes its paragraph range. A slot inside a table marks its whole top-level
  // table as changed, with an old count of 1.
  if (s.path.empty())
    mark_dirty_core(s.top_key(), count_before, DirtyRange{start, old_count, new_count});
  else
    mark_dirty_core(s.top_key(), 1, std::nullopt);  // the whole table is one layout item
}

void EditDoc::mark_dirty_refined(TopKey key, std::uint64_t old_items, std::optional<DirtyRange> r) {
  // Block-object changes call this directly; which slots are live may have changed.
  flat_index_changed_after(0);
  mark_dirty_core(key, old_items, r);
}

// Lowers m_top_known first, so prefix sums from this key onward are recomputed. A refined span
// survives only while every change in the batch hits one key with a range; anything else drops it,
// and take_dirty then reports the whole key range.
void EditDoc::mark_dirty_core(TopKey key, std::uint64_t old_items, std::optional<DirtyRange> r) {
  // Layout items of `key` and after may have changed.
  if (m_top_valid) {
    const auto at = std::lower_bound(m_top_items.begin(), m_top_items.end(), key,
                                     [](const detail::TopItem& e, TopKey k) { return e.key < k; });
    m_top_known = std::min<std::size_t>(m_top_known, static_cast<std::size_t>(at - m_top_items.begin()));
  }

  if (!m_dirty) {
    detail::DirtyAcc acc;
    acc.old_counts.emplace(key, old_items);
    acc.min_key = acc.max_key = key;
    if (r) acc.refined = detail::RefinedSpan{key, r->first, r->old_count, r->new_count};
    m_dirty = std::move(acc);
    return;
  }
  auto& acc = *m_dirty;
  if (acc.refined && r && acc.refined->key == key && acc.min_key == key && acc.max_key == key) {
    // Compose: the new change counts its span in the paragraphs as they are after
    // the earlier ones.
    auto& a = *acc.refined;
    // Earlier {start 2, old 1, new 3}, then {first 4, old 2, new 1}: lo = 2, hi = max(5, 6) = 6,
    // width = 4. old = 4 - 3 + 1 = 2 and new = 4 - 2 + 1 = 3, so two original paragraphs became
    // three.
    const std::uint64_t lo = std::min(a.start, r->first);
    const std::uint64_t hi = std::max(a.start + a.new_count, r->first + r->old_count);
    const std::uint64_t width = hi - lo;
    a.old_count = width - a.new_count + a.old_count;
    a.new_count = width - r->old_count + r->new_count;
    a.start = lo;
  } else {
    acc.refined.reset();
  }
  acc.min_key = std::min(acc.min_key, key);
  acc.max_key = std::max(acc.max_key, key);
  // try_emplace keeps the first count recorded for a key, i.e. its count before the batch's first
  // change.
  acc.old_counts.try_emplace(key, old_items);
}

// Builds the top-level layout items in key order and pairs each paragraph item with its slot by
// walking the slots with one cursor. An inserted object with top_pos i is emitted before source
// item i. The prefix sums restart from a single 0.
void EditDoc::ensure_top_items() const {
  if (m_top_valid) return;
  m_top_items.clear();
  m_top_known = 0;
  m_top_prefix.assign(1, 0);
  m_top_valid = true;
  const auto* items = source_items();
  if (!items) return;

  // Source body items merged with the inserted top-level objects, each paragraph
  // with the slot at the cursor, as the slots stand after their last rebuild.
  std::vector<effective::BodyEntry> inserted;
  if (!m_inserts.empty())
    for (const auto& e : effective_body())
      if (e.ins) inserted.push_back(e);
  m_top_items.reserve(items->size() + inserted.size());

  std::uint64_t cursor = 0;
  std::size_t next_ins = 0;
  auto emit_inserted = [&](std::uint64_t upto) {
    for (; next_ins < inserted.size() && inserted[next_ins].top_pos <= upto; ++next_ins) {
      const auto& e = inserted[next_ins];
      detail::TopItem t{e.top_key(), detail::TopItem::Kind::One, kNoSlot, kNoNode};
      if (e.kind == effective::BodyKind::NewParagraph) {
        t.kind = detail::TopItem::Kind::Para;
        // An inserted paragraph gets a slot only when the slot at the cursor is keyed by that
        // paragraph.
        if (cursor < m_slots.size() && m_slots[cursor].key == e.node_ref) t.slot = cursor++;
      } else {
        // An inserted table skips the slots of its cells, which precede the next paragraph's slot.
        while (cursor < m_slots.size() && !m_slots[cursor].cells.empty() &&
               m_slots[cursor].cells.front().table == e.node_ref)
          ++cursor;
      }
      m_top_items.push_back(t);
    }
  };

  for (std::uint64_t i = 0; i < items->size(); ++i) {
    emit_inserted(i);
    const TopKey key{i, kSourceOrd};
    const auto& item = (*items)[i].second;
    detail::TopItem t{key, detail::TopItem::Kind::One, kNoSlot, kNoNode};
    if (std::holds_alternative<Node<model::Paragraph>>(item)) {
      t.kind = detail::TopItem::Kind::Para;
      t.slot = cursor < m_slots.size() ? cursor : kNoSlot;
      ++cursor;
    } else {
      while (cursor < m_slots.size() && m_slots[cursor].top_key() == key) ++cursor;
      if (const auto* table = std::get_if<Node<model::Table>>(&item)) {
        t.kind = detail::TopItem::Kind::Object;
        t.id = table->id;
      } else if (const auto* alt = std::get_if<model::AltContent>(&item)) {
        t.kind = detail::TopItem::Kind::Object;
        t.id = alt->node;
      }
    }
    m_top_items.push_back(t);
  }
  // Inserted objects placed after the last source item are emitted here.
  emit_inserted(std::numeric_limits<std::uint64_t>::max());
}

// A paragraph item counts the paragraphs now in its slot, which may be zero or several after
// edits. A deleted table or object counts 0, and anything else counts 1.
std::uint64_t EditDoc::top_item_count(std::size_t idx) const {
  const auto& t = m_top_items[idx];
  switch (t.kind) {
    case detail::TopItem::Kind::Para: return t.slot < m_slots.size() ? m_slots[t.slot].paras.size() : 0;
    case detail::TopItem::Kind::Object: return m_deleted.contains(t.id) ? 0 : 1;
    case detail::TopItem::Kind::One: return 1;
  }
  return 0;
}

// Prefix sums are extended lazily from m_top_known. For counts 3, 1, 0 the sums are 0, 3, 4, 4, so
// index 2 gives 4.
std::uint64_t EditDoc::layout_items_before(std::size_t idx) const {
  if (m_top_prefix.size() != m_top_items.size() + 1) m_top_prefix.resize(m_top_items.size() + 1);
  for (; m_top_known < idx; ++m_top_known)
    m_top_prefix[m_top_known + 1] = m_top_prefix[m_top_known] + top_item_count(m_top_known);
  return m_top_prefix[idx];
}

// The accumulator is consumed even when nullopt is returned. A first key missing from the items
// sets a full relayout. A refined span is offset by the items before its key; otherwise old and
// new counts are summed over every key from min to max, using the current count for keys with no
// recorded old one.
std::optional<DirtyRange> EditDoc::take_dirty() {
  if (!m_dirty) return std::nullopt;
  const detail::DirtyAcc acc = std::move(*m_dirty);
  m_dirty.reset();
  if (!source_items()) return std::nullopt;

  ensure_top_items();
  const auto at = std::lower_bound(m_top_items.begin(), m_top_items.end(), acc.min_key,
                                   [](const detail::TopItem& e, TopKey k) { return e.key < k; });
  if (at == m_top_items.end() || !(at->key == acc.min_key)) {
    m_full_relayout = true;
    return std::nullopt;
  }
  const auto idx = static_cast<std::size_t>(at - m_top_items.begin());
  const std::uint64_t first = layout_items_before(idx);
  if (acc.refined) return DirtyRange{first + acc.refined->start, acc.refined->old_count, acc.refined->new_count};

  std::uint64_t old_total = 0;
  std::uint64_t new_total = 0;
  for (std::size_t i = idx; i < m_top_items.size() && !(acc.max_key < m_top_items[i].key); ++i) {
    const std::uint64_t count = top_item_count(i);
    auto it = acc.old_counts.find(m_top_items[i].key);
    old_total += it == acc.old_counts.end() ? count : it->second;
    new_total += count;
  }
  return DirtyRange{first, old_total, new_total};
}

// Counts the layout items source body item i now contributes. A paragraph counts the paragraphs of
// its body-level source slot, or 0 when no such slot exists. A deleted table or alternate content
// counts 0, and anything else counts 1.
std::uint64_t EditDoc::items_of_body_item(std::uint64_t i) const {
  const auto* items = source_items();
  if (!items || i >= items->size()) return 0;
  const auto& item = (*items)[i].second;
  if (std::holds_alternative<Node<model::Paragraph>>(item)) {
    for (const auto& s : m_slots)
      if (s.top_pos == i && s.top_ord == kSourceOrd && s.path.empty()) return s.paras.size();
    return 0;
  }
  if (const auto* t = std::get_if<Node<model::Table>>(&item)) return m_deleted.contains(t->id) ? 0 : 1;
  if (const auto* a = std::get_if<model::AltContent>(&item)) return m_deleted.contains(a->node) ? 0 : 1;
  return 1;
}

}  // namespace kivo_doc
