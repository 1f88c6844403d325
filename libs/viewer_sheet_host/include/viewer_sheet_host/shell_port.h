// The open workbook as the shell's port sees it: whether it has unsaved edits,
// its name, its bytes for a recovery copy, and Save. Header only, for the
// program that links both the shell and the spreadsheet mode.
#pragma once

#include <string>

#include "viewer_shell/ports.h"
#include "viewer_sheet_host/host.h"

namespace viewer::shell::sheet_host {

class HostedWorkbook final : public viewer::shell::state::OpenWorkbook {
public:
  explicit HostedWorkbook(SheetHost& host) : m_host(host) {}
  bool modified() const override { return m_host.doc() && m_host.doc()->is_modified(); }
  std::string display_name() const override { return m_host.doc() ? m_host.doc()->name : std::string(); }
  std::expected<std::string, std::string> snapshot() const override { return m_host.snapshot(); }
  void save() override { (void)m_host.save_file(); }

private:
  SheetHost& m_host;
};

}  // namespace viewer::shell::sheet_host
