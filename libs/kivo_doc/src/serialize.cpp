// Writing the main part: the source bytes with every changed element spliced in.
#include <algorithm>

#include "kivo_doc/edit_doc.h"
#include "kivo_wml/ns.h"
#include "kivo_wml/serialize/slots.h"
#include "kivo_wml/serialize/table_props.h"
#include "kivo_xmltree/nsdecl.h"

namespace kivo_doc {

namespace ser = kivo_wml::serialize;

namespace {

/// "<p:name>" or "</p:name>" with the part's prefix for WordprocessingML.
void tag(std::string_view prefix, std::string_view local, bool close, std::string& out) {
  out += close ? "</" : "<";
  if (!prefix.empty()) {
    out += prefix;
    out += ':';
  }
  out += local;
  out += '>';
}

/// Writes a part with patched elements spliced in, copying every stretch of source
/// bytes between the patched elements in one piece. Relies on the EditDoc's tree
/// never having its tags replaced: every element is then one range of the source,
/// and an element's descendants are the ids from its own up to the first element
/// that starts after it ends.
class PartWriter {
public:
  PartWriter(const kivo_xmltree::XmlTree& tree, const kivo_xmltree::PatchMap& patches, std::string& out)
      : m_tree(tree), m_patches(patches), m_out(out) {
    m_ids.reserve(patches.size());
    for (const auto& [id, bytes] : patches) m_ids.push_back(id.value);
    std::sort(m_ids.begin(), m_ids.end());
  }

  void write_all() {
    std::uint32_t pos = 0;
    std::size_t next = 0;  // index into m_ids
    for (const auto& child : m_tree.top()) {
      if (!child.is_elem()) continue;
      write_children_of_range(child.node(), pos, next);
    }
    copy(pos, static_cast<std::uint32_t>(m_tree.source().size()));
  }

private:
  std::uint32_t span_start(kivo_xmltree::NodeId id) const { return m_tree.elem(id).start.start(); }
  std::uint32_t span_end(kivo_xmltree::NodeId id) const {
    const auto& e = m_tree.elem(id);
    return e.end ? e.end->end() : e.start.end();
  }
  /// The id after the last descendant of `id`.
  std::uint32_t subtree_end(kivo_xmltree::NodeId id) const {
    const auto& elems = m_tree.elems();
    const std::uint32_t end = span_end(id);
    auto it = std::partition_point(elems.begin() + id.value + 1, elems.end(),
                                   [end](const kivo_xmltree::ElemData& d) { return d.start.start() < end; });
    return static_cast<std::uint32_t>(it - elems.begin());
  }
  /// The last element child whose id is at most `target` (ids grow along a child
  /// list; the text between element children is skipped).
  static std::optional<kivo_xmltree::NodeId> last_elem_at_or_before(std::span<const kivo_xmltree::Child> cs,
                                                                   std::uint32_t target) {
    std::optional<kivo_xmltree::NodeId> best;
    std::size_t lo = 0;
    std::size_t hi = cs.size();
    while (lo < hi) {
      const std::size_t mid = lo + (hi - lo) / 2;
      std::size_t j = mid;
      while (j < hi && !cs[j].is_elem()) ++j;
      if (j >= hi || cs[j].node().value > target) {
        hi = mid;
      } else {
        best = cs[j].node();
        lo = j + 1;
      }
    }
    return best;
  }
  void copy(std::uint32_t from, std::uint32_t to) {
    if (to > from) m_out.append(m_tree.bytes(from, to));
  }

