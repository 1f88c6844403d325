// ZIP package: index a large generated package and save it with one replaced part.
// Untouched entries are copied as raw bytes, so the save should cost about as much as
// copying the archive once (BM_CopyArchive), whatever the compression of the rest;
// saved into a file, about as much as cp of the file (BM_CpFile).
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "kivo_opc/file.h"
#include "kivo_opc/package.h"
#include "kivo_opc/raw.h"

namespace {

using kivo_opc::raw::PartContent;
using kivo_opc::raw::RawZip;

constexpr std::size_t kPackageBytes = 50u << 20;

std::string paragraph_xml(std::mt19937& rng, std::size_t min_bytes) {
  const char* words[] = {"lorem", "ipsum", "dolor", "sit", "amet", "elit", "sed", "tempor", "Vi\xE1\xBB\x87t"};
  std::string s = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
                  R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body>)";
  while (s.size() < min_bytes) {
    s += R"(<w:p><w:pPr><w:jc w:val="both"/></w:pPr><w:r><w:t xml:space="preserve">)";
    for (int i = 0; i < 12; ++i) {
      s += words[rng() % std::size(words)];
      s += ' ';
    }
    s += "</w:t></w:r></w:p>";
  }
  s += "</w:body></w:document>";
  return s;
}

/// A .docx-like package of about 50 MB: XML parts that compress well and
/// incompressible media, all deflated, as a word processor writes them.
const std::string& package_bytes() {
  static const std::string bytes = [] {
    std::mt19937 rng(11);
    std::vector<std::string> names;
    std::vector<std::string> contents;
    names.push_back("[Content_Types].xml");
    contents.push_back(R"(<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
                       R"(<Default Extension="xml" ContentType="application/xml"/></Types>)");
    names.push_back("word/document.xml");
    contents.push_back(paragraph_xml(rng, 40u << 20));  // about 4 MB deflated
    names.push_back("word/styles.xml");
    contents.push_back(paragraph_xml(rng, 64u << 10));
    std::size_t total = 0;
    for (const auto& c : contents) total += c.size() / 10;
    for (int i = 0; total < kPackageBytes; ++i) {
      std::string media(1u << 20, '\0');
      for (std::size_t k = 0; k + 4 <= media.size(); k += 4) {
        const std::uint32_t v = rng();
        std::memcpy(media.data() + k, &v, 4);
      }
      names.push_back("word/media/image" + std::to_string(i) + ".jpeg");
      contents.push_back(std::move(media));
      total += 1u << 20;
    }
    std::string empty(22, '\0');
    empty[0] = 'P', empty[1] = 'K', empty[2] = 5, empty[3] = 6;
    const RawZip zip = RawZip::parse(std::move(empty)).value();
    std::vector<PartContent> additions;
    for (std::size_t i = 0; i < names.size(); ++i) additions.push_back({names[i], contents[i]});
    return zip.save_with_replacements_and_additions({}, additions).value();
  }();
  return bytes;
}

