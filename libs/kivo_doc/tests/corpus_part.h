// The main document part of a package of the test corpus.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "kivo_opc/package.h"
#include "kivo_test_corpus.h"

namespace kivo_doc::testing {

/// The bytes of the main document part (the target of the officeDocument
/// relationship); nothing for a package that does not read or has none.
inline std::optional<std::string> corpus_main_part(const std::filesystem::path& path) {
  auto pkg = kivo_opc::package::Package::parse(kivo_test::read_file(path));
  if (!pkg) return std::nullopt;  // broken packages are the package reader's tests
  auto rels = pkg->relationships("_rels/.rels");
  if (!rels) return std::nullopt;
  for (const auto& rel : *rels) {
    if (!rel.rel_type.ends_with("/officeDocument") || rel.external) continue;
    auto bytes = pkg->part_bytes(rel.target.starts_with("/") ? rel.target.substr(1) : rel.target);
    if (!bytes) return std::nullopt;
    return std::string(std::move(*bytes));
  }
  return std::nullopt;
}

}  // namespace kivo_doc::testing
