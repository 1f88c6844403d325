// The EditDoc model: creation, the source index, flat paragraphs and slot queries.
#include "kivo_doc/edit_doc.h"

#include <algorithm>

#include "kivo_doc/para_edit.h"
#include "kivo_text/utf8.h"
#include "kivo_wml/ns.h"
#include "kivo_xmltree/node.h"

namespace kivo_doc {

// Construction runs in three steps. Parse the part, read its document model, then build the
// indexes. Either parse failure returns that error unchanged. index_source must run before
// rebuild_slots: slot building finds the rows and cells of source tables through src_info, which
// only the index answers.
std::expected<EditDoc, kivo_xmltree::XmlError> EditDoc::create(std::string bytes) {
  auto part = kivo_wml::WmlPart::parse(std::move(bytes));
  if (!part) return std::unexpected(part.error());
  auto doc = part->document();
  if (!doc) return std::unexpected(doc.error());
  EditDoc out(std::move(*part), std::move(*doc));
  out.index_source();
  out.rebuild_slots();
  return out;
}

EditDoc::EditDoc(kivo_wml::WmlPart tree, Node<model::Document> doc) : m_tree(std::move(tree)), m_doc(std::move(doc)) {
  // Elements this editor adds take the prefix that the document element binds to
  // WordprocessingML; when it binds none, serialisation declares "w" there.
  const auto root = m_tree.tree.root();
  // With no root, or a root tag that cannot be read, m_w_prefix and m_root_binds_w keep their
  // initial values.
  if (!root) return;
  const auto tag = m_tree.tree.read_tag(*root);
  if (!tag) return;
  const auto decls = kivo_xmltree::node::tag_ns_decls(*tag);
  // Reports whether the last declaration of `prefix` on the root tag maps it to the
  // WordprocessingML namespace. A prefix the tag never declares gives false.
  auto bound = [&](std::string_view prefix) {
    // The last declaration of a prefix in one tag is the one in force.
    for (auto it = decls.rbegin(); it != decls.rend(); ++it)
      if (it->prefix == prefix) return it->uri == kivo_wml::ns::W;
    return false;
  };
  // "w" wins whenever it is bound. Otherwise, with xmlns:a and then xmlns:b both bound to the
  // namespace, the reverse scan picks b.
  if (bound("w")) {
    m_root_binds_w = true;
    return;
  }
  // As the writer names new elements: the last prefix declared for it wins.
  for (auto it = decls.rbegin(); it != decls.rend(); ++it)
    if (!it->prefix.empty() && bound(it->prefix)) {
      m_w_prefix = it->prefix;
      m_root_binds_w = true;
      return;
    }
  // An empty prefix is the default namespace. Clearing the prefix makes new elements unprefixed.
  if (bound("")) {
    m_w_prefix.clear();
    m_root_binds_w = true;
  }
}

// Null when the document has no body. Every caller treats that as an empty body.
const std::vector<model::BodyEntry>* EditDoc::source_items() const {
  return m_doc.value.body ? &m_doc.value.body->value.items : nullptr;
}

// Maps each source table, row and cell id to its node, parent id, depth and top, the body position
// of its outermost table. Nested tables are included. Body paragraphs are not indexed.
void EditDoc::index_source() {
  m_src_index.clear();
  const auto* items = source_items();
  if (!items) return;
  // Depth grows by 3 per table level: table d, row d + 1, cell d + 2, nested table d + 3.
  struct Walker {
    std::unordered_map<NodeId, detail::SrcNodeInfo>& index;
    std::uint64_t top = 0;

    void table(const Node<model::Table>& t, NodeId parent, std::uint32_t depth) {
      index.emplace(t.id, detail::SrcNodeInfo{&t, parent, depth, top});
      for (const auto& [rpos, row] : t.value.rows) {
        index.emplace(row.id, detail::SrcNodeInfo{&row, t.id, depth + 1, top});
        for (const auto& [cpos, cell] : row.value.cells) {
          index.emplace(cell.id, detail::SrcNodeInfo{&cell, row.id, depth + 2, top});
          for (const auto& [ipos, item] : cell.value.items)
            if (const auto* nested = std::get_if<Node<model::Table>>(&item)) table(*nested, cell.id, depth + 3);
        }
      }
    }
  };
  Walker w{m_src_index};
  for (std::uint64_t i = 0; i < items->size(); ++i)
    if (const auto* t = std::get_if<Node<model::Table>>(&(*items)[i].second)) {
      w.top = i;
      // A top-level table at body position 4 gets parent kNoNode, depth 1 and top 4. Its rows get
      // depth 2, its cells depth 3 and a nested table depth 4.
      w.table(*t, kNoNode, 1);
    }
}

const detail::SrcNodeInfo* EditDoc::src_info(NodeId id) const {
  auto it = m_src_index.find(id);
  return it == m_src_index.end() ? nullptr : &it->second;
}

const insert::Insert* EditDoc::find_insert(Uid uid) const {
  for (const auto& ins : m_inserts)
    if (ins.uid == uid) return &ins;
  return nullptr;
}

std::optional<std::uint64_t> EditDoc::find_slot(NodeRef key) const {
  // Undo and redo look up the slots of a step in slot order: each search starts where
  // the last one ended, so a step over many slots costs one pass, not one per slot.
  const std::uint64_t n = m_slots.size();
  // A hint left past the end after the slots shrank restarts the scan at 0. For example, with hint
  // 5, ten slots and the key at 2, the scan covers 5..9 and then 0..1 to reach 2. It stores 2 as
  // the next hint.
  const std::uint64_t from = m_find_slot_hint < n ? m_find_slot_hint : 0;
  for (std::uint64_t s = from; s < n; ++s)
    if (m_slots[s].key == key) return m_find_slot_hint = s;
  for (std::uint64_t s = 0; s < from; ++s)
    if (m_slots[s].key == key) return m_find_slot_hint = s;
  return std::nullopt;
}

// True only for a table or AltContent at body position i whose id is in m_deleted. Paragraphs and
// out-of-range positions never count.
bool EditDoc::object_deleted_at(std::uint64_t i) const {
  if (m_deleted.empty()) return false;
  const auto* items = source_items();
  if (!items || i >= items->size()) return false;
  const auto& item = (*items)[i].second;
  if (const auto* t = std::get_if<Node<model::Table>>(&item)) return m_deleted.contains(t->id);
  if (const auto* a = std::get_if<model::AltContent>(&item)) return m_deleted.contains(a->node);
  return false;
}

bool EditDoc::slot_live(std::uint64_t s) const {
  if (s >= m_slots.size()) return false;
  const auto& slot = m_slots[s];
  // Slots outside tables, and slots under inserted objects, are always live. A cell slot under a
  // source table dies with that table's deletion.
  if (slot.path.empty() || slot.top_ord != kSourceOrd) return true;
  return !object_deleted_at(slot.top_pos);
}

// The flat paragraph lookup walks the live slots, subtracting their paragraph
// counts; the walk's partial sums are kept (m_flat_prefix) so that the next lookup
// resumes where the slots last changed instead of at slot 0.
void EditDoc::extend_flat_index(std::uint64_t upto) const {
  upto = std::min<std::uint64_t>(upto, m_slots.size());
  // A size mismatch means the slots were rebuilt, so every partial sum is stale. m_flat_prefix[t]
  // is the count of live paragraphs in slots before t. For example, slots holding 2, 0 (dead) and
  // 3 paragraphs give 0, 2, 2, 5.
  if (m_flat_prefix.size() != m_slots.size() + 1) {
    m_flat_prefix.assign(m_slots.size() + 1, 0);
    m_flat_known = 0;
  }
  for (; m_flat_known < upto; ++m_flat_known) {
    const std::uint64_t t = m_flat_known;
    m_flat_prefix[t + 1] = m_flat_prefix[t] + (slot_live(t) ? m_slots[t].paras.size() : 0);
  }
}

// Entries up to m_flat_prefix[slot] depend only on earlier slots, so they stay valid. Later ones
// are recomputed on demand.
void EditDoc::flat_index_changed_after(std::uint64_t slot) const { m_flat_known = std::min(m_flat_known, slot); }

void EditDoc::invalidate_indexes() const {
  m_flat_known = 0;
  m_top_valid = false;
  m_top_known = 0;
}

std::optional<EditDoc::FlatLoc> EditDoc::locate(std::uint64_t p) const {
  extend_flat_index(m_flat_known);  // sizes the index after a rebuild
  while (m_flat_known < m_slots.size() && m_flat_prefix[m_flat_known] <= p) extend_flat_index(m_flat_known + 1);
  // Every slot is counted and the total is still at most p.
  if (m_flat_prefix[m_flat_known] <= p) return std::nullopt;  // past the last paragraph
  const auto end = m_flat_prefix.begin() + static_cast<std::ptrdiff_t>(m_flat_known + 1);
  // upper_bound takes the last slot whose prefix is at most p, which skips slots with zero
  // paragraphs. With prefixes 0, 2, 2, 5 and p = 2, it yields slot 2 at index 0 rather than the
  // empty slot 1.
  const auto t = static_cast<std::uint64_t>(std::upper_bound(m_flat_prefix.begin(), end, p) - m_flat_prefix.begin()) - 1;
  return FlatLoc{t, p - m_flat_prefix[t]};
}

std::uint64_t EditDoc::flat_of_slot(std::uint64_t s) const {
  // s is clamped, so passing the slot count yields the total number of live paragraphs.
  s = std::min<std::uint64_t>(s, m_slots.size());
  extend_flat_index(s);
  return m_flat_prefix[s];
}

std::uint64_t EditDoc::live_para_count() const { return flat_of_slot(m_slots.size()); }

std::uint64_t EditDoc::para_count() const { return live_para_count(); }

const Node<model::Paragraph>* EditDoc::para_node(std::uint64_t n) const {
  auto loc = locate(n);
  // The pointer goes into the slot's paragraph vector. It lasts only until rebuild_slots moves the
  // paragraphs.
  return loc ? &m_slots[loc->slot].paras[loc->index] : nullptr;
}

std::optional<std::string> EditDoc::para_text(std::uint64_t i) const {
  const auto* p = para_node(i);
  if (!p) return std::nullopt;
  std::string text;
  para_edit::edit_text::walk(p->value.items, text);
  return text;
}

std::optional<std::uint32_t> EditDoc::para_len(std::uint64_t i) const {
  auto text = para_text(i);
  if (!text) return std::nullopt;
  // The length counts Unicode scalar values, not bytes.
  return kivo_text::utf8::scalar_count(*text);
}

std::vector<std::string> EditDoc::para_texts(std::uint64_t first, std::uint64_t last) const {
  std::vector<std::string> out;
  for_each_flat(first, last, [&](const Node<model::Paragraph>& p) {
    // emplace_back adds one string per visited paragraph, which walk then fills.
    para_edit::edit_text::walk(p.value.items, out.emplace_back());
  });
  return out;
}

const Node<model::Paragraph>* EditDoc::first_span_para_with_mark_rpr(std::uint64_t first_slot,
                                                                    std::uint64_t first_para, std::uint64_t last_slot,
                                                                    std::uint64_t last_para) const {
  const Node<model::Paragraph>* found = nullptr;
  for_each_span_para(first_slot, first_para, last_slot, last_para,
                     [&](std::uint64_t, std::uint64_t, const Node<model::Paragraph>& p) {
                       // Only the first paragraph whose properties carry run properties is kept.
                       // The walk still visits the rest of the span.
                       if (!found && p.value.p_pr && p.value.p_pr->value.r_pr) found = &p;
                     });
  return found;
}

bool EditDoc::slots_run_adjacent(std::uint64_t s, std::uint64_t t) const {
  if (s >= m_slots.size() || t >= m_slots.size() || t < s) return false;
  const auto& a = m_slots[s];
  const auto& b = m_slots[t];
  // Slots in different containers are never adjacent. A slot is adjacent to itself.
  if (a.path != b.path) return false;
  if (s == t) return true;

  if (!a.path.empty()) {
    std::uint64_t count = 0;
    for (std::uint64_t u = s + 1; u < t; ++u) {
      if (m_slots[u].path == a.path)
        ++count;
      else if (slot_live(u))
        return false;
    }
    // Any live slot of another container between them breaks the run. The same-path slots between
    // must also fill every cell-body index between a and b. For example, indexes 2 and 5 need two
    // such slots.
    return b.index > a.index && count == b.index - a.index - 1;
  }

  std::uint64_t counted = 0;
  std::uint64_t inserted = 0;
  for (std::uint64_t u = s + 1; u < t; ++u) {
    const auto& m = m_slots[u];
    if (!m.path.empty()) {
      if (slot_live(u)) return false;
      continue;
    }
    ++counted;
    if (m.top_ord != kSourceOrd) ++inserted;
  }
  // e is the first source position after a. A source paragraph at 3 gives 4, while an inserted one
  // already holds the next source position.
  const std::uint64_t e = a.top_pos + (a.top_ord == kSourceOrd ? 1 : 0);
  const std::uint64_t f = b.top_pos;
  if (f < e) return false;
  std::uint64_t deleted = 0;
  for (std::uint64_t j = e; j < f; ++j) deleted += object_deleted_at(j);
  // The source paragraphs between a and b (counted minus inserted), plus the deleted objects, must
  // cover every position in e..f-1. For example, with a at 3, b at 6, a paragraph at 4 and a
  // deleted table at 5, this gives 1 + 1 == 0 + 2.
  return counted + deleted == inserted + (f - e);
}

}  // namespace kivo_doc
