// The key route and the overlay key tables.
#include <gtest/gtest.h>

#include <vector>

#include "fakes.h"
#include "viewer_binding/keymap.h"
#include "viewer_shell/chrome_menu.h"
#include "viewer_shell/field_keys.h"
#include "viewer_shell/overlay_keys.h"

namespace viewer::shell::keys {
namespace {

using binding::Key;
using binding::KeyMods;

/// Seven top menus of three items: a command, a separator, a submenu of two
/// commands (the second disabled).
struct Tree : MenuTree {
  // Top items: an enabled command at 0, a separator at 1 and a submenu at 2. Submenu items: an
  // enabled command at 0 and a disabled command at 1.
  std::vector<MenuItem> top{{ItemKind::Command, true}, {ItemKind::Separator, false}, {ItemKind::Submenu, true}};
  std::vector<MenuItem> sub{{ItemKind::Command, true}, {ItemKind::Command, false}};
  // A path of one entry names a top menu and gets the top list; any longer path gets the submenu
  // list.
  std::size_t count(std::span<const std::uint8_t> path) const override {
    return path.size() == 1 ? top.size() : sub.size();
  }
  MenuItem item(std::span<const std::uint8_t> path, std::size_t i) const override {
    return path.size() == 1 ? top[i] : sub[i];
  }
};

TEST(MenuKeys, ArrowsWrapOverTheTopMenusAndEnterSubmenus) {
  Tree tree;
  MenuNav nav;
  // Room for a full path one level deeper than kMaxMenuDepth; len receives how many entries were
  // written.
  std::array<std::uint8_t, kMaxMenuDepth + 1> run{};
  std::uint8_t len = 0;
  // Opens the seventh and last top menu.
  nav.open_top(6);
  menu_key(nav, tree, NamedKey::ArrowRight, run, len);  // last top menu to the first
  EXPECT_EQ(nav.path[0], 0);
  EXPECT_EQ(nav.focus, 0);
  menu_key(nav, tree, NamedKey::ArrowLeft, run, len);  // first to the last
  EXPECT_EQ(nav.path[0], 6);
  // From focus 0, ArrowDown skips the separator at 1.
  menu_key(nav, tree, NamedKey::ArrowDown, run, len);  // steps over the separator
  EXPECT_EQ(nav.focus, 2);
  menu_key(nav, tree, NamedKey::ArrowDown, run, len);  // wraps
  EXPECT_EQ(nav.focus, 0);
  // Wraps backwards from 0 to 2, again skipping the separator.
  menu_key(nav, tree, NamedKey::ArrowUp, run, len);
  EXPECT_EQ(nav.focus, 2);
  menu_key(nav, tree, NamedKey::ArrowRight, run, len);  // opens the submenu
  EXPECT_EQ(nav.depth, 2);
  EXPECT_EQ(nav.focus, 0);
  // Focus moves onto the disabled command, which can be focused but not run.
  menu_key(nav, tree, NamedKey::ArrowDown, run, len);
  EXPECT_EQ(menu_key(nav, tree, NamedKey::Enter, run, len), MenuKeyResult::Handled);  // disabled
  EXPECT_TRUE(nav.open);
  menu_key(nav, tree, NamedKey::Escape, run, len);  // closes the submenu only
  EXPECT_EQ(nav.depth, 1);
  EXPECT_EQ(nav.focus, 2);
  menu_key(nav, tree, NamedKey::Enter, run, len);  // Enter on a submenu opens it
  EXPECT_EQ(nav.depth, 2);
  // The path that is run is top menu 6, top item 2 and submenu item 0, and running it closes the
  // menu.
  EXPECT_EQ(menu_key(nav, tree, NamedKey::Enter, run, len), MenuKeyResult::RunCommand);
  EXPECT_EQ(len, 3);
  EXPECT_EQ(run[0], 6);
  EXPECT_EQ(run[1], 2);
  EXPECT_EQ(run[2], 0);
  EXPECT_FALSE(nav.open);
}

TEST(ContextMenuKeys, StepOverSeparatorsAndDisabledItems) {
  // false marks both the separator and the disabled item, since neither can be stepped onto.
  const bool sel[] = {true, false, false, true};  // enabled, separator, disabled, enabled
  // With nothing focused, down picks the first selectable item and up picks the last.
  EXPECT_EQ(context_step(sel, std::nullopt, /*down=*/true), 0u);
  EXPECT_EQ(context_step(sel, 0, /*down=*/true), 3u);
  EXPECT_EQ(context_step(sel, 3, /*down=*/true), 0u);
  EXPECT_EQ(context_step(sel, std::nullopt, /*down=*/false), 3u);
  const bool none[] = {false, false};
  EXPECT_EQ(context_step(none, std::nullopt, /*down=*/true), std::nullopt);
}

TEST(GridKeys, HoverMovesWithinEightRowsAndTenColumns) {
  std::optional<std::size_t> hover;
  EXPECT_EQ(grid_key(hover, NamedKey::Enter), GridKey::Nothing);
  EXPECT_EQ(grid_key(hover, NamedKey::ArrowRight), GridKey::Moved);
  EXPECT_EQ(hover, 0u);
  // Eight presses from row 0 stop at row 7, so the rows clamp rather than wrap.
  for (int i = 0; i < 8; ++i) grid_key(hover, NamedKey::ArrowDown);
  EXPECT_EQ(*hover / kGridCols, 7u);
  // Columns clamp at 0 in the same way.
  for (int i = 0; i < 3; ++i) grid_key(hover, NamedKey::ArrowLeft);
  EXPECT_EQ(*hover % kGridCols, 0u);
  EXPECT_EQ(grid_key(hover, NamedKey::Enter), GridKey::Insert);
  EXPECT_EQ(grid_key(hover, NamedKey::Tab), GridKey::NotTaken);
  EXPECT_EQ(grid_key(hover, NamedKey::Escape), GridKey::Close);
}

// --- The route ---------------------------------------------------------------------------

using fakes::Rig;

/// Records which part of the route a key reached.
struct RouteHosts : state::Hosts {
  // Each override pushes a tag into seen, so a test can tell which stage of the route took the
  // key.
  std::vector<std::string>* seen;
  bool context = false, modal = false, dragging = false, find = false, para = false;
  explicit RouteHosts(std::vector<std::string>* s) : seen(s) {}
  bool context_menu_open() const override { return context; }
  void context_menu_key(Key, KeyMods) override { seen->push_back("context"); }
  void refilter() override { seen->push_back("combo"); }
  void insert_table(std::uint32_t rows, std::uint32_t cols) override {
    seen->push_back("table " + std::to_string(rows) + "x" + std::to_string(cols));
  }
  bool para_dialog_open() const override { return para; }
  void para_dialog_key(Key, KeyMods) override { seen->push_back("para"); }
  // The paragraph dialog also counts as a modal.
  bool modal_open() const override { return modal || para; }
  bool ruler_dragging() const override { return dragging; }
  // Clearing dragging lets the next Escape go further down the route.
  void cancel_ruler_drag() override {
    dragging = false;
    seen->push_back("ruler cancel");
  }
  bool find_field_focused() const override { return find; }
  bool find_field_key(Key, std::optional<std::string_view>, KeyMods) override {
    seen->push_back("find");
    return true;
  }
  // Looks the key up in the Ctrl-flavour keymap and records the action's debug text, or the key's
  // own text when no action matches.
  effect::Effect document_key(Key k, std::optional<std::string_view>, KeyMods mods) override {
    const auto a = binding::action_for(binding::Flavour::Ctrl, k, mods);
    seen->push_back("doc " + (a ? binding::action::debug_text(*a) : std::string(k.text)));
    return {};
  }
};

struct RouteRig : Rig {
  std::vector<std::string> seen;
  RouteHosts* hosts;
  Tree tree;
  RouteRig() {
    // The shell owns the hosts; hosts keeps a non-owning pointer for the setups below.
    auto h = std::make_unique<RouteHosts>(&seen);
    hosts = h.get();
    shell.hosts = std::move(h);
    shell.menu_tree = &tree;
  }
};

TEST(KeyRoute, CommandKeysReachTheKeymapWithTheirModifiers) {
  struct Case {
    KeyMods mods;
    const char* key;
    const char* want;
  };
  // With the KeyMods order super, ctrl, alt, shift, each case sets one or more of ctrl, shift, alt
  // or super.
  const Case cases[] = {
      {{false, true, false, false}, "x", "doc Cut"},
      {{false, true, false, true}, "x", "doc ToggleMark(Strike)"},
      {{false, true, false, true}, "X", "doc ToggleMark(Strike)"},
      {{false, true, false, true}, "z", "doc Redo"},
      {{false, true, false, true}, "s", "doc s"},  // no action
      {{true, false, false, false}, "b", "doc b"},  // Super is not the command modifier here
      {{false, true, true, false}, "2", "doc SetParaStyle(Heading(2))"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.want);
    // A fresh rig per case keeps state from one key out of the next.
    RouteRig r;
    r.shell.modifiers = c.mods;
    r.shell.on_key(Key::character(c.key), c.key);
    // Exactly one stage should see each key.
    ASSERT_EQ(r.seen.size(), 1u);
    EXPECT_EQ(r.seen[0], c.want);
  }
}

TEST(KeyRoute, OrderOfTheParts) {
  struct Case {
    const char* name;
    void (*setup)(RouteRig&);
    Key key;
    std::vector<std::string> seen;
    int redraws;
  };
  // Each case builds its own rig, applies its setup, sends one key, then checks the stages reached
  // and the redraw count.
  const Key a = Key::character("a");
  const Key esc = Key::of(NamedKey::Escape);
  const Key tab = Key::of(NamedKey::Tab);
  const Case cases[] = {
      {"ime pre-edit swallows keys without a redraw", [](RouteRig& r) { r.shell.ime_preedit = "vi"; },
       Key::of(NamedKey::Enter), {}, 0},
      {"menu open: a letter closes it and reaches the document",
       [](RouteRig& r) { r.shell.menu.open_top(0); }, a, {"doc a"}, 2},
      {"menu open: ArrowDown stays in the menu", [](RouteRig& r) { r.shell.menu.open_top(0); },
       Key::of(NamedKey::ArrowDown), {}, 1},
      {"context menu takes every key", [](RouteRig& r) { r.hosts->context = true; }, a, {"context"}, 1},
      {"combo takes a letter even with ctrl", [](RouteRig& r) {
         r.shell.combo.kind = kivo_ui::combo::ComboKind::of(kivo_ui::combo::ComboKindTag::Font);
         r.shell.modifiers.ctrl = true;
       }, a, {"combo"}, 1},
      {"combo passes Tab on to the document", [](RouteRig& r) {
         r.shell.combo.kind = kivo_ui::combo::ComboKind::of(kivo_ui::combo::ComboKindTag::Font);
       }, tab, {"doc InsertFixed(\"\\t\")"}, 1},
      {"size combo: ctrl+b passes its field on to the document", [](RouteRig& r) {
         r.shell.combo.kind = kivo_ui::combo::ComboKind::of(kivo_ui::combo::ComboKindTag::Size);
         r.shell.modifiers.ctrl = true;
       }, Key::character("b"), {"doc ToggleMark(Bold)"}, 1},
      {"table grid: enter with no hover is taken", [](RouteRig& r) {
         r.shell.combo.kind = kivo_ui::combo::ComboKind::of(kivo_ui::combo::ComboKindTag::TableSize);
       }, Key::of(NamedKey::Enter), {}, 1},
      {"table grid: enter inserts the hovered size", [](RouteRig& r) {
         r.shell.combo.kind = kivo_ui::combo::ComboKind::of(kivo_ui::combo::ComboKindTag::TableSize);
         // Hover 23 in a ten-column grid is row 2, column 3, which inserts a table of 3 rows by 4
         // columns.
         r.shell.combo.hovered = 23;
       }, Key::of(NamedKey::Enter), {"table 3x4"}, 1},
      {"paragraph dialog takes every key", [](RouteRig& r) { r.hosts->para = true; }, a, {"para"}, 1},
      {"a modal drops untaken keys without a redraw", [](RouteRig& r) { r.hosts->modal = true; }, a, {}, 0},
      {"escape cancels a ruler drag only", [](RouteRig& r) { r.hosts->dragging = true; }, esc, {"ruler cancel"}, 1},
      {"find field before the document", [](RouteRig& r) { r.hosts->find = true; }, a, {"find"}, 1},
      {"find field not with ctrl", [](RouteRig& r) {
         r.hosts->find = true;
         r.shell.modifiers.ctrl = true;
       }, Key::character("o"), {"doc OpenFile"}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RouteRig r;
    c.setup(r);
    // Event text is passed only for character keys.
    r.shell.on_key(c.key, c.key.kind == Key::Kind::Character ? std::optional<std::string_view>(c.key.text) : std::nullopt);
    EXPECT_EQ(r.seen, c.seen);
    EXPECT_EQ(r.platform->redraws, c.redraws);
  }
}

TEST(KeyRoute, SecondEscapeAfterARulerDragReachesTheDocument) {
  RouteRig r;
  // The first Escape ends the drag, and the second, with no drag left, reaches the document as
  // ClearSelection.
  r.hosts->dragging = true;
  r.shell.on_key(Key::of(NamedKey::Escape), std::nullopt);
  r.shell.on_key(Key::of(NamedKey::Escape), std::nullopt);
  EXPECT_EQ(r.seen, (std::vector<std::string>{"ruler cancel", "doc ClearSelection"}));
}

}  // namespace
}  // namespace viewer::shell::keys

namespace viewer::shell::keys {
namespace {

TEST(ZoomSliderKeys, StepsAndBounds) {
  struct Case {
    std::uint32_t from;
    NamedKey key;
    bool shift;
    std::optional<std::uint32_t> to;
  };
  // Values are percentages. ArrowRight adds 10, or 1 with Shift, and the result is held within 50
  // to 300 (295 + 10 gives 300). End and Home jump to those bounds, and ArrowUp is not a slider
  // key.
  const Case cases[] = {
      {100, NamedKey::ArrowRight, false, 110}, {100, NamedKey::ArrowRight, true, 101},
      {100, NamedKey::End, false, 300},        {100, NamedKey::Home, false, 50},
      {50, NamedKey::ArrowLeft, false, 50},    {295, NamedKey::ArrowRight, false, 300},
      {100, NamedKey::ArrowUp, false, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.from << " key " << int(c.key) << " shift " << c.shift);
    EXPECT_EQ(zoom_slider_key(c.from, c.key, c.shift), c.to);
  }
  // Rounding to the nearest percent gives 0 for 0.004, which is raised to at least 1; 1.006
  // becomes 100.6, which rounds to 101.
  EXPECT_EQ(zoom_percent(0.004f), 1u);
  EXPECT_EQ(zoom_percent(1.006f), 101u);
}

// Only zoom_slider_focused is overridden, so every other Hosts member keeps its default.
struct SliderHosts : state::Hosts {
  bool zoom_slider_focused() const override { return true; }
};

TEST(KeyRoute, ZoomSliderQueuesZoomToOnlyWhenThePercentageChanges) {
  fakes::Rig r;
  r.shell.hosts = std::make_unique<SliderHosts>();
  // From the starting 100 %, ArrowRight queues a zoom to 110 % without changing the shell's zoom
  // yet.
  r.shell.on_key(Key::of(NamedKey::ArrowRight), std::nullopt);
  ASSERT_TRUE(r.shell.pending_action);
  EXPECT_EQ(*r.shell.pending_action, binding::Action::zoom_to(1.1f));
  r.shell.on_key(Key::of(NamedKey::ArrowRight), std::nullopt);  // from the queued 110 %
  EXPECT_EQ(*r.shell.pending_action, binding::Action::zoom_to(1.2f));
  r.shell.pending_action.reset();
  // With no document open, set_zoom only stores the clamped zoom and sets zoom_fit to 1.
  r.shell.set_zoom(0.5f);
  // ArrowLeft at 50 % stays at 50 %, and an unchanged percentage queues nothing.
  r.shell.on_key(Key::of(NamedKey::ArrowLeft), std::nullopt);
  EXPECT_FALSE(r.shell.pending_action);
}

}  // namespace
}  // namespace viewer::shell::keys

namespace viewer::shell::keys {
namespace {

using kivo_ui::combo::ComboKind;
using kivo_ui::combo::ComboKindTag;
using kivo_ui::combo::ComboState;
using kivo_ui::combo::TypeAhead;

// A combo with only its kind set and every other field at its default.
ComboState open_combo(ComboKindTag tag) {
  ComboState s;
  s.kind = ComboKind::of(tag);
  return s;
}

TEST(ComboKeys, FontListsFilterAsTheUserTypes) {
  ComboState combo = open_combo(ComboKindTag::Font);
  TypeAhead ta;
  // The third field is now_ms, which the test moves below.
  ComboList list{20, 8, 1000, {}};
  EXPECT_EQ(combo_list_key(combo, ta, Key::character("a"), list).what, ComboKey::Refilter);
  list.now_ms = 5000;  // long after: a font list keeps appending
  EXPECT_EQ(combo_list_key(combo, ta, Key::character("R"), list).what, ComboKey::Refilter);
  // Type-ahead is kept lower-case, so "R" is stored as "r".
  EXPECT_EQ(ta.query, "ar");
  EXPECT_EQ(combo_list_key(combo, ta, Key::of(NamedKey::Backspace), list).what, ComboKey::Refilter);
  EXPECT_EQ(ta.query, "a");
  EXPECT_EQ(combo_list_key(combo, ta, Key::of(NamedKey::Tab), list).what, ComboKey::NotTaken);
  // Escape closes the combo by clearing its kind and empties the query.
  EXPECT_EQ(combo_list_key(combo, ta, Key::of(NamedKey::Escape), list).what, ComboKey::Close);
  EXPECT_FALSE(combo.kind);
  EXPECT_TRUE(ta.query.empty());
}

TEST(ComboKeys, ColourListsTakeAHexCode) {
  struct Case {
    const char* typed;
    ComboKey want;
  };
  // Six hex digits make a custom colour on Enter; five do not.
  const Case cases[] = {{"ff8800", ComboKey::CustomColor}, {"ff880", ComboKey::Taken}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    ComboState combo = open_combo(ComboKindTag::Highlight);
    combo.hovered = 2;
    TypeAhead ta;
    // The matcher always answers 5, yet the hover must stay at 2.
    const ComboList list{10, 8, 0, [](const TypeAhead&) { return std::optional<std::size_t>(5); }};
    for (const char* p = c.typed; *p; ++p) {
      const char ch[2] = {*p, 0};
      EXPECT_EQ(combo_list_key(combo, ta, Key::character(ch), list).what, ComboKey::Taken);
    }
    EXPECT_EQ(combo.hovered, 2u);  // colour lists do not move their hover
    const auto r = combo_list_key(combo, ta, Key::of(NamedKey::Enter), list);
    EXPECT_EQ(r.what, c.want);
    // The typed code comes back in upper case.
    if (c.want == ComboKey::CustomColor) EXPECT_EQ(r.hex, "FF8800");
  }
}

TEST(ComboKeys, OtherListsMoveTheirHoverAndSizeKeepsItsField) {
  ComboState combo = open_combo(ComboKindTag::ParaStyle);
  TypeAhead ta;
  // The matcher finds item 4 only for the query "h"; the second field, 5, is the page step.
  const ComboList list{12, 5, 0, [](const TypeAhead& t) {
                         return t.query == "h" ? std::optional<std::size_t>(4) : std::nullopt;
                       }};
  EXPECT_EQ(combo_list_key(combo, ta, Key::character("h"), list).what, ComboKey::Taken);
  EXPECT_EQ(combo.hovered, 4u);
  combo_list_key(combo, ta, Key::of(NamedKey::PageDown), list);
  // PageDown from 4 moves a full page of 5, to 9.
  EXPECT_EQ(combo.hovered, 9u);  // a full page: not a font list
  combo_list_key(combo, ta, Key::of(NamedKey::ArrowUp), list);
  EXPECT_EQ(combo.hovered, 8u);
  EXPECT_EQ(combo_list_key(combo, ta, Key::of(NamedKey::Enter), list).what, ComboKey::Choose);

  ComboState size = open_combo(ComboKindTag::Size);
  // In the size combo, letters and Backspace go to its field rather than to type-ahead.
  EXPECT_EQ(combo_list_key(size, ta, Key::character("b"), list).what, ComboKey::ToSizeField);
  EXPECT_EQ(combo_list_key(size, ta, Key::of(NamedKey::Backspace), list).what, ComboKey::ToSizeField);
  EXPECT_EQ(combo_list_key(size, ta, Key::of(NamedKey::Enter), list).what, ComboKey::CommitSize);
  size.hovered = 0;
  // PageDown from 0 moves 4, one less than the page step.
  combo_list_key(size, ta, Key::of(NamedKey::PageDown), list);
  EXPECT_EQ(size.hovered, 4u);  // the size list pages by one row less
}

}  // namespace
}  // namespace viewer::shell::keys


namespace viewer::shell::keys {
namespace {

using kivo_textline::TextLine;

// Going by these names, the four flags are super, ctrl, alt and shift, in that order.
constexpr KeyMods kNone{};
constexpr KeyMods kCtrl{false, true, false, false};
constexpr KeyMods kSuper{true, false, false, false};
constexpr KeyMods kShift{false, false, false, true};
constexpr KeyMods kAlt{false, false, true, false};

TEST(FieldKeys, ColourPickerHexField) {
  TextLine line("FF");
  EXPECT_EQ(picker_hex_key(line, Key::character("c"), kCtrl), FieldKey::Edited);  // Ctrl is not looked at
  EXPECT_EQ(line.text, "FFc");
  // Super, not Ctrl, turns a letter into a command edit in this field.
  EXPECT_EQ(picker_hex_key(line, Key::character("c"), kSuper), FieldKey::CommandEdit);
  EXPECT_EQ(picker_hex_key(line, Key::of(NamedKey::Backspace), kAlt), FieldKey::Edited);  // never a word
  // Alt+Backspace still removes a single character, "FFc" to "FF".
  EXPECT_EQ(line.text, "FF");
  EXPECT_EQ(picker_hex_key(line, Key::of(NamedKey::Enter), kNone), FieldKey::Commit);
  EXPECT_EQ(picker_hex_key(line, Key::of(NamedKey::Escape), kNone), FieldKey::Cancel);
  EXPECT_EQ(picker_hex_key(line, Key::of(NamedKey::Tab), kNone), FieldKey::Taken);
}

TEST(FieldKeys, DialogFieldsAndButtons) {
  TextLine line("1,5");
  struct Case {
    bool button;
    Key key;
    KeyMods mods;
    FieldKey want;
  };
  // For buttons the field pointer is null, and only Enter and Space act; other keys are swallowed.
  const Case cases[] = {
      {false, Key::of(NamedKey::Enter), kNone, FieldKey::Commit},
      {true, Key::of(NamedKey::Enter), kNone, FieldKey::Commit},
      {false, Key::of(NamedKey::Tab), kShift, FieldKey::FocusPrev},
      {true, Key::of(NamedKey::Space), kNone, FieldKey::Activate},
      {true, Key::character("7"), kNone, FieldKey::Taken},
      {false, Key::character("7"), kCtrl, FieldKey::Edited},
      {false, Key::character("v"), kSuper, FieldKey::CommandEdit},
      {false, Key::of(NamedKey::Escape), kNone, FieldKey::Cancel},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.button << " " << int(c.key.named) << " " << c.key.text);
    EXPECT_EQ(dialog_key(c.button ? nullptr : &line, c.button, c.key, c.mods), c.want);
  }
  // Only the Ctrl+7 case edits the field, so the text gains one "7".
  EXPECT_EQ(line.text, "1,57");
}

TEST(FieldKeys, FindFields) {
  TextLine line("hello world");
  EXPECT_EQ(find_field_key(line, Key::of(NamedKey::Enter), std::nullopt, kShift, 0), FieldKey::PrevResult);
  // In find fields Alt+Backspace deletes the word "world" and leaves the space.
  EXPECT_EQ(find_field_key(line, Key::of(NamedKey::Backspace), std::nullopt, kAlt, 0), FieldKey::Edited);
  EXPECT_EQ(line.text, "hello ");
  EXPECT_EQ(find_field_key(line, Key::of(NamedKey::Tab), std::nullopt, kNone, 0), FieldKey::NotTaken);
  EXPECT_EQ(find_field_key(line, Key::character("x"), std::nullopt, kNone, 0), FieldKey::NotTaken);  // no event text
  // The inserted text comes from the event text, not from the key.
  EXPECT_EQ(find_field_key(line, Key::character("x"), "xy", kNone, 0), FieldKey::Edited);
  EXPECT_EQ(line.text, "hello xy");
  EXPECT_EQ(find_field_key(line, Key::of(NamedKey::Escape), std::nullopt, kNone, 0), FieldKey::ReleaseFocus);
}

}  // namespace
}  // namespace viewer::shell::keys


