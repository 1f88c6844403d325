/*
 * Rebuilds numbering part XML from the parsed tree and the numbering model. regen_numbering copies
 * top-level content unchanged except the numbering element, whose abstractNum, num and kept
 * children are sorted by source position and sent to regen_abstract_num, regen_num or push_node.
 * regen_abstract_num and regen_lvl go through write_merged, which interleaves ordered fields,
 * levels and kept children by position and places fields without an order entry by schema
 * position. Typed children and attributes take the prefix of the element's own name.
 * NumberingPart::parse builds the tree, then the model from it.
 */
#include "kivo_wml/serialize/numbering.h"

#include <algorithm>
#include <array>
#include <variant>

#include "common/lookup.h"
#include "kivo_base/utf8.h"
#include "kivo_wml/numbering_part.h"
#include "kivo_wml/serialize/props.h"
#include "kivo_wml/serialize/slots.h"
#include "kivo_wml/serialize/tags.h"
#include "serialize/merge.h"

namespace kivo_wml::serialize::numbering {

namespace {

namespace mn = model::numbering;
using mn::AbstractNumField;
using mn::LvlField;

// ECMA-376 Part 1, §17.9.6 (CT_Lvl).
constexpr std::array<std::string_view, 12> kLvlSequence = {
    "start", "numFmt", "lvlRestart", "pStyle", "isLgl", "suff", "lvlText", "lvlPicBulletId", "legacy", "lvlJc",
    "pPr", "rPr"};
// ECMA-376 Part 1, §17.9.1 (CT_AbstractNum).
constexpr std::array<std::string_view, 7> kAbstractNumSequence = {"nsid",      "multiLevelType", "tmpl", "name",
                                                                  "styleLink", "numStyleLink",   "lvl"};

// Yields the index in kAbstractNumSequence, or nullopt for a name the sequence does not list.
std::optional<std::uint32_t> abstract_num_schema_pos(std::string_view local) {
  return kivo_wml::detail::index_of(kAbstractNumSequence, local);
}

/// The prefix of typed children and attributes: that of the element's name, "w"
/// when it has none.
std::string prefix_of(std::string_view name) {
  // "x:lvl" gives "x"; an unprefixed "lvl" gives "w".
  const auto colon = name.find(':');
  return colon == std::string_view::npos ? std::string("w") : std::string(name.substr(0, colon));
}

std::string qualified(std::string_view prefix, std::string_view local) {
  std::string s(prefix);
  s += ':';
  s += local;
  return s;
}

// Writes a leaf element whose one attribute, val, carries the same prefix as the element.
void val_leaf(std::string_view prefix, std::string_view local, const std::string& value, std::string& out) {
  const TypedAttr attr{qualified(prefix, "val"), value};
  leaf(prefix, local, std::span<const TypedAttr>(&attr, 1), out);
}

/// A child of a regenerated element: a typed field, a level, or a kept child.
struct Entry {
  SourcePos pos = 0;
  // A field number, a level, or a kept child's node id; the write callbacks dispatch on this.
  std::variant<std::uint8_t, const Node<mn::Lvl>*, NodeId> what;
  std::optional<std::uint32_t> key;  // schema position; used only while new fields are placed
};

/// The schema position of a kept child by its local name.
std::optional<std::uint32_t> kept_key(const XmlTree& tree, NodeId id,
                                      std::optional<std::uint32_t> (*schema_pos)(std::string_view)) {
  auto tag = tree.read_tag(id);
  // An unreadable tag gives no key, so insertion_index passes over the child.
  if (!tag) return std::nullopt;
  return schema_pos(tag->local_name());
}

/// Sorts the existing entries by position and writes them with every field in
/// `fresh` (fields without an order entry) placed before the first existing entry
/// with a greater schema key.
template <typename Write>
void write_merged(std::vector<Entry> existing, std::vector<std::pair<std::uint8_t, std::uint32_t>> fresh,
                  Write write) {
  // Stable, so on equal positions entries keep their push order: fields, then levels, then kept
  // children.
  std::stable_sort(existing.begin(), existing.end(), [](const Entry& a, const Entry& b) { return a.pos < b.pos; });
  std::vector<std::optional<std::uint32_t>> keys;
  keys.reserve(existing.size());
  for (const auto& e : existing) keys.push_back(e.key);
  struct Placed {
    std::size_t index;
    std::uint32_t key;
    std::uint8_t field;
  };
  std::vector<Placed> placed;
  placed.reserve(fresh.size());
  // Fresh fields are placed against the existing keys only, never against each other.
  for (const auto& [field, key] : fresh) placed.push_back({serialize::detail::insertion_index(keys, key), key, field});
  // Fields sharing an index are written by schema key; keys 5 and 3 both at index 2 come out 3
  // then 5.
  std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
    return a.index != b.index ? a.index < b.index : a.key < b.key;
  });
  std::size_t next = 0;
  // Runs to the size inclusive so fields placed after every existing entry are written.
  for (std::size_t i = 0; i <= existing.size(); ++i) {
    while (next < placed.size() && placed[next].index == i) write(Entry{0, placed[next++].field, {}});
    if (i < existing.size()) write(existing[i]);
  }
}

