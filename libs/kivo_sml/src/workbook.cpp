#include "kivo_sml/workbook.h"

#include <algorithm>

#include "kivo_sml/read.h"
#include "package.h"
#include "unicode.h"

namespace kivo_sml::workbook {

using kivo_xmltree::NodeId;

namespace {

// Resolves a relationship target of xl/workbook.xml to a part name.
std::string resolve_target(std::string_view target) {
  target = uni::trim(target);
  if (!target.empty() && target.front() == '/') return std::string(target.substr(1));
  std::vector<std::string> segs{"xl"};
  std::size_t i = 0;
  while (i <= target.size()) {
    const std::size_t j = std::min(target.find('/', i), target.size());
    const std::string_view seg = target.substr(i, j - i);
    if (seg.empty() || seg == ".") {
    } else if (seg == "..") {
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

}  // namespace

std::string resolve_workbook_target(std::string_view target) { return resolve_target(target); }

std::expected<Workbook, SmlError> Workbook::parse(std::string bytes) {
  auto zip = kivo_opc::raw::RawZip::parse(std::move(bytes));
  if (!zip) return std::unexpected(SmlError::from_opc(zip.error()));
  Workbook wb(std::move(*zip));
  const pkg::EntryIndex index(wb.package);
  if (!index.find("xl/workbook.xml")) return std::unexpected(SmlError(SmlError::NotAWorkbook{}));

  // Shared strings.
  if (auto e = index.find("xl/sharedStrings.xml")) {
    auto data = wb.package.entry_bytes(*e);
    if (!data) return std::unexpected(SmlError::from_opc(data.error()));
    auto tree = read::parse_part(std::move(*data), "xl/sharedStrings.xml");
    if (!tree) return std::unexpected(tree.error());
    if (auto root = tree->root()) {
      for (NodeId si : read::children_named(*tree, *root, "si")) {
        std::string text;
        read::collect_text(*tree, si, text);
        if (wb.strings.size() >= strings::max_pool_strings)
          return std::unexpected(
              SmlError::too_large("shared strings", strings::max_pool_strings, wb.strings.size() + 1));
        wb.strings.append(std::move(text));
      }
    }
  }
  wb.strings.count_after_sst = static_cast<std::uint32_t>(wb.strings.size());

  // Theme colours: the theme part with the smallest name.
  std::optional<std::size_t> theme_entry;
  std::string theme_name;
  for (std::size_t i = 0; i < index.names().size(); ++i) {
    const std::string& n = index.names()[i];
    if (n.size() >= 9 && n.starts_with("xl/theme/") && n.ends_with(".xml") && (!theme_entry || n < theme_name)) {
      theme_entry = i;
      theme_name = n;
    }
  }
  auto theme = styles::theme::WorkbookTheme::default_theme();
  if (theme_entry) {
    if (auto data = wb.package.entry_bytes(*theme_entry)) theme = styles::theme::WorkbookTheme::parse(std::move(*data), theme_name);
  }

  // Styles.
  if (auto e = index.find("xl/styles.xml")) {
    auto data = wb.package.entry_bytes(*e);
    if (!data) return std::unexpected(SmlError::from_opc(data.error()));
    auto tree = read::parse_part(std::move(*data), "xl/styles.xml");
    if (!tree) return std::unexpected(tree.error());
    auto st = StyleTable::read(*tree, theme);
    if (!st) return std::unexpected(st.error());
    wb.styles = std::move(*st);
  }

  // Workbook part.
  auto wb_bytes = wb.package.entry_bytes(*index.find("xl/workbook.xml"));
  if (!wb_bytes) return std::unexpected(SmlError::from_opc(wb_bytes.error()));
  auto wb_tree = read::parse_part(std::move(*wb_bytes), "xl/workbook.xml");
  if (!wb_tree) return std::unexpected(wb_tree.error());
  auto rels = pkg::read_relationships(wb.package, index, "xl/_rels/workbook.xml.rels");
  if (!rels) return std::unexpected(rels.error());

  if (auto root = wb_tree->root()) {
    if (auto pr = read::first_child_named(*wb_tree, *root, "workbookPr")) {
      if (auto tag = wb_tree->read_tag(*pr)) {
        if (tag->attr_bool("date1904").value_or(false)) wb.date_system = DateSystem::D1904;
      }
    }
    if (auto sheets = read::first_child_named(*wb_tree, *root, "sheets")) {
      for (const auto& c : wb_tree->children(*sheets)) {
        if (!c.is_elem()) continue;
        auto tag = wb_tree->read_tag(c.node());
        if (!tag || tag->local_name() != "sheet") continue;
        if (wb.sheets.size() >= max_sheets)
          return std::unexpected(SmlError::too_large("sheets", max_sheets, wb.sheets.size() + 1));
        std::string name = tag->attr("name").value_or("Sheet");
        auto rid = tag->attr("id");
        if (!rid) continue;
        auto rel = std::find_if(rels->begin(), rels->end(), [&](const pkg::Rel& r) { return r.id == *rid; });
        if (rel == rels->end() || rel->external) continue;
        const std::string part = resolve_target(rel->target);
        auto e = index.find(part);
        if (!e) continue;
        auto data = wb.package.entry_bytes(*e);
        if (!data) return std::unexpected(SmlError::from_opc(data.error()));
        auto sheet = Sheet::parse(std::move(name), part, std::move(*data), wb.strings);
        if (!sheet) return std::unexpected(sheet.error());
        sheet->sheet_id = tag->attr_u32_or("sheetId", 0, 0, UINT32_MAX);
        wb.sheets.push_back(std::move(*sheet));
      }
    }
  }
  wb.strings.count_after_load = static_cast<std::uint32_t>(wb.strings.size());
  return wb;
}

std::expected<std::string, SmlError> Workbook::part_bytes(std::string_view name) const {
  if (!name.empty() && name.front() == '/') name.remove_prefix(1);
  const pkg::EntryIndex index(package);
  auto e = index.find(name);
  if (!e) return std::unexpected(SmlError::from_opc(kivo_opc::error::OpcError(kivo_opc::error::OpcError::PartNotFound{std::string(name)})));
  auto data = package.entry_bytes(*e);
  if (!data) return std::unexpected(SmlError::from_opc(data.error()));
  return std::move(*data);
}

bool Workbook::is_dirty() const {
  return std::any_of(sheets.begin(), sheets.end(), [](const Sheet& s) { return s.dirty_cells > 0; });
}

}  // namespace kivo_sml::workbook
