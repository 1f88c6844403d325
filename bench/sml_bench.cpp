// Opening a generated workbook of 1,000,000 cells (numbers and shared strings) and
// displaying every cell. Reports the peak resident memory of the process. Also:
// displaying and recalculating cells that all name one shared string, short or long.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "kivo_sml/calc/engine.h"
#include "kivo_sml/calc_value.h"
#include "kivo_sml/display.h"
#include "kivo_sml/workbook.h"

namespace {

// Computes the standard CRC-32 that each ZIP entry header must carry: reflected polynomial
// 0xEDB88320, with the initial value and the final XOR both all ones. The 256-entry table is built
// once by a static lambda on the first call and reused after that.
std::uint32_t crc32_of(const std::string& s) {
  static const auto table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      // Eight shift steps per byte value, XORing in the polynomial whenever the bit shifted out is
      // set.
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  std::uint32_t c = 0xFFFFFFFFu;
  // Each input byte indexes the table with the low 8 bits of the running value, and those 8 bits
  // are then shifted out.
  for (unsigned char b : s) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// Writes the low 16 bits little-endian, as ZIP requires: 0x1234 appends 0x34 then 0x12. Bits above
// 16 are dropped.
void put16(std::string& o, std::uint32_t v) {
  o.push_back(static_cast<char>(v & 0xFF));
  o.push_back(static_cast<char>((v >> 8) & 0xFF));
}
// Two little-endian halves, low half first, so 0x04034b50 appends the bytes 50 4b 03 04.
void put32(std::string& o, std::uint32_t v) {
  put16(o, v & 0xFFFF);
  put16(o, v >> 16);
}

// A stored ZIP archive of the given entries.
std::string make_zip(const std::vector<std::pair<std::string, std::string>>& entries) {
  // `out` receives the local headers and data in order; `central` collects the matching central
  // directory records, which are appended only after all entries.
  std::string out, central;
  for (const auto& [name, data] : entries) {
    // `off` is where this entry's local header begins; it is recorded in the central record so
    // readers can locate the entry.
    const std::uint32_t crc = crc32_of(data), off = static_cast<std::uint32_t>(out.size());
    const auto size = static_cast<std::uint32_t>(data.size());
    // Local file header: signature, version 20, no flags, method 0 (stored, uncompressed), and
    // zero time and date. Compressed and uncompressed sizes are equal because the data is stored
    // as is.
    put32(out, 0x04034b50);
    for (std::uint32_t v : {20u, 0u, 0u, 0u, 0u}) put16(out, v);
    put32(out, crc);
    put32(out, size);
    put32(out, size);
    put16(out, static_cast<std::uint32_t>(name.size()));
    put16(out, 0);
    out += name;
    out += data;
    // Central directory record: signature, version made by and version needed, then zero flags,
    // method, time and date.
    put32(central, 0x02014b50);
    for (std::uint32_t v : {20u, 20u, 0u, 0u, 0u, 0u}) put16(central, v);
    put32(central, crc);
    put32(central, size);
    put32(central, size);
    put16(central, static_cast<std::uint32_t>(name.size()));
    // Zero extra-field length, comment length, disk number and internal attributes, then zero
    // external attributes before the local header offset.
    for (std::uint32_t v : {0u, 0u, 0u, 0u}) put16(central, v);
    put32(central, 0);
    put32(central, off);
    central += name;
  }
  // The central directory starts right after the last entry's data; the end record stores this
  // offset.
  const auto cd = static_cast<std::uint32_t>(out.size());
  out += central;
  // End-of-central-directory record: both disk numbers 0, the entry count on this disk and in
  // total, the directory size and offset, and an empty comment.
  put32(out, 0x06054b50);
  put16(out, 0);
  put16(out, 0);
  put16(out, static_cast<std::uint32_t>(entries.size()));
  put16(out, static_cast<std::uint32_t>(entries.size()));
  put32(out, static_cast<std::uint32_t>(central.size()));
  put32(out, cd);
  put16(out, 0);
  return out;
}

// A workbook package of one sheet "S" with the given parts.
std::string one_sheet_workbook(const std::string& sst, const std::string& sheet, const std::string& styles) {
  // The workbook names one sheet "S", whose relationship rId1 targets worksheets/sheet1.xml
  // relative to xl/. Shared strings and styles are added at fixed paths and are not listed in the
  // relationships part.
  const char* ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
  return make_zip({
      {"xl/workbook.xml",
       std::string("<workbook xmlns=\"") + ns +
           "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
           "<sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
      {"xl/_rels/workbook.xml.rels",
       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
       "<Relationship Id=\"rId1\" Type=\"worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
      {"xl/sharedStrings.xml", sst},
      {"xl/styles.xml", styles},
      {"xl/worksheets/sheet1.xml", sheet},
  });
}

// 50,000 rows of 20 cells: even columns numbers, odd columns one of 10,000 shared strings.
const std::string& workbook_bytes() {
  // Built on first use and kept for the process lifetime, so generation falls outside the timed
  // loop and every iteration parses identical bytes.
  static const std::string bytes = [] {
    const char* ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    std::string sst = std::string("<sst xmlns=\"") + ns + "\">";
    // Shared strings are "text 0" through "text 9999", addressed by index.
    for (int i = 0; i < 10000; ++i) sst += "<si><t>text " + std::to_string(i) + "</t></si>";
    sst += "</sst>";
    std::string sheet = std::string("<worksheet xmlns=\"") + ns + "\"><sheetData>";
    for (int r = 1; r <= 50000; ++r) {
      sheet += "<row r=\"" + std::to_string(r) + "\">";
      for (int c = 0; c < 20; ++c) {
        // Column letter is 'A' plus the column index: c = 19 gives "T", the last of the 20
        // columns.
        const std::string ref = std::string(1, static_cast<char>('A' + c)) + std::to_string(r);
        // Even columns get numbers styled with xf index 1; for example r = 2, c = 0 gives 2.5,
        // written by std::to_string as "2.500000". Odd columns are shared-string cells with index
        // (r*20 + c) % 10000, so r = 1, c = 1 names string 21.
        if (c % 2 == 0)
          sheet += "<c r=\"" + ref + "\" s=\"1\"><v>" + std::to_string(r * 1.25 + c) + "</v></c>";
        else
          sheet += "<c r=\"" + ref + "\" t=\"s\"><v>" + std::to_string((r * 20 + c) % 10000) + "</v></c>";
      }
      sheet += "</row>";
    }
    sheet += "</sheetData></worksheet>";
    // Two cell formats: index 0 is the default, and index 1 is the one the numeric cells point at.
    const std::string styles =
        "<styleSheet><cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"4\"/></cellXfs></styleSheet>";
    return one_sheet_workbook(sst, sheet, styles);
  }();
  return bytes;
}

// Reads the process's peak resident set (VmHWM, in kB) from Linux's /proc/self/status and converts
// it to MiB: "VmHWM:   204800 kB" gives 200.0. Returns 0 when the file or the line is missing. As
// a high-water mark it also covers memory used before this benchmark.
double peak_rss_mib() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    // rfind at position 0 is a prefix test; std::stod skips the spaces after the colon and stops
    // at " kB".
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  return 0.0;
}

void BM_OpenAndDisplayMillionCells(benchmark::State& state) {
  const std::string& bytes = workbook_bytes();
  std::size_t cells = 0, chars = 0;
  for (auto _ : state) {
    // Parsing is inside the timed loop, so each iteration measures a full open of the package plus
    // displaying every cell.
    auto wb = kivo_sml::Workbook::parse(bytes);
    if (!wb) {
      // The result holds an error instead of a workbook; skip with its text and stop, since wb
      // cannot be dereferenced below.
      state.SkipWithError(wb.error().display_text().c_str());
      return;
    }
    // Reset each iteration so the counter reports one workbook's cell count (1,000,000); chars
    // keeps accumulating only so the work stays observable.
    cells = 0;
    for (const auto& sheet : wb->sheets) {
      for (const auto& [addr, cell] : sheet.cells) {
        // Shared-string cells resolve through the workbook's string table into a value the display
        // can format.
        const auto value = kivo_sml::CalcValue::from_cell_value(cell.value, wb->strings);
        // The style's display format code, if any; a missing code is passed as nullopt.
        const auto code = wb->styles.display_fmt_for_cell(cell.style);
        auto shown = kivo_sml::display::cell_display_in(
            value, code ? std::optional<std::string_view>(*code) : std::nullopt, kivo_sml::NumLocale{},
            wb->date_system);
        if (shown) chars += shown->first.size();
        ++cells;
      }
    }
    // Keeps the compiler from discarding display work whose only result is the character total.
    benchmark::DoNotOptimize(chars);
  }
  state.counters["cells"] = static_cast<double>(cells);
  // Read after the loop, so it covers the largest workbook alive during the iterations.
  state.counters["peak_MiB"] = peak_rss_mib();
}

// Fixed at three iterations because each one parses and displays a million cells.
BENCHMARK(BM_OpenAndDisplayMillionCells)->Unit(benchmark::kMillisecond)->Iterations(3);

// 12,000 cells that all name one shared string of `text_bytes` bytes, and a formula
// reading each of them: displaying and recalculating should cost the same for a
// 1 MiB text as for a short one.
std::string one_text_workbook(std::size_t text_bytes) {
  const char* ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
  // One shared string, index 0, made of text_bytes 'x' characters.
  const std::string sst = std::string("<sst xmlns=\"") + ns + "\"><si><t>" + std::string(text_bytes, 'x') +
                          "</t></si></sst>";
  std::string sheet = std::string("<worksheet xmlns=\"") + ns + "\"><sheetData>";
  for (int r = 1; r <= 12000; ++r) {
    const std::string n = std::to_string(r);
    // Row n holds A{n}, a shared-string cell naming index 0, and B{n}, a formula reading A{n}:
    // 24,000 cells in all.
    sheet += "<row r=\"" + n + "\"><c r=\"A" + n + "\" t=\"s\"><v>0</v></c><c r=\"B" + n + "\"><f>A" + n +
             "</f></c></row>";
  }
  sheet += "</sheetData></worksheet>";
  // An empty style sheet, so no cell has a display format.
  return one_sheet_workbook(sst, sheet, "<styleSheet/>");
}

void BM_DisplayAndRecalcOneSharedText(benchmark::State& state) {
  // Parsed once outside the timed loop, so only display and recalculation are measured. range(0)
  // is 16 or 1 << 20 bytes.
  const auto wb = kivo_sml::Workbook::parse(one_text_workbook(static_cast<std::size_t>(state.range(0))));
  if (!wb) {
    state.SkipWithError(wb.error().display_text().c_str());
    return;
  }
  const kivo_sml::calc::kivo::engine::KivoEngine engine{0};
  std::size_t chars = 0;
  for (auto _ : state) {
    // Every cell, formula cells included, is displayed without a format code.
    for (const auto& [addr, cell] : wb->sheets[0].cells) {
      const auto value = kivo_sml::CalcValue::from_cell_value(cell.value, wb->strings);
      auto shown = kivo_sml::display::cell_display_in(value, std::nullopt, kivo_sml::NumLocale{}, wb->date_system);
      if (shown) chars += shown->first.size();
    }
    // Recalculates the whole workbook each iteration; the reported cell count is added to chars so
    // the result is used.
    auto run = engine.recalc(*wb);
    if (run) chars += run->cells.size();
    benchmark::DoNotOptimize(chars);
  }
}

// Two text sizes, 16 bytes and 1 MiB, so their times can be compared side by side.
BENCHMARK(BM_DisplayAndRecalcOneSharedText)->Arg(16)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
