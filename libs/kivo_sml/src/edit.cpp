/*
 * Reads typed cell input and applies edits to a workbook with undo and redo. NewValue::parse
 * decides between empty input, literal text, a formula, a boolean, a number in the locale's
 * separators, or plain text. set_value validates the input, builds the cell and stores it. It
 * records the previous contents in an EditCommand, detaches shared-formula members when their
 * master is replaced, and pushes the command on the undo stack. undo and redo move commands
 * between the stacks through swap_command, which writes the recorded cells back and returns the
 * inverse command.
 */
#include "kivo_sml/edit.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

#include "kivo_base/ascii.h"
#include "formula_shift.h"
#include "kivo_sml/workbook.h"
#include "unicode.h"

namespace kivo_sml::edit {

namespace {

bool all_digits(std::string_view s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// A leading '+' is dropped and '-' kept. The exponent needs digits after an optional sign.
// Separators come from the locale as UTF-8. Group separators may appear only in the integer part,
// with a first group of 1-3 digits and every later group exactly 3. With group '.' and decimal
// ',': "1.234.567,5" gives 1234567.5, "12.34" fails, and ",5" gives 0.5.
std::optional<double> parse_number(std::string_view s, const calc::kivo::text_fmt::NumLocale& loc) {
  std::string canon;
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
    if (s.front() == '-') canon.push_back('-');
    s.remove_prefix(1);
  }
  std::string_view mantissa = s;
  std::optional<std::string_view> exponent;
  if (const auto e = s.find_first_of("eE"); e != std::string_view::npos) {
    mantissa = s.substr(0, e);
    exponent = s.substr(e + 1);
    std::string_view x = *exponent;
    if (!x.empty() && (x.front() == '+' || x.front() == '-')) x.remove_prefix(1);
    if (x.empty() || !all_digits(x)) return std::nullopt;
  }
  std::string dec, grp;
  uni::append_utf8(dec, loc.decimal);
  uni::append_utf8(grp, loc.group);
  std::string_view int_part = mantissa;
  std::optional<std::string_view> frac;
  if (const auto d = mantissa.find(dec); d != std::string_view::npos) {
    int_part = mantissa.substr(0, d);
    frac = mantissa.substr(d + dec.size());
    if (!all_digits(*frac)) return std::nullopt;
    // A bare separator with no digits on either side is not a number.
    if (int_part.empty() && frac->empty()) return std::nullopt;
  } else if (int_part.empty()) {
    return std::nullopt;
  }
  std::string digits;
  if (int_part.find(grp) != std::string_view::npos) {
    std::size_t start = 0;
    bool first = true;
    while (true) {
      const auto g = int_part.find(grp, start);
      const std::string_view group = int_part.substr(start, g == std::string_view::npos ? std::string_view::npos : g - start);
      if (!all_digits(group)) return std::nullopt;
      if (first ? (group.empty() || group.size() > 3) : group.size() != 3) return std::nullopt;
      digits += group;
      first = false;
      if (g == std::string_view::npos) break;
      start = g + grp.size();
    }
  } else {
    if (!all_digits(int_part)) return std::nullopt;
    digits = int_part;
  }
  // Digits are empty only when the integer part is empty and a fraction follows.
  canon += digits.empty() ? "0" : digits;
  if (frac) {
    canon.push_back('.');
    canon += *frac;
  }
  if (exponent) {
    canon.push_back('e');
    canon += *exponent;
  }
  const double x = std::strtod(canon.c_str(), nullptr);
  if (!std::isfinite(x)) return std::nullopt;
  return x;
}

}  // namespace

NewValue NewValue::parse(std::string_view typed, const calc::kivo::text_fmt::NumLocale& locale) {
  const std::string_view s = uni::trim(typed);
  if (s.empty()) return NewValue(Empty{});
  // Decisions use the trimmed text. An apostrophe keeps the raw text after it, so trailing spaces
  // survive: "  'abc " gives "abc ".
  if (s.front() == '\'') return NewValue(Text{std::string(typed.substr(uni::leading_space_bytes(typed) + 1))});
  // A lone "=" is not a formula; it falls through and ends up as text.
  if (s.front() == '=' && s.size() > 1) {
    const std::string_view rest = s.substr(1);
    // A formula over the limit is kept as the typed text instead of a formula.
    if (uni::char_count(rest) > max_typed_formula_chars) return NewValue(Text{std::string(typed)});
    return NewValue(Formula{std::string(rest)});
  }
  if (kivo::ascii_iequals(s, "true")) return NewValue(Bool{true});
  if (kivo::ascii_iequals(s, "false")) return NewValue(Bool{false});
  if (auto x = parse_number(s, locale)) return NewValue(Number{*x});
  // Text keeps the input untrimmed.
  return NewValue(Text{std::string(typed)});
}

}  // namespace kivo_sml::edit

