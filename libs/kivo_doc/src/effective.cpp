// The effective structure (source with inserted nodes placed and deleted ones left
// out) and the rebuilding of the slots from it.
#include <algorithm>

#include "kivo_base/panic.h"
#include "kivo_doc/edit_doc.h"
#include "kivo_wml/serialize/slots.h"

namespace kivo_doc {

using effective::BodyEntry;
using effective::BodyKind;
using effective::CellEntry;
using effective::CellItem;
using effective::CellItemKind;
using effective::RowEntry;

namespace {

/// Puts `entry` right before the first entry whose reference is `before`, or at the
/// end when there is none or no entry has it.
template <typename Entry, typename RefOf>
void place(std::vector<Entry>& list, Entry entry, const std::optional<NodeRef>& before, RefOf ref_of) {
  if (before) {
    auto it = std::find_if(list.begin(), list.end(), [&](const Entry& e) { return ref_of(e) == *before; });
    if (it != list.end()) {
      list.insert(it, std::move(entry));
      return;
    }
  }
  list.push_back(std::move(entry));
}

}  // namespace

std::vector<BodyEntry> EditDoc::effective_body() const {
  std::vector<BodyEntry> out;
  const auto* items = source_items();
  if (!items) return out;
  out.reserve(items->size());
  for (std::uint64_t i = 0; i < items->size(); ++i) {
    const auto& item = (*items)[i].second;
    BodyEntry e;
    e.top_pos = i;
    e.top_ord = kSourceOrd;
    e.src = &item;
    if (const auto* p = std::get_if<Node<model::Paragraph>>(&item)) {
      e.node_ref = NodeRef::src(p->id);
      e.kind = BodyKind::SrcParagraph;
    } else if (const auto* t = std::get_if<Node<model::Table>>(&item)) {
      if (m_deleted.contains(t->id)) continue;
      e.node_ref = NodeRef::src(t->id);
      e.kind = BodyKind::SrcTable;
    } else if (const auto* s = std::get_if<Node<model::SectPr>>(&item)) {
      e.node_ref = NodeRef::src(s->id);
      e.kind = BodyKind::SectPr;
    } else if (const auto* a = std::get_if<model::AltContent>(&item)) {
      if (m_deleted.contains(a->node)) continue;
      e.node_ref = NodeRef::src(a->node);
      e.kind = BodyKind::AltContent;
    } else {
      continue;
    }
    out.push_back(e);
  }
  if (m_inserts.empty()) return out;

  const NodeRef body = NodeRef::src(m_doc.value.body->id);
  for (const auto& ins : m_inserts) {
    if (!(ins.parent == body)) continue;
    BodyEntry e;
    e.node_ref = NodeRef::fresh(ins.uid);
    e.uid = ins.uid;
    e.ins = &ins;
    if (std::holds_alternative<Node<model::Table>>(ins.node))
      e.kind = BodyKind::NewTable;
    else if (std::holds_alternative<Node<model::Paragraph>>(ins.node))
      e.kind = BodyKind::NewParagraph;
    else
      continue;  // rows and cells belong in tables
    place(out, e, ins.before, [](const BodyEntry& x) { return x.node_ref; });
  }
  // Inserted objects take the position of the next source item and a rank among
  // the inserted objects before it.
  std::uint64_t running = items->size();
  for (auto it = out.rbegin(); it != out.rend(); ++it) {
    if (it->ins)
      it->top_pos = running;
    else
      running = it->top_pos;
  }
  const BodyEntry* prev = nullptr;
  TopOrd rank = 0;
  for (auto& e : out) {
    if (!e.ins) continue;
    rank = (prev && prev->top_pos == e.top_pos) ? rank + 1 : 0;
    e.top_ord = rank;
    prev = &e;
  }
  return out;
}

template <typename T>
const Node<T>* EditDoc::container(NodeRef ref) const {
  if (ref.is_new()) {
    const auto* ins = find_insert(ref.uid());
    return ins ? std::get_if<Node<T>>(&ins->node) : nullptr;
  }
  const auto* info = src_info(ref.node_id());
  const auto* node = info ? std::get_if<const Node<T>*>(&info->node) : nullptr;
  return node ? *node : nullptr;
}

template const Node<model::Table>* EditDoc::container<model::Table>(NodeRef) const;
template const Node<model::Row>* EditDoc::container<model::Row>(NodeRef) const;
template const Node<model::Cell>* EditDoc::container<model::Cell>(NodeRef) const;

namespace {

/// The rows of a table or the cells of a row: its own children (a source container
/// without the deleted ones), then the inserted ones placed before their anchors.
/// A deleted source child still anchors what was inserted before it: those nodes
/// stand before the next surviving sibling instead of going to the end.
template <typename Entry, typename Child, typename Container, typename Kids>
std::optional<std::vector<Entry>> children_of(NodeRef parent, const Container* container,
                                              const std::unordered_set<NodeId>& deleted,
                                              const std::vector<insert::Insert>& inserts, Kids kids) {
  if (!container) return std::nullopt;
  struct Placed {
    Entry entry;
    bool gone = false;  // a deleted source child, kept only as an anchor
  };
  std::vector<Placed> all;
  bool any_gone = false;
  for (const auto& [pos, child] : kids(*container)) {
    const bool gone = parent.is_src() && deleted.contains(child.id);
    any_gone = any_gone || gone;
    all.push_back(Placed{Entry{NodeRef::src(child.id), &child}, gone});
  }
  for (const auto& ins : inserts) {
    if (!(ins.parent == parent)) continue;
    if (const auto* child = std::get_if<Node<Child>>(&ins.node))
      place(all, Placed{Entry{NodeRef::fresh(ins.uid), child}, false}, ins.before,
            [](const Placed& p) { return p.entry.ref; });
  }
  std::vector<Entry> out;
  out.reserve(all.size());
  for (const auto& p : all)
    if (!any_gone || !p.gone) out.push_back(p.entry);
  return out;
}

}  // namespace

std::optional<std::vector<RowEntry>> EditDoc::effective_rows(NodeRef table) const {
  return children_of<RowEntry, model::Row>(table, container<model::Table>(table), m_deleted, m_inserts,
                                           [](const Node<model::Table>& t) -> const auto& { return t.value.rows; });
}

std::optional<std::vector<CellEntry>> EditDoc::effective_cells(NodeRef row) const {
  return children_of<CellEntry, model::Cell>(row, container<model::Row>(row), m_deleted, m_inserts,
                                             [](const Node<model::Row>& r) -> const auto& { return r.value.cells; });
}

std::optional<std::vector<CellItem>> EditDoc::effective_cell_body(NodeRef cell) const {
  std::vector<CellItem> out;
  if (cell.is_new()) {
    const auto* ins = find_insert(cell.uid());
    if (!ins || !std::holds_alternative<Node<model::Cell>>(ins->node)) return std::nullopt;
    for (const auto& [uid, para] : ins->paras)
      out.push_back(CellItem{NodeRef::fresh(uid), CellItemKind::Paragraph, 0, &para, nullptr});
  } else {
    const auto* c = container<model::Cell>(cell);
    if (!c) return std::nullopt;
    for (const auto& [pos, item] : c->value.items) {
      if (const auto* p = std::get_if<Node<model::Paragraph>>(&item))
        out.push_back(CellItem{NodeRef::src(p->id), CellItemKind::Paragraph, 0, p, nullptr});
      else if (const auto* t = std::get_if<Node<model::Table>>(&item); t && !m_deleted.contains(t->id))
        out.push_back(CellItem{NodeRef::src(t->id), CellItemKind::SrcTable, 0, nullptr, t});
    }
  }
  for (const auto& ins : m_inserts) {
    if (!(ins.parent == cell)) continue;
    CellItem item;
    item.ref = NodeRef::fresh(ins.uid);
    if (const auto* t = std::get_if<Node<model::Table>>(&ins.node)) {
      item.kind = CellItemKind::NewTable;
      item.uid = ins.uid;
      item.table = t;
    } else if (const auto* p = std::get_if<Node<model::Paragraph>>(&ins.node)) {
      item.para = p;
    } else {
      continue;
    }
    place(out, item, ins.before, [](const CellItem& e) { return e.ref; });
  }
  return out;
}

void EditDoc::rebuild_slots() {
  // Changed source paragraphs get their bytes now; their slots are about to move.
  for (const std::uint64_t s : m_touched_slots) {
    if (s >= m_slots.size() || m_slots[s].source_id == kNoNode) continue;
    std::string bytes;
    for (const auto& p : m_slots[s].paras) kivo_wml::serialize::regen_paragraph(tree(), p, bytes);
    m_patches[m_slots[s].source_id] = std::move(bytes);
  }
  m_touched_slots.clear();

  std::unordered_map<NodeRef, SlotParas> pool;
  pool.reserve(m_slots.size() + m_pending_bodies.size());
  for (auto& slot : m_slots) pool[slot.key] = std::move(slot.paras);
  for (auto& [key, paras] : m_pending_bodies) pool[key] = std::move(paras);
  m_slots.clear();
  m_pending_bodies.clear();

  // The first build takes the body's paragraphs over instead of copying them: from
  // then on a body paragraph lives in its slot, which every later build finds in the
  // pool, since body paragraphs of the source are never dropped. Paragraphs of
  // tables stay in the model too, so that a deleted table can be brought back.
  const bool take_body = !m_body_paras_taken;
  m_body_paras_taken = true;
  auto add_slot = [&](NodeRef key, const Node<model::Paragraph>& para, EditSlot slot,
                      Node<model::Paragraph>* body_para = nullptr) {
    if (auto it = pool.find(key); it != pool.end()) {
      slot.paras = std::move(it->second);
      pool.erase(it);
    } else if (body_para) {
      if (!take_body) kivo::panic("đoạn văn gốc của thân không còn trong slot");
      slot.paras.push_back(std::move(*body_para));
    } else {
      slot.paras.push_back(para);
    }
    slot.key = key;
    slot.source_id = key.is_src() ? key.node_id() : kNoNode;
    m_slots.push_back(std::move(slot));
  };

  std::vector<CellStep> path;
  std::vector<CellLink> links;
  auto walk_table = [&](auto& self, TopKey top, NodeRef table) -> void {
    const auto rows = effective_rows(table);
    if (!rows) return;
    for (std::uint64_t r = 0; r < rows->size(); ++r) {
      const auto cells = effective_cells((*rows)[r].ref);
      if (!cells) continue;
      for (std::uint64_t c = 0; c < cells->size(); ++c) {
        path.push_back(CellStep{top.pos, top.ord, r, c});
        links.push_back(CellLink{table, (*rows)[r].ref, (*cells)[c].ref});
        if (const auto items = effective_cell_body((*cells)[c].ref)) {
          for (std::uint64_t k = 0; k < items->size(); ++k) {
            const auto& item = (*items)[k];
            if (item.kind == CellItemKind::Paragraph) {
              EditSlot slot;
              slot.path = path;
              slot.cells = links;
              slot.index = k;
              slot.top_pos = top.pos;
              slot.top_ord = top.ord;
              add_slot(item.ref, *item.para, std::move(slot));
            } else {
              self(self, top, item.kind == CellItemKind::SrcTable ? NodeRef::src(item.table->id)
                                                                   : NodeRef::fresh(item.uid));
            }
          }
        }
        path.pop_back();
        links.pop_back();
      }
    }
  };

  const auto body = effective_body();
  m_slots.reserve(body.size());
  for (const auto& e : body) {
    switch (e.kind) {
      case BodyKind::SrcParagraph:
      case BodyKind::NewParagraph: {
        const auto* para = e.src ? std::get_if<Node<model::Paragraph>>(e.src)
                                 : std::get_if<Node<model::Paragraph>>(&e.ins->node);
        Node<model::Paragraph>* body_para = nullptr;
        if (e.src) body_para = &std::get<Node<model::Paragraph>>(m_doc.value.body->value.items[e.top_pos].second);
        EditSlot slot;
        slot.index = e.top_pos;
        slot.top_pos = e.top_pos;
        slot.top_ord = e.top_ord;
        add_slot(e.node_ref, *para, std::move(slot), body_para);
        break;
      }
      case BodyKind::SrcTable:
      case BodyKind::NewTable: walk_table(walk_table, e.top_key(), e.node_ref); break;
      case BodyKind::SectPr:
      case BodyKind::AltContent: break;
    }
  }
  // What the pool still holds belongs to objects that are deleted or gone.
  invalidate_indexes();
}

}  // namespace kivo_doc
