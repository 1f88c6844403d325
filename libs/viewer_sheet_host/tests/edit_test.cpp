// Cell editing by keys: typing, Enter, Tab and Escape, numbers in the UI
// language, recalculation, undo and redo, refused writes and pointing.

#include <gtest/gtest.h>

#include "fixture.h"

using namespace sheet_host_test;
using kivo_ui::lang::Lang;

namespace {

/// One key press: a named key or typed text.
struct Key {
  // NamedKey::Other with text stands for typed text; any other key is a named key and its text
  // stays empty.
  NamedKey key = NamedKey::Other;
  std::string text;
  Mods mods{};
};
Key typed(std::string t) { return Key{NamedKey::Other, std::move(t)}; }
// Mods{shift} sets only the first modifier field, the one these tests use as Shift; the rest stay
// false.
Key named(NamedKey k, bool shift = false) { return Key{k, {}, Mods{shift}}; }

void press(SheetHost& host, const std::vector<Key>& keys) {
  // Keys go to the host in order, and whether each one was handled is ignored.
  for (const auto& k : keys) host.key(k.key, k.mods, k.text);
}

// Reads the current value map, keyed (sheet, row, col) although the arguments come col first. It
// returns -1 when the cell has no computed value and -2 when the value is not a number, so a
// removed formula shows up as -1.
double computed(const SheetHost& host, std::uint64_t sheet, std::uint32_t col, std::uint32_t row) {
  const auto& values = *host.doc()->opened.values;
  const auto it = values.find(ValueKey{sheet, row, col});
  if (it == values.end()) return -1;
  const auto* n = std::get_if<kivo_sml::calc::CalcValue::Number>(&it->second.v);
  return n ? n->value : -2;
}

}  // namespace

// Each case runs on a fresh host over small_book. It checks that no edit is left open, the stored
// text of the starting cell, the final active cell, and the workbook's edits counter: 1 for each
// commit, 0 when nothing was stored.
TEST(CellEditing, KeySequences) {
  struct Case {
    const char* name;
    Lang lang;
    std::uint32_t col, row;  // active cell before the keys
    std::vector<Key> keys;
    std::string stored;  // the cell edited, shown with English separators ("" for empty)
    std::uint32_t end_col, end_row;
    std::uint64_t edits;
  };
  // Some traced cases: "1,000" under En stores 1000, while "12.5" under Vi is still 12.5.
  // Shift+Enter while editing moves up from row 4 to 3, and Enter on kLastRow stays there. Escape
  // stores nothing and keeps row 0. The control character starts no edit, so Enter only moves
  // down. F2 on A1 (value 2) edits in place: ArrowLeft moves the caret before the 2, typing 1
  // gives "12" and the cell does not change.
  const Case cases[] = {
      {"english decimal", Lang::En, 3, 0, {typed("1"), typed("2"), typed(".5"), named(NamedKey::Enter)}, "12.5", 3, 1, 1},
      {"english thousands", Lang::En, 3, 0, {typed("1,000"), named(NamedKey::Enter)}, "1000", 3, 1, 1},
      {"vietnamese decimal", Lang::Vi, 3, 0, {typed("12,5"), named(NamedKey::Enter)}, "12.5", 3, 1, 1},
      {"vietnamese thousands", Lang::Vi, 3, 0, {typed("1.000"), named(NamedKey::Enter)}, "1000", 3, 1, 1},
      {"english dot never read as grouping", Lang::Vi, 3, 0, {typed("12.5"), named(NamedKey::Enter)}, "12.5", 3, 1, 1},
      {"quoted text", Lang::En, 3, 0, {typed("'abc"), named(NamedKey::Enter)}, "abc", 3, 1, 1},
      {"shift enter moves up", Lang::En, 3, 4, {typed("x"), named(NamedKey::Enter, true)}, "x", 3, 3, 1},
      {"tab moves right", Lang::En, 3, 0, {typed("=1/0"), named(NamedKey::Tab)}, "=1/0", 4, 0, 1},
      {"shift tab moves left", Lang::En, 3, 0, {typed("y"), named(NamedKey::Tab, true)}, "y", 2, 0, 1},
      {"escape stores nothing", Lang::En, 3, 0, {typed("zzz"), named(NamedKey::Escape)}, "", 3, 0, 0},
      {"typed arrow commits", Lang::En, 3, 2, {typed("7"), named(NamedKey::ArrowUp)}, "7", 3, 1, 1},
      {"enter on the last row", Lang::En, 3, kLastRow, {typed("9"), named(NamedKey::Enter)}, "9", 3, kLastRow, 1},
      {"space begins an edit", Lang::En, 3, 0, {named(NamedKey::Space), typed("a"), named(NamedKey::Enter)}, " a", 3, 1, 1},
      {"control text starts nothing", Lang::En, 3, 0, {typed("\x01"), named(NamedKey::Enter)}, "", 3, 1, 0},
      {"backspace in the edit", Lang::En, 3, 0, {typed("ab"), named(NamedKey::Backspace), named(NamedKey::Enter)}, "a", 3, 1, 1},
      {"in place edit keeps arrows", Lang::En, 0, 0,
       {named(NamedKey::F2), named(NamedKey::ArrowLeft), typed("1"), named(NamedKey::Enter)}, "12", 0, 1, 1},
  };
  // A new fixture and host per case keeps recorded errors and the edits count from carrying over.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HostFixture fx;
    fx.language = c.lang;
    SheetHost host(fx.env());
    ASSERT_TRUE(host.open_bytes(small_book(), std::nullopt).has_value());
    host.select(c.col, c.row);
    press(host, c.keys);
    EXPECT_FALSE(host.doc()->edit.has_value());
    EXPECT_EQ(cell_text(host, 0, c.col, c.row), c.stored);
    EXPECT_EQ(host.doc()->nav.active_col, c.end_col);
    EXPECT_EQ(host.doc()->nav.active_row, c.end_row);
    // edits is the workbook's change counter, which the host raises once per stored change.
    EXPECT_EQ(host.doc()->opened.workbook->edits, c.edits);
    EXPECT_TRUE(fx.rec.errors.empty());
  }
}