// Each case writes nothing for an unset field, which matters because regen_lvl passes every
// unordered field here whether set or not.
void write_lvl_field(const XmlTree& tree, std::string_view prefix, const mn::Lvl& lvl, LvlField field,
                     std::string& out) {
  const std::string_view local = mn::lvl_field_name(field);
  auto simple = [&](const std::optional<std::string>& v) {
    if (v) val_leaf(prefix, local, *v, out);
  };
  switch (field) {
    case LvlField::Start: simple(lvl.start); break;
    case LvlField::NumFmt: simple(lvl.num_fmt); break;
    case LvlField::LvlRestart: simple(lvl.lvl_restart); break;
    case LvlField::PStyle: simple(lvl.p_style); break;
    case LvlField::IsLgl: simple(lvl.is_lgl); break;
    case LvlField::Suff: simple(lvl.suff); break;
    case LvlField::LvlJc: simple(lvl.lvl_jc); break;
    case LvlField::LvlText:
      // Two layers: outer unset writes nothing, inner unset writes the element without val, else
      // val is written.
      if (lvl.lvl_text) {
        if (*lvl.lvl_text)
          val_leaf(prefix, local, **lvl.lvl_text, out);
        else
          leaf(prefix, local, {}, out);
      }
      break;
    case LvlField::PPr:
      // pPr and rPr go to the props regenerators, which build their own scope from the tree.
      if (lvl.p_pr) props::regen_p_pr(tree, *lvl.p_pr, out);
      break;
    case LvlField::RPr:
      if (lvl.r_pr) props::regen_r_pr(tree, *lvl.r_pr, out);
      break;
  }
}

bool lvl_is_empty(const Node<mn::Lvl>& node) {
  for (std::size_t f = 0; f < mn::kLvlFieldCount; ++f)
    if (node.value.has(static_cast<LvlField>(f))) return false;
  // A level with no field set and no kept child is written as a self-closing tag, attributes
  // included.
  return node.kept.empty();
}

bool abstract_num_has_fields(const mn::AbstractNum& a) {
  for (std::size_t f = 0; f < mn::kAbstractNumFieldCount; ++f)
    if (a.field(static_cast<AbstractNumField>(f))) return true;
  return false;
}

// Children are written in a fixed order, startOverride, lvl, then kept children as stored, without
// sorting by position.
void write_lvl_override(const XmlTree& tree, const Node<mn::LvlOverride>& node, std::string& out) {
  const auto& o = node.value;
  const std::string name = tag_name(tree, node.id, "w:lvlOverride");
  const std::string prefix = prefix_of(name);
  const std::vector<TypedAttr> typed = {{qualified(prefix, "ilvl"), o.ilvl}};
  const bool empty = !o.start_override && !o.lvl && node.kept.empty();
  write_start_tag(name, node.xmlns_decls, typed, node.attrs, empty, out);
  if (empty) return;
  if (o.start_override) val_leaf(prefix, "startOverride", *o.start_override, out);
  if (o.lvl) regen_lvl(tree, *o.lvl, out);
  for (const auto& [pos, id] : node.kept) push_node(tree, id, out);
  close_tag(name, out);
}

}  // namespace

std::optional<std::uint32_t> lvl_schema_pos(std::string_view local) { return kivo_wml::detail::index_of(kLvlSequence, local); }