  /// Element `id` (a child of what is being written, starting at or after `pos`):
  /// when it holds patched ids, the bytes before it are copied and it is written
  /// with its patches; `next` moves past the ids it holds.
  void write_children_of_range(kivo_xmltree::NodeId id, std::uint32_t& pos, std::size_t& next) {
    const std::uint32_t end_id = subtree_end(id);
    while (next < m_ids.size() && m_ids[next] < id.value) ++next;
    if (next >= m_ids.size() || m_ids[next] >= end_id) return;  // nothing patched inside: copied later
    copy(pos, span_start(id));
    if (auto it = m_patches.find(id); it != m_patches.end()) {
      m_out.append(it->second);
    } else {
      std::uint32_t inner = span_start(id);
      std::size_t inner_next = next;
      const auto kids = m_tree.children(id);
      while (inner_next < m_ids.size() && m_ids[inner_next] < end_id) {
        // The element child that holds the next patched id: the last one starting at or before it.
        const std::uint32_t target = m_ids[inner_next];
        if (target == id.value) {
          ++inner_next;
          continue;
        }
        const auto holder = last_elem_at_or_before(kids, target);
        if (!holder) {
          ++inner_next;  // cannot happen in a tiled tree
          continue;
        }
        write_children_of_range(*holder, inner, inner_next);
      }
      copy(inner, span_end(id));
    }
    pos = span_end(id);
    while (next < m_ids.size() && m_ids[next] < end_id) ++next;
  }