namespace kivo_sml::workbook {

namespace {

bool blank(std::string_view s) { return uni::trim(s).empty(); }

// Returns an error naming the field and the first illegal code point, or nullopt when there is
// none.
std::optional<SmlError> bad_xml_char(std::string_view text, std::string_view what) {
  if (auto c = kivo_xmltree::tree::first_illegal_xml_char(text))
    return SmlError(SmlError::BadXmlChar{what, static_cast<std::uint32_t>(*c)});
  return std::nullopt;
}

// When `old` was the master of a shared-formula group of `sheet`, the members
// would be left pointing at a group without a master, which other programs report
// as a damaged file. Each member gets the master's formula shifted to its own
// position as a formula of its own.
void detach_shared_members(Sheet& sheet, CellAddr at, const Cell& old, std::vector<edit::CellUndo>& undo) {
  if (!old.formula) return;
  const auto* shared = old.formula->kind.get<FormulaKind::Shared>();
  if (!shared || blank(old.formula->text)) return;
  const std::uint32_t si = shared->si;
  // Only the group's master (the first text cell of the si in address order) counts.
  for (const auto& [a, c] : sheet.cells) {
    // Cells iterate in address order, so the scan stops at the edited cell. An earlier text cell
    // with the same index means old was not the master.
    if (a >= at) break;
    if (!c.formula) continue;
    const auto* s = c.formula->kind.get<FormulaKind::Shared>();
    if (s && s->si == si && !blank(c.formula->text)) return;
  }
  // Members are collected first, because put changes the cell container being iterated.
  std::vector<CellAddr> members;
  for (const auto& [a, c] : sheet.cells) {
    if (a == at || !c.formula) continue;
    const auto* s = c.formula->kind.get<FormulaKind::Shared>();
    if (s && s->si == si && blank(c.formula->text)) members.push_back(a);
  }
  for (const CellAddr& m : members) {
    const Cell& cur = sheet.cells.at(m);
    Cell fresh;
    // The shift is the member's offset from the master: a master at B2 and a member at B5 shift by
    // three rows and zero columns.
    fresh.formula = Formula{shift_formula(old.formula->text, static_cast<std::int64_t>(m.row) - at.row,
                                          static_cast<std::int64_t>(m.col) - at.col),
                            FormulaKind::Normal{}};
    fresh.value = cur.value;
    fresh.style = cur.style;
    // Each member's previous cell goes into the same undo command, so one undo restores the whole
    // group.
    undo.push_back(edit::CellUndo{sheet.put(m.row, m.col, std::move(fresh)), m});
  }
}

}  // namespace

std::expected<void, SmlError> Workbook::set_value(std::size_t sheet_index, std::uint32_t row, std::uint32_t col,
                                                  NewValue value) {
  if (sheet_index >= sheets.size())
    return std::unexpected(SmlError(SmlError::NoSuchSheet{fmt::format("index {}", sheet_index)}));
  Sheet& sheet = sheets[sheet_index];
  const CellAddr at{row, col};
  const Cell* existing = sheet.cell(row, col);
  // Replacing an existing cell does not raise the count; only a new address does.
  const std::size_t count = sheet.cells.size() + (existing ? 0 : 1);
  if (count > sheet::max_cells_per_sheet)
    return std::unexpected(SmlError::too_large("cells in one sheet", sheet::max_cells_per_sheet, count));
  // Text and formulas with characters illegal in XML are rejected before anything changes.
  if (const auto* t = value.get<NewValue::Text>()) {
    if (auto e = bad_xml_char(t->text, "cell text")) return std::unexpected(*e);
  }
  if (const auto* f = value.get<NewValue::Formula>()) {
    if (auto e = bad_xml_char(f->text, "formula")) return std::unexpected(*e);
  }

  Cell cell;
  // The cases follow NewValue's alternatives: 0 Empty, 1 Number, 2 Text, 3 Bool, and Formula
  // otherwise.
  switch (value.v.index()) {
    case 0:
      break;
    case 1: {
      const double x = std::get<NewValue::Number>(value.v).value;
      // NaN is stored as #NUM! and infinity as #DIV/0!. Values below DBL_MIN in magnitude are
      // stored as zero.
      if (std::isnan(x))
        cell.value = CellValue::error("#NUM!");
      else if (std::isinf(x))
        cell.value = CellValue::error("#DIV/0!");
      else
        cell.value = CellValue::number(std::fabs(x) < DBL_MIN ? 0.0 : x);
      break;
    }
    case 2: {
      auto i = strings.intern(std::get<NewValue::Text>(value.v).text);
      // The pool may refuse a new text; the sheet has not been touched at that point.
      if (!i) return std::unexpected(SmlError::too_large("string pool", strings::max_pool_strings, strings.size() + 1));
      cell.value = CellValue::shared_string(*i);
      break;
    }
    case 3:
      cell.value = CellValue::boolean(std::get<NewValue::Bool>(value.v).value);
      break;
    default:
      // A formula cell is stored with no value of its own.
      cell.formula = Formula{std::move(std::get<NewValue::Formula>(value.v).text), FormulaKind::Normal{}};
      break;
  }
  // An edited cell keeps its old style; a new cell gets style 0.
  cell.style = existing ? existing->style : 0;

  EditCommand cmd;
  cmd.sheet = sheet_index;
  // The displaced cell is recorded first, and member detachments follow it. Undo walks the list
  // backwards, so it restores members before the master.
  std::optional<Cell> old = sheet.put(row, col, std::move(cell));
  cmd.cells.push_back(edit::CellUndo{old, at});
  if (old) detach_shared_members(sheet, at, *old, cmd.cells);
  undo_stack.push_back(std::move(cmd));
  // A new edit discards any redo history.
  redo_stack.clear();
  // The counter rises on every change, including undo and redo.
  ++edits;
  return {};
}

EditCommand Workbook::swap_command(EditCommand command) {
  EditCommand inverse;
  inverse.sheet = command.sheet;
  Sheet& sheet = sheets[command.sheet];
  inverse.cells.resize(command.cells.size());
  // Cells are written back from last to first, undoing changes in the reverse order of their
  // recording. Each put returns the cell it displaced, stored at the same index. The inverse is
  // therefore a command this method can apply again.
  for (std::size_t k = command.cells.size(); k-- > 0;) {
    edit::CellUndo& u = command.cells[k];
    inverse.cells[k] = edit::CellUndo{sheet.put(u.addr.row, u.addr.col, std::move(u.previous)), u.addr};
  }
  return inverse;
}

bool Workbook::undo() {
  if (undo_stack.empty()) return false;
  EditCommand cmd = std::move(undo_stack.back());
  undo_stack.pop_back();
  // The inverse of the undone command becomes the next redo.
  redo_stack.push_back(swap_command(std::move(cmd)));
  ++edits;
  return true;
}

bool Workbook::redo() {
  if (redo_stack.empty()) return false;
  EditCommand cmd = std::move(redo_stack.back());
  redo_stack.pop_back();
  // Redo mirrors undo, pushing the inverse back on the undo stack.
  undo_stack.push_back(swap_command(std::move(cmd)));
  ++edits;
  return true;
}

}  // namespace kivo_sml::workbook
