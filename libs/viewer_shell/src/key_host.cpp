// The route of a key press, from the topmost overlay down to the document.
#include <cxxabi.h>
#include <execinfo.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "kivo_base/debug_text.h"
#include "viewer_shell/shell.h"

namespace viewer::shell::state {

using binding::Key;
using binding::NamedKey;

namespace {

bool is_named(Key k) { return k.kind == Key::Kind::Named; }
bool is_menu_key(NamedKey k) {
  return k == NamedKey::Enter || k == NamedKey::ArrowUp || k == NamedKey::ArrowDown || k == NamedKey::ArrowLeft ||
         k == NamedKey::ArrowRight || k == NamedKey::Escape;
}

constexpr std::size_t kImeTraceFrames = 7;

/// The demangled function of one backtrace_symbols line ("bin(_ZN...+0x1f) [0x..]").
std::string frame_name(std::string_view line) {
  const auto open = line.find('(');
  const auto plus = line.find('+', open == std::string_view::npos ? 0 : open);
  if (open == std::string_view::npos || plus == std::string_view::npos || plus <= open + 1) return std::string(line);
  const std::string mangled(line.substr(open + 1, plus - open - 1));
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> plain(abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status),
                                                    &std::free);
  return status == 0 && plain ? std::string(plain.get()) : mangled;
}

/// With KIVO_IME_DBG set, the line naming where a composition was committed
/// from: the first frames of this program's own code.
std::optional<std::string> ime_commit_trace() {
  if (std::getenv("KIVO_IME_DBG") == nullptr) return std::nullopt;
  void* frames[64];
  const int n = ::backtrace(frames, 64);
  std::unique_ptr<char*, decltype(&std::free)> symbols(::backtrace_symbols(frames, n), &std::free);
  std::vector<std::string> ours;
  for (int i = 0; symbols && i < n && ours.size() < kImeTraceFrames; ++i) {
    std::string name = frame_name(symbols.get()[i]);
    if (name.ends_with('\r')) name.pop_back();
    if (name.find("viewer::") != std::string::npos) ours.push_back(std::move(name));
  }
  std::string out = "IME-COMMIT-COMPOSING from: [";
  for (std::size_t i = 0; i < ours.size(); ++i) {
    if (i > 0) out += ", ";
    kivo::append_debug_quoted(out, ours[i]);
  }
  out += "]";
  return out;
}

}  // namespace

void Shell::on_key(Key key, std::optional<std::string_view> text) { route_key(key, text); }

