/*
 * Saves an editable document either over its own file or to a new path. Both routes build and
 * verify the new package before writing. The file's package, path and saved revision change only
 * after the write succeeds, so a failure leaves that state as it was. save needs a known path and
 * reports NoChange when the revision matches the one last saved; save_as always writes.
 */
#include "viewer_docio/save.h"

#include "kivo_doc/edit_doc.h"

namespace viewer::save {

namespace {

Outcome failed(SaveError error) { return {Outcome::Kind::Failed, std::move(error)}; }

}  // namespace

Outcome save(const kivo_doc::EditDoc* edit, FileBack* file, const StagingEnv& env) {
  if (!edit || !file) return {Outcome::Kind::NotEditable, std::nullopt};
  if (!file->path) return {Outcome::Kind::NeedsPath, std::nullopt};
  if (edit->revision() == file->saved_revision) return {Outcome::Kind::NoChange, std::nullopt};
  auto zip = verify::verified_package(*edit, file->package);
  if (!zip) return failed(std::move(zip.error()));
  if (auto written = overwrite_in_place(*file->path, zip->bytes(), env); !written)
    return failed(std::move(written.error()));
  // The held package becomes the one just written, so later saves build from what is actually on
  // disk.
  file->package = kivo_opc::package::Package(std::move(*zip));
  file->saved_revision = edit->revision();
  return {Outcome::Kind::Saved, std::nullopt};
}

Outcome save_as(const kivo_doc::EditDoc* edit, FileBack* file, const std::filesystem::path& path,
                const StagingEnv& env) {
  if (!edit || !file) return {Outcome::Kind::NotEditable, std::nullopt};
  auto zip = verify::verified_package(*edit, file->package);
  if (!zip) return failed(std::move(zip.error()));
  if (auto written = write_to_path(path, zip->bytes(), env); !written) return failed(std::move(written.error()));
  file->package = kivo_opc::package::Package(std::move(*zip));
  file->path = path;
  file->saved_revision = edit->revision();
  return {Outcome::Kind::Saved, std::nullopt};
}

}  // namespace viewer::save
