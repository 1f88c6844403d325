// Small workbooks for formula tests, written as real .xlsx bytes and read back
// through Workbook::parse, and helpers that show computed values as text.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "kivo_opc/raw.h"
#include "kivo_sml/calc/engine.h"
#include "kivo_sml/text_fmt.h"
#include "kivo_sml/workbook.h"

namespace calc_test {

using kivo_sml::CalcValue;
using kivo_sml::DateSystem;

/// One sheet: cells by A1 address. A content starting with "=" is a formula,
/// with "'" a text, "<" raw XML inside the `c` element (with `attrs` free for
/// t="..."), TRUE/FALSE a logical, "#" an error; anything else a number.
struct SheetSpec {
  SheetSpec(std::string sheet_name, std::vector<std::pair<std::string, std::string>> sheet_cells = {},
            std::set<std::uint32_t> hidden = {})
      : name(std::move(sheet_name)), cells(std::move(sheet_cells)), hidden_rows(std::move(hidden)) {}

  std::string name;
  std::vector<std::pair<std::string, std::string>> cells;
  std::set<std::uint32_t> hidden_rows;  ///< 1-based row numbers
};

inline std::string escape(std::string_view s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out.push_back(c);
    }
  }
  return out;
}

inline std::string cell_xml(const std::string& ref, const std::string& content) {
  if (content.starts_with("=")) return fmt::format(R"(<c r="{}"><f>{}</f></c>)", ref, escape(content.substr(1)));
  if (content.starts_with("'"))
    return fmt::format(R"(<c r="{}" t="inlineStr"><is><t xml:space="preserve">{}</t></is></c>)", ref,
                       escape(content.substr(1)));
  if (content.starts_with("<")) return fmt::format(R"(<c r="{}">{}</c>)", ref, content);
  if (content == "TRUE" || content == "FALSE")
    return fmt::format(R"(<c r="{}" t="b"><v>{}</v></c>)", ref, content == "TRUE" ? 1 : 0);
  if (content.starts_with("#")) return fmt::format(R"(<c r="{}" t="e"><v>{}</v></c>)", ref, escape(content));
  return fmt::format(R"(<c r="{}"><v>{}</v></c>)", ref, content);
}

inline std::string sheet_xml(const SheetSpec& s) {
  std::map<std::uint32_t, std::string> rows;
  for (const auto& [ref, content] : s.cells) {
    const auto a = kivo_sml::CellAddr::from_a1(ref);
    EXPECT_TRUE(a.has_value()) << ref;
    if (!a) continue;
    rows[a->row + 1] += cell_xml(ref, content);
  }
  for (auto r : s.hidden_rows) rows.try_emplace(r);
  std::string data;
  for (const auto& [r, cells] : rows)
    data += fmt::format(R"(<row r="{}"{}>{}</row>)", r, s.hidden_rows.contains(r) ? R"( hidden="1")" : "", cells);
  return fmt::format(
      R"(<?xml version="1.0" encoding="UTF-8"?>)"
      R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>{}</sheetData></worksheet>)",
      data);
}

/// The bytes of an .xlsx package holding the sheets, in the given date system.
inline std::string xlsx(const std::vector<SheetSpec>& sheets, DateSystem dates = DateSystem::D1900) {
  std::vector<std::pair<std::string, std::string>> parts;
  std::string sheet_list;
  std::string rels;
  for (std::size_t i = 0; i < sheets.size(); ++i) {
    sheet_list += fmt::format(R"(<sheet name="{}" sheetId="{}" r:id="rId{}"/>)", escape(sheets[i].name), i + 1, i + 1);
    rels += fmt::format(
        R"(<Relationship Id="rId{}" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet{}.xml"/>)",
        i + 1, i + 1);
    parts.emplace_back(fmt::format("xl/worksheets/sheet{}.xml", i + 1), sheet_xml(sheets[i]));
  }
  parts.emplace_back("xl/workbook.xml",
                     fmt::format(R"(<?xml version="1.0" encoding="UTF-8"?>)"
                                 R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
                                 R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
                                 R"({}<sheets>{}</sheets></workbook>)",
                                 dates == DateSystem::D1904 ? R"(<workbookPr date1904="1"/>)" : "", sheet_list));
  parts.emplace_back("xl/_rels/workbook.xml.rels",
                     fmt::format(R"(<?xml version="1.0" encoding="UTF-8"?>)"
                                 R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">{}</Relationships>)",
                                 rels));
  // An empty archive (end-of-central-directory record only) to add the parts to.
  std::string empty(22, '\0');
  empty[0] = 'P';
  empty[1] = 'K';
  empty[2] = 5;
  empty[3] = 6;
  auto zip = kivo_opc::raw::RawZip::parse(std::move(empty));
  EXPECT_TRUE(zip.has_value());
  std::vector<kivo_opc::raw::PartContent> additions;
  for (const auto& [name, content] : parts) additions.push_back({name, content});
  auto bytes = zip->save_with_replacements_and_additions({}, additions);
  EXPECT_TRUE(bytes.has_value());
  return bytes ? *bytes : std::string();
}

