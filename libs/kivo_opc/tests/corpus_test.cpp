// Whole-package checks over the shared test documents, and damaged copies of them.
#include <random>

#include <gtest/gtest.h>

#include "kivo_opc/package.h"
#include "kivo_test_corpus.h"
#include "kivo_xmltree/tree.h"

namespace {

using kivo_opc::error::OpcErrc;
using kivo_opc::error::OpcError;
using kivo_opc::package::Package;
using kivo_opc::raw::PartContent;
using kivo_opc::raw::RawZip;

std::vector<std::filesystem::path> packages() { return kivo_test::corpus_files({".docx", ".xlsx", ".xlsm"}); }

bool is_xml_name(std::string_view name) { return name.ends_with(".xml") || name.ends_with(".rels"); }

std::string_view local_record(const RawZip& zip, std::size_t i) {
  const auto& e = zip.entries()[i];
  return std::string_view(zip.bytes()).substr(e.local_header_offset, e.local_end - e.local_header_offset);
}

std::string_view central_record(const RawZip& zip, std::size_t i) {
  const auto& e = zip.entries()[i];
  return std::string_view(zip.bytes()).substr(e.central_offset, e.central_end - e.central_offset);
}

// Whether every entry of the package can be read; broken packages in the corpus are expected
// to fail somewhere, and then with an error, never a crash.
bool all_entries_read(const RawZip& zip) {
  for (std::size_t i = 0; i < zip.entries().size(); ++i) {
    if (!zip.entry_bytes(i)) return false;
  }
  return true;
}

TEST(Corpus, PackagesSaveUnmodifiedAndPartsRoundTrip) {
  const auto files = packages();
  if (files.empty()) GTEST_SKIP() << "no test documents in " << kivo_test::corpus_dir();
  std::size_t readable = 0;
  std::size_t xml_parts = 0;
  for (const auto& path : files) {
    SCOPED_TRACE(path.string());
    const std::string input = kivo_test::read_file(path);
    auto pkg = Package::parse(input);
    if (!pkg) {
      EXPECT_FALSE(pkg.error().display_text().empty());
      continue;
    }
    EXPECT_EQ(pkg->save_unmodified(), input);
    auto saved = pkg->save_with_replacements({});
    if (saved) {
      EXPECT_EQ(*saved, input);
    } else {
      EXPECT_EQ(saved.error().code(), OpcErrc::SaveRefused) << saved.error().display_text();
    }
    if (!all_entries_read(pkg->zip())) continue;
    ++readable;

    for (const auto& e : pkg->zip().entries()) {
      SCOPED_TRACE(e.name);
      std::string bytes = pkg->zip().entry_bytes(e.index).value();
      auto tree = kivo_xmltree::XmlTree::parse(bytes);
      if (is_xml_name(e.name)) {
        ASSERT_TRUE(tree) << tree.error().display_text();
      }
      if (tree) {
        ++xml_parts;
        EXPECT_EQ(tree->serialize(), bytes);
      }
      if (e.name.ends_with(".rels")) {
        auto rels = pkg->relationships(e.name);
        EXPECT_TRUE(rels) << rels.error().display_text();
      }
    }
  }
  EXPECT_GT(readable, 0u);
  EXPECT_GT(xml_parts, 0u);
}

TEST(Corpus, ReplacingOnePartMovesOnlyWhatItMust) {
  const auto files = packages();
  if (files.empty()) GTEST_SKIP() << "no test documents in " << kivo_test::corpus_dir();
  for (const auto& path : files) {
    SCOPED_TRACE(path.string());
    auto parsed = RawZip::parse(kivo_test::read_file(path));
    if (!parsed || parsed->entries().empty() || !all_entries_read(*parsed)) continue;
    const RawZip& old = *parsed;
    // Replace an entry in the middle, so that entries before and after it are checked.
    const std::size_t target = old.entries().size() / 2;
    const std::string content = old.entry_bytes(target).value() + "<!-- edited -->";
    const std::vector<PartContent> reps = {{old.entries()[target].name, content}};
    auto saved = old.save_with_replacements_and_additions(reps, {});
    if (!saved) {
      EXPECT_EQ(saved.error().code(), OpcErrc::SaveRefused) << saved.error().display_text();
      continue;
    }
    auto reread = RawZip::parse(std::move(*saved));
    ASSERT_TRUE(reread) << reread.error().display_text();
    const RawZip& now = *reread;
    ASSERT_EQ(now.entries().size(), old.entries().size());
    EXPECT_EQ(now.entry_bytes(target).value(), content);
    const auto& replaced_old = old.entries()[target];
    const auto& replaced_new = now.entries()[target];
    const std::int64_t shift = static_cast<std::int64_t>(replaced_new.local_end - replaced_new.local_header_offset) -
                               static_cast<std::int64_t>(replaced_old.local_end - replaced_old.local_header_offset);
    for (std::size_t i = 0; i < old.entries().size(); ++i) {
      SCOPED_TRACE(old.entries()[i].name);
      const auto& o = old.entries()[i];
      const auto& n = now.entries()[i];
      EXPECT_EQ(n.name, o.name);
      EXPECT_TRUE(now.entry_bytes(i)) << now.entry_bytes(i).error().display_text();
      // Records after the replaced one in the file move by its change in length.
      const std::int64_t moved = o.local_header_offset > replaced_old.local_header_offset ? shift : 0;
      EXPECT_EQ(static_cast<std::int64_t>(n.local_header_offset), static_cast<std::int64_t>(o.local_header_offset) + moved);
      const std::string_view oc = central_record(old, i);
      const std::string_view nc = central_record(now, i);
      ASSERT_EQ(nc.size(), oc.size());
      if (i == target) {
        EXPECT_EQ(nc.substr(0, 8), oc.substr(0, 8));
        EXPECT_EQ(nc.substr(10, 6), oc.substr(10, 6));  // method, time, date
      } else {
        EXPECT_EQ(local_record(now, i), local_record(old, i));
        EXPECT_EQ(nc.substr(0, 42), oc.substr(0, 42));
      }
      EXPECT_EQ(nc.substr(46), oc.substr(46));
    }
    const auto& first = old.entries()[target];
    EXPECT_EQ(now.bytes().substr(0, first.local_header_offset), old.bytes().substr(0, first.local_header_offset));
    // The end record differs in the directory offset only (the size stays).
    const auto& old_end = old.segments().back();
    const auto& new_end = now.segments().back();
    EXPECT_EQ(now.bytes().substr(new_end.start, 16), old.bytes().substr(old_end.start, 16));
    EXPECT_EQ(now.bytes().substr(new_end.start + 20), old.bytes().substr(old_end.start + 20));
  }
}

// Everything the library offers, run over damaged bytes: each call ends in an error or a
// valid result, and the sanitizers watch the reads.
void exercise(std::string bytes) {
  auto pkg = Package::parse(bytes);
  if (!pkg) {
    EXPECT_FALSE(pkg.error().display_text().empty());
    return;
  }
  EXPECT_EQ(pkg->save_unmodified(), bytes);
  const RawZip& zip = pkg->zip();
  for (const auto& e : zip.entries()) {
    auto content = zip.entry_bytes(e.index);
    if (!content) continue;
    if (e.name.ends_with(".rels")) (void)pkg->relationships(e.name);
  }
  if (zip.entries().empty()) return;
  const std::vector<PartContent> reps = {{zip.entries().back().name, "<replaced/>"}};
  auto saved = zip.save_with_replacements_and_additions(reps, {});
  if (!saved) return;
  auto again = RawZip::parse(std::move(*saved));
  ASSERT_TRUE(again) << again.error().display_text();
  // The last entry of that name is not always the one replaced (duplicate names are refused).
  EXPECT_EQ(again->entries().size(), zip.entries().size());
}

TEST(Corpus, DamagedPackagesFailCleanly) {
  auto files = packages();
  if (files.empty()) GTEST_SKIP() << "no test documents in " << kivo_test::corpus_dir();
  // A few small packages of each kind keep this quick under the sanitizers.
  std::vector<std::string> inputs;
  for (const auto& path : files) {
    std::string bytes = kivo_test::read_file(path);
    if (bytes.size() > 40000 || !RawZip::parse(bytes)) continue;
    const bool is_docx = path.extension() == ".docx";
    const std::size_t same_kind = std::count_if(inputs.begin(), inputs.end(), [&](const std::string& b) {
      return (b.find("word/") != std::string::npos) == is_docx;
    });
    if (same_kind < 2) inputs.push_back(std::move(bytes));
  }
  ASSERT_FALSE(inputs.empty());

  std::mt19937 rng(20240611);
  for (const std::string& input : inputs) {
    const RawZip zip = RawZip::parse(input).value();
    const std::size_t n = input.size();
    const std::size_t cd = zip.entries().empty() ? n : zip.entries()[0].central_offset;
    // Cut at evenly spread lengths and densely in the directory and end record.
    for (std::size_t len = 0; len < n; len += n / 100 + 1) exercise(input.substr(0, len));
    for (std::size_t len = cd; len < n; len += (n - cd) / 150 + 1) exercise(input.substr(0, len));
    // Cut a window out of the middle, keeping the end record.
    for (int i = 0; i < 60; ++i) {
      const std::size_t at = rng() % n;
      const std::size_t len = 1 + rng() % 64;
      std::string cut = input;
      cut.erase(at, len);
      exercise(std::move(cut));
    }
    // Flip bytes: anywhere, and in the directory and end record where every byte is structure.
    for (int i = 0; i < 400; ++i) {
      std::string flipped = input;
      const int flips = 1 + static_cast<int>(rng() % 3);
      for (int f = 0; f < flips; ++f) {
        const std::size_t at = (i % 2 == 0) ? rng() % n : cd + rng() % (n - cd);
        flipped[at] = static_cast<char>(flipped[at] ^ static_cast<char>(1 + rng() % 255));
      }
      exercise(std::move(flipped));
    }
  }
}

}  // namespace
