// Workbook saving: the edited sheets' parts regenerated, every other entry copied.
#include <deque>

#include <fmt/format.h>

#include "kivo_sml/read.h"
#include "kivo_sml/regen.h"
#include "kivo_sml/workbook.h"
#include "package.h"
#include "text_util.h"

namespace kivo_sml::workbook {

using kivo_xmltree::NodeId;
using kivo_xmltree::XmlTree;

namespace {

constexpr std::string_view calc_chain_type_suffix = "/calcChain";
constexpr std::string_view empty_calc_chain =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
    "<calcChain xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"/>";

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
  for (std::uint32_t i = 0; i < std::size(order); ++i)
    if (order[i] == local) return i;
  return std::nullopt;
}

// The workbook part asking readers to recalculate every formula on load
// (calcPr fullCalcOnLoad, ECMA-376 Part 1, 18.2.2), so that no stale cached
// result is shown; nothing when it already asks.
std::expected<std::optional<std::string>, SmlError> with_full_calc_on_load(const Workbook& wb) {
  auto bytes = wb.part_bytes("xl/workbook.xml");
  if (!bytes) return std::unexpected(bytes.error());
  auto tree = read::parse_part(std::move(*bytes), "xl/workbook.xml");
  if (!tree) return std::unexpected(tree.error());
  auto root = tree->root();
  if (!root) return std::optional<std::string>();
  if (auto calc = read::first_child_named(*tree, *root, "calcPr")) {
    auto tag = tree->read_tag(*calc);
    if (tag->attr_bool("fullCalcOnLoad").value_or(false)) return std::optional<std::string>();
    std::string start(tree->start_tag_bytes(*calc));
    if (tag->attr_entry("fullCalcOnLoad")) {
      // The tag written again from its attributes, this one set to 1.
      std::string rebuilt = "<" + tag->name;
      for (const auto& a : tag->attrs) {
        const bool ours = kivo_xmltree::tree::local_name(a.key) == "fullCalcOnLoad" && !a.key.starts_with("xmlns");
        const std::string_view value = ours ? std::string_view("1") : std::string_view(a.value);
        const char q = value.find('"') == std::string_view::npos ? '"' : '\'';
        rebuilt += fmt::format(" {}={}{}{}", a.key, q, value, q);
      }
      rebuilt += start.ends_with("/>") ? "/>" : ">";
      start = std::move(rebuilt);
    } else {
      start = text::insert_attr(start, "fullCalcOnLoad", "1");
    }
    tree->set_start_tag(*calc, std::move(start));
    return std::optional<std::string>(tree->serialize());
  }
  const std::string p = element_prefix(*tree, *root);
  const kivo_xmltree::NewChild added{"calcPr", fmt::format("<{}calcPr fullCalcOnLoad=\"1\"/>", p)};
  std::string body;
  tree->write_children_patched(*root, body, {}, std::span(&added, 1), &workbook_child_position);
  std::string whole;
  const std::string_view start = tree->start_tag_bytes(*root);
  if (start.ends_with("/>")) {
    whole = fmt::format("{}>{}</{}workbook>", start.substr(0, start.size() - 2), body, p);
  } else {
    whole = fmt::format("{}{}{}", start, body, tree->tag_bytes(*tree->elem(*root).end));
  }
  kivo_xmltree::PatchMap patches;
  patches.emplace(*root, std::move(whole));
  return std::optional<std::string>(tree->serialize_patched(patches));
}

bool any_formula(const Workbook& wb) {
  for (const auto& s : wb.sheets)
    for (const auto& [a, c] : s.cells)
      if (c.formula) return true;
  return false;
}

struct ChainDrop {
  std::string chain_part;  // part name of the calculation chain
  std::string rels;        // new xl/_rels/workbook.xml.rels
  std::string content_types;
};

// Whether the calculation chain names a cell of an edited sheet that no longer
// holds a formula. Spreadsheet programs report such a chain as damage.
bool chain_names_plain_cell(const Workbook& wb, const XmlTree& chain) {
  auto root = chain.root();
  if (!root) return false;
  std::optional<std::uint32_t> sheet_id;
  for (const auto& c : chain.children(*root)) {
    if (!c.is_elem()) continue;
    auto tag = chain.read_tag(c.node());
    if (!tag || tag->local_name() != "c") continue;
    if (auto i = tag->attr("i")) sheet_id = kivo_xmltree::tree::u32_or(*i, UINT32_MAX, 0, UINT32_MAX);
    auto r = tag->attr("r");
    auto a = r ? CellAddr::from_a1(*r) : std::nullopt;
    if (!sheet_id || !a) return true;  // unreadable: not safe to keep
    for (const auto& s : wb.sheets) {
      if (s.sheet_id != sheet_id || s.dirty_cells == 0) continue;
      const Cell* cell = s.cell(a->row, a->col);
      if (!cell || !cell->formula) return true;
    }
  }
  return false;
}

std::expected<std::optional<ChainDrop>, SmlError> calc_chain_drop(const Workbook& wb) {
  const pkg::EntryIndex index(wb.package);
  auto rels = pkg::read_relationships(wb.package, index, "xl/_rels/workbook.xml.rels");
  if (!rels) return std::unexpected(rels.error());
  const pkg::Rel* chain_rel = nullptr;
  for (const auto& r : *rels)
    if (!r.external && r.type.ends_with(calc_chain_type_suffix)) chain_rel = &r;
  if (!chain_rel) return std::optional<ChainDrop>();
  const std::string part = resolve_workbook_target(chain_rel->target);
  auto e = index.find(part);
  if (!e) return std::optional<ChainDrop>();
  auto data = wb.package.entry_bytes(*e);
  if (!data) return std::unexpected(SmlError::from_opc(data.error()));
  auto chain = XmlTree::parse(std::move(*data));
  if (chain && !chain_names_plain_cell(wb, *chain)) return std::optional<ChainDrop>();

  ChainDrop drop;
  drop.chain_part = part;
  // The relationship goes.
  {
    auto bytes = wb.part_bytes("xl/_rels/workbook.xml.rels");
    if (!bytes) return std::unexpected(bytes.error());
    auto tree = read::parse_part(std::move(*bytes), "xl/_rels/workbook.xml.rels");
    if (!tree) return std::unexpected(tree.error());
    kivo_xmltree::PatchMap patches;
    if (auto root = tree->root()) {
      for (const auto& c : tree->children(*root)) {
        if (!c.is_elem()) continue;
        auto tag = tree->read_tag(c.node());
        if (tag && tag->local_name() == "Relationship" && tag->attr("Id") == chain_rel->id)
          patches.emplace(c.node(), std::string());
      }
    }
    drop.rels = tree->serialize_patched(patches);
  }
  // Its content-type override goes. The entry stays in the archive, unreferenced
  // and naming no cell; it must still have a content type (the xml default).
  {
    auto bytes = wb.part_bytes("[Content_Types].xml");
    if (!bytes) return std::unexpected(bytes.error());
    auto tree = read::parse_part(std::move(*bytes), "[Content_Types].xml");
    if (!tree) return std::unexpected(tree.error());
    kivo_xmltree::PatchMap patches;
    bool xml_default = false;
    std::optional<NodeId> override_id;
    std::string p;
    if (auto root = tree->root()) {
      p = element_prefix(*tree, *root);
      for (const auto& c : tree->children(*root)) {
        if (!c.is_elem()) continue;
        auto tag = tree->read_tag(c.node());
        if (!tag) continue;
        if (tag->local_name() == "Default") {
          std::string ext = tag->attr("Extension").value_or("");
          if (text::ascii_iequals(ext, "xml")) xml_default = true;
        }
        if (tag->local_name() == "Override") {
          // Part names compare without regard to ASCII case (ECMA-376 Part 2, 9.1.1.1).
          if (text::ascii_iequals(tag->attr("PartName").value_or(""), "/" + part)) override_id = c.node();
        }
      }
    }
    if (override_id) {
      patches.emplace(*override_id, xml_default ? std::string()
                                                : fmt::format("<{}Default Extension=\"xml\" ContentType=\"application/xml\"/>", p));
    }
    drop.content_types = tree->serialize_patched(patches);
  }
  return std::optional<ChainDrop>(std::move(drop));
}

}  // namespace

