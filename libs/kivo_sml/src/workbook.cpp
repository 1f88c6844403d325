/*
 * Loads a spreadsheet package into a Workbook. It opens the OPC package and requires the workbook
 * part, then reads the shared strings, the theme colours, the style table and finally the sheet
 * list, parsing each sheet part found through the workbook relationships. The order matters:
 * styles are read with the theme already chosen, and every sheet is parsed against the
 * shared-string pool filled first, whose size is recorded before and after the sheets. Missing
 * optional parts fall back to empty or default values, while other package or parse errors stop
 * the load.
 */
#include "kivo_sml/workbook.h"

#include <algorithm>

#include "kivo_sml/read.h"
#include "parts.h"
#include "unicode.h"

namespace kivo_sml::workbook {

using kivo_opc::error::OpcErrc;
using kivo_opc::package::Package;
using kivo_opc::package::Relationship;
using kivo_xmltree::NodeId;

// Separates absence from failure: a missing part gives an empty optional, and any other package
// error becomes an SmlError.
std::expected<std::optional<std::string>, SmlError> optional_part(const Package& package, std::string_view name) {
  auto data = package.part_bytes(name);
  if (data) return std::optional<std::string>(std::move(*data));
  if (data.error().code() == OpcErrc::PartNotFound) return std::optional<std::string>();
  return std::unexpected(SmlError::from_opc(data.error()));
}

// Turns a relationship target into a part name: a leading '/' makes it absolute and is dropped;
// otherwise it is taken relative to "xl", skipping empty and "." segments and popping one for
// "..". For example, "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml", and "../xl/a.xml"
// gives "xl/a.xml".
std::string resolve_workbook_target(std::string_view target) {
  target = uni::trim(target);
  if (!target.empty() && target.front() == '/') return std::string(target.substr(1));
  std::vector<std::string> segs{"xl"};
  std::size_t i = 0;
  // The loop runs while i <= size so the last segment, which has no trailing slash, is still
  // taken; min clamps npos to size.
  while (i <= target.size()) {
    const std::size_t j = std::min(target.find('/', i), target.size());
    const std::string_view seg = target.substr(i, j - i);
    if (seg.empty() || seg == ".") {
    } else if (seg == "..") {
      // A ".." above the root is ignored once segs is empty.
      if (!segs.empty()) segs.pop_back();
    } else {
      segs.emplace_back(seg);
    }
    i = j + 1;
  }
  std::string out;
  for (std::size_t k = 0; k < segs.size(); ++k) {
    if (k) out.push_back('/');
    out += segs[k];
  }
  return out;
}

std::expected<Workbook, SmlError> Workbook::parse(std::string bytes) {
  auto package = Package::parse(std::move(bytes));
  if (!package) return std::unexpected(SmlError::from_opc(package.error()));
  Workbook wb(std::move(*package));
  // A package without the workbook part is rejected before any other part is read.
  if (!wb.package.has_part(workbook_part)) return std::unexpected(SmlError(SmlError::NotAWorkbook{}));

  // Shared strings.
  auto sst = optional_part(wb.package, "xl/sharedStrings.xml");
  if (!sst) return std::unexpected(sst.error());
  if (*sst) {
    auto tree = read::parse_part(std::move(**sst), "xl/sharedStrings.xml");
    if (!tree) return std::unexpected(tree.error());
    if (auto root = tree->root()) {
      for (NodeId si : read::children_named(*tree, *root, "si")) {
        std::string text;
        read::collect_text(*tree, si, text);
        // The pool is capped at max_pool_strings; the error reports the count the next append
        // would have reached.
        if (wb.strings.size() >= strings::max_pool_strings)
          return std::unexpected(
              SmlError::too_large("shared strings", strings::max_pool_strings, wb.strings.size() + 1));
        wb.strings.append(std::move(text));
      }
    }
  }
  // Records how many strings came from the shared-string part, before any sheet is parsed.
  wb.strings.count_after_sst = static_cast<std::uint32_t>(wb.strings.size());

  // Theme colours: the theme part with the smallest name.
  const std::string* theme_name = nullptr;
  for (const auto& e : wb.package.zip().entries()) {
    const std::string& n = e.name;
    // The lexicographically smallest .xml name under xl/theme/ wins, so theme1.xml is chosen over
    // theme2.xml.
    if (n.size() >= 9 && n.starts_with("xl/theme/") && n.ends_with(".xml") && (!theme_name || n < *theme_name))
      theme_name = &n;
  }
  auto theme = styles::theme::WorkbookTheme::default_theme();
  if (theme_name) {
    // If the theme part cannot be read, the default theme stays; WorkbookTheme::parse also falls
    // back to it on bad XML.
    if (auto data = wb.package.part_bytes(*theme_name))
      theme = styles::theme::WorkbookTheme::parse(std::move(*data), *theme_name);
  }

  // Styles.
  auto styles_bytes = optional_part(wb.package, "xl/styles.xml");
  if (!styles_bytes) return std::unexpected(styles_bytes.error());
  if (*styles_bytes) {
    auto tree = read::parse_part(std::move(**styles_bytes), "xl/styles.xml");
    if (!tree) return std::unexpected(tree.error());
    // Takes the theme chosen above, which is why the theme is read before the styles.
    auto st = StyleTable::read(*tree, theme);
    if (!st) return std::unexpected(st.error());
    wb.styles = std::move(*st);
  }

  // Workbook part.
  auto wb_bytes = wb.package.part_bytes(workbook_part);
  if (!wb_bytes) return std::unexpected(SmlError::from_opc(wb_bytes.error()));
  auto wb_tree = read::parse_part(std::move(*wb_bytes), workbook_part);
  if (!wb_tree) return std::unexpected(wb_tree.error());
  auto rels = wb.package.relationships(workbook_rels_part);
  if (!rels) return std::unexpected(SmlError::from_opc(rels.error()));
  if (auto root = wb_tree->root()) {
    if (auto pr = read::first_child_named(*wb_tree, *root, "workbookPr")) {
      if (auto tag = wb_tree->read_tag(*pr)) {
        // Only a true date1904 changes date_system; when it is absent or false, date_system is
        // left as it was.
        if (tag->attr_bool("date1904").value_or(false)) wb.date_system = DateSystem::D1904;
      }
    }
    if (auto sheets = read::first_child_named(*wb_tree, *root, "sheets")) {
      for (const auto& c : wb_tree->children(*sheets)) {
        if (!c.is_elem()) continue;
        auto tag = wb_tree->read_tag(c.node());
        if (!tag || tag->local_name() != "sheet") continue;
        // The cap is checked at each sheet element, before the element is checked for skipping.
        if (wb.sheets.size() >= max_sheets)
          return std::unexpected(SmlError::too_large("sheets", max_sheets, wb.sheets.size() + 1));
        // A sheet without a name is called "Sheet". A sheet with no id, an unknown or external
        // relationship, or a missing part is skipped rather than treated as an error.
        std::string name = tag->attr("name").value_or("Sheet");
        auto rid = tag->attr("id");
        if (!rid) continue;
        auto rel = std::find_if(rels->begin(), rels->end(), [&](const Relationship& r) { return r.id == *rid; });
        if (rel == rels->end() || rel->external) continue;
        const std::string part = resolve_workbook_target(rel->target);
        auto data = optional_part(wb.package, part);
        if (!data) return std::unexpected(data.error());
        if (!*data) continue;
        // Sheet::parse receives the shared-string pool itself, not a copy of its size.
        auto sheet = Sheet::parse(std::move(name), part, std::move(**data), wb.strings);
        if (!sheet) return std::unexpected(sheet.error());
        // sheetId is read with 0 as the fallback value.
        sheet->sheet_id = tag->attr_u32_or("sheetId", 0, 0, UINT32_MAX);
        wb.sheets.push_back(std::move(*sheet));
      }
    }
  }
  // Pool size after all sheets, kept next to count_after_sst.
  wb.strings.count_after_load = static_cast<std::uint32_t>(wb.strings.size());
  return wb;
}

// Raw bytes of any package part, with package errors turned into SmlError.
std::expected<std::string, SmlError> Workbook::part_bytes(std::string_view name) const {
  auto data = package.part_bytes(name);
  if (!data) return std::unexpected(SmlError::from_opc(data.error()));
  return std::move(*data);
}

// The workbook counts as changed when any sheet has a nonzero dirty_cells count.
bool Workbook::is_dirty() const {
  return std::any_of(sheets.begin(), sheets.end(), [](const Sheet& s) { return s.dirty_cells > 0; });
}

}  // namespace kivo_sml::workbook
