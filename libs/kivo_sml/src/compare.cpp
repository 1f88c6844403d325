#include <fmt/format.h>

#include "kivo_sml/workbook.h"

namespace kivo_sml::workbook {

namespace {

bool same_formula(const cell::OptBox<Formula>& a, const cell::OptBox<Formula>& b) {
  if (!a || !b) return !a && !b;
  if (a->text != b->text || a->kind.kind() != b->kind.kind()) return false;
  switch (a->kind.kind()) {
    case FormulaKind::Kind::Normal:
      return true;
    case FormulaKind::Kind::Shared: {
      const auto* x = a->kind.get<FormulaKind::Shared>();
      const auto* y = b->kind.get<FormulaKind::Shared>();
      return x->si == y->si && x->ref == y->ref;
    }
    case FormulaKind::Kind::Array:
      return a->kind.get<FormulaKind::Array>()->ref == b->kind.get<FormulaKind::Array>()->ref;
    case FormulaKind::Kind::Other:
      return a->kind.get<FormulaKind::Other>()->text == b->kind.get<FormulaKind::Other>()->text;
  }
  return false;
}

bool same_value(const CellValue& m, const StringPool& mp, const CellValue& r, const StringPool& rp) {
  using CV = CellValue;
  if (m.kind() == CV::Kind::SharedString && r.kind() == CV::Kind::SharedString) {
    const std::string* a = mp.get(m.get<CV::SharedString>()->index);
    const std::string* b = rp.get(r.get<CV::SharedString>()->index);
    if (!a) return b == nullptr;
    return b && *a == *b;
  }
  if (m.kind() != r.kind()) return false;
  switch (m.kind()) {
    case CV::Kind::Empty:
      return true;
    case CV::Kind::Number:
      return m.get<CV::Number>()->value == r.get<CV::Number>()->value;
    case CV::Kind::Bool:
      return m.get<CV::Bool>()->value == r.get<CV::Bool>()->value;
    case CV::Kind::Error:
      return m.get<CV::Error>()->text == r.get<CV::Error>()->text;
    case CV::Kind::SharedString:
      return false;
  }
  return false;
}

}  // namespace

std::optional<std::string> Workbook::first_content_difference(const Workbook& rb) const {
  if (sheets.size() != rb.sheets.size()) return fmt::format("sheets {} != {}", rb.sheets.size(), sheets.size());
  for (std::size_t i = 0; i < sheets.size(); ++i) {
    const Sheet& m = sheets[i];
    const Sheet& r = rb.sheets[i];
    std::optional<std::string> msg;
    if (m.name != r.name) {
      msg = "name differs";
    } else if (m.cells.size() != r.cells.size()) {
      msg = fmt::format("cells {} != {}", r.cells.size(), m.cells.size());
    } else {
      for (auto a = m.cells.begin(), b = r.cells.begin(); a != m.cells.end(); ++a, ++b) {
        if (a->first != b->first) {
          msg = fmt::format("cell {} read back as {}", a->first.to_a1(), b->first.to_a1());
          break;
        }
        const Cell& x = a->second;
        const Cell& y = b->second;
        if (!same_formula(x.formula, y.formula) || x.style != y.style ||
            !same_value(x.value, strings, y.value, rb.strings)) {
          msg = fmt::format("cell {} differs", a->first.to_a1());
          break;
        }
      }
    }
    if (msg) return fmt::format("sheet {}: {}", i, *msg);
  }
  return std::nullopt;
}

}  // namespace kivo_sml::workbook
