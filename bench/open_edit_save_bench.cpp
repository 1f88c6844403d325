// Opening a large Word document for editing, typing one character and saving it:
// the package read, the main part parsed and modelled, one insertion, the part
// written and deflated, and the package written, as one user action.
//
// The document is a python-docx style package of about 60,000 paragraphs (33 MB
// main part), generated here; KIVO_BENCH_DOCX names a .docx to use instead. Peak
// memory is reported as a counter (the process's maximum resident set; a named file
// is read anew for each run, a generated package is held throughout) and is best
// read with one run of this benchmark alone under /usr/bin/time -v, with
// KIVO_BENCH_DOCX set.
#include <sys/resource.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include <benchmark/benchmark.h>

#include "kivo_doc/edit_doc.h"
#include "kivo_opc/package.h"
#include "support/generated_document.h"

namespace {

constexpr std::string_view kMainPart = "word/document.xml";

std::string generated_package() {
  const std::string part = kivo_bench::make_python_docx_document(33'000'000);
  const std::string types =
      R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
      R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
      R"(<Default Extension="xml" ContentType="application/xml"/></Types>)";
  std::string empty(22, '\0');
  empty[0] = 'P', empty[1] = 'K', empty[2] = 5, empty[3] = 6;
  const auto zip = kivo_opc::raw::RawZip::parse(std::move(empty)).value();
  const kivo_opc::raw::PartContent parts[] = {{"[Content_Types].xml", types}, {kMainPart, part}};
  return zip.save_with_replacements_and_additions({}, parts).value();
}

std::string read_file(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(std::string("cannot read ") + path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

/// The package as read from the file KIVO_BENCH_DOCX names, read anew for each
/// run so that the process holds no second copy; else the generated one.
std::string package_bytes() {
  if (const char* path = std::getenv("KIVO_BENCH_DOCX")) return read_file(path);
  static const std::string generated = generated_package();
  return generated;
}

/// One user action: open, type "x" in the middle paragraph, save to new package bytes.
std::size_t open_edit_save(std::string bytes) {
  auto pkg = kivo_opc::package::Package::parse(std::move(bytes));
  if (!pkg) throw std::runtime_error(pkg.error().display_text());
  auto part = pkg->part_bytes(kMainPart);
  if (!part) throw std::runtime_error(part.error().display_text());
  auto doc = kivo_doc::EditDoc::create(std::move(*part));
  if (!doc) throw std::runtime_error(doc.error().display_text());
  if (!doc->insert_text(doc->para_count() / 2, 0, "x")) throw std::runtime_error("insert refused");
  const std::string main = doc->serialize();
  const kivo_opc::raw::PartContent rep[] = {{kMainPart, main}};
  auto saved = pkg->save_with_replacements(rep);
  if (!saved) throw std::runtime_error(saved.error().display_text());
  return saved->size();
}

void BM_OpenTypeSave(benchmark::State& state) {
  std::size_t out = 0, size = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::string bytes = package_bytes();  // as read from the file
    size = bytes.size();
    state.ResumeTiming();
    out = open_edit_save(std::move(bytes));
    benchmark::DoNotOptimize(out);
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["package_MB"] = static_cast<double>(size) / 1e6;
  state.counters["saved_MB"] = static_cast<double>(out) / 1e6;
  state.counters["peak_RSS_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_OpenTypeSave)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
