#include "viewer_docio/save.h"

#include "kivo_doc/edit_doc.h"

namespace viewer::save {

Outcome save(const kivo_doc::EditDoc* edit, FileBack* file, const StagingEnv& env) {
  if (!edit || !file) return {Outcome::Kind::NotEditable, std::nullopt};
  if (!file->path) return {Outcome::Kind::NeedsPath, std::nullopt};
  if (edit->revision() == file->saved_revision) return {Outcome::Kind::NoChange, std::nullopt};
  return {Outcome::Kind::NotEditable, std::nullopt};
}

Outcome save_as(const kivo_doc::EditDoc* edit, FileBack* file, const std::filesystem::path& path,
                const StagingEnv& env) {
  if (!edit || !file) return {Outcome::Kind::NotEditable, std::nullopt};
  return {Outcome::Kind::NotEditable, std::nullopt};
}

}  // namespace viewer::save