std::expected<std::string, SmlError> Workbook::serialize() const {
  if (!is_dirty()) return package.save_unmodified();
  std::deque<std::string> keep;  // owns the bytes the replacement list views
  std::vector<kivo_opc::raw::PartContent> replacements;
  std::vector<std::string_view> paths;
  for (const Sheet& s : sheets) {
    if (s.dirty_cells == 0) continue;
    if (std::find(paths.begin(), paths.end(), s.path) != paths.end())
      return std::unexpected(SmlError(SmlError::SaveRefused{fmt::format("two edited sheets share the part {}", s.path)}));
    paths.push_back(s.path);
    keep.push_back(regen::sheet_xml(s, strings));
    replacements.push_back({s.path, keep.back()});
  }
  if (any_formula(*this)) {
    auto wbx = with_full_calc_on_load(*this);
    if (!wbx) return std::unexpected(wbx.error());
    if (*wbx) {
      keep.push_back(std::move(**wbx));
      replacements.push_back({"xl/workbook.xml", keep.back()});
    }
  }
  auto drop = calc_chain_drop(*this);
  if (!drop) return std::unexpected(drop.error());
  if (*drop) {
    keep.push_back(std::move((*drop)->rels));
    replacements.push_back({"xl/_rels/workbook.xml.rels", keep.back()});
    keep.push_back(std::move((*drop)->content_types));
    replacements.push_back({"[Content_Types].xml", keep.back()});
    keep.push_back((*drop)->chain_part);
    replacements.push_back({keep.back(), empty_calc_chain});
  }
  auto out = package.save_with_replacements_and_additions(replacements, {});
  if (!out) return std::unexpected(SmlError::from_opc(out.error()));
  return std::move(*out);
}

}  // namespace kivo_sml::workbook
