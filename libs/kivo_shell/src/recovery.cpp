/*
 * Manages recovery copies in the recovery sub-folder of the state folder. stem_for turns a display
 * name into a file-name stem, and create reserves a unique empty file with that stem. write
 * replaces the file's contents and flushes them to disk. list returns the copies newest first and
 * deletes any beyond kMaxCopies or older than kMaxAgeSecs. RecoveryTimer turns edit times and
 * write failures into the deadline for the next write.
 */
#include "kivo_shell/recovery.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <limits>

#include <fcntl.h>
#include <unistd.h>

#include <fmt/core.h>
#include <unicode/uchar.h>

#include "kivo_base/utf8.h"
#include "kivo_shell/state_dir.h"
#include "kivo_shell/telemetry.h"
#include "private_file.h"

namespace kivo_shell::recovery {

namespace {

// ASCII letters, digits, space, '-', '.' and '_' are kept. Beyond ASCII, any alphabetic code point
// and any decimal, letter or other number is kept.
bool keeps(char32_t c) {
  if (c < 0x80) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '-' ||
           c == '.' || c == '_';
  }
  const auto cp = static_cast<UChar32>(c);
  if (u_hasBinaryProperty(cp, UCHAR_ALPHABETIC)) return true;
  const auto type = u_charType(cp);
  return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

std::string_view trim_dots_and_spaces(std::string_view s) {
  while (!s.empty() && (s.front() == '.' || s.front() == ' ')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == '.' || s.back() == ' ')) s.remove_suffix(1);
  return s;
}

// The extension rule of file names: the text after the last dot, where a name
// whose only dot is its first character, and "..", have none.
bool has_extension(std::string_view name, std::string_view wanted) {
  const auto dot = name.rfind('.');
  // For example, ".docx" and "report" have no extension, while "Report.DOCX" matches "docx". The
  // case folding only lowers the text of the name, so wanted must be given in lowercase.
  if (dot == std::string_view::npos || dot == 0 || name == "..") return false;
  const auto ext = name.substr(dot + 1);
  return ext.size() == wanted.size() &&
         std::equal(ext.begin(), ext.end(), wanted.begin(), [](char a, char b) { return (a | 0x20) == b; });
}

bool is_copy_name(std::string_view name) {
  return has_extension(name, extension_of(CopyKind::Document)) || has_extension(name, extension_of(CopyKind::Workbook));
}

std::uint64_t unix_secs(std::filesystem::file_time_type t) {
  const auto sys = std::chrono::file_clock::to_sys(t);
  const auto secs = std::chrono::duration_cast<std::chrono::seconds>(sys.time_since_epoch()).count();
  // Times before 1970 become 0.
  return secs > 0 ? static_cast<std::uint64_t>(secs) : 0;
}

// Clamps at the largest uint64 instead of wrapping, so a far deadline cannot wrap around into the
// past.
std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
  return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

}  // namespace

std::string_view extension_of(CopyKind kind) { return kind == CopyKind::Workbook ? "xlsx" : "docx"; }

std::string stem_for(std::string_view display_name, CopyKind kind) {
  const std::string_view trimmed = kivo::utf8::trim_white_space(display_name);
  std::string mapped;
  // Every code point that is not kept, and every invalid UTF-8 sequence, becomes one '_'.
  for (std::size_t pos = 0; pos < trimmed.size();) {
    const auto d = kivo::utf8::decode(trimmed, pos);
    if (d.valid && keeps(d.cp)) {
      mapped.append(trimmed.substr(pos, d.length));
    } else {
      mapped.push_back('_');
    }
    pos += d.length;
  }
  // ".." becomes "_", left to right without overlap: the stem can never name
  // a parent folder.
  std::string collapsed;
  // Each pair of dots is turned into '_'. For example, "a...b" becomes "a_.b": the first two dots
  // pair up and the third stays.
  for (std::size_t i = 0; i < mapped.size(); ++i) {
    if (mapped[i] == '.' && i + 1 < mapped.size() && mapped[i + 1] == '.') {
      collapsed.push_back('_');
      ++i;
    } else {
      collapsed.push_back(mapped[i]);
    }
  }
  std::string_view stem = trim_dots_and_spaces(collapsed);
  if (stem.empty()) return "document";
  const std::string suffix = fmt::format(".{}", extension_of(kind));
  // A trailing extension equal to this kind's, matched case-sensitively, is dropped along with
  // white space before it. For example, "Plan .docx" gives "Plan".
  if (stem.ends_with(suffix)) {
    stem.remove_suffix(suffix.size());
    stem = kivo::utf8::trim_white_space_end(stem);
    if (stem.empty()) return "document";
  }
  std::size_t end = 0;
  // The stem is cut to kMaxStemChars code points, counted with the same decoder as above.
  for (std::size_t chars = 0; end < stem.size() && chars < kMaxStemChars; ++chars) {
    end += kivo::utf8::decode(stem, end).length;
  }
  return std::string(stem.substr(0, end));
}

