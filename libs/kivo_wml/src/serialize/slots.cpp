/*
 * Turns model paragraphs, runs and hyperlinks back into WordprocessingML. Typed items are
 * interleaved with kept source children by their source position. Each public entry builds a Scope
 * on the element being regenerated. Each detail writer enters that scope for the element it
 * writes, so nested names and prefixes resolve against it. emit_slots stably sorts slots by
 * position and dispatches them by kind to the body, paragraph, run, row and cell writers.
 * push_node copies source elements whole and rewrites any invalid UTF-8 it produced.
 */
#include "kivo_wml/serialize/slots.h"

#include <algorithm>

#include "kivo_base/panic.h"
#include "kivo_base/utf8.h"
#include "kivo_wml/ns.h"
#include "kivo_xmltree/writer.h"
#include "serialize/attr_list.h"
#include "serialize/writers.h"

namespace kivo_wml::serialize {

namespace {

/// Text whose leading or trailing white space would be dropped by consumers that
/// do not see xml:space="preserve" (ECMA-376 Part 1, §17.3.3.31).
bool needs_preserve(std::string_view text) {
  auto ws = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  // Empty text never needs preserve. Example: " a" does, and "a b" does not.
  return !text.empty() && (ws(text.front()) || ws(text.back()));
}

void write_text(std::string_view prefix, const model::run_item::Text& t, std::string& out) {
  // Edge white space forces xml:space even when the model's flag is unset. The xml prefix needs no
  // declaration.
  const bool preserve = t.preserve || needs_preserve(t.text);
  // Empty text without preserve is written as a self-closing t.
  if (t.text.empty() && !preserve) {
    leaf(prefix, "t", {}, out);
    return;
  }
  // The same computed name is used for the start and end tags.
  const std::string name = ChildNames::under(prefix).elem("t");
  out += '<';
  out += name;
  if (preserve) out += " xml:space=\"preserve\"";
  out += '>';
  kivo_xmltree::writer::esc_text(t.text, out);
  close_tag(name, out);
}

void write_run_item(detail::Scope& scope, std::string_view prefix, const model::RunItem& item, std::string& out) {
  namespace ri = model::run_item;
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, ri::Text>) {
          write_text(prefix, v, out);
        } else if constexpr (std::is_same_v<T, ri::Br>) {
          // br is the only run item here with attributes. child_names(prefix) gives them a W-bound
          // prefix even under an unprefixed run.
          leaf_w(scope.child_names(prefix), "br",
                 detail::AttrList{}.add("type", v.break_type).add("clear", v.clear).items, out);
        } else if constexpr (std::is_same_v<T, ri::Cr>) {
          leaf(prefix, "cr", {}, out);
        } else if constexpr (std::is_same_v<T, ri::ContinuationSeparator>) {
          leaf(prefix, "continuationSeparator", {}, out);
        } else if constexpr (std::is_same_v<T, ri::Tab>) {
          leaf(prefix, "tab", {}, out);
        } else if constexpr (std::is_same_v<T, model::Box<model::drawing::Drawing>>) {
          // Never written from the model: the source element is copied whole. An
          // empty box has no source and writes nothing.
          if (v) push_node(scope.tree(), v->node, out);
        } else if constexpr (std::is_same_v<T, ri::FootnoteReference>) {
          push_node(scope.tree(), v.node, out);
        } else {
          // Every remaining variant alternative must be AltContent, so adding an alternative
          // without a branch fails to compile.
          static_assert(std::is_same_v<T, model::AltContent>);
          push_node(scope.tree(), v.node, out);
        }
      },
      item);
}

void write_para_item(detail::Scope& scope, const model::ParaItem& item, std::string& out) {
  // An item matching no branch writes nothing.
  if (const auto* run = std::get_if<Node<model::Run>>(&item))
    detail::regen_run(scope, *run, out);
  else if (const auto* link = std::get_if<Node<model::Hyperlink>>(&item))
    detail::regen_hyperlink(scope, *link, out);
  else if (const auto* alt = std::get_if<model::AltContent>(&item))
    push_node(scope.tree(), alt->node, out);
  else if (const auto* field = std::get_if<model::FieldCheckbox>(&item))
    detail::write_field_checkbox(scope, *field, out);
  else if (const auto* sdt = std::get_if<model::SdtCheckbox>(&item))
    detail::write_sdt_checkbox(scope, *sdt, out);
}

