/*
 * Finds the first content difference between a workbook model and one read back. Sheets are
 * compared in order by name and cell count. Their cells are then walked in step, comparing
 * addresses, formulas, styles and values, and the first mismatch is returned as a short message;
 * nullopt means no difference. Shared strings are compared by text rather than index, through a
 * comparer that remembers long-text results.
 */
#include <unordered_map>

#include <fmt/format.h>

#include "kivo_sml/workbook.h"

namespace kivo_sml::workbook {

namespace {

bool same_formula(const cell::OptBox<Formula>& a, const cell::OptBox<Formula>& b) {
  // Two absent formulas are equal; an absent formula never equals a present one.
  if (!a || !b) return !a && !b;
  // Text and kind must match before the kind-specific fields are compared.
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

// Whether shared string i of the model and j of the read-back hold the same text,
// remembered per pair: many cells naming one long text compare its bytes once.
class SharedTextComparer {
public:
  SharedTextComparer(const StringPool& model, const StringPool& read_back) : m_model(model), m_read_back(read_back) {}

  bool same(std::uint32_t i, std::uint32_t j) {
    const std::string* a = m_model.get(i);
    const std::string* b = m_read_back.get(j);
    // An index missing from both pools counts as equal.
    if (!a || !b) return !a && !b;
    // Texts of different sizes differ without touching the map.
    if (a->size() != b->size()) return false;
    if (a->size() <= kShortText) return *a == *b;
    // The key packs i into the high 32 bits and j into the low 32. Only texts longer than
    // kShortText bytes are remembered.
    const auto [it, fresh] = m_seen.try_emplace((std::uint64_t{i} << 32) | j, false);
    if (fresh) it->second = *a == *b;
    return it->second;
  }

private:
  static constexpr std::size_t kShortText = 64;  // bytes compared directly, not remembered

  const StringPool& m_model;
  const StringPool& m_read_back;
  std::unordered_map<std::uint64_t, bool> m_seen;
};

bool same_value(const CellValue& m, const CellValue& r, SharedTextComparer& texts) {
  using CV = CellValue;
  // Two shared strings are compared by their text, since the read-back pool may number texts
  // differently.
  if (m.kind() == CV::Kind::SharedString && r.kind() == CV::Kind::SharedString)
    return texts.same(m.get<CV::SharedString>()->index, r.get<CV::SharedString>()->index);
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
    // Pairs of shared strings return earlier, so this case only completes the switch.
    case CV::Kind::SharedString:
      return false;
  }
  return false;
}

}  // namespace

std::optional<std::string> Workbook::first_content_difference(const Workbook& rb) const {
  SharedTextComparer texts(strings, rb.strings);
  // The message lists the read-back count first, then the model's.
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
      // Cell counts are equal here, so b stays in range. Matching cells must sit at the same
      // position in both containers' iteration order.
      for (auto a = m.cells.begin(), b = r.cells.begin(); a != m.cells.end(); ++a, ++b) {
        if (a->first != b->first) {
          msg = fmt::format("cell {} read back as {}", a->first.to_a1(), b->first.to_a1());
          break;
        }
        const Cell& x = a->second;
        const Cell& y = b->second;
        if (!same_formula(x.formula, y.formula) || x.style != y.style ||
            !same_value(x.value, y.value, texts)) {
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