void Shell::route_key(Key key, std::optional<std::string_view> text) {
  const binding::KeyMods mods = modifiers;
  // 1. The input method owns the keyboard while it composes.
  if (ime_preedit) return;
  // 2. Menu bar.
  if (menu.open && is_named(key) && is_menu_key(key.named) && menu_tree != nullptr) {
    std::array<std::uint8_t, keys::kMaxMenuDepth + 1> path{};
    std::uint8_t len = 0;
    if (keys::menu_key(menu, *menu_tree, key.named, path, len) == keys::MenuKeyResult::RunCommand)
      hosts->run_menu_item({path.data(), len});
    request_redraw();
    return;
  }
  // 3. Context menu: every key is consumed.
  if (hosts->context_menu_open()) {
    hosts->context_menu_key(key, mods);
    request_redraw();
    return;
  }
  // 4. Colour picker: every key goes to its hex field.
  if (hosts->color_picker_open()) {
    hosts->color_picker_key(key, mods);
    request_redraw();
    return;
  }
  // 5. Open combo list.
  if (combo_key(key, text)) {
    request_redraw();
    return;
  }
  // 6. Recent-files drop-down.
  if (is_named(key) && key.named == NamedKey::Escape && hosts->recent_menu_open()) {
    hosts->close_recent_menu();
    request_redraw();
    return;
  }
  // 7. Paragraph dialog takes every key.
  if (hosts->para_dialog_open()) {
    hosts->para_dialog_key(key, mods);
    request_redraw();
    return;
  }
  // 8. Other dialogs and prompts.
  if (hosts->page_custom_key(key, mods) || hosts->tabs_dialog_key(key, mods) || hosts->update_panel_key(key, mods) ||
      hosts->confirm_key(key, mods)) {
    request_redraw();
    return;
  }
  // 9. A menu bar still open closes; the key goes on.
  if (menu.open) {
    menu.close();
    request_redraw();
  }
  // 10. Modal guard: a key no modal took is dropped.
  if (hosts->modal_open()) return;
  // 11. Escape cancels a ruler drag without committing it.
  if (is_named(key) && key.named == NamedKey::Escape && hosts->ruler_dragging()) {
    hosts->cancel_ruler_drag();
    request_redraw();
    return;
  }
  // 12. Find fields (not with Ctrl held).
  if (!mods.ctrl && hosts->find_field_focused() && hosts->find_field_key(key, text, mods)) {
    request_redraw();
    return;
  }
  // 13. Spreadsheet.
  if (hosts->sheet_key(key, text, mods)) {
    request_redraw();
    return;
  }
  // 14. Focused widget: named keys only.
  if (is_named(key) && hosts->zoom_slider_focused()) {
    const float z = pending_action && pending_action->kind == binding::action::ActionKind::ZoomTo ? pending_action->number
                                                                                                  : current_zoom();
    const std::uint32_t p = keys::zoom_percent(z);
    if (const auto next = keys::zoom_slider_key(p, key.named, mods.shift)) {
      if (*next != p) {
        const auto action = binding::Action::zoom_to(static_cast<float>(*next) / 100.0f);
        commit_composing();
        if (!hosts->run_menu_action(action)) pending_action = action;
      }
      request_redraw();
      return;
    }
  }
  if (is_named(key) && hosts->focused_widget_key(key.named, mods)) {
    request_redraw();
    return;
  }
  // 15. The document (also with no document open).
  apply_effect(hosts->document_key(key, text, mods));
  request_redraw();
}

bool Shell::combo_key(Key key, std::optional<std::string_view> text) {
  if (!combo.kind) return false;
  if (combo.kind->tag == kivo_ui::combo::ComboKindTag::TableSize) {
    if (!is_named(key)) return false;
    switch (keys::grid_key(combo.hovered, key.named)) {
      case keys::GridKey::NotTaken: return false;
      case keys::GridKey::Moved:
      case keys::GridKey::Nothing: return true;
      case keys::GridKey::Close: combo = {}; return true;
      case keys::GridKey::Insert: {
        const std::size_t cell = *combo.hovered;
        combo = {};
        hosts->insert_table(static_cast<std::uint32_t>(cell / keys::kGridCols) + 1,
                            static_cast<std::uint32_t>(cell % keys::kGridCols) + 1);
        return true;
      }
    }
    return false;
  }
  const auto now_ms = static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(now() - clock_start).count());
  const keys::ComboList list{hosts->combo_len(), hosts->combo_visible_rows(), now_ms,
                             [this](const kivo_ui::combo::TypeAhead& t) { return hosts->type_ahead_target(t); }};
  auto result = keys::combo_list_key(combo, type_ahead, key, list);
  switch (result.what) {
    case keys::ComboKey::NotTaken: return false;
    case keys::ComboKey::Taken: return true;
    case keys::ComboKey::Close: hosts->close_size_field(); return true;
    case keys::ComboKey::Choose: hosts->choose_combo_item(); return true;
    case keys::ComboKey::CustomColor: hosts->apply_custom_color(*result.hex); return true;
    case keys::ComboKey::CommitSize: hosts->commit_size_field(); return true;
    case keys::ComboKey::Refilter: hosts->refilter(); return true;
    case keys::ComboKey::ToSizeField: return hosts->size_field_key(key, text, modifiers);
  }
  return false;
}

void Shell::commit_composing() {
  if (!ime_preedit) return;
  if (const auto trace = ime_commit_trace()) std::fprintf(stderr, "%s\n", trace->c_str());
  std::string text = std::move(*ime_preedit);
  ime_preedit.reset();
  // Without a document (or with a workbook) the composition is dropped; the
  // document itself drops it for a cell block or the read-only view.
  if (!doc) return;
  if (doc->commit_preedit(text)) {
    relayout_doc();
    request_redraw();
  }
}

}  // namespace viewer::shell::state
