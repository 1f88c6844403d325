// Small Word packages built for the tests, and a scratch folder.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "zip_builder.h"

namespace docio_test {

using kivo_opc_test::entry;
using kivo_opc_test::TestEntry;

// Namespace of relationship types; document_xml binds it to the r prefix and rels_xml puts it in
// front of each Rel type.
inline constexpr std::string_view kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// One relationship of the main part; external adds TargetMode="External", which the tests use for
// targets outside the package.
struct Rel {
  std::string id;
  std::string type;  // last segment: "header", "footer", "image", "styles", ...
  std::string target;
  bool external = false;
};

// The body goes in verbatim, with no escaping, inside w:body.
inline std::string document_xml(std::string_view body) {
  return fmt::format(
      R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
      R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" xmlns:r="{}">)"
      R"(<w:body>{}</w:body></w:document>)",
      kRelNs, body);
}

/// A paragraph with one run of text.
inline std::string para(std::string_view text) { return fmt::format("<w:p><w:r><w:t>{}</w:t></w:r></w:p>", text); }

inline std::string rels_xml(const std::vector<Rel>& rels) {
  std::string out =
      R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
      R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)";
  // Type becomes the namespace, a slash and the short type, so header gives
  // .../relationships/header.
  for (const Rel& r : rels)
    out += fmt::format(R"(<Relationship Id="{}" Type="{}/{}" Target="{}"{}/>)", r.id, kRelNs, r.type, r.target,
                       r.external ? R"( TargetMode="External")" : "");
  return out + "</Relationships>";
}

// Only xml and rels get defaults and only word/document.xml gets an override, so every other part
// falls under the generic XML content type.
inline std::string content_types() {
  return R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
         R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
         R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
         R"(<Default Extension="xml" ContentType="application/xml"/>)"
         R"(<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>)"
         R"(</Types>)";
}

/// A package of the given entries.
inline std::string zip_of(std::vector<TestEntry> entries) {
  kivo_opc_test::TestZip z;
  z.entries = std::move(entries);
  return kivo_opc_test::build_zip(z);
}

/// A complete small document: content types, package relationships, the main part
/// with `body`, its relationships, and `extra` entries.
inline std::string docx(std::string_view body, const std::vector<Rel>& rels, std::vector<TestEntry> extra = {}) {
  // Entries are written in this order with the extras last, in the order given; the package
  // relationships point rId1 at word/document.xml.
  std::vector<TestEntry> entries{
      entry("[Content_Types].xml", content_types()),
      entry("_rels/.rels",
            R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
            R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
            R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/>)"
            R"(</Relationships>)"),
      entry("word/document.xml", document_xml(body)),
      entry("word/_rels/document.xml.rels", rels_xml(rels))};
  for (auto& e : extra) entries.push_back(std::move(e));
  return zip_of(std::move(entries));
}

// A file that can't be opened reads as an empty string rather than as an error.
inline std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Truncates any existing file; write errors are not reported.
inline void write_file(const std::filesystem::path& p, std::string_view bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

/// A fresh folder, removed with everything in it at the end of the test.
class ScratchDir {
public:
  // mkdtemp replaces the XXXXXX with unique characters and creates the folder; a test can't go on
  // without it, so a failure aborts.
  ScratchDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "kivo-docio-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) std::abort();
    m_path = tmpl;
  }
  // Owner permissions are restored first so removal still works when a test has taken write
  // permission from the folder; the error_code overloads keep the destructor from throwing.
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(m_path, ec);
  }
  // Not copyable, so the folder is removed only once.
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& path() const { return m_path; }
  // Joins a name onto the folder, as in dir / "a.docx".
  std::filesystem::path operator/(std::string_view name) const { return m_path / name; }

private:
  std::filesystem::path m_path;
};

}  // namespace docio_test