void regen_lvl(const XmlTree& tree, const Node<mn::Lvl>& node, std::string& out) {
  const auto& lvl = node.value;
  const std::string name = tag_name(tree, node.id, "w:lvl");
  const std::string prefix = prefix_of(name);
  std::vector<TypedAttr> typed = {{qualified(prefix, "ilvl"), lvl.ilvl}};
  if (lvl.tplc) typed.emplace_back(qualified(prefix, "tplc"), *lvl.tplc);
  if (lvl.tentative) typed.emplace_back(qualified(prefix, "tentative"), *lvl.tentative);
  // When empty, the start tag closes itself and nothing else is written.
  const bool empty = lvl_is_empty(node);
  write_start_tag(name, node.xmlns_decls, typed, node.attrs, empty, out);
  if (empty) return;

  std::vector<Entry> existing;
  existing.reserve(lvl.field_order.size() + node.kept.size());
  std::uint32_t has_entry = 0;
  for (const auto& [pos, field] : lvl.field_order) {
    // One bit per field number, so field numbers must stay below 32.
    has_entry |= 1u << static_cast<unsigned>(field);
    existing.push_back({pos, static_cast<std::uint8_t>(field), lvl_schema_pos(mn::lvl_field_name(field))});
  }
  for (const auto& [pos, id] : node.kept) existing.push_back({pos, id, kept_key(tree, id, lvl_schema_pos)});
  std::vector<std::pair<std::uint8_t, std::uint32_t>> fresh;
  // Every unordered field becomes fresh, set or not; its schema position is dereferenced
  // unchecked, so each lvl_field_name must appear in kLvlSequence.
  for (std::uint8_t f = 0; f < mn::kLvlFieldCount; ++f)
    if (!(has_entry >> f & 1u)) fresh.emplace_back(f, *lvl_schema_pos(mn::lvl_field_name(static_cast<LvlField>(f))));

  write_merged(std::move(existing), std::move(fresh), [&](const Entry& e) {
    if (const auto* f = std::get_if<std::uint8_t>(&e.what))
      write_lvl_field(tree, prefix, lvl, static_cast<LvlField>(*f), out);
    else if (const auto* id = std::get_if<NodeId>(&e.what))
      push_node(tree, *id, out);
  });
  close_tag(name, out);
}

void regen_abstract_num(const XmlTree& tree, const Node<mn::AbstractNum>& node, std::string& out) {
  const auto& a = node.value;
  const std::string name = tag_name(tree, node.id, "w:abstractNum");
  const std::string prefix = prefix_of(name);
  std::vector<TypedAttr> typed = {{qualified(prefix, "abstractNumId"), a.abstract_num_id}};
  // This attribute is always written with the "w15" prefix, whatever the element's prefix.
  if (a.restart_numbering_after_break)
    typed.emplace_back("w15:restartNumberingAfterBreak", *a.restart_numbering_after_break);
  const bool empty = !abstract_num_has_fields(a) && a.levels.empty() && node.kept.empty();
  write_start_tag(name, node.xmlns_decls, typed, node.attrs, empty, out);
  if (empty) return;

  // All levels share the schema key of "lvl", so new fields land relative to them as a group.
  const auto lvl_key = abstract_num_schema_pos("lvl");
  std::vector<Entry> existing;
  existing.reserve(a.field_order.size() + a.levels.size() + node.kept.size());
  std::uint32_t has_entry = 0;
  for (const auto& [pos, field] : a.field_order) {
    has_entry |= 1u << static_cast<unsigned>(field);
    existing.push_back(
        {pos, static_cast<std::uint8_t>(field), abstract_num_schema_pos(mn::abstract_num_field_name(field))});
  }
  for (const auto& [pos, lvl] : a.levels) existing.push_back({pos, &lvl, lvl_key});
  for (const auto& [pos, id] : node.kept) existing.push_back({pos, id, kept_key(tree, id, abstract_num_schema_pos)});
  // A field set without an order entry is written at its schema place, not dropped.
  std::vector<std::pair<std::uint8_t, std::uint32_t>> fresh;
  // Unlike regen_lvl, only fields that are set become fresh.
  for (std::uint8_t f = 0; f < mn::kAbstractNumFieldCount; ++f) {
    const auto field = static_cast<AbstractNumField>(f);
    if (!(has_entry >> f & 1u) && a.field(field))
      fresh.emplace_back(f, *abstract_num_schema_pos(mn::abstract_num_field_name(field)));
  }

  write_merged(std::move(existing), std::move(fresh), [&](const Entry& e) {
    if (const auto* f = std::get_if<std::uint8_t>(&e.what)) {
      const auto field = static_cast<AbstractNumField>(*f);
      // The value is read again here; an unset field writes nothing.
      if (const auto& v = a.field(field)) val_leaf(prefix, mn::abstract_num_field_name(field), *v, out);
    } else if (const auto* lvl = std::get_if<const Node<mn::Lvl>*>(&e.what)) {
      regen_lvl(tree, **lvl, out);
    } else {
      push_node(tree, std::get<NodeId>(e.what), out);
    }
  });
  close_tag(name, out);
}

