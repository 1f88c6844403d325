/*
 * Recalculates every formula in a workbook. A count first refuses oversized workbooks.
 * prepare_formulas parses each formula and builds shared-formula members from their master's tree
 * with shifted references. Dependencies then feed a plan that orders cells and flags cycles, and
 * the cells are evaluated in plan order against a Board, so later formulas read earlier results.
 * Cyclic cells get the circular error; a cell without a parsed expression or with an unavailable
 * result is left out of the results.
 */
#include "kivo_sml/calc/engine.h"

#include <map>

#include <fmt/format.h>

#include "calc/eval.h"
#include "kivo_base/panic.h"
#include "kivo_sml/calc/graph.h"
#include "kivo_sml/calc/parser.h"
#include "kivo_sml/calc/registry.h"
#include "kivo_sml/calc/shared.h"
#include "kivo_sml/workbook.h"
#include "unicode.h"

namespace kivo_sml::calc {

std::string CalcError::display_text() const {
  switch (code()) {
    case CalcErrc::SerializeForEngine:
      return fmt::format("serialize for engine: {}", std::get<SerializeForEngine>(value).message);
    case CalcErrc::EngineLoad: return fmt::format("engine load: {}", std::get<EngineLoad>(value).message);
    case CalcErrc::Engine: return fmt::format("engine: {}", std::get<Engine>(value).message);
    case CalcErrc::TooLarge: {
      const auto& t = std::get<TooLarge>(value);
      return fmt::format("too large: {} limit={} saw={}", t.what, t.limit, t.saw);
    }
  }
  ::kivo::panic("CalcErrc ngoài bảng");
}

// Sheet by sheet, each sheet's cells in the order of its cells container.
std::vector<std::pair<std::size_t, CellAddr>> formula_cells(const workbook::Workbook& wb) {
  std::vector<std::pair<std::size_t, CellAddr>> out;
  for (std::size_t s = 0; s < wb.sheets.size(); ++s)
    for (const auto& [addr, cell] : wb.sheets[s].cells)
      if (cell.formula) out.emplace_back(s, addr);
  return out;
}

}  // namespace kivo_sml::calc

namespace kivo_sml::calc::kivo::engine {
namespace {

// The parse error is dropped; a missing expression means the cell is not calculated.
std::optional<ast::Expr> parse_or_none(std::string_view text) {
  auto e = parser::parse(text);
  if (!e) return std::nullopt;
  return std::move(*e);
}

}  // namespace

std::vector<Prepared> prepare_formulas(const workbook::Workbook& wb, const shared::SharedIndex& shared) {
  std::vector<Prepared> prepared;
  // The parsed master per sheet and si, so each master text is parsed once however many members
  // use it; a failed parse is kept as nullopt and is not retried.
  std::map<std::pair<std::size_t, std::uint32_t>, std::optional<ast::Expr>> masters;
  for (std::size_t s = 0; s < wb.sheets.size(); ++s) {
    for (const auto& [addr, cell] : wb.sheets[s].cells) {
      if (!cell.formula) continue;
      const Formula& f = *cell.formula;
      Prepared p{std::nullopt, s, addr};
      switch (f.kind.kind()) {
        case FormulaKind::Kind::Normal:
        case FormulaKind::Kind::Array: p.expr = parse_or_none(f.text); break;
        case FormulaKind::Kind::Shared: {
          // A shared cell with non-blank text of its own is parsed as a normal formula; only blank
          // members take the master's tree.
          if (!uni::trim(f.text).empty()) {
            p.expr = parse_or_none(f.text);
            break;
          }
          const auto si = f.kind.get<FormulaKind::Shared>()->si;
          const shared::Master* master = shared.find(s, si);
          // Without a master the expression stays empty, but the cell still enters prepared and so
          // keeps its place in the plan.
          if (!master) break;
          auto [it, inserted] = masters.try_emplace({s, si});
          if (inserted) it->second = parse_or_none(master->text);
          if (it->second) {
            // The delta is member minus master. E.g. a master at B2 and a member at B5 give dr 3
            // and dc 0, so a relative A1 in the master becomes A4.
            const auto dr = static_cast<std::int64_t>(addr.row) - static_cast<std::int64_t>(master->addr.row);
            const auto dc = static_cast<std::int64_t>(addr.col) - static_cast<std::int64_t>(master->addr.col);
            p.expr = ast::offset(*it->second, dr, dc);
          }
          break;
        }
        // Formulas of any other kind stay unparsed.
        case FormulaKind::Kind::Other: break;
      }
      prepared.push_back(std::move(p));
    }
  }
  return prepared;
}

std::expected<CalcResults, CalcError> KivoEngine::recalc(const workbook::Workbook& wb) const {
  // Count first, so that an oversized workbook is refused before anything is parsed.
  std::size_t count = 0;
  for (const auto& sheet : wb.sheets)
    for (const auto& [addr, cell] : sheet.cells) count += cell.formula.has_value();
  if (count > max_formula_cells)
    return std::unexpected(CalcError{CalcError::TooLarge{"formula cells", max_formula_cells, max_formula_cells + 1}});
  // Nothing to calculate: no index of the values, no function table.
  if (count == 0) return CalcResults{};

  const auto shared = shared::SharedIndex::build(wb);
  const std::vector<Prepared> prepared = prepare_formulas(wb, shared);
  value::Board board = value::Board::make(wb);
  const fns::Registry registry = fns::Registry::make();
  const graph::SheetNames names = graph::SheetNames::of(wb);

  std::vector<std::pair<std::size_t, CellAddr>> cells;
  cells.reserve(prepared.size());
  for (const auto& p : prepared) cells.emplace_back(p.sheet, p.addr);
  // The index lists the cells in the same order as prepared, so the plan's indices address
  // prepared directly.
  const auto index = graph::FormulaIndex::build(wb.sheets.size(), cells);

  std::vector<std::vector<graph::Dep>> deps(prepared.size());
  for (std::size_t i = 0; i < prepared.size(); ++i)
    if (prepared[i].expr) graph::collect_deps(*prepared[i].expr, prepared[i].sheet, names, deps[i]);
  const graph::Plan plan = graph::plan(deps, index);
  // The dependency lists are needed only for planning and are freed before evaluation.
  deps.clear();
  deps.shrink_to_fit();

  CalcResults results;
  // When planning ran out of its budget, the order may not respect every dependency, and callers
  // are told through this flag.
  results.order_degraded = plan.budget_exhausted;
  results.cells.reserve(prepared.size());
  for (const std::uint32_t i : plan.order) {
    const Prepared& p = prepared[i];
    if (plan.cyclic[i]) {
      // The circular error is also written to the board, so formulas that read this cell see it.
      const CalcValue circular = CalcValue::error(std::string(circular_error_text));
      board.set(p.sheet, p.addr.row, p.addr.col, circular);
      results.cells.push_back(CalcCell{p.sheet, p.addr, circular});
      continue;
    }
    if (!p.expr) continue;
    eval::CallCtx ctx{today, wb.date_system, board, registry, names, shared, p.sheet, 0};
    // to_scalar gives nothing when the result still touches pending cells; such a cell is neither
    // stored nor reported, and it stays pending.
    auto v = ctx.eval_cell(*p.expr).to_scalar();
    if (!v) continue;
    board.set(p.sheet, p.addr.row, p.addr.col, *v);
    results.cells.push_back(CalcCell{p.sheet, p.addr, std::move(*v)});
  }
  return results;
}

}  // namespace kivo_sml::calc::kivo::engine
