/*
 * Regenerates a run properties element the same way paragraph properties are. A bit per held kind
 * decides between a self-closing tag and a merge of typed kinds with kept children in source
 * order. write_field writes each kind, on/off kinds through on_off_leaf. The props entry points
 * wrap the detail functions for callers holding only a tree or a prefix.
 */
#include <array>

#include "common/lookup.h"
#include "kivo_wml/serialize/props.h"
#include "serialize/attr_list.h"
#include "serialize/merge.h"
#include "serialize/writers.h"

namespace kivo_wml::serialize {

namespace {

using model::RPrKind;

// ECMA-376 Part 1, §17.3.2.28 (CT_RPr): the sequence of run property elements.
constexpr std::array<std::string_view, 39> kRPrSequence = {
    "rStyle",    "rFonts",  "b",      "bCs",        "i",       "iCs",      "caps",       "smallCaps",
    "strike",    "dstrike", "outline", "shadow",    "emboss",  "imprint",  "noProof",    "snapToGrid",
    "vanish",    "webHidden", "color", "spacing",   "w",       "kern",     "position",   "sz",
    "szCs",      "highlight", "u",     "effect",    "bdr",     "shd",      "fitText",    "vertAlign",
    "rtl",       "cs",      "em",     "lang",       "eastAsianLayout", "specVanish", "oMath"};

// Indexed by RPrKind value; present bit k and kind_names[k] both mean kind k, so this order must
// match the enum.
constexpr std::array<std::string_view, model::rpr::kRPrKindCount> kKindNames = {
    "rFonts", "b", "i", "strike", "color", "sz", "szCs", "u", "vertAlign", "shd", "highlight"};

// Every kind is listed, so any set kind without an order entry is swapped for its kept twin or
// inserted.
constexpr std::array<std::uint8_t, 11> kNewKinds = {
    static_cast<std::uint8_t>(RPrKind::RFonts),   static_cast<std::uint8_t>(RPrKind::B),
    static_cast<std::uint8_t>(RPrKind::I),        static_cast<std::uint8_t>(RPrKind::Strike),
    static_cast<std::uint8_t>(RPrKind::Color),    static_cast<std::uint8_t>(RPrKind::Sz),
    static_cast<std::uint8_t>(RPrKind::SzCs),     static_cast<std::uint8_t>(RPrKind::U),
    static_cast<std::uint8_t>(RPrKind::Shd),      static_cast<std::uint8_t>(RPrKind::VertAlign),
    static_cast<std::uint8_t>(RPrKind::Highlight)};

// Writes one kind from the model; an unset kind writes nothing.
void write_field(const ChildNames& names, const model::RPr& r, RPrKind kind, std::string& out) {
  auto val_leaf = [&](std::string_view name, const std::optional<std::string>& v) {
    if (v) leaf_w(names, name, detail::AttrList{}.add("val", *v).items, out);
  };
  // On/off kinds go through on_off_leaf, so false is written as val "0", not left out.
  auto on_off = [&](std::string_view name, const std::optional<bool>& v) {
    if (v) detail::on_off_leaf(names, name, *v, out);
  };
  switch (kind) {
    case RPrKind::RFonts:
      if (const auto& f = r.fonts) {
        detail::AttrList a;
        // Attributes come out in the order added: ascii, eastAsia, hAnsi, cs, then hint.
        a.add("ascii", f->ascii).add("eastAsia", f->east_asia).add("hAnsi", f->h_ansi).add("cs", f->cs);
        a.add("hint", f->hint);
        leaf_w(names, "rFonts", a.items, out);
      }
      break;
    case RPrKind::B:
      on_off("b", r.b);
      break;
    case RPrKind::I:
      on_off("i", r.i);
      break;
    case RPrKind::Strike:
      on_off("strike", r.strike);
      break;
    case RPrKind::Color:
      val_leaf("color", r.color);
      break;
    case RPrKind::Sz:
      val_leaf("sz", r.sz);
      break;
    case RPrKind::SzCs:
      val_leaf("szCs", r.sz_cs);
      break;
    case RPrKind::U:
      val_leaf("u", r.u);
      break;
    case RPrKind::VertAlign:
      val_leaf("vertAlign", r.vert_align);
      break;
    case RPrKind::Highlight:
      val_leaf("highlight", r.highlight);
      break;
    case RPrKind::Shd:
      if (const auto& s = r.shd)
        leaf_w(names, "shd", detail::AttrList{}.add("val", s->val).add("color", s->color).add("fill", s->fill).items,
               out);
      break;
  }
}

}  // namespace

namespace props {

// Yields the index in kRPrSequence, or nullopt for an unlisted name.
std::optional<std::uint32_t> rpr_schema_pos(std::string_view local) { return kivo_wml::detail::index_of(kRPrSequence, local); }

void regen_r_pr(const XmlTree& tree, const Node<model::RPr>& rpr, std::string& out) {
  detail::Scope scope(tree, rpr.id);
  detail::regen_r_pr(scope, rpr, out);
}

void on_off_leaf(std::string_view prefix, std::string_view name, bool value, std::string& out) {
  // Builds child names under the given prefix for callers without a Scope.
  detail::on_off_leaf(ChildNames::under(prefix), name, value, out);
}

}  // namespace props

namespace detail {

// True writes the bare element, which stands for on; false writes it with val "0".
void on_off_leaf(const ChildNames& names, std::string_view name, bool value, std::string& out) {
  if (value)
    leaf_w(names, name, {}, out);
  else
    leaf_w(names, name, AttrList{}.add("val", std::string_view("0")).items, out);
}

void regen_r_pr(Scope& scope, const Node<model::RPr>& rpr, std::string& out) {
  const auto& r = rpr.value;
  const std::string name = scope.element_name(rpr.id, "rPr");
  // With only b and sz set, bits 1 and 5 give present 0b100010, that is 34.
  std::uint32_t present = 0;
  for (std::size_t k = 0; k < kKindNames.size(); ++k)
    if (r.has(static_cast<RPrKind>(k))) present |= 1u << k;
  // No set kind and no kept child makes a self-closing tag that keeps its attributes and
  // declarations.
  if (present == 0 && rpr.kept.empty()) {
    write_start_tag(name, rpr.xmlns_decls, {}, rpr.attrs, /*self_close=*/true, out);
    return;
  }
  write_start_tag(name, rpr.xmlns_decls, {}, rpr.attrs, /*self_close=*/false, out);
  {
    // Child names are taken inside this block, where this element's declarations have been
    // entered.
    Entered entered(scope, rpr.xmlns_decls, name);
    const ChildNames names = scope.child_names();
    static constexpr MergeTable table{props::rpr_schema_pos, kKindNames, kNewKinds};
    merge_children(
        scope, r.order, rpr.kept, table, present, [&](RPrKind kind) { write_field(names, r, kind, out); }, out);
  }
  close_tag(name, out);
}

}  // namespace detail
}  // namespace kivo_wml::serialize
