// Helpers for tests that read the shared test documents.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace kivo_test {

/// The folder of test documents: KIVO_CORPUS when set, else the one the build was configured with.
inline std::filesystem::path corpus_dir() {
  if (const char* env = std::getenv("KIVO_CORPUS"); env && *env) return env;
  return KIVO_CORPUS_DIR;
}

/// The repository's data folder (embedded resources in their source form).
inline std::filesystem::path data_dir() { return KIVO_DATA_DIR; }

/// Every file below the corpus whose name ends in one of the given endings, sorted.
inline std::vector<std::filesystem::path> corpus_files(std::initializer_list<std::string_view> endings) {
  std::vector<std::filesystem::path> out;
  std::error_code ec;
  auto root = corpus_dir();
  if (!std::filesystem::is_directory(root, ec)) return out;
  for (auto& e : std::filesystem::recursive_directory_iterator(root, ec)) {
    if (!e.is_regular_file()) continue;
    auto name = e.path().filename().string();
    for (auto end : endings) {
      if (name.size() >= end.size() && name.compare(name.size() - end.size(), end.size(), end) == 0) {
        out.push_back(e.path());
        break;
      }
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

/// The whole file as bytes; empty when it cannot be read.
inline std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace kivo_test
