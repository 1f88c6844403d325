// Workbook saving: the edited sheets' parts regenerated, every other entry copied.
#include <algorithm>
#include <deque>

#include <fmt/format.h>

#include "kivo_base/ascii.h"
#include "kivo_sml/read.h"
#include "kivo_sml/regen.h"
#include "kivo_sml/workbook.h"
#include "parts.h"
#include "text_util.h"

namespace kivo_sml::workbook {

using kivo_xmltree::NodeId;
using kivo_xmltree::XmlTree;

namespace {

// Relationship types are matched by this ending, whatever namespace URI precedes it.
constexpr std::string_view calc_chain_type_suffix = "/calcChain";
constexpr std::string_view content_types_part = "[Content_Types].xml";

// Gives the prefix with its colon, e.g. "x:" for "x:workbook"; empty when the name has no colon or
// begins with one.
std::string element_prefix(const XmlTree& tree, NodeId id) {
  auto tag = tree.read_tag(id);
  if (!tag) return {};
  const auto colon = tag->name.find(':');
  return colon == std::string::npos || colon == 0 ? std::string() : tag->name.substr(0, colon + 1);
}

// ECMA-376 Part 1, 18.2.28: the order of the children of `workbook`.
std::optional<std::uint32_t> workbook_child_position(std::string_view local) {
  static constexpr std::string_view order[] = {
      "fileVersion",    "fileSharing",  "workbookPr",          "workbookProtection", "bookViews",
      "sheets",         "functionGroups", "externalReferences", "definedNames",       "calcPr",
      "oleSize",        "customWorkbookViews", "pivotCaches",   "smartTagPr",         "smartTagTypes",
      "webPublishing",  "fileRecoveryPr", "webPublishObjects",  "extLst"};
  // An element's rank is its index here; names outside the list give nullopt.
  for (std::uint32_t i = 0; i < std::size(order); ++i)
    if (order[i] == local) return i;
  return std::nullopt;
}

// The workbook part asking readers to recalculate every formula on load
// (calcPr fullCalcOnLoad, ECMA-376 Part 1, 18.2.2), so that no stale cached
// result is shown; nothing when it already asks.
std::expected<std::optional<std::string>, SmlError> with_full_calc_on_load(const Workbook& wb) {
  // Read and parse errors are passed on, and a part with no root element is left alone.
  auto bytes = wb.part_bytes(workbook_part);
  if (!bytes) return std::unexpected(bytes.error());
  auto tree = read::parse_part(std::move(*bytes), workbook_part);
  if (!tree) return std::unexpected(tree.error());
  auto root = tree->root();
  if (!root) return std::optional<std::string>();
  if (auto calc = read::first_child_named(*tree, *root, "calcPr")) {
    auto tag = tree->read_tag(*calc);
    if (tag->attr_bool("fullCalcOnLoad").value_or(false)) return std::optional<std::string>();
    std::string start(tree->start_tag_bytes(*calc));
    // An attribute already present with a false value cannot get a second copy inserted, so the
    // whole tag is rebuilt.
    if (tag->attr_entry("fullCalcOnLoad")) {
      // The tag written again from its attributes, this one set to 1.
      std::string rebuilt = "<" + tag->name;
      for (const auto& a : tag->attrs) {
        // A namespace declaration such as xmlns:fullCalcOnLoad has the same local name but must
        // keep its value.
        const bool ours = kivo_xmltree::tree::local_name(a.key) == "fullCalcOnLoad" && !a.key.starts_with("xmlns");
        const std::string_view value = ours ? std::string_view("1") : std::string_view(a.value);
        // A value is quoted with " unless it contains one, and then with '.
        const char q = value.find('"') == std::string_view::npos ? '"' : '\'';
        rebuilt += fmt::format(" {}={}{}{}", a.key, q, value, q);
      }
      // The rebuilt tag keeps the original's self-closing or open form so the element's children
      // and end tag still fit.
      rebuilt += start.ends_with("/>") ? "/>" : ">";
      start = std::move(rebuilt);
    } else {
      start = text::insert_attr(start, "fullCalcOnLoad", "1");
    }
    tree->set_start_tag(*calc, std::move(start));
    return std::optional<std::string>(tree->serialize());
  }
  // No calcPr yet: a new one is added under the root, with the root's prefix.
  const std::string p = element_prefix(*tree, *root);
  const kivo_xmltree::NewChild added{"calcPr", fmt::format("<{}calcPr fullCalcOnLoad=\"1\"/>", p)};
  std::string body;
  // workbook_child_position is passed so the new calcPr can be placed by its schema rank, e.g.
  // after definedNames and before oleSize.
  tree->write_children_patched(*root, body, {}, std::span(&added, 1), &workbook_child_position);
  std::string whole;
  const std::string_view start = tree->start_tag_bytes(*root);
  // A self-closing root has no end tag to reuse, so it is opened and given an explicit end tag
  // with the same prefix.
  if (start.ends_with("/>")) {
    whole = fmt::format("{}>{}</{}workbook>", start.substr(0, start.size() - 2), body, p);
  } else {
    whole = fmt::format("{}{}{}", start, body, tree->tag_bytes(*tree->elem(*root).end));
  }
  kivo_xmltree::PatchMap patches;
  patches.emplace(*root, std::move(whole));
  return std::optional<std::string>(tree->serialize_patched(patches));
}

// True as soon as any cell of any sheet, edited or not, carries a formula.
bool any_formula(const Workbook& wb) {
  for (const auto& s : wb.sheets)
    for (const auto& [a, c] : s.cells)
      if (c.formula) return true;
  return false;
}

// Everything serialize needs to remove the chain: the part to delete and the rewritten parts that
// replace the originals.
struct ChainDrop {
  std::string chain_part;                    // part name of the calculation chain
  std::string rels;                          // new xl/_rels/workbook.xml.rels
  std::optional<std::string> content_types;  // new [Content_Types].xml, when the package has one
};

// Whether the calculation chain names a cell of an edited sheet that no longer
// holds a formula. Spreadsheet programs report such a chain as damage.
bool chain_names_plain_cell(const Workbook& wb, const XmlTree& chain) {
  auto root = chain.root();
  if (!root) return false;
  std::optional<std::uint32_t> sheet_id;
  // A `c` entry without `i` reuses the sheet number of the entry before it, so sheet_id lives
  // across iterations.
  for (const auto& c : chain.children(*root)) {
    if (!c.is_elem()) continue;
    auto tag = chain.read_tag(c.node());
    if (!tag || tag->local_name() != "c") continue;
    if (auto i = tag->attr("i")) sheet_id = kivo_xmltree::tree::u32_or(*i, UINT32_MAX, 0, UINT32_MAX);
    auto r = tag->attr("r");
    auto a = r ? CellAddr::from_a1(*r) : std::nullopt;
    if (!sheet_id || !a) return true;  // unreadable: not safe to keep
    for (const auto& s : wb.sheets) {
      // Sheets without edited cells are skipped; in an edited sheet, one chain entry whose cell is
      // missing or holds no formula drops the whole chain.
      if (s.sheet_id != sheet_id || s.dirty_cells == 0) continue;
      const Cell* cell = s.cell(a->row, a->col);
      if (!cell || !cell->formula) return true;
    }
  }
  return false;
}

// The element children of the root of a package XML part, each with its start tag.
template <typename Visit>
void for_each_root_child(const XmlTree& tree, Visit visit) {
  auto root = tree.root();
  if (!root) return;
  for (const auto& c : tree.children(*root)) {
    if (!c.is_elem()) continue;
    if (auto tag = tree.read_tag(c.node())) visit(c.node(), *tag);
  }
}

// The calculation chain goes when it names a cell that holds no formula: its part, every
// relationship of the workbook part that targets it and its content-type override.
// Readers rebuild a missing chain.
std::expected<std::optional<ChainDrop>, SmlError> calc_chain_drop(const Workbook& wb) {
  auto rels = wb.package.relationships(workbook_rels_part);
  if (!rels) return std::unexpected(SmlError::from_opc(rels.error()));
  const kivo_opc::package::Relationship* chain_rel = nullptr;
  // When several relationships have the chain type, the last one wins.
  for (const auto& r : *rels)
    if (!r.external && r.rel_type.ends_with(calc_chain_type_suffix)) chain_rel = &r;
  if (!chain_rel) return std::optional<ChainDrop>();
  const std::string part = resolve_workbook_target(chain_rel->target);
  auto data = optional_part(wb.package, part);
  if (!data) return std::unexpected(data.error());
  // A relationship to a part absent from the package leaves everything as it is.
  if (!*data) return std::optional<ChainDrop>();
  auto chain = XmlTree::parse(std::move(**data));
  // A chain that fails to parse is dropped as well, since it cannot be checked.
  if (chain && !chain_names_plain_cell(wb, *chain)) return std::optional<ChainDrop>();

  ChainDrop drop;
  drop.chain_part = part;
  {
    // Every relationship resolving to the chain part is collected, not just the one found above.
    std::vector<std::string_view> ids;
    for (const auto& r : *rels)
      if (!r.external && resolve_workbook_target(r.target) == part) ids.push_back(r.id);
    auto bytes = wb.part_bytes(workbook_rels_part);
    if (!bytes) return std::unexpected(bytes.error());
    auto tree = read::parse_part(std::move(*bytes), workbook_rels_part);
    if (!tree) return std::unexpected(tree.error());
    kivo_xmltree::PatchMap patches;
    for_each_root_child(*tree, [&](NodeId id, const kivo_xmltree::ParsedTag& tag) {
      if (tag.local_name() != "Relationship") return;
      const std::string rid = tag.attr("Id").value_or("");
      // An empty replacement removes that Relationship element from the output.
      if (std::find(ids.begin(), ids.end(), rid) != ids.end()) patches.emplace(id, std::string());
    });
    drop.rels = tree->serialize_patched(patches);
  }
  auto types = optional_part(wb.package, content_types_part);
  if (!types) return std::unexpected(types.error());
  if (*types) {
    auto tree = read::parse_part(std::move(**types), content_types_part);
    if (!tree) return std::unexpected(tree.error());
    kivo_xmltree::PatchMap patches;
    // Override part names are absolute, hence the "/" before the package-relative name:
    // xl/calcChain.xml matches "/xl/calcChain.xml".
    for_each_root_child(*tree, [&](NodeId id, const kivo_xmltree::ParsedTag& tag) {
      // Part names compare without regard to ASCII case (ECMA-376 Part 2, 9.1.1.1).
      if (tag.local_name() == "Override" && kivo::ascii_iequals(tag.attr("PartName").value_or(""), "/" + part))
        patches.emplace(id, std::string());
    });
    drop.content_types = tree->serialize_patched(patches);
  }
  return std::optional<ChainDrop>(std::move(drop));
}

}  // namespace

std::expected<std::string, SmlError> Workbook::serialize() const {
  // An unedited workbook is written back through the package's unmodified save.
  if (!is_dirty()) return package.save_unmodified();
  // A deque keeps each string at a fixed address as more are added, so the views in replacements
  // and removals stay valid; a vector could move them when it grows.
  std::deque<std::string> keep;  // owns the bytes the replacement list views
  std::vector<kivo_opc::raw::PartContent> replacements;
  std::vector<std::string_view> paths;
  for (const Sheet& s : sheets) {
    if (s.dirty_cells == 0) continue;
    // Two edited sheets writing one part would overwrite each other's output, so saving is
    // refused.
    if (std::find(paths.begin(), paths.end(), s.path) != paths.end())
      return std::unexpected(SmlError(SmlError::SaveRefused{fmt::format("two edited sheets share the part {}", s.path)}));
    paths.push_back(s.path);
    keep.push_back(regen::sheet_xml(s, strings));
    replacements.push_back({s.path, keep.back()});
  }
  // A formula anywhere, edited or not, makes the workbook part ask for a full recalculation unless
  // it already does.
  if (any_formula(*this)) {
    auto wbx = with_full_calc_on_load(*this);
    if (!wbx) return std::unexpected(wbx.error());
    if (*wbx) {
      keep.push_back(std::move(**wbx));
      replacements.push_back({workbook_part, keep.back()});
    }
  }
  std::vector<std::string_view> removals;
  auto drop = calc_chain_drop(*this);
  if (!drop) return std::unexpected(drop.error());
  if (*drop) {
    keep.push_back(std::move((*drop)->rels));
    replacements.push_back({workbook_rels_part, keep.back()});
    if ((*drop)->content_types) {
      keep.push_back(std::move(*(*drop)->content_types));
      replacements.push_back({content_types_part, keep.back()});
    }
    // The chain part's name is kept in the deque too, since removals holds only a view of it.
    keep.push_back(std::move((*drop)->chain_part));
    removals.push_back(keep.back());
  }
  // Replacements and removals are applied together in one package write, with no additions.
  auto out = package.save_with_replacements_and_additions(replacements, {}, removals);
  if (!out) return std::unexpected(SmlError::from_opc(out.error()));
  return std::move(*out);
}

}  // namespace kivo_sml::workbook
