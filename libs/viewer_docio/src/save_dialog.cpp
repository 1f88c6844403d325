#include "viewer_docio/save_dialog.h"

namespace viewer::overlay {

std::unique_ptr<SaveDialog> native_save_dialog() { return std::make_unique<ScriptedSaveDialog>(std::deque<std::optional<std::filesystem::path>>{}); }

std::optional<std::filesystem::path> ScriptedSaveDialog::ask(std::string_view title, std::string_view default_name,
                                                             const SaveFilter& filter) {
  m_requests.push_back({std::string(title), std::string(default_name), filter});
  if (m_answers.empty()) return std::nullopt;
  auto answer = std::move(m_answers.front());
  m_answers.pop_front();
  return answer;
}

std::optional<std::filesystem::path> choose_save_path(SaveDialog& dialog, std::string_view title,
                                                      std::string_view default_name, const SaveFilter& filter) {
  return dialog.ask(title, default_name, filter);
}

}  // namespace viewer::overlay
