// The program's file association on the desktop.
//
// On Linux a file type is opened by the program whose desktop entry (a
// freedesktop .desktop file) lists its MIME type; the user's choice of default
// program is the [Default Applications] section of mimeapps.list in the XDG
// config folder. install_desktop_entry writes the program's own entry;
// heal_stale_user_choice removes a stale default that names a program id which
// no longer opens the files, and touches nothing else in the user's files.
// Nothing here starts a shell or another program.
#pragma once

#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kivo_shell::win_assoc {

/// Whether `value` (white space trimmed) equals `stale` byte for byte,
/// ignoring the case of ASCII letters only.
bool is_stale_choice(std::string_view value, std::string_view stale);

/// The MIME type of an extension without its dot ("docx", "xlsx", "xlsm").
std::optional<std::string_view> mime_type_for(std::string_view ext);

/// mimeapps.list in $XDG_CONFIG_HOME, else in $HOME/.config; none without.
std::optional<std::filesystem::path> mimeapps_path();

/// The folder of the user's desktop entries: $XDG_DATA_HOME/applications, else
/// $HOME/.local/share/applications; none without.
std::optional<std::filesystem::path> applications_dir();

/// The text of mimeapps.list with every entry naming `stale` removed from the
/// default of `mime` in [Default Applications] (the line goes when no entry is
/// left); every other byte kept. `removed` receives the first entry removed.
std::string without_stale_default(std::string_view text, std::string_view mime, std::string_view stale,
                                  std::optional<std::string>& removed);

/// Removes a stale default program for `ext` from mimeapps.list. Logs "healed
/// stale .<ext> UserChoice (<entry>)" after a repair, "could not delete stale
/// .<ext> UserChoice (rc=<errno>)" when the file cannot be rewritten; a missing
/// or unreadable file and a default of another program are left silently.
void heal_stale_user_choice(std::string_view stale_id, std::string_view ext,
                            const std::function<void(std::string_view)>& log);

/// The running program's own file (/proc/self/exe).
std::optional<std::filesystem::path> own_executable();

/// The text of a desktop entry that opens `mime_types` (";"-separated) with
/// `exe`; none when `exe` cannot be written in one (a line break, not UTF-8).
std::optional<std::string> desktop_entry_text(const std::filesystem::path& exe, std::string_view mime_types);

/// Writes "<desktop_id>.desktop" into applications_dir() for `exe`, opening
/// .docx files; answers the file's path or an error text.
std::expected<std::filesystem::path, std::string> install_desktop_entry(const std::filesystem::path& exe,
                                                                        std::string_view desktop_id);

}  // namespace kivo_shell::win_assoc
