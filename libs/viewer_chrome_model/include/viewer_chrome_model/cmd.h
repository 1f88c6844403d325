// The command vocabulary of the document window. Menus, toolbar tools, the
// right-click menu and the shortcut hints all name their effect as a Cmd; the
// chrome only names, labels and enables commands, the shell runs them.
//
// A Cmd is either a UI command (UiCmd, run by the shell's UI command runner) or
// a document Action (the value the keymap gives for a key). Equality compares
// the kind and the whole payload; label and shortcut lookups search by it.
#pragma once

#include <cstdint>
#include <variant>

#include "kivo_doc/table_cmd.h"
#include "kivo_ui/combo.h"
#include "kivo_ui/frame/ids.h"
#include "kivo_ui/lang.h"
#include "viewer_binding/action.h"
#include "viewer_chrome_model/sheet_cmd.h"

namespace viewer::ui::ruler {

/// The unit of the ruler numbers and the dialogs.
enum class Unit : std::uint8_t { Cm, Inch, Pt };

}  // namespace viewer::ui::ruler

namespace viewer::ui::cmd {

using binding::action::Action;
using kivo_ui::combo::ComboKind;
using kivo_ui::frame::ids::Side;
using kivo_ui::lang::Lang;

enum class Appearance : std::uint8_t { Light, Dark, System };
enum class Renderer : std::uint8_t { Cpu, Gpu };

/// A list-gallery template: its kind and its number in the library.
struct ListChoice {
  enum class Kind : std::uint8_t { Numbering, Bullet, Multilevel };
  Kind kind = Kind::Numbering;
  std::uint8_t index = 0;
  friend constexpr bool operator==(ListChoice, ListChoice) = default;
};

/// Table commands of the menus and the context menu.
namespace table {
/// A new table of that size at the caret.
struct InsertNew {
  std::uint8_t rows = 1, cols = 1;
  friend constexpr bool operator==(InsertNew, InsertNew) = default;
};
/// Merge the selected cell block.
struct MergeCells {
  friend constexpr bool operator==(MergeCells, MergeCells) = default;
};
/// Split the cell at the caret.
struct SplitCell {
  friend constexpr bool operator==(SplitCell, SplitCell) = default;
};
}  // namespace table
/// InsertNew, a command of the document model on the caret's table, MergeCells
/// or SplitCell.
using TableUiCmd = std::variant<table::InsertNew, kivo_doc::table_cmd::TableCmd, table::MergeCells, table::SplitCell>;

/// The UI commands, one record each, in declaration order.
namespace ui {
#define KV_UNIT_CMD(Name) \
  struct Name {           \
    friend constexpr bool operator==(Name, Name) = default; \
  }
struct SetAppearance { Appearance appearance; friend constexpr bool operator==(SetAppearance, SetAppearance) = default; };
struct SetLang { Lang lang; friend constexpr bool operator==(SetLang, SetLang) = default; };
struct ToggleSidebar { Side side; friend constexpr bool operator==(ToggleSidebar, ToggleSidebar) = default; };
KV_UNIT_CMD(ToggleRuler);
struct SetUnit { ruler::Unit unit; friend constexpr bool operator==(SetUnit, SetUnit) = default; };
struct OpenCombo { ComboKind kind; friend constexpr bool operator==(OpenCombo, OpenCombo) = default; };
KV_UNIT_CMD(OpenParaDialog);
KV_UNIT_CMD(InstallTheme);
struct ApplyDerivePreset { std::uint8_t preset; friend constexpr bool operator==(ApplyDerivePreset, ApplyDerivePreset) = default; };
KV_UNIT_CMD(DeleteTheme);
KV_UNIT_CMD(ToggleCanvasTexture);
KV_UNIT_CMD(ToggleDarkPaper);
struct SetRenderer { Renderer renderer; friend constexpr bool operator==(SetRenderer, SetRenderer) = default; };
KV_UNIT_CMD(ShowAbout);
KV_UNIT_CMD(ShowWhatsNew);
KV_UNIT_CMD(CheckForUpdates);
KV_UNIT_CMD(ToggleNumbering);
KV_UNIT_CMD(ToggleBullets);
KV_UNIT_CMD(ToggleCheckbox);
struct ApplyList { ListChoice choice; friend constexpr bool operator==(ApplyList, ApplyList) = default; };
struct ChangeLevel { std::int8_t delta; friend constexpr bool operator==(ChangeLevel, ChangeLevel) = default; };
KV_UNIT_CMD(MultilevelNotYet);
struct Table { TableUiCmd cmd; friend bool operator==(const Table&, const Table&) = default; };
struct Sheet { sheet::menu::SheetCmd cmd; friend constexpr bool operator==(Sheet, Sheet) = default; };
#undef KV_UNIT_CMD
}  // namespace ui

using UiCmd = std::variant<ui::SetAppearance, ui::SetLang, ui::ToggleSidebar, ui::ToggleRuler, ui::SetUnit,
                           ui::OpenCombo, ui::OpenParaDialog, ui::InstallTheme, ui::ApplyDerivePreset,
                           ui::DeleteTheme, ui::ToggleCanvasTexture, ui::ToggleDarkPaper, ui::SetRenderer,
                           ui::ShowAbout, ui::ShowWhatsNew, ui::CheckForUpdates, ui::ToggleNumbering,
                           ui::ToggleBullets, ui::ToggleCheckbox, ui::ApplyList, ui::ChangeLevel,
                           ui::MultilevelNotYet, ui::Table, ui::Sheet>;
static_assert(std::variant_size_v<UiCmd> == 24);

/// A UI command or a document action.
using Cmd = std::variant<UiCmd, Action>;

}  // namespace viewer::ui::cmd