// In small_book, A3 = A1 + A2 = 2 + 3 = 5. Typing 10 into A1 gives 10 + 3 = 13, and C1 = A3 * 2
// gives 26. The first undo removes C1, so computed returns -1, and the second restores A1 = 2, so
// A3 is 5 again.
TEST(CellEditing, FormulaRaisesTheCountAndRecalculates) {
  HostFixture fx;
  SheetHost host(fx.env());
  ASSERT_TRUE(host.open_bytes(small_book(), std::nullopt).has_value());
  EXPECT_EQ(computed(host, 0, 0, 2), 5.0);
  // A new value in A1 flows into A3 = A1+A2.
  press(host, {typed("10"), named(NamedKey::Enter)});
  EXPECT_EQ(computed(host, 0, 0, 2), 13.0);
  // A formula typed into a sheet: computed at once.
  host.select(2, 0);
  press(host, {typed("=A3*2"), named(NamedKey::Tab)});
  EXPECT_EQ(computed(host, 0, 2, 0), 26.0);
  // Undo takes both back in order.
  host.edit_action(EditAction::Undo);
  EXPECT_EQ(computed(host, 0, 2, 0), -1);
  host.edit_action(EditAction::Undo);
  EXPECT_EQ(computed(host, 0, 0, 2), 5.0);

  // A workbook without formulas starts counting them with the first typed one.
  sml_test::Book b;
  b.sheet_bodies = {"<sheetData/>"};
  ASSERT_TRUE(host.open_bytes(b.build(), std::nullopt).has_value());
  EXPECT_EQ(host.doc()->opened.formulas, 0u);
  press(host, {typed("=1+1"), named(NamedKey::Tab)});
  EXPECT_EQ(host.doc()->opened.formulas, 1u);
  EXPECT_EQ(computed(host, 0, 0, 0), 2.0);
  EXPECT_EQ(host.doc()->nav.active_col, 1u);
}

