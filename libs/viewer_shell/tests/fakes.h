// Scripted stand-ins for the window, the logs, the open document and the
// recovery store, recording what the shell asked of them.
#pragma once

#include <string>
#include <vector>

#include "viewer_shell/shell.h"

namespace viewer::shell::fakes {

using namespace viewer::shell::state;

/// Everything the fakes saw, in order.
struct Journal {
  // Each recorded call as text, in the order the fakes received them.
  std::vector<std::string> lines;
  void add(std::string s) { lines.push_back(std::move(s)); }
  // Exact string match only.
  bool has(std::string_view s) const {
    for (const auto& l : lines)
      if (l == s) return true;
    return false;
  }
  // First matching index, or -1 when there is none; tests can compare two indices to check order.
  std::ptrdiff_t index_of(std::string_view s) const {
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (lines[i] == s) return static_cast<std::ptrdiff_t>(i);
    return -1;
  }
};

struct FakePlatform : Platform {
  Journal* j;
  // Counts redraw requests instead of drawing.
  int redraws = 0;
  std::optional<std::filesystem::path> next_open;
  std::string last_filter;
  bool proxy = false;
  bool spawn_ok = true;
  std::uint64_t unix = 1'000'000;
  explicit FakePlatform(Journal* journal) : j(journal) {}
  void request_redraw() override { ++redraws; }
  // Records the filter it was given and returns whatever next_open holds, so an empty next_open
  // plays a cancelled dialog.
  std::optional<std::filesystem::path> open_dialog(std::string_view, std::string_view filter,
                                                   std::span<const std::string_view>) override {
    last_filter = std::string(filter);
    return next_open;
  }
  void exit_loop() override { j->add("exit_loop"); }
  std::optional<std::string> clipboard;  // none: the clipboard fails
  bool clipboard_cut = false;
  // Writing only succeeds once clipboard already holds a value; the stored text then replaces it.
  std::expected<void, std::string> clipboard_write(std::string_view t) override {
    if (!clipboard) return std::unexpected("no owner");
    clipboard = std::string(t);
    return {};
  }
  // The second member of the pair is clipboard_cut.
  std::expected<std::pair<std::string, bool>, std::string> clipboard_read() override {
    if (!clipboard) return std::unexpected("no owner");
    return std::pair{*clipboard, clipboard_cut};
  }
  bool has_event_proxy() const override { return proxy; }
  // The attempt is journalled before spawn_ok is checked, so failed spawns are recorded too.
  std::expected<void, std::string> spawn_download(const update::Manifest&, std::uint32_t cycle) override {
    j->add("spawn_download " + std::to_string(cycle));
    if (!spawn_ok) return std::unexpected("Resource temporarily unavailable");
    return {};
  }
  // A fixed wall-clock value that tests set directly.
  std::uint64_t unix_now() const override { return unix; }
};

struct FakeLogs : Logs {
  Journal* j;
  explicit FakeLogs(Journal* journal) : j(journal) {}
  // Formats as "event name k=v k=v" in field order.
  void event(std::string_view name, std::vector<Field> fields) override {
    std::string s = "event " + std::string(name);
    for (const auto& [k, v] : fields) s += " " + std::string(k) + "=" + v;
    j->add(s);
  }
  void update_line(std::string_view line) override { j->add("update.log " + std::string(line)); }
};

/// A document of `pages` A4 pages whose text is kept as one string.
struct FakeDoc : OpenDocument {
  Journal* j;
  std::string text;
  std::optional<std::filesystem::path> file;
  bool dirty = false;
  // Page count 3, then the A4 width and height in twips.
  viewport::PageGeometry geometry{3, 11906, 16838};
  std::optional<viewport::CaretBox> caret;
  std::optional<std::string> selection;  // the selected text
  bool refuse_edits = false;
  explicit FakeDoc(Journal* journal) : j(journal) {}
  viewport::PageGeometry pages() const override { return geometry; }
  std::optional<viewport::CaretBox> caret_xy() const override { return caret; }
  // Always reports the same time and false for the second member.
  std::pair<double, bool> relayout() override { return {1.5, false}; }
  // NeedsPath without a file, NoChange when clean, and otherwise Saved after clearing dirty.
  SaveResult save() override {
    if (!file) return {SaveOutcome::NeedsPath, {}};
    if (!dirty) return {SaveOutcome::NoChange, {}};
    dirty = false;
    return {SaveOutcome::Saved, {}};
  }
  // Journals the path and the current text, and always succeeds.
  SaveResult save_as(const std::filesystem::path& p) override {
    j->add("save_as " + p.string() + " " + text);
    file = p;
    dirty = false;
    return {SaveOutcome::Saved, {}};
  }
  std::optional<std::string> selected_text() const override { return selection; }
  bool has_text_selection() const override { return selection.has_value(); }
  // Fails when edits are refused or nothing is selected.
  bool delete_selection() override {
    if (refuse_edits || !selection) return false;
    selection.reset();
    return true;
  }
  // Appends at the end of the text whatever the caret or selection, and does not set dirty.
  bool paste(std::string_view t) override {
    if (refuse_edits) return false;
    text += t;
    return true;
  }
  bool modified() const override { return dirty; }
  std::string display_name() const override { return file ? file->filename().string() : "Untitled"; }
  std::optional<std::filesystem::path> path() const override { return file; }
  std::expected<std::string, std::string> snapshot() const override { return text; }
  // Unlike paste, this ignores refuse_edits and marks the document dirty.
  bool commit_preedit(std::string_view t) override {
    text += t;
    dirty = true;
    return true;
  }
};

// With fail set, write returns "disk full" and journals nothing.
struct FakeRecovery : RecoveryStore {
  Journal* j;
  bool fail = false;
  explicit FakeRecovery(Journal* journal) : j(journal) {}
  std::expected<std::filesystem::path, std::string> write(std::string_view name, kivo_shell::recovery::CopyKind kind,
                                                          std::string_view bytes,
                                                          const std::optional<std::filesystem::path>&) override {
    if (fail) return std::unexpected("disk full");
    j->add("recovery " + std::string(name) + " " + std::string(bytes));
    // The returned path is /state/recovery/<name>.<extension of kind>.
    return std::filesystem::path("/state/recovery") /
           (std::string(name) + "." + std::string(kivo_shell::recovery::extension_of(kind)));
  }
  void discard(const std::filesystem::path& p) override { j->add("discard " + p.string()); }
};

/// A headless shell with every fake plugged in.
struct Rig {
  Journal j;
  // A headless shell created by Shell::with_app; the fakes are plugged in by the constructor
  // below.
  Shell shell = Shell::with_app(0, false, StateScope::Check);
  // Non-owning pointers to fakes that the shell owns; they stay valid while the shell keeps those
  // fakes.
  FakePlatform* platform;
  FakeRecovery* recovery;
  // t starts one hour past the clock's epoch, and tests move t to advance time.
  Clock::time_point t0 = Clock::time_point{} + std::chrono::hours(1);
  Clock::time_point t = t0;

  Rig() {
    auto p = std::make_unique<FakePlatform>(&j);
    platform = p.get();
    shell.platform = std::move(p);
    shell.logs = std::make_unique<FakeLogs>(&j);
    auto r = std::make_unique<FakeRecovery>(&j);
    recovery = r.get();
    shell.recovery = std::move(r);
    // The clock reads t through this, so a Rig must stay at the address where it was built.
    shell.clock = [this] { return t; };
  }
  // The returned reference points into shell.doc and dies if the shell's document is replaced.
  FakeDoc& open_doc() {
    auto d = std::make_unique<FakeDoc>(&j);
    auto& ref = *d;
    shell.doc = std::move(d);
    return ref;
  }
};

}  // namespace viewer::shell::fakes