void write_body_item(detail::Scope& scope, const model::BodyItem& item, std::string& out) {
  // Body items are paragraphs, tables, section properties or AltContent. Any other alternative
  // writes nothing.
  if (const auto* para = std::get_if<Node<model::Paragraph>>(&item))
    detail::regen_paragraph(scope, *para, out);
  else if (const auto* table = std::get_if<Node<model::Table>>(&item))
    detail::regen_table(scope, *table, out);
  else if (const auto* sect = std::get_if<Node<model::SectPr>>(&item))
    detail::regen_sect_pr(scope, *sect, out);
  else if (const auto* alt = std::get_if<model::AltContent>(&item))
    push_node(scope.tree(), alt->node, out);
}

using detail::add_kept;

std::vector<EmitSlot> para_slots(const std::vector<model::ParaEntry>& items,
                                 const std::vector<kivo_xmltree::node::KeptChild>& kept) {
  std::vector<EmitSlot> slots;
  slots.reserve(items.size() + kept.size());
  // Slots point into `items`, so `items` must outlive the slots. Typed entries are added before
  // kept ones, and the stable sort keeps that order for equal positions.
  for (const auto& [pos, item] : items) slots.push_back(EmitSlot{pos, EmitSlotKind::ParaEntry, &item, {}, {}});
  add_kept(kept, slots);
  return slots;
}

}  // namespace

void push_node(const XmlTree& tree, NodeId node, std::string& out) {
  // An id outside the tree panics rather than writing nothing.
  if (node.value >= tree.elems().size()) kivo::panicf("push_node: {} không có trong cây", node);
  const std::size_t mark = out.size();
  tree.write_node(node, out);
  // The bytes just written are checked. If they are not valid UTF-8, they are copied out first,
  // because `written` views the buffer about to be truncated. The copy is then re-appended through
  // the lossy converter.
  const std::string_view written(out.data() + mark, out.size() - mark);
  if (kivo::utf8::is_utf8(written)) return;
  std::string copy(written);
  out.resize(mark);
  kivo::utf8::append_lossy(out, copy);
}

void emit_slots(const XmlTree& tree, std::vector<EmitSlot> slots, std::string& out) {
  // UINT32_MAX is past the tree's elements, so the scope takes the root element's declarations as
  // its ancestor layer.
  detail::Scope scope(tree, NodeId{UINT32_MAX});
  detail::emit_slots(scope, std::move(slots), out);
}

void regen_paragraph(const XmlTree& tree, const Node<model::Paragraph>& paragraph, std::string& out) {
  detail::Scope scope(tree, paragraph.id);
  detail::regen_paragraph(scope, paragraph, out);
}

void regen_run(const XmlTree& tree, const Node<model::Run>& run, std::string& out) {
  detail::Scope scope(tree, run.id);
  detail::regen_run(scope, run, out);
}