// Every step raises edits: the commit to B1 makes 1, undo 2 and redo 3. Undo restores B1's stored
// Cell exactly, and redo with an empty stack returns true but counts nothing. Backspace on A1
// clears it as step 4, while Delete on the empty cell at (20, 20) adds no step. The final undo
// brings A1's "2" back.
TEST(CellEditing, UndoRedoRestoreExactlyAndCountEveryStep) {
  HostFixture fx;
  SheetHost host(fx.env());
  ASSERT_TRUE(host.open_bytes(small_book(), std::nullopt).has_value());
  // The lambda goes through host.doc() on each call, so every check reads the host's current
  // workbook.
  const auto& wb = [&]() -> const kivo_sml::Workbook& { return *host.doc()->opened.workbook; };
  const kivo_sml::Cell before = wb().sheets[0].cells.at(kivo_sml::CellAddr{0, 1});

  press(host, {named(NamedKey::ArrowRight), typed("changed"), named(NamedKey::Enter)});
  EXPECT_EQ(wb().edits, 1u);
  EXPECT_TRUE(host.view()->can_undo);
  EXPECT_TRUE(host.undo_redo(false));
  EXPECT_EQ(wb().edits, 2u);
  EXPECT_EQ(wb().sheets[0].cells.at(kivo_sml::CellAddr{0, 1}), before);
  EXPECT_TRUE(host.view()->can_redo);
  EXPECT_TRUE(host.doc()->is_modified());  // undone back to the file, yet counted as changed
  EXPECT_TRUE(host.undo_redo(true));
  EXPECT_EQ(wb().edits, 3u);
  EXPECT_EQ(cell_text(host, 0, 1, 0), "changed");
  // Empty stacks change nothing.
  EXPECT_TRUE(host.undo_redo(true));
  EXPECT_EQ(wb().edits, 3u);

  // Backspace on a stored cell empties it as one step; on an empty cell it does nothing.
  host.select(0, 0);
  press(host, {named(NamedKey::Backspace)});
  EXPECT_EQ(cell_text(host, 0, 0, 0), "");
  EXPECT_EQ(wb().edits, 4u);
  host.select(20, 20);
  press(host, {named(NamedKey::Delete)});
  EXPECT_EQ(wb().edits, 4u);
  host.undo_redo(false);
  EXPECT_EQ(cell_text(host, 0, 0, 0), "2");
}

// While an edit is open, the key with the fourth modifier and "z" acts on the line: after "abc"
// arrives as one text event, a single undo leaves the line empty and the workbook untouched.
// Ctrl+c returns false, leaving it to the caller.
TEST(CellEditing, UndoInsideAnEditActsOnTheLine) {
  HostFixture fx;
  SheetHost host(fx.env());
  ASSERT_TRUE(host.open_bytes(small_book(), std::nullopt).has_value());
  press(host, {named(NamedKey::ArrowRight), typed("abc")});
  EXPECT_TRUE(host.key(NamedKey::Other, Mods{false, false, false, true}, "z"));
  EXPECT_EQ(host.doc()->edit->formula.line.text, "");
  EXPECT_EQ(host.doc()->opened.workbook->edits, 0u);
  // Ctrl combinations are the shell's, not the edit's.
  EXPECT_FALSE(host.key(NamedKey::Other, Mods{false, true, false, false}, "c"));
}

