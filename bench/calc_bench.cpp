// Recalculating a generated workbook: 1,000,000 constants (A1:J100000) and
// 100,000 formulas, half of them one long chain (each reads the previous link)
// and half sums over a moving 10x10 block. The run should stay linear in the
// number of formulas; the smaller arguments show it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "kivo_opc/raw.h"
#include "kivo_sml/calc/engine.h"
#include "kivo_sml/calc_value.h"
#include "kivo_sml/display.h"
#include "kivo_sml/workbook.h"

namespace {

// Declared here because package() calls it before its definition below.
std::string package_of_sheet(const std::string& data);

std::string package(std::uint32_t rows) {
  std::string data;
  // The reserve estimates about 260 bytes per row, so that 100,000 rows are built without the
  // string growing over and over.
  data.reserve(std::size_t{rows} * 260);
  for (std::uint32_t r = 1; r <= rows; ++r) {
    data += fmt::format(R"(<row r="{}">)", r);
    // Here `c` is the column's character code. For r=1 and column A (65), (7 + 65) % 1000 = 72.
    for (char c = 'A'; c <= 'J'; ++c) data += fmt::format(R"(<c r="{}{}"><v>{}</v></c>)", c, r, (r * 7 + c) % 1000);
    // Odd rows extend the chain, even rows sum a block: one formula per row.
    if (r == 1) data += R"(<c r="K1"><f>A1</f></c>)";
    else if (r % 2 == 1) data += fmt::format(R"(<c r="K{0}"><f>K{1}+A{0}</f></c>)", r, r - 2);
    else data += fmt::format(R"(<c r="L{0}"><f>SUM(A{0}:J{1})</f></c>)", r, std::min(rows, r + 9));
    // Near the last row the SUM block is clipped. With rows=25,000, row 24,998 sums A24998:J25000,
    // which is only 3 rows.
    data += "</row>";
  }
  return package_of_sheet(data);
}

// Wraps the rows in a worksheet and adds a workbook that names Sheet1. A relationship rId1 points
// that sheet at worksheets/sheet1.xml.
std::string package_of_sheet(const std::string& data) {
  const std::string sheet = fmt::format(
      R"(<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>{}</sheetData></worksheet>)",
      data);
  const std::string workbook =
      R"(<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
      R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>)"
      R"(<sheet name="Sheet1" sheetId="1" r:id="rId1"/></sheets></workbook>)";
  const std::string rels =
      R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
      R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)"
      R"(</Relationships>)";
  // The three parts are added to the archive parsed from this 22-byte buffer, and nothing is
  // replaced.
  std::string empty(22, '\0');
  empty[0] = 'P';
  empty[1] = 'K';
  empty[2] = 5;
  empty[3] = 6;
  auto zip = kivo_opc::raw::RawZip::parse(std::move(empty));
  const kivo_opc::raw::PartContent parts[] = {
      {"xl/workbook.xml", workbook}, {"xl/_rels/workbook.xml.rels", rels}, {"xl/worksheets/sheet1.xml", sheet}};
  return *zip->save_with_replacements_and_additions({}, parts);
}

void BM_Recalc(benchmark::State& state) {
  const auto rows = static_cast<std::uint32_t>(state.range(0));
  // Parsing is outside the timed loop, so only recalculation is measured.
  auto wb = kivo_sml::Workbook::parse(package(rows));
  if (!wb) {
    state.SkipWithError("workbook did not parse");
    return;
  }
  const kivo_sml::calc::kivo::engine::KivoEngine engine{45366};
  std::size_t results = 0;
  for (auto _ : state) {
    auto run = engine.recalc(*wb);
    // `results` counts the formula cells the run produced. It is 0 when recalculation fails.
    results = run ? run->cells.size() : 0;
    benchmark::DoNotOptimize(results);
  }
  state.counters["formulas"] = static_cast<double>(rows);
  state.counters["results"] = static_cast<double>(results);
  // The workbook has one formula per row, so the rate is rows × iterations per second of timed
  // run.
  state.counters["formulas/s"] = benchmark::Counter(static_cast<double>(rows) * state.iterations(),
                                                   benchmark::Counter::kIsRate);
}