  const kivo_xmltree::XmlTree& m_tree;
  const kivo_xmltree::PatchMap& m_patches;
  std::string& m_out;
  std::vector<std::uint32_t> m_ids;  // patched ids, sorted
};

/// The whole part with every element that has a patch replaced by it, reserved once
/// for the largest size it can reach.
std::string write_part(const kivo_xmltree::XmlTree& tree, const kivo_xmltree::PatchMap& patches) {
  std::size_t extra = 0;
  for (const auto& [id, bytes] : patches) extra += bytes.size();
  std::string out;
  out.reserve(tree.source().size() + extra);
  PartWriter(tree, patches, out).write_all();
  return out;
}

}  // namespace

void EditDoc::push_verbatim(NodeId id, std::string& out) const {
  if (id.value >= tree().elems().size()) return;
  ser::push_node(tree(), id, out);
}

bool EditDoc::pid_under_a_deleted_table(NodeId id) const {
  if (m_deleted.contains(id)) return true;
  if (!source_items()) return false;
  const auto* info = src_info(id);
  while (info && info->parent != kNoNode) {
    if (m_deleted.contains(info->parent)) return true;
    info = src_info(info->parent);
  }
  return false;
}

namespace {

/// Writes a new node of type T: its container tags with the part's prefix around
/// what `inner` writes; nothing when there is no such node.
template <typename T, typename Inner>
void write_new(const Node<T>* node, std::string_view prefix, std::string_view local, std::string& out,
               Inner&& inner) {
  if (!node) return;
  tag(prefix, local, false, out);
  inner(*node);
  tag(prefix, local, true, out);
}

}  // namespace

void EditDoc::regen_new_table(Uid uid, std::string& out) const {
  write_new(container<model::Table>(NodeRef::fresh(uid)), w_prefix(), "tbl", out, [&](const Node<model::Table>& t) {
    if (t.value.tbl_pr) ser::table_props::regen_tbl_pr(tree(), *t.value.tbl_pr, out);
    if (t.value.tbl_grid) ser::table_props::regen_tbl_grid(tree(), *t.value.tbl_grid, out);
    if (const auto rows = effective_rows(NodeRef::fresh(uid)))
      for (const auto& row : *rows)
        if (row.ref.is_new()) regen_new_row(row.ref.uid(), out);
  });
}

void EditDoc::regen_new_row(Uid uid, std::string& out) const {
  write_new(container<model::Row>(NodeRef::fresh(uid)), w_prefix(), "tr", out, [&](const Node<model::Row>& r) {
    if (r.value.tbl_pr_ex) push_verbatim(*r.value.tbl_pr_ex, out);
    if (r.value.tr_pr) ser::table_props::regen_tr_pr(tree(), *r.value.tr_pr, out);
    if (const auto cells = effective_cells(NodeRef::fresh(uid)))
      for (const auto& cell : *cells)
        if (cell.ref.is_new()) regen_new_cell(cell.ref.uid(), out);
  });
}

void EditDoc::regen_new_cell(Uid uid, std::string& out) const {
  write_new(container<model::Cell>(NodeRef::fresh(uid)), w_prefix(), "tc", out, [&](const Node<model::Cell>& c) {
    if (c.value.tc_pr) ser::table_props::regen_tc_pr(tree(), *c.value.tc_pr, out);
    const auto items = effective_cell_body(NodeRef::fresh(uid));
    if (!items) return;
    for (const auto& item : *items) {
      switch (item.kind) {
        case effective::CellItemKind::SrcTable: push_verbatim(item.table->id, out); break;
        case effective::CellItemKind::NewTable: regen_new_table(item.uid, out); break;
        case effective::CellItemKind::Paragraph:
          if (const auto s = find_slot(item.ref))
            for (const auto& p : m_slots[*s].paras) ser::regen_paragraph(tree(), p, out);
          break;
      }
    }
  });
}

std::vector<kivo_xmltree::AnchoredItem> EditDoc::direct_inserts_bytes(NodeId c) const {
  std::vector<kivo_xmltree::AnchoredItem> out;
  if (!source_items()) return out;
  std::vector<NodeRef> children;
  if (c == m_doc.value.body->id) {
    for (const auto& e : effective_body()) children.push_back(e.node_ref);
  } else if (const auto* info = src_info(c)) {
    const NodeRef ref = NodeRef::src(c);
    if (std::holds_alternative<const Node<model::Table>*>(info->node)) {
      if (auto rows = effective_rows(ref))
        for (const auto& r : *rows) children.push_back(r.ref);
    } else if (std::holds_alternative<const Node<model::Row>*>(info->node)) {
      if (auto cells = effective_cells(ref))
        for (const auto& e : *cells) children.push_back(e.ref);
    } else if (auto items = effective_cell_body(ref)) {
      for (const auto& e : *items) children.push_back(e.ref);
    }
  }

  std::string run;
  for (const NodeRef child : children) {
    if (child.is_src()) {
      if (!run.empty()) out.push_back(kivo_xmltree::AnchoredItem{child.node_id(), std::exchange(run, {})});
      continue;
    }
    const auto* ins = find_insert(child.uid());
    if (!ins) continue;
    if (std::holds_alternative<Node<model::Row>>(ins->node)) {
      regen_new_row(child.uid(), run);
    } else if (std::holds_alternative<Node<model::Cell>>(ins->node)) {
      regen_new_cell(child.uid(), run);
    } else if (std::holds_alternative<Node<model::Paragraph>>(ins->node)) {
      if (const auto s = find_slot(child))
        for (const auto& p : m_slots[*s].paras) ser::regen_paragraph(tree(), p, run);
    } else {
      regen_new_table(child.uid(), run);
    }
  }
  if (!run.empty()) out.push_back(kivo_xmltree::AnchoredItem{std::nullopt, std::move(run)});
  return out;
}

std::string EditDoc::serialize() const {
  if (m_touched_slots.empty() && m_inserts.empty() && m_new_row_props.empty()) return finish_serialize(m_patches);

  kivo_xmltree::PatchMap patches = m_patches;
  for (const std::uint64_t s : m_touched_slots) {
    if (s >= m_slots.size() || m_slots[s].source_id == kNoNode) continue;
    std::string bytes;
    for (const auto& p : m_slots[s].paras) ser::regen_paragraph(tree(), p, bytes);
    patches[m_slots[s].source_id] = std::move(bytes);
  }

  // Containers that receive new children or new row properties, deepest first, so
  // that each is written after every container inside it.
  std::vector<NodeId> containers;
  auto add = [&](NodeId id) {
    if (std::find(containers.begin(), containers.end(), id) == containers.end()) containers.push_back(id);
  };
  for (const auto& ins : m_inserts)
    if (ins.parent.is_src() && !pid_under_a_deleted_table(ins.parent.node_id())) add(ins.parent.node_id());
  // A deleted row keeps its new properties for undo, but is not written again.
  for (const NodeId row : m_new_row_props)
    if (m_row_props.contains(row) && !pid_under_a_deleted_table(row)) add(row);
  auto depth = [&](NodeId id) -> std::uint32_t {
    const auto* info = src_info(id);
    return info ? info->depth : 0;  // the body comes last
  };
  std::stable_sort(containers.begin(), containers.end(),
                   [&](NodeId a, NodeId b) { return depth(a) > depth(b); });

  for (const NodeId c : containers) {
    if (c.value >= tree().elems().size()) continue;
    auto [open, close] = tree().open_close_tag_bytes(c);
    std::string bytes = std::move(open);
    std::vector<kivo_xmltree::AnchoredItem> items;
    if (m_new_row_props.contains(c)) {
      std::string tr_pr;
      ser::table_props::regen_tr_pr(tree(), m_row_props.at(c), tr_pr);
      // The new trPr is the row's first child, after its tblPrEx when it has one.
      std::optional<NodeId> tbl_pr_ex;
      if (const auto* info = src_info(c))
        if (const auto* row = std::get_if<const Node<model::Row>*>(&info->node)) tbl_pr_ex = (*row)->value.tbl_pr_ex;
      if (!tbl_pr_ex) {
        bytes += tr_pr;
      } else {
        std::optional<NodeId> after;
        bool seen = false;
        for (const auto& child : tree().children(c)) {
          if (!child.is_elem()) continue;
          if (seen) {
            after = child.node();
            break;
          }
          seen = child.node() == *tbl_pr_ex;
        }
        items.push_back(kivo_xmltree::AnchoredItem{after, std::move(tr_pr)});
      }
    }
    auto direct = direct_inserts_bytes(c);
    std::move(direct.begin(), direct.end(), std::back_inserter(items));
    tree().write_children_patched_at(c, bytes, patches, items);
    bytes += close;
    patches[c] = std::move(bytes);
  }
  return finish_serialize(patches);
}

std::string EditDoc::finish_serialize(const kivo_xmltree::PatchMap& patches) const {
  const auto root = tree().root();
  if (!root) return write_part(tree(), patches);
  auto used = [&](std::string_view prefix) {
    return std::any_of(patches.begin(), patches.end(),
                       [&](const auto& e) { return kivo_xmltree::nsdecl::prefix_used_in(e.second, prefix); });
  };
  const bool uses_w14 = used("w14");
  // New elements fall back to "w" when the document element binds no prefix to
  // WordprocessingML.
  const bool uses_w = !m_root_binds_w && used("w");
  if (!uses_w14 && !uses_w) return write_part(tree(), patches);
  const auto tag = tree().read_tag(*root);
  if (!tag) return write_part(tree(), patches);

  std::vector<kivo_xmltree::node::NsDecl> decls;
  std::vector<std::string> ignorable;
  if (uses_w && !kivo_xmltree::nsdecl::prefix_declared(*tag, "w")) decls.push_back({"w", std::string(kivo_wml::ns::W)});
  if (uses_w14 && !kivo_xmltree::nsdecl::prefix_declared(*tag, "w14")) {
    decls.push_back({"w14", std::string(kivo_wml::ns::W14)});
    ignorable.emplace_back("w14");
  }
  if (decls.empty()) return write_part(tree(), patches);

  auto [open, close] = tree().open_close_tag_bytes(*root);
  std::string new_open = kivo_xmltree::nsdecl::insert_namespace_decls(open, tag->name.size(), decls);
  if (!ignorable.empty()) new_open = kivo_xmltree::nsdecl::extend_mc_ignorable(std::move(new_open), ignorable);
  if (new_open == open) return write_part(tree(), patches);

  std::string bytes = std::move(new_open);
  if (!close.empty()) {
    // A self-closed document element has no children to write.
    tree().write_children_patched(*root, bytes, patches, {}, nullptr);
    bytes += close;
  }
  kivo_xmltree::PatchMap with_root = patches;
  with_root[*root] = std::move(bytes);
  return write_part(tree(), with_root);
}

}  // namespace kivo_doc
