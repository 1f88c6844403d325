/*
 * Asks for a save path through an external chooser program. The dialog picks zenity, then kdialog,
 * from PATH. Each chooser is run directly with posix_spawn, its standard output is read through a
 * pipe, and the first line of that output is taken as the path. A failed spawn, a nonzero exit or
 * an empty line counts as a cancel, and NoDialog cancels every request. ScriptedSaveDialog records
 * each request and answers it from a queue of prepared answers.
 */
#include "viewer_docio/save_dialog.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include <fmt/format.h>

extern char** environ;

namespace viewer::overlay {

namespace {

namespace fs = std::filesystem;

/// The program of that name on the PATH, when one is executable.
std::optional<fs::path> find_program(std::string_view name) {
  const char* path = std::getenv("PATH");
  if (!path) return std::nullopt;
  std::string_view rest = path;
  while (true) {
    // With no colon left, npos makes substr take the rest, so the last directory is checked too;
    // empty entries are skipped.
    const std::size_t colon = rest.find(':');
    const std::string_view dir = rest.substr(0, colon);
    if (!dir.empty()) {
      fs::path candidate = fs::path(dir) / name;
      struct stat st {};
      // Only a regular file this process may execute qualifies, so a directory carrying the
      // program's name is passed over.
      if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
        return candidate;
    }
    if (colon == std::string_view::npos) return std::nullopt;
    rest.remove_prefix(colon + 1);
  }
}

/// Runs the program with these arguments (no shell) and gives its standard output
/// when it exits with 0.
std::optional<std::string> run_for_output(const fs::path& program, const std::vector<std::string>& args) {
  int pipe_fds[2];
  // O_CLOEXEC keeps both pipe ends out of the child, while the dup2 action still installs the
  // write end as its stdout, because the duplicate does not inherit the close-on-exec flag.
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  // The parent's write end is closed right after spawning, even on failure, so the read loop below
  // sees end of file once the child exits.
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe_fds[1]);
  if (spawned != 0) {
    ::close(pipe_fds[0]);
    return std::nullopt;
  }
  std::string out;
  char buffer[4096];
  while (true) {
    const ssize_t n = ::read(pipe_fds[0], buffer, sizeof buffer);
    // Interrupted reads are retried; an error or end of file stops reading and keeps whatever was
    // read so far.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    out.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(pipe_fds[0]);
  int status = 0;
  // waitpid is retried after interrupts so the child is reaped and its status is known.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A child killed by a signal or exiting with a nonzero code yields no path.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return out;
}

/// The chosen path from a chooser's output: the first line, none when empty.
std::optional<fs::path> path_from_output(std::optional<std::string> out) {
  if (!out) return std::nullopt;
  // Without a newline, find gives npos and the whole output is the line; for example,
  // "/tmp/a.docx\n" gives "/tmp/a.docx".
  const std::string line = out->substr(0, out->find('\n'));
  if (line.empty()) return std::nullopt;
  return fs::path(line);
}

// Joins the extensions as space-separated globs: {"docx", "dotx"} gives "*.docx *.dotx", and no
// extensions give an empty string.
std::string patterns(const SaveFilter& filter) {
  std::string out;
  for (const auto& ext : filter.extensions) {
    if (!out.empty()) out += ' ';
    out += "*.";
    out += ext;
  }
  return out;
}

/// A default name never reads as an option of the chooser.
std::string safe_name(std::string_view name) {
  // For example, "-x.docx" becomes "./-x.docx", while "a.docx" is passed through unchanged.
  return name.starts_with('-') ? fmt::format("./{}", name) : std::string(name);
}

class ZenityDialog : public SaveDialog {
public:
  explicit ZenityDialog(fs::path program) : m_program(std::move(program)) {}
  std::optional<fs::path> ask(std::string_view title, std::string_view default_name,
                              const SaveFilter& filter) override {
    // zenity takes each option as a single argument joined with "=", and its filter is the label,
    // a bar, then the patterns.
    return path_from_output(run_for_output(
        m_program, {"--file-selection", "--save", "--confirm-overwrite", fmt::format("--title={}", title),
                    fmt::format("--filename={}", safe_name(default_name)),
                    fmt::format("--file-filter={} | {}", filter.label, patterns(filter))}));
  }

private:
  fs::path m_program;
};

class KdialogDialog : public SaveDialog {
public:
  explicit KdialogDialog(fs::path program) : m_program(std::move(program)) {}
  std::optional<fs::path> ask(std::string_view title, std::string_view default_name,
                              const SaveFilter& filter) override {
    // kdialog takes the title as a separate argument and writes the filter the other way round,
    // with the patterns before the bar and the label after it.
    return path_from_output(run_for_output(m_program, {"--title", std::string(title), "--getsavefilename",
                                                       safe_name(default_name),
                                                       fmt::format("{}|{}", patterns(filter), filter.label)}));
  }

private:
  fs::path m_program;
};

/// Where no chooser is installed: every request is cancelled.
class NoDialog : public SaveDialog {
public:
  std::optional<fs::path> ask(std::string_view, std::string_view, const SaveFilter&) override { return std::nullopt; }
};

}  // namespace

std::unique_ptr<SaveDialog> native_save_dialog() {
  // zenity wins when both programs are installed; the full path found is kept, so later requests
  // do not search PATH again.
  if (auto zenity = find_program("zenity")) return std::make_unique<ZenityDialog>(std::move(*zenity));
  if (auto kdialog = find_program("kdialog")) return std::make_unique<KdialogDialog>(std::move(*kdialog));
  return std::make_unique<NoDialog>();
}

std::optional<fs::path> ScriptedSaveDialog::ask(std::string_view title, std::string_view default_name,
                                                const SaveFilter& filter) {
  // Every request is recorded, including those answered with a cancel.
  m_requests.push_back({std::string(title), std::string(default_name), filter});
  // An empty queue answers with a cancel; otherwise answers are handed out in the order they were
  // queued.
  if (m_answers.empty()) return std::nullopt;
  auto answer = std::move(m_answers.front());
  m_answers.pop_front();
  return answer;
}

std::optional<fs::path> choose_save_path(SaveDialog& dialog, std::string_view title, std::string_view default_name,
                                         const SaveFilter& filter) {
  return dialog.ask(title, default_name, filter);
}

}  // namespace viewer::overlay