namespace viewer::shell::keys {
namespace {

TEST(ChromeMenu, TheDocumentTreeHasSevenTopMenusAndRunsCommands) {
  // The command callback always returns true, so running any command path reports success.
  ChromeMenuTree tree(ui::menu::MENU_TREE, [](const ui::cmd::Cmd&) { return true; });
  const std::uint8_t none[] = {0};
  // An empty path asks for the number of top menus.
  EXPECT_EQ(tree.count(std::span<const std::uint8_t>(none, 0)), kTopMenus);
  MenuNav nav;
  std::array<std::uint8_t, kMaxMenuDepth + 1> run{};
  std::uint8_t len = 0;
  nav.open_top(0);
  menu_key(nav, tree, NamedKey::ArrowDown, run, len);
  ASSERT_TRUE(nav.focus);
  // Walk down to the first command item and run it.
  for (int guard = 0; guard < 20 && tree.item(nav.open_path(), *nav.focus).kind != ItemKind::Command; ++guard)
    menu_key(nav, tree, NamedKey::ArrowDown, run, len);
  ASSERT_EQ(menu_key(nav, tree, NamedKey::Enter, run, len), MenuKeyResult::RunCommand);
  // The run path and its length are what is handed to the tree to run the command.
  EXPECT_TRUE(tree.command(std::span<const std::uint8_t>(run.data(), len)));
}

}  // namespace
}  // namespace viewer::shell::keys