void BM_CopyArchive(benchmark::State& state) {
  const std::string& bytes = package_bytes();
  for (auto _ : state) {
    std::string copy(bytes);
    benchmark::DoNotOptimize(copy.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_CopyArchive)->Unit(benchmark::kMillisecond);

/// The same copy into memory that is already mapped: what copying costs without the
/// first-touch page faults that a new 50 MB buffer pays (the save returns a new buffer).
void BM_CopyIntoWarmBuffer(benchmark::State& state) {
  const std::string& bytes = package_bytes();
  std::string target(bytes.size(), '\0');
  for (auto _ : state) {
    std::memcpy(target.data(), bytes.data(), bytes.size());
    benchmark::DoNotOptimize(target.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_CopyIntoWarmBuffer)->Unit(benchmark::kMillisecond);

void BM_Index(benchmark::State& state) {
  const std::string& bytes = package_bytes();
  for (auto _ : state) {
    state.PauseTiming();
    std::string copy(bytes);
    state.ResumeTiming();
    auto zip = RawZip::parse(std::move(copy));
    benchmark::DoNotOptimize(zip);
    state.PauseTiming();  // releasing the archive is not part of indexing it
    zip = std::unexpected(kivo_opc::error::OpcError::NoEocd{});
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
  state.counters["entries"] = static_cast<double>(RawZip::parse(bytes).value().entries().size());
}
// Each iteration copies the archive untimed first, so the count is fixed.
BENCHMARK(BM_Index)->Unit(benchmark::kMicrosecond)->Iterations(20);

void BM_SaveUnmodified(benchmark::State& state) {
  const RawZip zip = RawZip::parse(package_bytes()).value();
  for (auto _ : state) {
    std::string out = zip.save_unmodified();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * zip.bytes().size()));
}
BENCHMARK(BM_SaveUnmodified)->Unit(benchmark::kMillisecond);

void BM_SaveOneReplacedPart(benchmark::State& state) {
  const RawZip zip = RawZip::parse(package_bytes()).value();
  std::mt19937 rng(5);
  const std::string styles = paragraph_xml(rng, 64u << 10);
  const std::vector<PartContent> reps = {{"word/styles.xml", styles}};
  for (auto _ : state) {
    auto out = zip.save_with_replacements_and_additions(reps, {});
    benchmark::DoNotOptimize(out->data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * zip.bytes().size()));
}
BENCHMARK(BM_SaveOneReplacedPart)->Unit(benchmark::kMillisecond);

/// The replaced part alone: its deflate and CRC, the part of the save that is not copying.
void BM_DeflateReplacedPart(benchmark::State& state) {
  std::string small(22, '\0');
  small[0] = 'P', small[1] = 'K', small[2] = 5, small[3] = 6;
  const RawZip empty = RawZip::parse(std::move(small)).value();
  std::mt19937 rng(5);
  const std::string styles = paragraph_xml(rng, 64u << 10);
  const std::vector<PartContent> adds = {{"word/styles.xml", styles}};
  for (auto _ : state) {
    auto out = empty.save_with_replacements_and_additions({}, adds);
    benchmark::DoNotOptimize(out->data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * styles.size()));
}
BENCHMARK(BM_DeflateReplacedPart)->Unit(benchmark::kMillisecond);

/// The package as a file in the temporary folder, and a path to save into beside it.
struct PackageFile {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("kivo_zip_bench_" + std::to_string(::getpid()));
  std::filesystem::path source = dir / "source.docx";
  std::filesystem::path target = dir / "target.docx";
  PackageFile() {
    std::filesystem::create_directories(dir);
    std::ofstream out(source, std::ios::binary);
    out.write(package_bytes().data(), static_cast<std::streamsize>(package_bytes().size()));
  }
  ~PackageFile() { std::filesystem::remove_all(dir); }
};

/// What the save into a file is measured against: cp of the same file.
void BM_CpFile(benchmark::State& state) {
  const PackageFile files;
  const std::string command = "cp " + files.source.string() + " " + files.target.string();
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("cp failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * package_bytes().size()));
}
BENCHMARK(BM_CpFile)->Unit(benchmark::kMillisecond)->UseRealTime();

/// Open the package file (mapped), save it with one replaced part into another
/// file, and read that back with the check: the whole save of an edited package.
void BM_SaveToFileOneReplacedPart(benchmark::State& state) {
  const PackageFile files;
  std::mt19937 rng(5);
  const std::string styles = paragraph_xml(rng, 64u << 10);
  const std::vector<PartContent> reps = {{"word/styles.xml", styles}};
  for (auto _ : state) {
    auto zip = kivo_opc::file::open_archive(files.source);
    if (!zip) {
      state.SkipWithError("open failed");
      break;
    }
    auto saved = kivo_opc::file::save_to_file(*zip, files.target, reps);
    if (!saved) state.SkipWithError(kivo_opc::file::display_text(saved.error()).c_str());
    benchmark::DoNotOptimize(saved);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * package_bytes().size()));
}
BENCHMARK(BM_SaveToFileOneReplacedPart)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadPackagePart(benchmark::State& state) {
  const kivo_opc::package::Package pkg(RawZip::parse(package_bytes()).value());
  for (auto _ : state) {
    auto part = pkg.part_bytes("word/styles.xml");
    benchmark::DoNotOptimize(part->data());
  }
}
BENCHMARK(BM_ReadPackagePart)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
