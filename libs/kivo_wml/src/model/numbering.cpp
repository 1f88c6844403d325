/*
 * Builds the typed numbering model from a parsed XML tree. Numbering::build opens the root and
 * hands each abstractNum and num child to build_abstract_num or build_num. Those builders in turn
 * type lvl and lvlOverride children through build_lvl and build_lvl_override. Every builder
 * follows one rule: a child it can represent fully is typed and its source position recorded, and
 * anything else goes into a kept list that is passed to make_node along with the leftover
 * attributes. The name arrays map element local names to field enums and back, and take_simple
 * refuses a field already set, so duplicates stay kept.
 */
#include "kivo_wml/model/numbering.h"

#include <array>

#include "common/lookup.h"
#include "kivo_base/panic.h"
#include "kivo_wml/ns.h"
#include "model/leaf.h"

namespace kivo_wml::model::numbering {

namespace {

// Position in this array is the AbstractNumField value: abstract_num_field_name indexes it by the
// enum and index_of maps a local name back to it, so the entries must follow the enum's order.
constexpr std::array<std::string_view, kAbstractNumFieldCount> kAbstractNumNames = {
    "nsid", "multiLevelType", "tmpl", "styleLink", "numStyleLink"};
// The same contract as above, for LvlField and lvl_field_name.
constexpr std::array<std::string_view, kLvlFieldCount> kLvlNames = {
    "start", "numFmt", "lvlRestart", "pStyle", "isLgl", "suff", "lvlText", "lvlJc", "pPr", "rPr"};

/// The simple-child rule: the W val of an element that carries nothing else and
/// has no content of its own; nothing leaves the element kept.
bool take_simple(const XmlTree& tree, NodeId id, SortedAttrs& a, std::optional<std::string>& field) {
  // A field that is already filled makes the duplicate child kept instead of overwriting the
  // earlier value.
  if (field) return false;
  return detail::leaf_set(tree, id, a, field, detail::take_w(a, "val"));
}

// Maps each string-valued level field to its member. LvlText, PPr and RPr have their own types and
// yield null, so callers must route those three elsewhere, as Lvl::has and build_lvl do.
std::optional<std::string>* lvl_string_field(Lvl& lvl, LvlField f) {
  switch (f) {
    case LvlField::Start: return &lvl.start;
    case LvlField::NumFmt: return &lvl.num_fmt;
    case LvlField::LvlRestart: return &lvl.lvl_restart;
    case LvlField::PStyle: return &lvl.p_style;
    case LvlField::IsLgl: return &lvl.is_lgl;
    case LvlField::Suff: return &lvl.suff;
    case LvlField::LvlJc: return &lvl.lvl_jc;
    case LvlField::LvlText:
    case LvlField::PPr:
    case LvlField::RPr: return nullptr;
  }
  // Reached only for a value outside the enumerators.
  return nullptr;
}

// Every AbstractNumField enumerator maps to a member, which is what lets AbstractNum::field and
// build_abstract_num dereference the result.
std::optional<std::string>* abstract_field(AbstractNum& a, AbstractNumField f) {
  switch (f) {
    case AbstractNumField::Nsid: return &a.nsid;
    case AbstractNumField::MultiLevelType: return &a.multi_level_type;
    case AbstractNumField::Tmpl: return &a.tmpl;
    case AbstractNumField::StyleLink: return &a.style_link;
    case AbstractNumField::NumStyleLink: return &a.num_style_link;
  }
  return nullptr;
}

// Types a num's lvlOverride. ilvl becomes empty text when absent, the first lvl that build_lvl
// accepts is typed, and a startOverride is typed only before that lvl; every other child is kept.
Node<LvlOverride> build_lvl_override(Ctx& ctx, NodeId id, SortedAttrs attrs) {
  LvlOverride o;
  o.ilvl = detail::take_w(attrs, "ilvl").value_or(std::string());
  std::vector<KeptChild> kept;
  walk_children(ctx, id, kept, [&](SourcePos, NodeId child, Opened& opened) {
    if (opened.name.uri != ns::W) return false;
    // A lvl that build_lvl rejects leaves o.lvl empty, so a later lvl child still gets its chance
    // to be typed.
    if (opened.name.local == "lvl" && !o.lvl) {
      o.lvl = build_lvl(ctx, child, std::move(opened.attrs));
      return o.lvl.has_value();
    }
    // A startOverride after a typed level would move in front of it on writing.
    if (opened.name.local == "startOverride" && !o.lvl)
      return take_simple(*ctx.tree, child, opened.attrs, o.start_override);
    return false;
  });
  return make_node(std::move(o), id, std::move(attrs), std::move(kept));
}

}  // namespace

std::string_view abstract_num_field_name(AbstractNumField field) {
  return kAbstractNumNames[static_cast<std::size_t>(field)];
}

std::string_view lvl_field_name(LvlField field) { return kLvlNames[static_cast<std::size_t>(field)]; }

// Handles the three non-string fields directly. The const_cast lets the read reuse
// lvl_string_field, whose pointer is only read here.
bool Lvl::has(LvlField field) const {
  switch (field) {
    case LvlField::LvlText: return lvl_text.has_value();
    case LvlField::PPr: return p_pr.has_value();
    case LvlField::RPr: return r_pr.has_value();
    default: return lvl_string_field(const_cast<Lvl&>(*this), field)->has_value();
  }
}

// Dereferences without a check, relying on abstract_field covering every enumerator.
const std::optional<std::string>& AbstractNum::field(AbstractNumField f) const {
  return *abstract_field(const_cast<AbstractNum&>(*this), f);
}

// Types lvlText only from a val with no other attribute. It does not look at children, so
// build_lvl checks those before calling it.
bool take_lvl_text(SortedAttrs& attrs, Lvl& lvl, SourcePos pos) {
  auto val = detail::take_w(attrs, "val");
  if (!val || !nothing_left(attrs)) return false;
  lvl.lvl_text.emplace(std::move(*val));
  lvl.field_order.emplace_back(pos, LvlField::LvlText);
  return true;
}

std::optional<Node<Lvl>> build_lvl(Ctx& ctx, NodeId id, SortedAttrs attrs) {
  // An id outside the tree's element list panics instead of being read.
  if (id.value >= ctx.tree->elems().size()) kivo::panicf("build_lvl: {} không có trong cây", id);
  Lvl lvl;
  auto ilvl = detail::take_w(attrs, "ilvl");
  // Without ilvl, or with any attribute beyond ilvl, tplc and tentative, the whole level is
  // refused and the caller keeps the element.
  if (!ilvl) return std::nullopt;
  lvl.ilvl = std::move(*ilvl);
  lvl.tplc = detail::take_w(attrs, "tplc");
  lvl.tentative = detail::take_w(attrs, "tentative");
  if (!nothing_left(attrs)) return std::nullopt;

  std::vector<KeptChild> kept;
  walk_children(ctx, id, kept, [&](SourcePos pos, NodeId child, Opened& opened) {
    if (opened.name.uri != ns::W) return false;
    const auto field = kivo_wml::detail::index_of<LvlField>(kLvlNames, opened.name.local);
    // Unknown names, and a second child of a field already held, are kept.
    if (!field || lvl.has(*field)) return false;
    switch (*field) {
      // pPr and rPr are always typed; their own builders keep whatever they cannot read.
      case LvlField::PPr: lvl.p_pr = build_p_pr(ctx, child, std::move(opened.attrs)); break;
      case LvlField::RPr: lvl.r_pr = build_r_pr(ctx, child, std::move(opened.attrs)); break;
      case LvlField::LvlText:
        // take_lvl_text records its own order entry.
        return ctx.tree->children(child).empty() && take_lvl_text(opened.attrs, lvl, pos);
      // Only the seven string fields reach this branch, so lvl_string_field never returns null
      // here.
      default:
        if (!take_simple(*ctx.tree, child, opened.attrs, *lvl_string_field(lvl, *field))) return false;
        break;
    }
    // field_order stores the source position of each typed field. There is one entry per field,
    // because duplicates were refused above.
    lvl.field_order.emplace_back(pos, *field);
    return true;
  });
  // Every attribute was taken above and the element declares nothing.
  return make_node(std::move(lvl), id, std::move(attrs), std::move(kept));
}

// abstractNumId becomes empty text when absent. Every lvl that build_lvl accepts is appended with
// its position, with no check for a repeated ilvl. The named single-val fields go through
// take_simple.
Node<AbstractNum> build_abstract_num(Ctx& ctx, NodeId id, SortedAttrs attrs) {
  AbstractNum a;
  a.abstract_num_id = detail::take_w(attrs, "abstractNumId").value_or(std::string());
  a.restart_numbering_after_break = attrs.take(ns::W15, "restartNumberingAfterBreak");
  std::vector<KeptChild> kept;
  walk_children(ctx, id, kept, [&](SourcePos pos, NodeId child, Opened& opened) {
    if (opened.name.uri != ns::W) return false;
    if (opened.name.local == "lvl") {
      auto lvl = build_lvl(ctx, child, std::move(opened.attrs));
      if (!lvl) return false;
      a.levels.emplace_back(pos, std::move(*lvl));
      return true;
    }
    const auto field = kivo_wml::detail::index_of<AbstractNumField>(kAbstractNumNames, opened.name.local);
    if (!field || !take_simple(*ctx.tree, child, opened.attrs, *abstract_field(a, *field))) return false;
    a.field_order.emplace_back(pos, *field);
    return true;
  });
  return make_node(std::move(a), id, std::move(attrs), std::move(kept));
}

// lvlOverride children are always typed, in source order. abstractNumId is typed only while
// n.abstract_num_id is still empty, and its position is stored in its own member.
Node<Num> build_num(Ctx& ctx, NodeId id, SortedAttrs attrs) {
  Num n;
  n.num_id = detail::take_w(attrs, "numId").value_or(std::string());
  n.durable_id = attrs.take(ns::W16CID, "durableId");
  std::vector<KeptChild> kept;
  walk_children(ctx, id, kept, [&](SourcePos pos, NodeId child, Opened& opened) {
    if (opened.name.uri != ns::W) return false;
    if (opened.name.local == "lvlOverride") {
      n.lvl_overrides.emplace_back(pos, build_lvl_override(ctx, child, std::move(opened.attrs)));
      return true;
    }
    if (opened.name.local == "abstractNumId" && n.abstract_num_id.empty()) {
      std::optional<std::string> v;
      // v starts empty, so take_simple's duplicate guard never fires here; on success v holds the
      // val text.
      if (!take_simple(*ctx.tree, child, opened.attrs, v)) return false;
      n.abstract_num_id = std::move(*v);
      n.abstract_num_id_pos = pos;
      return true;
    }
    return false;
  });
  return make_node(std::move(n), id, std::move(attrs), std::move(kept));
}

// open pushes the root's namespace scope when it succeeds, so each path after a successful open
// pops it exactly once. The unlexable-tag path has nothing to pop.
std::expected<Node<Numbering>, kivo_xmltree::XmlError> Numbering::build(const XmlTree& tree) {
  using kivo_xmltree::XmlError;
  const auto root = tree.root();
  if (!root) return std::unexpected(XmlError::not_wml_document("(no root element)"));
  Ctx ctx = Ctx::over(tree);
  auto opened = open(ctx, *root);
  if (!opened) return std::unexpected(XmlError::not_wml_document("(unlexable tag)"));
  if (!is_w(opened->name, "numbering")) {
    ctx.scopes.pop();
    // The error names the unexpected root in the form {uri}local.
    return std::unexpected(XmlError::not_wml_document("{" + opened->name.uri + "}" + opened->name.local));
  }
  Numbering numbering;
  std::vector<KeptChild> kept;
  // Only abstractNum and num children are typed; every other top-level child is kept with its
  // position.
  walk_children(ctx, *root, kept, [&](SourcePos pos, NodeId child, Opened& el) {
    if (is_w(el.name, "abstractNum")) {
      numbering.abstract_nums.emplace_back(pos, build_abstract_num(ctx, child, std::move(el.attrs)));
      return true;
    }
    if (is_w(el.name, "num")) {
      numbering.nums.emplace_back(pos, build_num(ctx, child, std::move(el.attrs)));
      return true;
    }
    return false;
  });
  // Popped only after all children are walked, so they are built with the root's scope in force.
  ctx.scopes.pop();
  return make_node(std::move(numbering), *root, std::move(opened->attrs), std::move(kept));
}

}  // namespace kivo_wml::model::numbering
