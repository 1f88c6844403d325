// Recovery copies: snapshots of modified documents and workbooks kept as
// ordinary .docx and .xlsx files in the folder "recovery" of the state folder,
// so that closing, quitting or a crash does not lose edits.
//
// A copy is reserved empty by create() under a name made from the display name
// and the kind of file ("Báo cáo: Q1/2024.docx" gives "Báo cáo_ Q1_2024.docx",
// then "-1" to "-15" before the extension when taken; a workbook's copy ends in
// ".xlsx"), overwritten by write() while the document stays open, and cleaned up
// by list() once it is beyond the ten newest or older than thirty days. Files
// are created with rights 0600: they hold document contents. All of it runs on
// the event-loop thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace kivo_shell::recovery {

inline constexpr std::size_t kMaxCopies = 10;            // kept by list()
inline constexpr std::uint64_t kMaxAgeSecs = 2'592'000;  // 30 days
inline constexpr std::size_t kMaxStemChars = 60;         // Unicode scalar values
inline constexpr int kMaxNumber = 15;                    // "-1" to "-15"

/// The kind of file a copy holds, which gives its extension.
enum class CopyKind : std::uint8_t {
  Document,  // ".docx"
  Workbook,  // ".xlsx"
};

/// The extension of a copy of that kind, without the dot.
std::string_view extension_of(CopyKind kind);

/// One recovery copy found on disk.
struct Entry {
  std::filesystem::path path;
  std::string name;           // file name with extension, ill-formed UTF-8 replaced
  std::uint64_t modified = 0; // last write, Unix seconds; 0 when before 1970

  friend bool operator==(const Entry&, const Entry&) = default;
};

/// The copies (files named *.docx or *.xlsx, any case), newest first, at most ten.
/// Deletes, ignoring failures, the copies beyond the ten newest and those last
/// written more than thirty days ago (never for a time before 1970). Empty when
/// the folder cannot be had or read.
std::vector<Entry> list();

/// The file name stem for a display name: trimmed, characters other than
/// letters, digits, space, "-", "." and "_" made "_", ".." made "_", dots and
/// spaces trimmed, a final ".docx" (".xlsx" for a workbook) removed, "document"
/// when nothing is left, at most 60 characters.
std::string stem_for(std::string_view display_name, CopyKind kind = CopyKind::Document);

/// Reserves a new empty copy for `display_name`: "<stem>.docx", else
/// "<stem>-1.docx" to "<stem>-15.docx" (".xlsx" for a workbook), whichever is
/// free first, created exclusively. None when all are taken or on any other
/// failure.
std::optional<std::filesystem::path> create(std::string_view display_name, CopyKind kind = CopyKind::Document);

/// Writes `bytes` over the existing file at `path` and flushes it to the disk.
/// A missing file is an error; it is not created.
[[nodiscard]] std::error_code write(const std::filesystem::path& path, std::string_view bytes);

/// Deletes the copy.
[[nodiscard]] std::error_code remove(const std::filesystem::path& path);

/// Deletes the copy, ignoring any failure.
void discard(const std::filesystem::path& path);

/// When the next snapshot is due, in milliseconds of a monotonic clock started
/// with the shell. Idle until the first change; a snapshot is due 30 s after
/// the last change, but no later than 120 s after the first one. A failed
/// write backs off: nothing is due again until the next change or a minute
/// later.
struct RecoveryTimer {
  static constexpr std::uint64_t kQuietMs = 30'000;
  static constexpr std::uint64_t kLongestMs = 120'000;
  static constexpr std::uint64_t kRetryMs = 60'000;

  std::optional<std::uint64_t> first_change_ms;  // absent while idle
  std::uint64_t last_edit_ms = 0;
  std::optional<std::uint64_t> retry_at_ms;      // set by a failed write

  /// A change at `now_ms`: arms an idle timer, else moves the last edit.
  void stamp(std::uint64_t now_ms);
  /// Back to idle (after a snapshot, a save, closing the document).
  void clear();
  /// A snapshot write failed at `now_ms`.
  void write_failed(std::uint64_t now_ms);

  /// The time a snapshot is due; none while idle. Sums saturate.
  std::optional<std::uint64_t> deadline_ms() const;
  /// Whether a snapshot is due at `now_ms`; false while idle.
  bool due(std::uint64_t now_ms) const;
};

}  // namespace kivo_shell::recovery
