// Saving a long document after one edit: the main part serialised, the package
// written with every other entry copied, read back and verified, then written over
// the file through a flushed staging copy. Opening the same file for comparison.
//
// The document is the generated 680-page report (6,000 paragraphs) with its
// numbering part, or the .docx that KIVO_BENCH_DOCX names.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include <benchmark/benchmark.h>

#include "kivo_doc/edit_doc.h"
#include "kivo_opc/raw.h"
#include "support/report_package.h"
#include "viewer_docio/doc_load.h"
#include "viewer_docio/save.h"

namespace {

namespace fs = std::filesystem;

/// The document as a file of its own in the temporary folder.
fs::path document_file() {
  static const fs::path path = [] {
    std::string bytes;
    if (const char* given = std::getenv("KIVO_BENCH_DOCX")) {
      std::ifstream in(given, std::ios::binary);
      if (!in) throw std::runtime_error(std::string("cannot read ") + given);
      bytes.assign(std::istreambuf_iterator<char>(in), {});
    } else {
      bytes = kivo_bench::report_package(6000);
    }
    fs::path p = fs::temp_directory_path() / ("kivo-docio-bench-" + std::to_string(::getpid()) + ".docx");
    std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return p;
  }();
  return path;
}

void BM_Open(benchmark::State& state) {
  const fs::path path = document_file();
  std::uint64_t paragraphs = 0;
  for (auto _ : state) {
    auto parts = viewer::doc_load::load_docx(path);
    if (!parts) throw std::runtime_error(parts.error().display_text());
    auto edit = viewer::doc_load::edit_doc(*parts);
    if (!edit) throw std::runtime_error("read-only");
    paragraphs = edit->para_count();
    benchmark::DoNotOptimize(edit);
  }
  state.counters["paragraphs"] = static_cast<double>(paragraphs);
  state.counters["file_MB"] = static_cast<double>(fs::file_size(path)) / 1e6;
}
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond)->Iterations(3);

/// One character typed in the middle, then Ctrl+S: `verify_only` stops before the write.
void save_after_one_edit(benchmark::State& state, bool verify_only) {
  const fs::path path = document_file();
  auto parts = viewer::doc_load::load_docx(path);
  if (!parts) throw std::runtime_error(parts.error().display_text());
  auto edit = viewer::doc_load::edit_doc(*parts);
  if (!edit) throw std::runtime_error("read-only");
  viewer::save::FileBack file{std::move(parts->package), path, 0};
  for (auto _ : state) {
    state.PauseTiming();
    if (!edit->insert_text(edit->para_count() / 2, 0, "x")) throw std::runtime_error("insert refused");
    state.ResumeTiming();
    if (verify_only) {
      auto zip = viewer::save::verify::verified_package(*edit, file.package);
      if (!zip) throw std::runtime_error(zip.error().display_text());
      benchmark::DoNotOptimize(zip);
    } else {
      const auto r = viewer::save::save(&*edit, &file);
      if (r.kind != viewer::save::Outcome::Kind::Saved) throw std::runtime_error(r.error->display_text());
    }
  }
  state.counters["file_MB"] = static_cast<double>(fs::file_size(path)) / 1e6;
}

void BM_SaveAfterOneEdit(benchmark::State& state) { save_after_one_edit(state, false); }
void BM_VerifiedPackageAfterOneEdit(benchmark::State& state) { save_after_one_edit(state, true); }
BENCHMARK(BM_SaveAfterOneEdit)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_VerifiedPackageAfterOneEdit)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  fs::remove(document_file(), ec);
  return 0;
}
