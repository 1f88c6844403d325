/*
 * Tests two menu helpers. context_menu::items_for builds the right-click menu from a UiState
 * snapshot. The list_gallery helpers parse list template keys, build the numbering cells and draw
 * a preview cell. describe reduces each menu item to a short token, so a whole menu compares as
 * one vector of strings.
 */
#include <gtest/gtest.h>

#include "viewer_chrome_model/context_menu.h"
#include "viewer_chrome_model/list_gallery.h"

namespace viewer::ui {
namespace {

using binding::action::ActionKind;
using context_menu::Item;
using list_gallery::ListChoice;
using state::UiState;

/// "Cut+", "Copy-", "|" for a separator, "Table" / "OpenCombo" for UI commands.
std::string describe(const Item& i) {
  // An enabled separator gets a distinct "|!" token, so a separator wrongly marked enabled shows
  // up in the expected vector.
  if (i.kind == Item::Kind::Separator) return i.enabled ? "|!" : "|";
  // Actions print their action name. UI commands are told apart only by their position in the
  // command variant, so reordering that variant changes which of them read as "Table" or
  // "OpenCombo".
  std::string name = std::visit(
      [](const auto& c) -> std::string {
        using T = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<T, cmd::Action>) return std::string(binding::action::name(c.kind));
        else return c.index() == 22 ? "Table" : c.index() == 5 ? "OpenCombo" : "Ui";
      },
      *i.cmd);
  // A trailing "+" or "-" records whether the item is enabled.
  return name + (i.enabled ? "+" : "-");
}

std::vector<std::string> describe_all(const std::vector<Item>& items) {
  std::vector<std::string> out;
  for (const Item& i : items) out.push_back(describe(i));
  return out;
}

// These cases rely on the field orders shown in the enabled tests. DocCaps begins with editable
// and has_selection, and FieldCaps holds selection, text, undo and redo.
TEST(ContextMenu, ItemsForSelections) {
  using V = std::vector<std::string>;
  struct Case {
    const char* name;
    UiState ui;
    V want;
  };
  // A focused field with text but no selection and no undo history. Undo, Cut and Copy come out
  // disabled, while Redo, Paste and SelectAll come out enabled.
  UiState field;
  field.doc_caps = state::DocCaps{true, true, true};
  field.field_caps = state::FieldCaps{false, true, false, true};
  field.context_menu = state::ContextMenuState{10, 10, 0, false, state::ContextList::Editing};

  // An editable body with no selection and with table insertion allowed. Only Cut and Copy are
  // disabled.
  UiState body;
  body.doc_caps = state::DocCaps{true, false, true};
  body.table_caps.can_insert_table = true;
  body.context_menu = state::ContextMenuState{};

  // The snapshots build on each other by copying. Each one changes a single capability from the
  // one before, so each case shows the effect of that one change.
  UiState selected = body;
  selected.doc_caps->has_selection = true;

  UiState cell = selected;
  // Inside a table with merge allowed and split not allowed, the menu adds three groups of table
  // commands. The last table entry is the only disabled one.
  cell.table_caps = state::TableCaps{true, false, true, false};

  UiState read_only = selected;
  // Read-only keeps Copy enabled because the selection remains, but disables Cut, Paste and the
  // insert entry.
  read_only.doc_caps->editable = false;

  const Case cases[] = {
      {"text field", field, V{"Undo-", "Redo+", "|", "Cut-", "Copy-", "Paste+", "|", "SelectAll+"}},
      {"body without selection", body, V{"Cut-", "Copy-", "Paste+", "|", "OpenCombo+"}},
      {"body with selection", selected, V{"Cut+", "Copy+", "Paste+", "|", "OpenCombo+"}},
      {"table cell", cell,
       V{"Cut+", "Copy+", "Paste+", "|", "Table+", "Table+", "Table+", "Table+", "|", "Table+", "Table+", "Table+", "|",
         "Table+", "Table-"}},
      {"read-only", read_only, V{"Cut-", "Copy+", "Paste-", "|", "OpenCombo-"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(describe_all(context_menu::items_for(c.ui)), c.want);
  }
}

// template_from_key accepts a lowercase n, b or m followed by a decimal number from 0 to 255. The
// number may have a leading "+" and leading zeros. It rejects a missing number, a minus sign, a
// value above 255, trailing or inner characters, uppercase letters and any other lead byte.
TEST(ListGallery, TemplateKeys) {
  using K = ListChoice::Kind;
  struct Case {
    const char* key;
    std::optional<ListChoice> want;
  };
  const Case cases[] = {
      {"n3", ListChoice{K::Numbering, 3}},
      {"b+12", ListChoice{K::Bullet, 12}},
      {"m0", ListChoice{K::Multilevel, 0}},
      {"n255", ListChoice{K::Numbering, 255}},
      {"b007", ListChoice{K::Bullet, 7}},
      {"n", std::nullopt},
      {"n+", std::nullopt},
      {"n-", std::nullopt},
      {"n-1", std::nullopt},
      {"n256", std::nullopt},
      {"n1a", std::nullopt},
      {"n 1", std::nullopt},
      {"x3", std::nullopt},
      {"N3", std::nullopt},
      {"", std::nullopt},
      {"\xC3\xB1" "1", std::nullopt},  // ñ1: the whole character is the letter
      {"\xFF" "1", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(list_gallery::template_from_key(c.key), c.want);
  }
}

// Cell 0 has no key and three empty lines. Cells 1–8 carry Numbering keys 1–8, each with a
// non-empty first preview line.
TEST(ListGallery, NumberingCells) {
  const auto cells = list_gallery::numbering_cells();
  ASSERT_EQ(cells.size(), 9u);
  EXPECT_FALSE(cells[0].key);
  EXPECT_EQ(cells[0].lines, (std::array<std::string, 3>{}));
  for (std::uint8_t i = 1; i <= 8; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(cells[i].key, (ListChoice{ListChoice::Kind::Numbering, i}));
    EXPECT_FALSE(cells[i].lines[0].empty());
  }
  // Two calls return the same storage, so numbering_cells builds its list once and hands out a
  // reference to it.
  EXPECT_EQ(list_gallery::numbering_cells().data(), cells.data());  // built once
}

// Keeps only the Text draw commands of a frame, in emission order, so tests can check what was
// written without fills or borders.
std::vector<kivo_ui::frame::draw::Text> texts(const kivo_ui::frame::Frame& f) {
  std::vector<kivo_ui::frame::draw::Text> out;
  for (const auto& c : f.cmds)
    if (auto* t = std::get_if<kivo_ui::frame::draw::Text>(&c)) out.push_back(*t);
  return out;
}

// The preview drops any line wider than the cell rather than clipping it, and an empty line draws
// nothing. Only "1." survives, drawn in the small label size, in the text colour and in the top
// band.
TEST(ListGallery, PreviewCell) {
  const kivo_ui::measure::FixedMeasure m(10);
  const kivo_ui::frame::RectPx cell_rect{0, 0, 60, 90};
  list_gallery::GalleryCell cell{{"1.", "a very wide line", ""}, "Symbol", ListChoice{}};
  kivo_ui::frame::Frame f(cell_rect);
  list_panel::draw_preview(f, cell_rect, cell, "None", m);
  auto t = texts(f);
  ASSERT_EQ(t.size(), 1u);  // the wide line and the empty line leave their bands empty
  EXPECT_EQ(t[0].text, "1.");
  EXPECT_FLOAT_EQ(t[0].x, 20);
  EXPECT_EQ(t[0].size, kivo_ui::measure::TextSize::LabelSmall);
  EXPECT_EQ(t[0].tok, kivo_ui::frame::ColorTok::Text);
  EXPECT_LT(t[0].baseline, 30);

  // A default cell has no lines, so the preview falls back to drawing the given "None" label.
  list_gallery::GalleryCell none;
  kivo_ui::frame::Frame g(cell_rect);
  list_panel::draw_preview(g, cell_rect, none, "None", m);
  ASSERT_EQ(texts(g).size(), 1u);
  EXPECT_FLOAT_EQ(texts(g)[0].x, 10);
  kivo_ui::frame::Frame narrow(cell_rect);
  // When the label does not fit in a 30 px wide rect, nothing is drawn at all.
  list_panel::draw_preview(narrow, {0, 0, 30, 90}, none, "None", m);
  EXPECT_TRUE(texts(narrow).empty());
}

}  // namespace
}  // namespace viewer::ui
