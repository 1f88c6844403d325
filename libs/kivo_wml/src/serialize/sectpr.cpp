/*
 * Regenerates a section-properties element from the model, writing page size and page margins from
 * typed fields and merging them with kept source children. The schema sequence gives each known
 * child name a position, so merge_children can place written fields among kept ones. kKindNames
 * and kNewKinds give it the two kinds' names and which kinds may be written new. The public entry
 * builds a Scope on the element itself; the detail version enters it before naming children.
 */
#include "kivo_wml/serialize/sectpr.h"

#include <array>

#include "common/lookup.h"
#include "serialize/attr_list.h"
#include "serialize/merge.h"
#include "serialize/writers.h"

namespace kivo_wml::serialize {

namespace {

using model::SectPrKind;

// ECMA-376 Part 1, §17.6.17 (CT_SectPr), after the header and footer references,
// which never decide where a new child goes.
constexpr std::array<std::string_view, 20> kSectPrSequence = {
    "footnotePr",    "endnotePr", "type",      "pgSz",     "pgMar",           "paperSrc",    "pgBorders",
    "lnNumType",     "pgNumType", "cols",      "formProt", "vAlign",          "noEndnote",   "titlePg",
    "textDirection", "bidi",      "rtlGutter", "docGrid",  "printerSettings", "sectPrChange"};

// Kind 0 is pgSz and kind 1 is pgMar, matching bits 0 and 1 of the present mask.
constexpr std::array<std::string_view, 2> kKindNames = {"pgSz", "pgMar"};
constexpr std::array<std::uint8_t, 2> kNewKinds = {0, 1};

// Any kind other than PgSz writes pgMar. An unset field writes nothing.
void write_field(const ChildNames& names, const model::SectPr& s, SectPrKind kind, std::string& out) {
  if (kind == SectPrKind::PgSz) {
    if (const auto& z = s.page_sz)
      leaf_w(names, "pgSz",
             detail::AttrList{}.add("w", z->w).add("h", z->h).add("orient", z->orient).add("code", z->code).items, out);
    return;
  }
  if (const auto& m = s.page_mar) {
    detail::AttrList a;
    a.add("top", m->top).add("right", m->right).add("bottom", m->bottom).add("left", m->left);
    a.add("header", m->header).add("footer", m->footer).add("gutter", m->gutter);
    leaf_w(names, "pgMar", a.items, out);
  }
}

}  // namespace

// Returns the position in the schema sequence, or nullopt for a name not listed, such as
// headerReference.
std::optional<std::uint32_t> sectpr_schema_pos(std::string_view local) { return kivo_wml::detail::index_of(kSectPrSequence, local); }

void regen_sect_pr(const XmlTree& tree, const Node<model::SectPr>& sect_pr, std::string& out) {
  // The scope's outer element is the section itself, so its ancestors' declarations are read from
  // the tree.
  detail::Scope scope(tree, sect_pr.id);
  detail::regen_sect_pr(scope, sect_pr, out);
}

namespace detail {

void regen_sect_pr(Scope& scope, const Node<model::SectPr>& sect_pr, std::string& out) {
  const auto& s = sect_pr.value;
  const std::string name = scope.element_name(sect_pr.id, "sectPr");
  // Bit 0 is page size and bit 1 is margins. For example, only margins set gives 2.
  const std::uint32_t present = (s.page_sz ? 1u : 0u) | (s.page_mar ? 2u : 0u);
  // With no typed field and no kept child, the element is written self-closing.
  if (present == 0 && sect_pr.kept.empty()) {
    write_start_tag(name, sect_pr.xmlns_decls, {}, sect_pr.attrs, /*self_close=*/true, out);
    return;
  }
  write_start_tag(name, sect_pr.xmlns_decls, {}, sect_pr.attrs, /*self_close=*/false, out);
  {
    // The scope is entered before child_names, so children take this element's prefix.
    Entered entered(scope, sect_pr.xmlns_decls, name);
    const ChildNames names = scope.child_names();
    static constexpr MergeTable table{sectpr_schema_pos, kKindNames, kNewKinds};
    // merge_children is handed the recorded order, the kept children and the present mask, and
    // calls the lambda with each kind it writes.
    merge_children(
        scope, s.order, sect_pr.kept, table, present, [&](SectPrKind kind) { write_field(names, s, kind, out); }, out);
  }
  close_tag(name, out);
}

}  // namespace detail
}  // namespace kivo_wml::serialize