inline kivo_sml::Workbook workbook(const std::vector<SheetSpec>& sheets, DateSystem dates = DateSystem::D1900) {
  auto wb = kivo_sml::Workbook::parse(xlsx(sheets, dates));
  if (!wb) ADD_FAILURE() << wb.error().display_text();
  return std::move(*wb);
}

/// A value as text: numbers in shortest form, texts quoted, "<empty>".
inline std::string show(const CalcValue& v) {
  switch (v.kind()) {
    case CalcValue::Kind::Empty: return "<empty>";
    case CalcValue::Kind::Number: return fmt::format("{}", v.get<CalcValue::Number>()->value);
    case CalcValue::Kind::Text: return fmt::format("\"{}\"", v.get<CalcValue::Text>()->text);
    case CalcValue::Kind::Bool: return v.get<CalcValue::Bool>()->value ? "TRUE" : "FALSE";
    case CalcValue::Kind::Error: return v.get<CalcValue::Error>()->text;
  }
  return "?";
}

/// The day serial TODAY() gives in these tests: 2024-03-15.
inline constexpr std::int64_t kToday = 45366;

/// Every result of a run keyed "Sheet!A1"; a cell without a result is absent.
struct Results {
  std::map<std::string, CalcValue> values;
  bool order_degraded = false;

  /// The shown value of a cell, or "<none>" when the run gave it no result.
  std::string at(const std::string& key) const {
    const auto it = values.find(key);
    return it == values.end() ? "<none>" : show(it->second);
  }
};

inline Results recalc(const kivo_sml::Workbook& wb) {
  const kivo_sml::calc::kivo::engine::KivoEngine engine{kToday};
  auto run = engine.recalc(wb);
  Results out;
  if (!run) {
    ADD_FAILURE() << run.error().display_text();
    return out;
  }
  out.order_degraded = run->order_degraded;
  for (const auto& c : run->cells)
    out.values.insert_or_assign(fmt::format("{}!{}", wb.sheets[c.sheet].name, c.addr.to_a1()), c.value);
  return out;
}

inline Results recalc(const std::vector<SheetSpec>& sheets) { return recalc(workbook(sheets)); }

/// Checks the shown values of cells, such as {"Sheet1!A1", "3"}.
inline void expect_results(const Results& r, std::initializer_list<std::pair<const char*, const char*>> expected) {
  for (const auto& [cell, want] : expected) {
    SCOPED_TRACE(cell);
    EXPECT_EQ(r.at(cell), want);
  }
}

/// One formula and the value it must give.
struct FormulaCase {
  const char* formula;  ///< without "="
  const char* expected;
};

/// Puts each case's formula in column AA of the first sheet (one row each),
/// recalculates once and checks every result.
inline void check_cases(std::vector<SheetSpec> sheets, const std::vector<FormulaCase>& cases,
                        DateSystem dates = DateSystem::D1900) {
  for (std::size_t i = 0; i < cases.size(); ++i)
    sheets[0].cells.emplace_back(fmt::format("AA{}", i + 1), fmt::format("={}", cases[i].formula));
  const Results r = recalc(workbook(sheets, dates));
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].formula);
    EXPECT_EQ(r.at(fmt::format("{}!AA{}", sheets[0].name, i + 1)), cases[i].expected);
  }
}

}  // namespace calc_test
