// The Save dialog that Save As asks for a path, behind an interface: the desktop's
// own file chooser (zenity or kdialog, whichever is installed), none when neither
// is, and a scripted double for tests.
#pragma once

#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace viewer::overlay {

/// The one file type offered, e.g. {"Word (*.docx)", {"docx"}}.
struct SaveFilter {
  std::string label;
  std::vector<std::string> extensions;  // without the dot
};

class SaveDialog {
public:
  virtual ~SaveDialog() = default;
  /// Shows the dialog modally; the chosen path, or none when it was cancelled.
  virtual std::optional<std::filesystem::path> ask(std::string_view title, std::string_view default_name,
                                                   const SaveFilter& filter) = 0;
};

/// zenity when it is on the PATH, else kdialog, else a dialog that always answers
/// none. The programs are run directly (no shell), the texts as single arguments.
std::unique_ptr<SaveDialog> native_save_dialog();

/// Answers from a list, one per call (none once the list is used up), and keeps
/// every request it saw.
class ScriptedSaveDialog : public SaveDialog {
public:
  struct Request {
    std::string title;
    std::string default_name;
    SaveFilter filter;
  };
  explicit ScriptedSaveDialog(std::deque<std::optional<std::filesystem::path>> answers)
      : m_answers(std::move(answers)) {}
  std::optional<std::filesystem::path> ask(std::string_view title, std::string_view default_name,
                                           const SaveFilter& filter) override;
  const std::vector<Request>& requests() const { return m_requests; }

private:
  std::deque<std::optional<std::filesystem::path>> m_answers;
  std::vector<Request> m_requests;
};

/// Asks `dialog` for a path with the title (the UI text save_as_prompt of the file
/// section), the default file name and the filter. No extension is added here.
std::optional<std::filesystem::path> choose_save_path(SaveDialog& dialog, std::string_view title,
                                                      std::string_view default_name, const SaveFilter& filter);

}  // namespace viewer::overlay