std::vector<Entry> list() {
  std::vector<Entry> found;
  const auto dir = state_dir::sub("recovery");
  if (!dir) return found;
  std::error_code ec;
  std::filesystem::directory_iterator it(*dir, ec);
  if (ec) return found;
  for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    const auto& entry = *it;
    std::error_code entry_ec;
    // is_regular_file follows links, so links are excluded separately; only plain files count as
    // copies.
    if (!entry.is_regular_file(entry_ec) || entry.is_symlink(entry_ec)) continue;
    const std::string name = kivo::utf8::to_utf8_lossy(entry.path().filename().native());
    if (!is_copy_name(name)) continue;
    const auto written = entry.last_write_time(entry_ec);
    if (entry_ec) continue;
    found.push_back({entry.path(), name, unix_secs(written)});
  }

  // The sort puts the newest first, and the stable sort keeps directory order among equal times.
  // Because of that order, the copies over kMaxCopies that get deleted are always the oldest.
  std::stable_sort(found.begin(), found.end(), [](const Entry& a, const Entry& b) { return a.modified > b.modified; });
  const std::uint64_t now = telemetry::now_unix_secs();
  std::vector<Entry> kept;
  for (auto& e : found) {
    // Age is judged only when the clock, the file time and their order make sense. An unknown time
    // of 0, or a file dated in the future, is never deleted for age.
    const bool too_old = now != 0 && e.modified != 0 && now > e.modified && now - e.modified > kMaxAgeSecs;
    // Listing deletes files as a side effect: surplus and old copies are removed from disk, not
    // just left out of the result.
    if (kept.size() >= kMaxCopies || too_old) {
      discard(e.path);
    } else {
      kept.push_back(std::move(e));
    }
  }
  return kept;
}

std::optional<std::filesystem::path> create(std::string_view display_name, CopyKind kind) {
  const auto dir = state_dir::sub("recovery");
  if (!dir) return std::nullopt;
  const std::string stem = stem_for(display_name, kind);
  const std::string_view ext = extension_of(kind);
  // The names tried are stem.ext, then stem-1.ext up to stem-kMaxNumber.ext. O_EXCL means an
  // existing file is never reused; for example, when "Plan.docx" exists the next try is
  // "Plan-1.docx".
  for (int number = 0; number <= kMaxNumber; ++number) {
    const auto path = *dir / (number == 0 ? fmt::format("{}.{}", stem, ext) : fmt::format("{}-{}.{}", stem, number, ext));
    const int fd = detail::open_private(path, O_WRONLY | O_CREAT | O_EXCL);
    if (fd >= 0) {
      ::close(fd);
      return path;
    }
    // Only a name clash moves on to the next number; any other open error gives up at once.
    if (errno != EEXIST) return std::nullopt;
  }
  return std::nullopt;
}

std::error_code write(const std::filesystem::path& path, std::string_view bytes) {
  // There is no O_CREAT, so the file must already exist, normally made by create; a missing path
  // is an error.
  const int fd = detail::open_private(path, O_WRONLY | O_TRUNC);
  if (fd < 0) return detail::last_error();
  std::error_code ec = detail::write_all(fd, bytes);
  // The first error wins; fsync runs only after a full write, and a failing close is reported only
  // when nothing failed before it.
  if (!ec && ::fsync(fd) != 0) ec = detail::last_error();
  if (::close(fd) != 0 && !ec) ec = detail::last_error();
  return ec;
}

std::error_code remove(const std::filesystem::path& path) {
  if (::unlink(path.c_str()) != 0) return detail::last_error();
  return {};
}

// Unlike remove, any failure here is ignored.
void discard(const std::filesystem::path& path) { ::unlink(path.c_str()); }

void RecoveryTimer::stamp(std::uint64_t now_ms) {
  // Only the first change since the last clear sets first_change_ms. Every change moves
  // last_edit_ms and cancels a pending retry delay.
  if (!first_change_ms) first_change_ms = now_ms;
  last_edit_ms = now_ms;
  retry_at_ms.reset();  // a new change may well succeed
}

void RecoveryTimer::clear() { *this = RecoveryTimer{}; }

void RecoveryTimer::write_failed(std::uint64_t now_ms) { retry_at_ms = saturating_add(now_ms, kRetryMs); }

std::optional<std::uint64_t> RecoveryTimer::deadline_ms() const {
  if (!first_change_ms) return std::nullopt;
  // The write is due kQuietMs after the last edit, but never later than kLongestMs after the first
  // change. For example, with a first change at 1000 and a last edit at 5000, the deadline is
  // min(1000+kLongestMs, 5000+kQuietMs). A pending retry can push it later but never earlier.
  const std::uint64_t due_at =
      std::min(saturating_add(*first_change_ms, kLongestMs), saturating_add(last_edit_ms, kQuietMs));
  return retry_at_ms ? std::max(due_at, *retry_at_ms) : due_at;
}

bool RecoveryTimer::due(std::uint64_t now_ms) const {
  const auto deadline = deadline_ms();
  return deadline && now_ms >= *deadline;
}

}  // namespace kivo_shell::recovery
