// The right-click menu's list: which commands it offers and whether each is
// enabled. Built afresh on every call from the snapshot.
#pragma once

#include <optional>
#include <vector>

#include "viewer_chrome_model/cmd.h"
#include "viewer_chrome_model/state.h"

namespace viewer::ui::context_menu {

struct Item {
  enum class Kind : std::uint8_t { Command, Separator };
  Kind kind = Kind::Separator;
  bool enabled = false;         // never for a separator
  std::optional<cmd::Cmd> cmd;  // for a command item
};

/// In a text field: Undo, Redo, separator, Cut, Copy, Paste, separator, Select
/// All. Otherwise document_items.
std::vector<Item> items_for(const state::UiState& ui);

/// Cut, Copy, Paste, separator, then the table commands inside a table, else
/// "Insert Table…" (the table-size picker).
std::vector<Item> document_items(const state::UiState& ui);

}  // namespace viewer::ui::context_menu
