// The open workbook as the shell's port sees it: whether it has unsaved edits,
// its name, its bytes for a recovery copy, and Save. Header only, for the
// program that links both the shell and the spreadsheet mode.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "viewer_shell/ports.h"
#include "viewer_sheet_host/host.h"

namespace viewer::shell::sheet_host {

/// A key as the shell's key route hands it to the spreadsheet mode.
inline bool sheet_key(SheetHost& host, const viewer::binding::Key& key, std::optional<std::string_view> text,
                      viewer::binding::KeyMods mods) {
  using B = viewer::binding::NamedKey;
  NamedKey named = NamedKey::Other;
  if (key.kind == viewer::binding::Key::Kind::Named) {
    switch (key.named) {
      case B::Enter: named = NamedKey::Enter; break;
      case B::Tab: named = NamedKey::Tab; break;
      case B::Space: named = NamedKey::Space; break;
      case B::ArrowDown: named = NamedKey::ArrowDown; break;
      case B::ArrowLeft: named = NamedKey::ArrowLeft; break;
      case B::ArrowRight: named = NamedKey::ArrowRight; break;
      case B::ArrowUp: named = NamedKey::ArrowUp; break;
      case B::End: named = NamedKey::End; break;
      case B::Home: named = NamedKey::Home; break;
      case B::PageDown: named = NamedKey::PageDown; break;
      case B::PageUp: named = NamedKey::PageUp; break;
      case B::Backspace: named = NamedKey::Backspace; break;
      case B::Delete: named = NamedKey::Delete; break;
      case B::Escape: named = NamedKey::Escape; break;
    }
  }
  const std::string_view typed = text ? *text : key.kind == viewer::binding::Key::Kind::Character ? key.text
                                                                                                 : std::string_view();
  return host.key(named, Mods{mods.shift, mods.ctrl, mods.alt, mods.super}, typed);
}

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
