/*
 * Repairs and installs desktop file associations on freedesktop-style systems. mimeapps_path and
 * applications_dir find the XDG config and data folders. heal_stale_user_choice reads
 * mimeapps.list and lets without_stale_default drop a named stale handler from a document type's
 * default line. It then writes the result back through settings_file::write_replacing.
 * install_desktop_entry builds a .desktop file with desktop_entry_text, whose Exec line quotes the
 * program path with exec_argument, and writes it under the applications folder.
 */
#include "kivo_shell/win_assoc.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <fmt/core.h>

#include "kivo_base/ascii.h"
#include "kivo_base/utf8.h"
#include "kivo_shell/settings_file.h"
#include "kivo_shell/state_dir.h"

namespace kivo_shell::win_assoc {

namespace {

// Strips blanks at both ends and a trailing carriage return, so lines ending in CRLF compare like
// lines ending in LF.
std::string_view trim_ascii(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// An XDG base folder: the variable when it holds an absolute path (relative ones do
// not count), else $HOME joined with `fallback`.
std::optional<std::filesystem::path> xdg_dir(const char* variable, const char* fallback) {
  if (const char* v = std::getenv(variable); v && v[0] == '/') return std::filesystem::path(v);
  if (const char* home = std::getenv("HOME"); home && home[0] != '\0') return std::filesystem::path(home) / fallback;
  return std::nullopt;
}

// A desktop entry's Exec argument: quoted, with ", `, $ and \ escaped inside
// the quotes (Desktop Entry Specification, "The Exec key"), then \ doubled as
// the string escape of the file format, and % written %% so that it is not
// read as a field code.
std::string exec_argument(std::string_view arg) {
  std::string quoted = "\"";
  for (char c : arg) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted.push_back('\\');
    quoted.push_back(c);
  }
  quoted.push_back('"');
  std::string out;
  // This second pass runs over the already quoted text, so each backslash added by the first pass
  // is doubled again: the argument a"b% becomes "a\\"b%% inside its quotes.
  for (char c : quoted) {
    if (c == '\\') {
      out.append("\\\\");
    } else if (c == '%') {
      out.append("%%");
    } else {
      out.push_back(c);
    }
  }
  return out;
}

}  // namespace

// Surrounding white space is ignored and only ASCII case is folded, so ' Old.Desktop ' matches
// old.desktop.
bool is_stale_choice(std::string_view value, std::string_view stale) {
  return kivo::ascii_iequals(kivo::utf8::trim_white_space(value), stale);
}

// Extensions match regardless of ASCII case; any other extension gives nullopt, and
// heal_stale_user_choice then does nothing.
std::optional<std::string_view> mime_type_for(std::string_view ext) {
  if (kivo::ascii_iequals(ext, "docx")) return "application/vnd.openxmlformats-officedocument.wordprocessingml.document";
  if (kivo::ascii_iequals(ext, "xlsx")) return "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
  if (kivo::ascii_iequals(ext, "xlsm")) return "application/vnd.ms-excel.sheet.macroEnabled.12";
  return std::nullopt;
}

std::optional<std::filesystem::path> mimeapps_path() {
  auto dir = xdg_dir("XDG_CONFIG_HOME", ".config");
  if (!dir) return std::nullopt;
  return *dir / "mimeapps.list";
}

std::optional<std::filesystem::path> applications_dir() {
  auto dir = xdg_dir("XDG_DATA_HOME", ".local/share");
  if (!dir) return std::nullopt;
  return *dir / "applications";
}

std::string without_stale_default(std::string_view text, std::string_view mime, std::string_view stale,
                                  std::optional<std::string>& removed) {
  // Cleared first, so this alone tells the caller whether anything was dropped; it holds the first
  // stale entry found, trimmed.
  removed.reset();
  std::string out;
  out.reserve(text.size());
  bool in_defaults = false;
  while (!text.empty()) {
    const auto nl = text.find('\n');
    // Each line keeps its newline, so untouched lines are copied byte for byte; the last line may
    // have none.
    const std::string_view line = nl == std::string_view::npos ? text : text.substr(0, nl + 1);
    text.remove_prefix(line.size());
    const std::string_view body = trim_ascii(line.substr(0, line.size() - (line.ends_with('\n') ? 1 : 0)));

    // Any section header ends the previous section; only lines under [Default Applications] are
    // candidates.
    if (body.starts_with('[')) in_defaults = body == "[Default Applications]";
    const auto eq = body.find('=');
    // After trimming, the key must equal mime exactly; its case is not folded.
    if (!in_defaults || eq == std::string_view::npos || trim_ascii(body.substr(0, eq)) != mime) {
      out.append(line);
      continue;
    }
    // "mime=a.desktop;b.desktop;": keep the entries that are not stale.
    const std::string_view value = body.substr(eq + 1);
    std::vector<std::string_view> kept;
    bool changed = false;
    // The <= also visits the empty piece after a trailing ';'. Example: the value 'old.desktop;
    // new.desktop;' with stale 'old.desktop' splits into 'old.desktop', ' new.desktop' and ''.
    // Only ' new.desktop' is kept, and the line is written as 'mime= new.desktop;'.
    for (std::size_t start = 0; start <= value.size();) {
      auto end = value.find(';', start);
      if (end == std::string_view::npos) end = value.size();
      const auto entry = value.substr(start, end - start);
      if (!entry.empty() && is_stale_choice(entry, stale)) {
        if (!removed) removed = std::string(trim_ascii(entry));
        changed = true;
      } else if (!trim_ascii(entry).empty()) {
        kept.push_back(entry);
      }
      start = end + 1;
    }
    if (!changed) {
      out.append(line);
      continue;
    }
    // Every listed entry was stale, so the type is left with no default line.
    if (kept.empty()) continue;  // the line goes
    // A rewritten line starts from the trimmed body, so its leading blanks and any carriage return
    // are gone.
    out.append(body.substr(0, eq + 1));
    for (const auto& entry : kept) {
      out.append(entry);
      out.push_back(';');
    }
    if (line.ends_with('\n')) out.push_back('\n');
  }
  return out;
}

void heal_stale_user_choice(std::string_view stale_id, std::string_view ext,
                            const std::function<void(std::string_view)>& log) {
  const auto mime = mime_type_for(ext);
  const auto path = mimeapps_path();
  if (!mime || !path) return;
  // A linked file is rewritten where it really lies, so the link stays.
  std::error_code ec;
  const auto target = std::filesystem::canonical(*path, ec);
  if (ec) return;
  struct stat st {};
  // Only a regular file is rewritten; its mode is kept here for the chmod after the replacement.
  if (::stat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  std::ifstream in(target, std::ios::binary);
  if (!in) return;
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return;

  std::optional<std::string> removed;
  const std::string healed = without_stale_default(text.str(), *mime, stale_id, removed);
  // No stale entry was present, so the file is left as it is, not even rewritten.
  if (!removed) return;
  // The replacement file is created with mode 0600, which is why the original mode is restored
  // after a successful write.
  if (auto failed = settings_file::write_replacing(target, healed)) {
    log(fmt::format("could not delete stale .{} UserChoice (rc={})", ext, failed.value()));
    return;
  }
  ::chmod(target.c_str(), st.st_mode & 07777);  // the user's file keeps its rights
  log(fmt::format("healed stale .{} UserChoice ({})", ext, *removed));
}

std::optional<std::filesystem::path> own_executable() {
  std::error_code ec;
  // Reads the link that the Linux proc filesystem keeps for the running program; if that read
  // fails, the answer is nullopt.
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return std::nullopt;
  return exe;
}

std::optional<std::string> desktop_entry_text(const std::filesystem::path& exe, std::string_view mime_types) {
  const std::string& path = exe.native();
  // A line break in the path would end the Exec line and start a new key, so such paths are
  // refused, as are empty and non-UTF-8 ones.
  if (path.empty() || !kivo::utf8::is_utf8(path) || path.find_first_of("\n\r") != std::string::npos) {
    return std::nullopt;
  }
  // %f asks the launcher to pass one file as a single argument after the quoted program path.
  return fmt::format(
      "[Desktop Entry]\n"
      "Type=Application\n"
      "Name=Kivo Vededo\n"
      "Exec={} %f\n"
      "MimeType={}\n"
      "Terminal=false\n"
      "Categories=Office;WordProcessor;\n",
      exec_argument(path), mime_types);
}

std::expected<std::filesystem::path, std::string> install_desktop_entry(const std::filesystem::path& exe,
                                                                        std::string_view desktop_id) {
  const auto dir = applications_dir();
  if (!dir) return std::unexpected(std::string("no home folder"));
  // The id becomes a file name: a slash would lead out of the applications folder, and a leading
  // dot would hide the file or name a parent.
  if (desktop_id.empty() || desktop_id.find('/') != std::string_view::npos || desktop_id.starts_with('.')) {
    return std::unexpected(fmt::format("invalid desktop id \"{}\"", desktop_id));
  }
  // Only the docx type is declared; mime_type_for always answers for docx, so the dereference
  // holds.
  const auto text = desktop_entry_text(exe, fmt::format("{};", *mime_type_for("docx")));
  if (!text) return std::unexpected(fmt::format("program path cannot be written in a desktop entry: {}", exe.string()));
  // Missing folders are created with mode 0700; existing ones are left as they are.
  if (auto ec = state_dir::create_private_folders(*dir)) return std::unexpected(ec.message());
  const auto file = *dir / fmt::format("{}.desktop", desktop_id);
  // The entry is written whole through a temporary file and replaces any earlier entry with the
  // same id.
  if (auto ec = settings_file::write_replacing(file, *text)) return std::unexpected(ec.message());
  return file;
}

}  // namespace kivo_shell::win_assoc
