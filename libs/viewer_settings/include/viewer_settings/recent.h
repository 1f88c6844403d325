// The recent-files list and the recently used list-library ids of ui.json.
//
// A pruned recent list has its pinned entries first (each group in its earlier
// order), no entry with an empty path, no two entries with the same path (paths
// compare as exact bytes) and at most kMaxRecent entries. The list-library ids
// are also kept in a per-thread cache, filled on first use and replaced only by
// refresh_recent_cache.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "viewer_settings/settings.h"

namespace viewer::settings {

inline constexpr std::size_t kMaxRecent = 20;

/// Puts the file at the front of the recent list (keeping its pinned flag)
/// under its canonical path (the path as given when it cannot be resolved),
/// prunes the list and saves ui.json. An empty path changes nothing.
void remember_recent(const std::filesystem::path& path, std::uint64_t opened_at);

/// Removes every entry with exactly this path; saves only when one was removed.
void forget_recent(std::string_view path);

/// Sets the pinned flag of the first entry with this path; saves only when the
/// flag changed.
void set_pinned(std::string_view path, bool pinned);

/// The list put in the pruned form described above.
std::vector<RecentEntry> prune(std::vector<RecentEntry> entries);

}  // namespace viewer::settings

namespace viewer::settings::numbering {

inline constexpr std::size_t kMaxRecentIds = 5;

/// A copy of this thread's cached ids, read from ui.json on first use.
RecentLists recent_lists();
/// The recent numbering ids, or {"n1"} when there are none.
std::vector<std::string> recent_numbering();
/// The recent bullet ids, or {"b1"} when there are none.
std::vector<std::string> recent_bullets();
/// Moves (or puts) `id` to the front of `list`, keeping at most five ids.
void remember(std::vector<std::string>& list, std::string_view id);
/// Replaces this thread's cache with `lists`.
void refresh_recent_cache(const RecentLists& lists);

}  // namespace viewer::settings::numbering

namespace viewer::recent {

/// The pruned recent list of ui.json, keeping the entries whose extension is
/// one of `extensions` (each a dot and lower-case letters, e.g. ".docx").
std::vector<settings::RecentEntry> entries(std::span<const std::string_view> extensions);

/// The path of row `index` of entries(extensions), or none past the end.
std::optional<std::string> path_at(std::size_t index, std::span<const std::string_view> extensions);

/// The system clock in whole Unix seconds; 0 before 1970.
std::uint64_t now_epoch();

}  // namespace viewer::recent

namespace viewer::ui::home::app {

/// Whether the file name of `path` has an extension (the text after its last
/// dot, when that dot is not the name's first character and the name is not
/// ".."), valid UTF-8, that lower-cased with a dot before it is one of
/// `extensions`.
bool accepts(std::string_view path, std::span<const std::string_view> extensions);

}  // namespace viewer::ui::home::app