namespace detail {

void emit_slots(Scope& scope, std::vector<EmitSlot> slots, std::string& out) {
  // The sort is stable, so slots with equal positions keep insertion order.
  std::stable_sort(slots.begin(), slots.end(), [](const EmitSlot& a, const EmitSlot& b) { return a.pos < b.pos; });
  for (const auto& slot : slots) {
    switch (slot.kind) {
      // Kept children are copied verbatim from the source tree.
      case EmitSlotKind::KeptEntry: push_node(scope.tree(), slot.node, out); break;
      case EmitSlotKind::BodyEntry:
        // A slot whose item holds a different pointer type than its kind expects is skipped.
        if (const auto* item = std::get_if<const model::BodyItem*>(&slot.item)) write_body_item(scope, **item, out);
        break;
      case EmitSlotKind::ParaEntry:
        if (const auto* item = std::get_if<const model::ParaItem*>(&slot.item)) write_para_item(scope, **item, out);
        break;
      case EmitSlotKind::RunEntry:
        if (const auto* item = std::get_if<const model::RunItem*>(&slot.item))
          write_run_item(scope, slot.prefix, **item, out);
        break;
      case EmitSlotKind::RowEntry:
        if (const auto* row = std::get_if<const Node<model::Row>*>(&slot.item)) regen_row(scope, **row, out);
        break;
      case EmitSlotKind::CellEntry:
        if (const auto* cell = std::get_if<const Node<model::Cell>*>(&slot.item)) regen_cell(scope, **cell, out);
        break;
    }
  }
}

void regen_paragraph(Scope& scope, const Node<model::Paragraph>& paragraph, std::string& out) {
  const auto& p = paragraph.value;
  const std::string name = scope.element_name(paragraph.id, "p");
  // With no properties, items or kept children, the paragraph is self-closing.
  if (!p.p_pr && p.items.empty() && paragraph.kept.empty()) {
    write_start_tag(name, paragraph.xmlns_decls, {}, paragraph.attrs, /*self_close=*/true, out);
    return;
  }
  write_start_tag(name, paragraph.xmlns_decls, {}, paragraph.attrs, /*self_close=*/false, out);
  {
    // The scope is entered after the start tag and left before close_tag. pPr is written first,
    // ahead of every sorted slot.
    Entered entered(scope, paragraph.xmlns_decls, name);
    if (p.p_pr) regen_p_pr(scope, *p.p_pr, out);
    emit_slots(scope, para_slots(p.items, paragraph.kept), out);
  }
  close_tag(name, out);
}

void regen_run(Scope& scope, const Node<model::Run>& run, std::string& out) {
  const auto& r = run.value;
  const std::string name = scope.element_name(run.id, "r");
  if (!r.r_pr && r.items.empty() && run.kept.empty()) {
    write_start_tag(name, run.xmlns_decls, {}, run.attrs, /*self_close=*/true, out);
    return;
  }
  write_start_tag(name, run.xmlns_decls, {}, run.attrs, /*self_close=*/false, out);
  {
    Entered entered(scope, run.xmlns_decls, name);
    if (r.r_pr) regen_r_pr(scope, *r.r_pr, out);
    // `prefix` views `name`, which outlives the slots carrying it. Run items are named under the
    // run's own prefix.
    const std::string_view prefix = name_prefix(name);
    std::vector<EmitSlot> slots;
    slots.reserve(r.items.size() + run.kept.size());
    for (const auto& [pos, item] : r.items) slots.push_back(EmitSlot{pos, EmitSlotKind::RunEntry, &item, {}, prefix});
    add_kept(run.kept, slots);
    emit_slots(scope, std::move(slots), out);
  }
  close_tag(name, out);
}

void regen_hyperlink(Scope& scope, const Node<model::Hyperlink>& link, std::string& out) {
  const auto& h = link.value;
  const std::string name = scope.element_name(link.id, "hyperlink");
  // This is a copy of the source declarations, extended with any bindings the typed attributes
  // need.
  std::vector<kivo_xmltree::node::NsDecl> decls = link.xmlns_decls;
  std::vector<TypedAttr> typed;
  {
    // Resolve prefixes where the hyperlink's own declarations are in force.
    Entered probe(scope, link.xmlns_decls, name);
    // r:id uses a prefix already bound to the relationships namespace. Otherwise it uses the first
    // free r, r1, and so on, and a declaration for it is added.
    if (h.r_id) {
      auto r = scope.prefix_bound_to(ns::R);
      if (!r) {
        r = scope.free_prefix("r");
        decls.push_back({*r, std::string(ns::R)});
      }
      typed.emplace_back(*r + ":id", *h.r_id);
    }
    if (h.anchor || h.history) {
      // If the hyperlink is prefixed, anchor and history take its prefix. If unprefixed, they take
      // a W-bound prefix, or a fresh one declared on this element.
      const ChildNames names = scope.child_names(name_prefix(name));
      if (names.declare_attr_prefix) decls.push_back({names.attr_prefix, std::string(ns::W)});
      if (h.anchor) typed.emplace_back(names.attr("anchor"), *h.anchor);
      // history is written as "1" or "0".
      if (h.history) typed.emplace_back(names.attr("history"), *h.history ? "1" : "0");
    }
  }
  const bool empty = h.items.empty() && link.kept.empty();
  write_start_tag(name, decls, typed, link.attrs, /*self_close=*/empty, out);
  if (empty) return;
  {
    // The scope is re-entered with the extended declarations, so children see any prefixes added
    // above.
    Entered entered(scope, decls, name);
    emit_slots(scope, para_slots(h.items, link.kept), out);
  }
  close_tag(name, out);
}

}  // namespace detail
}  // namespace kivo_wml::serialize
