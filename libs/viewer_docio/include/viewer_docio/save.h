// Saving an open document back into its .docx package.
//
// Only the parts that changed are serialised; every other entry of the package
// the document came from is copied byte for byte. The new package is read back and
// proved (every written part present and equal, every written XML part parsing
// with all its prefixes declared) before the file on disk is touched, and the file
// is then written through a staging copy (staging.h).
//
//   viewer::save::Outcome r = viewer::save::save(edit_or_null, file_or_null, env);
//   if (r.kind == Outcome::Kind::Failed) show(r.error->display_text());
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "kivo_opc/package.h"
#include "kivo_opc/raw.h"
#include "viewer_docio/save_error.h"
#include "viewer_docio/staging.h"

namespace kivo_doc {
class EditDoc;
}

namespace viewer::save {

/// The file behind an open document.
struct FileBack {
  kivo_opc::package::Package package;       // as last read or saved; owns its bytes
  std::optional<std::filesystem::path> path;  // none for a document never saved under a name
  std::uint64_t saved_revision = 0;         // the EditDoc revision at load (0) or at the last save
};

struct Outcome {
  enum class Kind : std::uint8_t {
    Saved,        // written and verified; the FileBack holds the new package
    NoChange,     // the revision equals the saved one; nothing written
    NotEditable,  // read-only (no model) or no package
    NeedsPath,    // no path: ask for one (Save As)
    Failed,       // `error` says why; the file is unchanged except after Overwrite
  };
  Kind kind = Kind::NoChange;
  std::optional<SaveError> error;  // Failed only

  friend bool operator==(const Outcome&, const Outcome&) = default;
};

/// Ctrl+S: the model (null for a read-only document) saved into `file` (null for a
/// document without package) at its path. Only success changes the FileBack.
[[nodiscard]] Outcome save(const kivo_doc::EditDoc* edit, FileBack* file, const StagingEnv& env = {});

/// Save As: the model saved to `path`, created when missing; on success the
/// FileBack takes the new package, the path and the revision. The unchanged revision
/// is no reason to skip the write here.
[[nodiscard]] Outcome save_as(const kivo_doc::EditDoc* edit, FileBack* file, const std::filesystem::path& path,
                              const StagingEnv& env = {});

namespace verify {

/// The new package for the model over `source`, read back and proved: the archive
/// parsed from the new bytes (owning them). Changes neither the model nor `source`.
[[nodiscard]] std::expected<kivo_opc::raw::RawZip, SaveError> verified_package(const kivo_doc::EditDoc& edit,
                                                                               const kivo_opc::package::Package& source);

/// The part parses as XML and declares every prefix it uses: MissingPart or InvalidXml.
[[nodiscard]] std::expected<void, SaveError> verify_xml_part_is_word_safe(const kivo_opc::package::Package& package,
                                                                          std::string_view name);

/// "rId{n}" with the smallest n from 1 that is neither in `used` nor in `taken`.
std::string lowest_free_rid(std::span<const std::string> used, std::span<const std::string> taken);

}  // namespace verify

}  // namespace viewer::save
