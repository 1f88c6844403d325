// Reading a .docx file into the raw parts that an open document works from.
//
// Only the package directory and the main part's relationships are parsed here;
// every other part is handed on as bytes. Secondary content (header and footer
// parts, images, the style sheet, theme, numbering, settings and footnotes parts)
// never fails a load: what is damaged or missing is dropped, and what is dropped
// because a limit was reached is reported as a warning line.
//
//   auto parts = viewer::doc_load::load_docx(path);
//   if (!parts) show(parts.error().display_text());
//   std::optional<kivo_doc::EditDoc> edit = viewer::doc_load::edit_doc(*parts);  // none: read-only
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>

#include "kivo_doc/edit_doc.h"
#include "kivo_opc/error.h"
#include "kivo_opc/package.h"
#include "viewer_layout/hf_parts.h"

namespace viewer::doc_load {

/// Fixed names of the parts a load looks for.
inline constexpr std::string_view kMainPart = "word/document.xml";
inline constexpr std::string_view kMainRels = "word/_rels/document.xml.rels";

/// What one load may take. The defaults are the program's; tests lower them.
struct LoadLimits {
  std::uint32_t hf_refs = 64;                      // header and footer relationships taken
  std::uint32_t images = 1024;                     // entries in the image table
  std::uint64_t image_bytes = 268'435'456;         // distinct image parts together (256 MiB)
  std::uint64_t total_bytes = 1'073'741'824;       // every part inflated by the load together (1 GiB)
  std::uint64_t file_bytes = 2'147'483'648;        // the file read by load_docx (2 GiB)
};

/// Where warning lines go (without their line end); the default writes each to the
/// error stream followed by a line end.
using WarningSink = std::function<void(std::string_view line)>;

struct LoadOptions {
  LoadLimits limits;
  WarningSink warn;  // empty: the error stream
};

/// One opened package, owning everything it holds.
struct DocParts {
  std::string document;                     // "word/document.xml"
  std::optional<std::string> styles;        // "word/styles.xml", when present and readable
  std::optional<std::string> theme;         // "word/theme/theme1.xml"
  std::optional<std::string> numbering;     // "word/numbering.xml"
  std::optional<std::string> settings;      // "word/settings.xml"
  layout::hf_parts::HfParts hf;             // header and footer parts, the main part's images
  std::optional<std::string> footnotes;     // "word/footnotes.xml"
  kivo_opc::package::Package package;       // owns the file's bytes
};

/// Why a load failed; display_text() is the message shown to the user.
struct LoadError {
  struct Io {
    std::error_code error;  // of reading the file
    friend bool operator==(const Io&, const Io&) = default;
  };
  struct Opc {
    kivo_opc::error::OpcError error;
    friend bool operator==(const Opc&, const Opc&) = default;
  };
  /// The file, or the main part alone, is larger than its limit.
  struct TooLarge {
    std::string part;         // the main part, or the file's name
    std::uint64_t size = 0;   // bytes of the file, or inflated bytes the part declares
    std::uint64_t limit = 0;  // LoadLimits::file_bytes or total_bytes
    friend bool operator==(const TooLarge&, const TooLarge&) = default;
  };

  std::variant<Io, Opc, TooLarge> value;

  /// "cannot read the file: {}", "opc: {}", or for TooLarge "{part} is too large
  /// to open: {size} bytes, over the limit of {limit} bytes for one document".
  std::string display_text() const;
  friend bool operator==(const LoadError&, const LoadError&) = default;
};

/// Reads the whole file and loads its bytes. A read failure gives Io (also for
/// anything but a regular file), a file over the limit TooLarge.
[[nodiscard]] std::expected<DocParts, LoadError> load_docx(const std::filesystem::path& path,
                                                          const LoadOptions& options = {});

/// Loads the bytes of a package, which the result then owns. Fails only on a package
/// that cannot be indexed, a missing "word/document.xml" (exact name), a main part
/// that cannot be read, or a main part over the total limit.
[[nodiscard]] std::expected<DocParts, LoadError> load_bytes(std::string bytes, const LoadOptions& options = {});

/// The editable model of the parts with the style sheet, numbering part and header
/// and footer parts attached; none when the main part cannot be built (the document
/// is then read-only). A style sheet or numbering part that does not attach is left
/// out without a message.
[[nodiscard]] std::optional<kivo_doc::EditDoc> edit_doc(const DocParts& parts);

}  // namespace viewer::doc_load
