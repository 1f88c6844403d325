// Writing finished package bytes over a file in place, through a complete staging
// copy that is flushed to disk first.
//
// The staging copy "kivo-save-{pid}-{n}-{file name}" is created exclusively with
// owner-only rights in the target's folder (in the fallback folder when that folder
// is not writable), written, flushed with its folder, and only then is the target
// opened and overwritten; room for the new bytes is reserved before the target is
// truncated, so a full disk fails before the target changes. When writing over the
// target fails, the staging copy stays and the error names it.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "viewer_docio/save_error.h"

namespace viewer::save {

/// The steps of a write, in order, as the fault hook sees them.
enum class WriteStep : std::uint8_t {
  StagingCreate,  // creating the staging copy (path: the copy)
  StagingWrite,   // writing it
  StagingFlush,   // flushing it and its folder
  Staged,         // the copy is complete; the target is not touched yet
  TargetOpen,     // opening the target for writing (path: the target)
  TargetReserve,  // reserving room for the new bytes
  TargetWrite,    // writing over it
  TargetFlush,    // flushing it
};

/// One field of a local event: name and display text.
using EventField = std::pair<std::string_view, std::string>;
/// Appends one event to the local event log; failures stay inside the sink.
using EventSink = std::function<void(std::string_view name, std::span<const EventField> fields)>;

struct StagingEnv {
  /// The local event log; the event "save_staging" with "target" and "ban_day_du" is
  /// written between the two writes. Empty: no event.
  EventSink event;
  /// Where the staging copy goes when the target's folder is not writable (the local
  /// state folder); none: the system temporary folder.
  std::optional<std::filesystem::path> fallback_dir;
  /// Test hook, called before each step: a non-zero errno makes the step fail with
  /// that error as the system would.
  std::function<int(WriteStep, const std::filesystem::path&)> fault;
};

/// "kivo-save-{pid}-{attempt}-{file name}"; the file name of `target` as text with
/// invalid UTF-8 replaced, "tai-lieu.docx" when the path has none.
std::string staging_name(const std::filesystem::path& target, std::uint32_t pid, std::uint32_t attempt);

/// Writes `bytes` over the existing file `target` (its canonical form when it has
/// one) through a staging copy. Errors: EmptyContent for no bytes (nothing touched),
/// TempFile when all 16 staging names exist, WriteCopy for the staging copy (removed
/// again), Overwrite for the target (the copy kept).
[[nodiscard]] std::expected<void, SaveError> overwrite_in_place(const std::filesystem::path& target,
                                                                std::string_view bytes, const StagingEnv& env = {});

/// Save As: creates `target` when it is missing (exclusively, never truncating a file
/// that appeared meanwhile), then overwrite_in_place. A file this call created is
/// removed again when the write fails.
[[nodiscard]] std::expected<void, SaveError> write_to_path(const std::filesystem::path& target,
                                                           std::string_view bytes, const StagingEnv& env = {});

}  // namespace viewer::save