// Writes a num element whose abstract reference, level overrides and kept children come out in
// source order.
void regen_num(const XmlTree& tree, const Node<mn::Num>& node, std::string& out) {
  const auto& n = node.value;
  const std::string name = tag_name(tree, node.id, "w:num");
  const std::string prefix = prefix_of(name);
  std::vector<TypedAttr> typed = {{qualified(prefix, "numId"), n.num_id}};
  if (n.durable_id) typed.emplace_back("w16cid:durableId", *n.durable_id);
  const bool empty = n.abstract_num_id.empty() && n.lvl_overrides.empty() && node.kept.empty();
  write_start_tag(name, node.xmlns_decls, typed, node.attrs, empty, out);
  if (empty) return;

  struct Item {
    SourcePos pos;
    const Node<mn::LvlOverride>* over;  // null: the abstract reference, or a kept child when `kept` is set
    std::optional<NodeId> kept;
  };
  std::vector<Item> items;
  items.reserve(1 + n.lvl_overrides.size() + node.kept.size());
  // An empty abstractNumId means the reference is absent, so no item is made for it.
  if (!n.abstract_num_id.empty()) items.push_back({n.abstract_num_id_pos, nullptr, std::nullopt});
  for (const auto& [pos, over] : n.lvl_overrides) items.push_back({pos, &over, std::nullopt});
  for (const auto& [pos, id] : node.kept) items.push_back({pos, nullptr, id});
  // Stable, so on equal positions the reference precedes overrides, which precede kept children.
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.pos < b.pos; });
  for (const auto& item : items) {
    if (item.over)
      write_lvl_override(tree, *item.over, out);
    else if (item.kept)
      push_node(tree, *item.kept, out);
    else
      val_leaf(prefix, "abstractNumId", n.abstract_num_id, out);
  }
  close_tag(name, out);
}

std::string regen_numbering(const XmlTree& tree, const Node<mn::Numbering>& numbering) {
  std::string out;
  // Reserved to the source size, as the output is mostly a copy of it.
  out.reserve(tree.source().size());
  const auto& num = numbering.value;
  for (const auto& child : tree.top()) {
    if (child.is_span()) {
      // Spans between top-level nodes are appended through utf8::append_lossy rather than raw.
      kivo::utf8::append_lossy(out, tree.bytes(child.start, child.end));
      continue;
    }
    if (child.node() != numbering.id) {
      // Top-level nodes other than the numbering element are copied from the tree.
      push_node(tree, child.node(), out);
      continue;
    }
    const std::string name = tag_name(tree, numbering.id, "w:numbering");
    const bool empty = num.abstract_nums.empty() && num.nums.empty() && numbering.kept.empty();
    write_start_tag(name, numbering.xmlns_decls, {}, numbering.attrs, empty, out);
    // Continues rather than returns, so top-level content after the element is still copied.
    if (empty) continue;
    struct Item {
      SourcePos pos;
      std::variant<const Node<mn::AbstractNum>*, const Node<mn::Num>*, NodeId> what;
    };
    std::vector<Item> items;
    items.reserve(num.abstract_nums.size() + num.nums.size() + numbering.kept.size());
    for (const auto& [pos, a] : num.abstract_nums) items.push_back({pos, &a});
    for (const auto& [pos, n] : num.nums) items.push_back({pos, &n});
    for (const auto& [pos, id] : numbering.kept) items.push_back({pos, id});
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.pos < b.pos; });
    for (const auto& item : items) {
      if (const auto* a = std::get_if<const Node<mn::AbstractNum>*>(&item.what))
        regen_abstract_num(tree, **a, out);
      else if (const auto* n = std::get_if<const Node<mn::Num>*>(&item.what))
        regen_num(tree, **n, out);
      else
        push_node(tree, std::get<NodeId>(item.what), out);
    }
    close_tag(name, out);
  }
  return out;
}

}  // namespace kivo_wml::serialize::numbering

namespace kivo_wml::numbering_part {

// Both a tree error and a model error come back as XmlError; on success the part holds the tree
// together with the model built from it.
std::expected<NumberingPart, kivo_xmltree::XmlError> NumberingPart::parse(std::string bytes) {
  auto tree = kivo_xmltree::XmlTree::parse(std::move(bytes));
  if (!tree) return std::unexpected(std::move(tree.error()));
  auto numbering = model::numbering::Numbering::build(*tree);
  if (!numbering) return std::unexpected(std::move(numbering.error()));
  return NumberingPart{std::move(*tree), std::move(*numbering)};
}

// Output is regenerated from the held tree and model each time it is called.
std::string NumberingPart::serialize() const { return serialize::numbering::regen_numbering(tree, numbering); }

}  // namespace kivo_wml::numbering_part
