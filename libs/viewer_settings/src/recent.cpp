/*
 * Keeps the recent-file list and the list-library ids stored in ui.json. Each recent-file change
 * loads the whole record, edits its recent vector and saves it back. prune() sets the order and
 * cap, both then and when entries() reads the list for a window, whose paths accepts() filters by
 * extension. List-library ids are read once per thread into a cache that only
 * refresh_recent_cache() replaces.
 */
#include "viewer_settings/recent.h"

#include <algorithm>
#include <system_error>

#include "kivo_base/ascii.h"
#include "kivo_base/utf8.h"
#include "kivo_shell/telemetry.h"

namespace viewer::settings {

namespace {

// The file's final path (absolute, links resolved) as text; none when it
// cannot be resolved.
std::optional<std::string> final_path(const std::filesystem::path& path) {
  std::error_code ec;
  auto resolved = std::filesystem::canonical(path, ec);
  // canonical fails for a file that no longer exists, and remember_recent then stores the path as
  // given.
  if (ec) return std::nullopt;
  return kivo::utf8::to_utf8_lossy(resolved.native());
}

}  // namespace

// Example: /a, /b (pinned), /c, /d (pinned) becomes /b, /d, /a, /c. Empty paths and later copies
// of a path are then dropped, and the list stops at kMaxRecent.
std::vector<RecentEntry> prune(std::vector<RecentEntry> entries) {
  std::stable_partition(entries.begin(), entries.end(), [](const RecentEntry& e) { return e.pinned; });
  std::vector<RecentEntry> kept;
  for (auto& e : entries) {
    if (kept.size() == kMaxRecent) break;
    if (e.path.empty()) continue;
    // The first copy after partitioning wins, so a pinned duplicate beats an earlier unpinned one.
    if (std::any_of(kept.begin(), kept.end(), [&](const RecentEntry& k) { return k.path == e.path; })) continue;
    kept.push_back(std::move(e));
  }
  return kept;
}

// A reopened path keeps any pin and goes to the front, and prune then puts it first in its group.
// When every kept slot is pinned, a new unpinned entry is cut, though the file is still rewritten.
void remember_recent(const std::filesystem::path& path, std::uint64_t opened_at) {
  std::string text = final_path(path).value_or(kivo::utf8::to_utf8_lossy(path.native()));
  if (text.empty()) return;
  Settings s = load();
  const bool pinned =
      std::any_of(s.recent.begin(), s.recent.end(), [&](const RecentEntry& e) { return e.path == text && e.pinned; });
  std::erase_if(s.recent, [&](const RecentEntry& e) { return e.path == text; });
  s.recent.insert(s.recent.begin(), RecentEntry{std::move(text), opened_at, pinned});
  s.recent = prune(std::move(s.recent));
  save(s);
}

// Matches the stored text exactly, without canonicalising, removes every copy, and rewrites the
// file only when something was removed.
void forget_recent(std::string_view path) {
  Settings s = load();
  if (std::erase_if(s.recent, [&](const RecentEntry& e) { return e.path == path; }) > 0) save(s);
}

void set_pinned(std::string_view path, bool pinned) {
  Settings s = load();
  auto it = std::find_if(s.recent.begin(), s.recent.end(), [&](const RecentEntry& e) { return e.path == path; });
  if (it == s.recent.end() || it->pinned == pinned) return;
  it->pinned = pinned;
  save(s);
}

}  // namespace viewer::settings

namespace viewer::settings::numbering {

namespace {
// Filled from ui.json on each thread's first read and not reread; file changes reach it only
// through refresh_recent_cache.
thread_local std::optional<RecentLists> t_cache;
}  // namespace

RecentLists recent_lists() {
  if (!t_cache) t_cache = load().recent_lists;
  return *t_cache;
}

std::vector<std::string> recent_numbering() {
  auto list = recent_lists().numbering;
  if (list.empty()) return {"n1"};
  return list;
}

std::vector<std::string> recent_bullets() {
  auto list = recent_lists().bullets;
  if (list.empty()) return {"b1"};
  return list;
}

// Nothing is saved or cached here. With a limit of five, n1..n5 plus m7 gives m7, n1, n2, n3, n4.
void remember(std::vector<std::string>& list, std::string_view id) {
  std::erase(list, id);
  list.insert(list.begin(), std::string(id));
  if (list.size() > kMaxRecentIds) list.resize(kMaxRecentIds);
}

void refresh_recent_cache(const RecentLists& lists) { t_cache = lists; }

}  // namespace viewer::settings::numbering

namespace viewer::recent {

// prune hides duplicates, empty paths and overflow in the file; the extension filter runs after
// the cap, and path_at indexes this filtered list.
std::vector<settings::RecentEntry> entries(std::span<const std::string_view> extensions) {
  auto list = settings::prune(settings::load().recent);
  std::erase_if(list, [&](const settings::RecentEntry& e) { return !ui::home::app::accepts(e.path, extensions); });
  return list;
}

std::optional<std::string> path_at(std::size_t index, std::span<const std::string_view> extensions) {
  auto list = entries(extensions);
  if (index >= list.size()) return std::nullopt;
  return std::move(list[index].path);
}

std::uint64_t now_epoch() { return kivo_shell::telemetry::now_unix_secs(); }

}  // namespace viewer::recent

namespace viewer::ui::home::app {

// The extension follows the last dot of the name after the final '/'. A name with no dot, only a
// leading dot (".docx") or ".." is refused. The extension is ASCII-lowered and dotted, so "A.DocX"
// matches ".docx", while "a.docx." yields "." and misses.
bool accepts(std::string_view path, std::span<const std::string_view> extensions) {
  const auto slash = path.find_last_of('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0 || name == "..") return false;
  const std::string_view ext = name.substr(dot + 1);
  if (!kivo::utf8::is_utf8(ext)) return false;
  std::string dotted = ".";
  for (char c : ext) dotted.push_back(kivo::ascii_lower(c));
  return std::find(extensions.begin(), extensions.end(), dotted) != extensions.end();
}

}  // namespace viewer::ui::home::app
