/*
 * Builds the list of theme families: first every bundled family in its bundled order, then the
 * .toml files in a user folder, sorted by id. A user file whose stem equals a bundled id gets
 * "-user" appended to its id. Problems are gathered as warnings paired with the family id and
 * never stop the scan. Only a bundled family that fails to parse is fatal. resolve maps a stored
 * id to an index in the entries, with index 0 as the fallback.
 */
#include "kivo_ui/theme/registry.h"

#include <algorithm>

#include <fmt/core.h>

#include "kivo_base/ascii.h"
#include "kivo_base/panic.h"
#include "kivo_base/utf8.h"
#include "kivo_ui/theme/builtin.h"
#include "theme/io.h"

namespace kivo_ui::theme::registry {
namespace {

using Warnings = std::vector<std::pair<std::string, ThemeLoadWarning>>;

bool is_builtin_id(std::string_view id) {
  for (const auto& f : builtin::families())
    if (f.id == id) return true;
  return false;
}

// Reads the user families of `folder` into `entries`, in listing order.
void scan_user_folder(const std::filesystem::path& folder, std::vector<ThemeEntry>& entries, Warnings& warnings) {
  // An empty path, or a folder that cannot be opened, yields no user entries and no warning.
  if (folder.empty()) return;
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec);
  if (ec) return;
  std::size_t loaded = 0;
  // An error while advancing ends the scan; entries found so far are kept.
  for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    const std::filesystem::path path = it->path();
    const auto ext = io::extension_of(path);
    // The extension must be four bytes that match "toml" ignoring ASCII case. Names that are not
    // UTF-8 are skipped without a warning.
    if (!ext || !kivo::utf8::is_utf8(*ext) || ext->size() != 4 || !kivo::ascii_iequals(*ext, "toml")) continue;
    const std::string stem = io::stem_of(path);
    if (!kivo::utf8::is_utf8(stem)) continue;
    // A user file "x.toml" with a bundled family "x" becomes "x-user", so it is listed beside the
    // bundled one rather than replacing it.
    const std::string id = is_builtin_id(stem) ? fmt::format("{}-user", stem) : stem;
    const std::string shown = io::display(path);

    // loaded counts only families that loaded successfully, so unreadable or invalid files do not
    // use up the cap. Once the cap is reached, every further file gets a warning.
    if (loaded >= kMaxUserFamilies) {
      warnings.emplace_back(id, ThemeLoadWarning{pair::Unreadable{
                                    shown, fmt::format("too many user themes (cap {}), skipped", kMaxUserFamilies)}});
      continue;
    }
    // Links inside the folder are followed only as long as they stay in it.
    auto bytes = pair::read_theme_file_capped(path, folder);
    if (!bytes) {
      warnings.emplace_back(id, std::move(bytes.error()));
      continue;
    }
    if (auto bad = io::utf8_error(*bytes)) {
      warnings.emplace_back(id, ThemeLoadWarning{pair::Unreadable{shown, fmt::format("not valid UTF-8: {}", *bad)}});
      continue;
    }
    auto family = file::parse_family(*bytes);
    if (!family) {
      warnings.emplace_back(id, ThemeLoadWarning{pair::Invalid{shown, std::move(family.error())}});
      continue;
    }
    push_entry(entries, warnings, id, *family, path);
    ++loaded;
  }
}

}  // namespace

void push_entry(std::vector<ThemeEntry>& entries, Warnings& warnings, std::string_view id,
                const file::ParsedFamily& family, std::optional<std::filesystem::path> source) {
  auto loaded = ThemePair::from_parsed_family(family);
  for (auto& w : loaded.warnings) warnings.emplace_back(std::string(id), std::move(w));
  // The display name falls back to the id when the family sets no name.
  entries.push_back(ThemeEntry{
      std::string(id),
      family.name.empty() ? std::string(id) : family.name,
      family.story,
      std::move(loaded.pair),
      std::move(source),
  });
}

ThemeRegistry scan(const std::filesystem::path& folder) {
  ThemeRegistry reg;
  for (const auto& f : builtin::families()) {
    auto family = file::parse_family(f.text);
    if (!family) kivo::panicf("bundled theme {} must parse — asset bug: {}", f.id, family.error());
    push_entry(reg.entries, reg.warnings, f.id, *family, std::nullopt);
  }
  std::vector<ThemeEntry> user;
  scan_user_folder(folder, user, reg.warnings);
  // Sorting by id makes the order independent of directory listing order; user entries always come
  // after the bundled ones.
  std::stable_sort(user.begin(), user.end(), [](const ThemeEntry& a, const ThemeEntry& b) { return a.id < b.id; });
  for (auto& e : user) reg.entries.push_back(std::move(e));
  return reg;
}

Resolved ThemeRegistry::resolve(std::optional<std::string_view> id) const {
  // No id gives a default-constructed Resolved.
  if (!id) return {};
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (entries[i].id == *id) return {i, std::nullopt};
  // The id "dem-ha-noi" also matches an entry "thu-ha-noi" when no entry has that id itself.
  if (*id == "dem-ha-noi") {
    for (std::size_t i = 0; i < entries.size(); ++i)
      if (entries[i].id == "thu-ha-noi") return {i, std::nullopt};
  }
  // An unknown id falls back to index 0 and is returned with it, so the caller can report which id
  // was not found.
  return {0, std::string(*id)};
}

}  // namespace kivo_ui::theme::registry
