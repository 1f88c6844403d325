// The in-memory spreadsheet document: parsed from package bytes, edited cell by
// cell with undo, saved back to bytes. No file input or output happens here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kivo_opc/package.h"
#include "kivo_sml/edit.h"
#include "kivo_sml/error.h"
#include "kivo_sml/sheet.h"
#include "kivo_sml/strings.h"
#include "kivo_sml/styles.h"
#include "kivo_sml/text_fmt.h"

namespace kivo_sml::workbook {

inline constexpr std::size_t max_sheets = 4096;

class Workbook {
public:
  std::vector<Sheet> sheets;
  StringPool strings;
  StyleTable styles;
  kivo_opc::package::Package package;  // the source archive, never modified
  std::vector<EditCommand> undo_stack;  // last on top
  std::vector<EditCommand> redo_stack;
  std::uint64_t edits = 0;  // edits, undos and redos since parsing
  DateSystem date_system = DateSystem::D1900;  // workbookPr date1904

  /// Reads an .xlsx or .xlsm package.
  [[nodiscard]] static std::expected<Workbook, SmlError> parse(std::string bytes);

  /// Decompressed bytes of a part of the kept package (a leading "/" is ignored).
  [[nodiscard]] std::expected<std::string, SmlError> part_bytes(std::string_view name) const;

  /// True while any sheet holds a cell written by an edit.
  bool is_dirty() const;

  /// Classified input written into one cell as one undoable command. When the cell
  /// was the master of a shared formula, the group's members get formulas of their
  /// own in the same command, so that no member is left without its master.
  [[nodiscard]] std::expected<void, SmlError> set_value(std::size_t sheet, std::uint32_t row, std::uint32_t col,
                                                        NewValue value);
  /// Undoes (redoes) the last command; false when the stack is empty.
  bool undo();
  bool redo();
  /// Applies a command and gives its inverse.
  EditCommand swap_command(EditCommand command);

  /// The package bytes to save: the source unchanged without edits, else the
  /// edited sheets' parts regenerated (see regen.h).
  [[nodiscard]] std::expected<std::string, SmlError> serialize() const;

  /// Compares this workbook with one read back from saved bytes; the first
  /// difference as text, nothing when they agree.
  std::optional<std::string> first_content_difference(const Workbook& read_back) const;

private:
  explicit Workbook(kivo_opc::package::Package source) : package(std::move(source)) {}
};

}  // namespace kivo_sml::workbook

namespace kivo_sml {
using workbook::Workbook;
}