// Each argument doubles the previous one, so linear cost should show as doubling times.
BENCHMARK(BM_Recalc)->Arg(25'000)->Arg(50'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

/// A 1,000-row table (key, number) and `lookups` rows that each look a key up
/// exactly with VLOOKUP: every lookup compares its key with up to 1,000 cells.
std::string lookup_package(std::uint32_t lookups) {
  std::string data;
  // At least 1,000 rows, so the lookup table is complete even when there are fewer lookups.
  const std::uint32_t rows = std::max<std::uint32_t>(lookups, 1000);
  for (std::uint32_t r = 1; r <= rows; ++r) {
    data += fmt::format(R"(<row r="{}">)", r);
    // Row r has key r*3+0.25 and number r. For example, row 2 has key 6.25 and number 2.
    if (r <= 1000) data += fmt::format(R"(<c r="A{0}"><v>{1}</v></c><c r="B{0}"><v>{2}</v></c>)", r, r * 3 + 0.25, r);
    if (r <= lookups)
      data += fmt::format(R"(<c r="D{0}"><v>{1}</v></c><c r="E{0}"><f>VLOOKUP(D{0},$A$1:$B$1000,2,FALSE)</f></c>)", r,
                          (r * 7919 % 1000 + 1) * 3 + 0.25);
    data += "</row>";
  }
  return package_of_sheet(data);
}

/// Recalculates the workbook of `package` in every iteration.
void recalc_each_iteration(benchmark::State& state, const std::string& package) {
  // Parsing happens once, before the timed loop.
  auto wb = kivo_sml::Workbook::parse(package);
  if (!wb) {
    state.SkipWithError("workbook did not parse");
    return;
  }
  const kivo_sml::calc::kivo::engine::KivoEngine engine{45366};
  for (auto _ : state) {
    auto run = engine.recalc(*wb);
    benchmark::DoNotOptimize(run);
  }
}

void BM_RecalcLookups(benchmark::State& state) {
  const auto lookups = static_cast<std::uint32_t>(state.range(0));
  recalc_each_iteration(state, lookup_package(lookups));
  // Each lookup row holds one VLOOKUP, so the rate is lookups per second of recalculation.
  state.counters["lookups/s"] = benchmark::Counter(static_cast<double>(lookups) * state.iterations(),
                                                  benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RecalcLookups)->Arg(12'500)->Unit(benchmark::kMillisecond);

/// 250,000 constants and no formula: recalculation should cost next to nothing.
void BM_RecalcNoFormulas(benchmark::State& state) {
  // These are the same constants as package() builds for 25,000 rows, with no formula cells.
  std::string data;
  for (std::uint32_t r = 1; r <= 25'000; ++r) {
    data += fmt::format(R"(<row r="{}">)", r);
    for (char c = 'A'; c <= 'J'; ++c) data += fmt::format(R"(<c r="{}{}"><v>{}</v></c>)", c, r, (r * 7 + c) % 1000);
    data += "</row>";
  }
  recalc_each_iteration(state, package_of_sheet(data));
}
BENCHMARK(BM_RecalcNoFormulas)->Unit(benchmark::kMicrosecond);

/// Open, recalculate and display every cell of the workbook KIVO_BENCH_XLSX names
/// (e.g. the generated 250,000-cell workbook with 50,000 formulas): the time to
/// set beside another program's load of the same file.
void BM_OpenRecalcDisplayFile(benchmark::State& state) {
  // Without the variable the benchmark reports a skip rather than failing.
  const char* path = std::getenv("KIVO_BENCH_XLSX");
  if (!path) {
    state.SkipWithError("set KIVO_BENCH_XLSX to a workbook");
    return;
  }
  std::ifstream in(path, std::ios::binary);
  // The whole file is read once. An unreadable path gives no bytes, and the parse error then
  // becomes the skip message.
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const kivo_sml::calc::kivo::engine::KivoEngine engine{45366};
  std::size_t chars = 0, formulas = 0;
  for (auto _ : state) {
    // Parsing is inside the loop, so every iteration times a full open.
    auto wb = kivo_sml::Workbook::parse(bytes);
    if (!wb) {
      state.SkipWithError(wb.error().display_text().c_str());
      return;
    }
    auto run = engine.recalc(*wb);
    if (!run) {
      state.SkipWithError("recalculation failed");
      return;
    }
    formulas = run->cells.size();
    for (const auto& cell : run->cells) {
      // Formula results are shown with no format code.
      auto shown = kivo_sml::display::cell_display_in(cell.value, std::nullopt, kivo_sml::NumLocale{}, wb->date_system);
      if (shown) chars += shown->first.size();
    }
    for (const auto& sheet : wb->sheets) {
      for (const auto& [addr, cell] : sheet.cells) {
        // Stored cells resolve shared strings through wb->strings, then are formatted with their
        // style's display format when the style has one.
        const auto value = kivo_sml::CalcValue::from_cell_value(cell.value, wb->strings);
        const auto code = wb->styles.display_fmt_for_cell(cell.style);
        auto shown = kivo_sml::display::cell_display_in(
            value, code ? std::optional<std::string_view>(*code) : std::nullopt, kivo_sml::NumLocale{}, wb->date_system);
        if (shown) chars += shown->first.size();
      }
    }
    benchmark::DoNotOptimize(chars);
  }
  // This is the formula count from the last iteration.
  state.counters["formulas"] = static_cast<double>(formulas);
}
BENCHMARK(BM_OpenRecalcDisplayFile)->Unit(benchmark::kMillisecond);

}  // namespace

// Supplies main(), which runs every registered benchmark.
BENCHMARK_MAIN();