// In both cases the commit at E5 is refused: exactly one error is reported, the edit stays open
// with its text, the active row stays 4, no step is counted and the cell stays empty. The first
// case types text ending in bytes the model refuses. The second takes a second owner of the
// workbook through the view before Enter.
TEST(CellEditing, RefusedWriteKeepsTheTypedTextAndSpeaksOfWorkbooks) {
  struct Case {
    const char* name;
    bool hold_view;
    std::string text;
    const char* message;
  };
  const Case cases[] = {
      {"model refuses the character", false, "bad\xEF\xBF\xBE", "The contents of this workbook are not valid."},
      {"workbook held elsewhere", true, "fine",
       "Kivo Vededo cannot save this file safely, so it refused to overwrite it."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HostFixture fx;
    SheetHost host(fx.env());
    ASSERT_TRUE(host.open_bytes(small_book(), std::nullopt).has_value());
    host.select(4, 4);
    press(host, {typed(c.text)});
    std::shared_ptr<const kivo_sml::Workbook> held;
    // held keeps that extra owner alive until the end of the iteration, across the Enter below.
    if (c.hold_view) held = host.view()->workbook;
    press(host, {named(NamedKey::Enter)});
    ASSERT_EQ(fx.rec.errors.size(), 1u);
    EXPECT_EQ(fx.rec.errors[0], c.message);
    ASSERT_TRUE(host.doc()->edit.has_value());
    EXPECT_EQ(host.doc()->edit->formula.line.text, c.text);
    EXPECT_EQ(host.doc()->nav.active_row, 4u);
    EXPECT_EQ(host.doc()->opened.workbook->edits, 0u);
    EXPECT_EQ(cell_text(host, 0, 4, 4), "");
  }
}

// With F6 active, a click after "=" or an operator inserts the clicked cell's reference (column 1,
// row 0 gives B1), and a second click replaces it rather than appending. Home does not move where
// the reference goes. Plain text, or a line ending in a complete reference, is committed by the
// click instead, and the active cell moves to the clicked one.
TEST(CellEditing, PointingInsertsReferencesWherePointingBegan) {
  struct Case {
    const char* name;
    std::vector<Key> keys;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> clicks;
    const char* line;  // "" when the click ended the edit
  };
  const Case cases[] = {
      {"after equals", {typed("=")}, {{1, 0}}, "=B1"},
      {"second click replaces", {typed("=")}, {{1, 0}, {2, 4}}, "=C5"},
      {"after an operator", {typed("=A1+")}, {{0, 1}}, "=A1+A2"},
      {"home does not move the insertion point", {typed("="), named(NamedKey::Home)}, {{1, 1}}, "=B2"},
      {"plain text commits on click", {typed("abc")}, {{1, 1}}, ""},
      {"after a closed reference", {typed("=A1")}, {{1, 1}}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HostFixture fx;
    SheetHost host(fx.env());
    ASSERT_TRUE(host.open_bytes(small_book(), std::nullopt).has_value());
    host.select(5, 5);
    press(host, c.keys);
    for (auto [col, row] : c.clicks) host.cell_click(col, row);
    // An empty line marks the cases where the click ends the edit.
    if (*c.line) {
      ASSERT_TRUE(host.doc()->edit.has_value());
      EXPECT_EQ(host.doc()->edit->formula.line.text, c.line);
      EXPECT_EQ(host.doc()->nav.active_col, 5u);
    } else {
      EXPECT_FALSE(host.doc()->edit.has_value());
      EXPECT_EQ(host.doc()->nav.active_col, c.clicks.back().first);
      EXPECT_NE(cell_text(host, 0, 5, 5), "");
    }
  }
}

// Each key must report handled. PageDown from row 1,048,570 stops at kLastRow, PageUp from row 7
// stops at 0, Home goes to column A on the same row, and ArrowLeft at column A stays put.
// Shift+Enter without an edit moves down, the reverse of its effect during an edit.
TEST(Navigation, KeysAndSheetSwitching) {
  struct Case {
    const char* name;
    std::uint32_t col, row;
    Key key;
    std::uint32_t end_col, end_row;
  };
  const Case cases[] = {
      {"page down near the end", 0, 1'048'570, named(NamedKey::PageDown), 0, kLastRow},
      {"page up near the top", 0, 7, named(NamedKey::PageUp), 0, 0},
      {"home", 9, 3, named(NamedKey::Home), 0, 3},
      {"left at column A", 0, 3, named(NamedKey::ArrowLeft), 0, 3},
      {"shift enter moves down without an edit", 2, 2, named(NamedKey::Enter, true), 2, 3},
      {"tab", 2, 2, named(NamedKey::Tab), 3, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HostFixture fx;
    SheetHost host(fx.env());
    ASSERT_TRUE(host.open_bytes(small_book(), std::nullopt).has_value());
    host.select(c.col, c.row);
    EXPECT_TRUE(host.key(c.key.key, c.key.mods, c.key.text));
    EXPECT_EQ(host.doc()->nav.active_col, c.end_col);
    EXPECT_EQ(host.doc()->nav.active_row, c.end_row);
  }

  // Ctrl+PageDown moves to sheet "Two" and cancels the open edit, so "lost" is not stored, and the
  // row resets to 0. On the last sheet it is still handled but changes nothing. Ctrl+c is not
  // handled, and Ctrl+PageUp goes back to sheet 0.
  HostFixture fx;
  SheetHost host(fx.env());
  ASSERT_TRUE(host.open_bytes(small_book(), std::nullopt).has_value());
  const Mods ctrl{false, true, false, false};
  host.select(3, 3);
  press(host, {typed("lost")});
  EXPECT_TRUE(host.key(NamedKey::PageDown, ctrl, {}));
  EXPECT_EQ(host.doc()->nav.sheet, 1u);
  EXPECT_FALSE(host.doc()->edit.has_value());  // switching cancels the edit
  EXPECT_EQ(cell_text(host, 0, 3, 3), "");
  EXPECT_EQ(host.doc()->nav.active_row, 0u);
  EXPECT_TRUE(host.key(NamedKey::PageDown, ctrl, {}));  // last sheet: handled, nothing changes
  EXPECT_EQ(host.doc()->nav.sheet, 1u);
  EXPECT_FALSE(host.key(NamedKey::Other, ctrl, "c"));
  EXPECT_TRUE(host.key(NamedKey::PageUp, ctrl, {}));
  EXPECT_EQ(host.doc()->nav.sheet, 0u);
}

// Enabling the input method alone starts no edit, but a preedit at G7 does. The commit then sets
// the line to "chào" and Enter stores it. At H8, "=" committed through the input method begins
// pointing, so a click on A1 gives "=A1".
TEST(CellEditing, InputMethodBeginsAnEditAndComposes) {
  HostFixture fx;
  SheetHost host(fx.env());
  ASSERT_TRUE(host.open_bytes(small_book(), std::nullopt).has_value());
  host.select(6, 6);
  EXPECT_TRUE(host.ime(ImeEvent{ImeEvent::Kind::Enabled}));
  EXPECT_FALSE(host.doc()->edit.has_value());
  EXPECT_TRUE(host.ime(ImeEvent{ImeEvent::Kind::Preedit, "chà", 3}));
  ASSERT_TRUE(host.doc()->edit.has_value());
  EXPECT_TRUE(host.ime(ImeEvent{ImeEvent::Kind::Commit, "chào"}));
  EXPECT_EQ(host.doc()->edit->formula.line.text, "chào");
  press(host, {named(NamedKey::Enter)});
  EXPECT_EQ(cell_text(host, 0, 6, 6), "chào");

  // "=" from the input method starts pointing even inside a line.
  host.select(7, 7);
  host.ime(ImeEvent{ImeEvent::Kind::Commit, "="});
  host.cell_click(0, 0);
  EXPECT_EQ(host.doc()->edit->formula.line.text, "=A1");
}

TEST(Navigation, ActiveCellScrolledIntoViewAndTheWheelClamped) {
  HostFixture fx;
  SheetHost host(fx.env());
  ASSERT_TRUE(host.open_bytes(small_book(), std::nullopt).has_value());
  // A frame whose grid cells area is 400 × 200 px.
  kivo_ui::frame::Frame frame(kivo_ui::frame::RectPx{0, 0, 500, 300});
  frame.set_scroll_viewport(kivo_ui::frame::scroll::ScrollId::of(kivo_ui::frame::scroll::ScrollKind::Grid),
                            kivo_ui::frame::RectPx{50, 50, 450, 250});
  // Drawing the frame gives the host the size of the grid viewport, which the scrolling below
  // depends on.
  host.frame_drawn(frame);
  // Row 100 lies below a 200 px tall viewport, so selecting it scrolls down. Committing with Enter
  // moves to row 101 and scrolls further.
  host.select(0, 100);
  EXPECT_GT(host.doc()->nav.scroll_y, 0.0f);
  const float at_100 = host.doc()->nav.scroll_y;
  press(host, {typed("x"), named(NamedKey::Enter)});
  EXPECT_EQ(host.doc()->nav.active_row, 101u);
  EXPECT_GT(host.doc()->nav.scroll_y, at_100);

  host.select(0, 0);
  EXPECT_EQ(host.doc()->nav.scroll_y, 0.0f);
  const int redraws = fx.rec.redraws;
  // Here a positive line delta scrolls up and a negative one down. At the top, the upward wheel is
  // handled but requests no redraw, and two lines down land at 96 px.
  EXPECT_TRUE(host.wheel(0, 1, /*in_lines=*/true));  // already at the top: nothing to do
  EXPECT_EQ(fx.rec.redraws, redraws);
  EXPECT_TRUE(host.wheel(0, -2, /*in_lines=*/true));
  EXPECT_FLOAT_EQ(host.doc()->nav.scroll_y, 96.0f);
  // The used extent grew to cover the edited cell.
  EXPECT_GE(host.doc()->extent.second, host.doc()->geom.rows.offset(101));
}
