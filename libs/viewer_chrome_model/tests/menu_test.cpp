/*
 * Tests two menu trees: MENU_TREE for documents and SHEET_MENU_TREE for spreadsheets. kRows lists
 * every node of the document tree in depth-first order with its English and Vietnamese labels,
 * shortcut text and icon. The first test walks kRows through item_at_in and also compares node
 * counts, so adding, removing or moving a menu entry means updating the table. Other tests check
 * that each command appears once, that bad paths find nothing, how label_of finds labels and how
 * shortcut_for renders keys for each flavour.
 */
#include "viewer_chrome_model/menu.h"

#include <gtest/gtest.h>

#include "viewer_i18n/strings.h"

namespace viewer::ui::menu {
namespace {

using binding::Flavour;
using kivo_ui::lang::Lang;
using binding::action::ActionKind;
using binding::action::ColorTarget;
using binding::action::MarkKind;
namespace i18n_strings = i18n::strings;

// One expected node. A MenuPath holds a depth and up to four child indices. For example, {3, {3,
// 1, 11, 0}} is Format, then Text colour, then White.
struct Row {
  MenuPath path;
  // A null English label marks a separator, and the test then checks only the node's kind.
  const char* en;  // null for a separator
  const char* vi;
  // The expected shortcut text, compared against shortcut_for with the chrome flavour for Action
  // commands. "" matches both no shortcut and UI commands.
  const char* shortcut;  // "" for none
  std::optional<IconId> icon;
};

// Every node of the document menu tree in depth-first order.
const Row kRows[] = {
      {{1, {0, 0, 0, 0}}, "File", "Tệp", "", std::nullopt},
      {{2, {0, 0, 0, 0}}, "Open…", "Mở…", "Ctrl+O", IconId::FolderOpen},
      {{2, {0, 1, 0, 0}}, "Save", "Lưu", "Ctrl+S", IconId::Save},
      {{2, {0, 2, 0, 0}}, "Save As…", "Lưu thành…", "", IconId::SaveAs},
      {{2, {0, 3, 0, 0}}, "Close", "Đóng", "Ctrl+W", IconId::Quit},
      {{2, {0, 4, 0, 0}}, nullptr, nullptr, "", std::nullopt},
      {{2, {0, 5, 0, 0}}, "Quit", "Thoát", "Ctrl+Q", IconId::Quit},
      {{1, {1, 0, 0, 0}}, "Edit", "Sửa", "", std::nullopt},
      {{2, {1, 0, 0, 0}}, "Undo", "Hoàn tác", "Ctrl+Z", IconId::Undo},
      {{2, {1, 1, 0, 0}}, "Redo", "Làm lại", "Ctrl+Shift+Z", IconId::Redo},
      {{2, {1, 2, 0, 0}}, nullptr, nullptr, "", std::nullopt},
      {{2, {1, 3, 0, 0}}, "Cut", "Cắt", "Ctrl+X", IconId::Cut},
      {{2, {1, 4, 0, 0}}, "Copy", "Chép", "Ctrl+C", IconId::Copy},
      {{2, {1, 5, 0, 0}}, "Paste", "Dán", "Ctrl+V", IconId::Paste},
      {{2, {1, 6, 0, 0}}, "Select All", "Chọn tất cả", "Ctrl+A", IconId::SelectAll},
      {{2, {1, 7, 0, 0}}, nullptr, nullptr, "", std::nullopt},
      {{2, {1, 8, 0, 0}}, "Find & replace…", "Tìm & thay thế…", "Ctrl+F", IconId::Search},
      {{1, {2, 0, 0, 0}}, "Insert", "Chèn", "", std::nullopt},
      {{2, {2, 0, 0, 0}}, "Break", "Ngắt", "", IconId::Break},
      {{3, {2, 0, 0, 0}}, "Page Break", "Ngắt trang", "Ctrl+Enter", IconId::PageBreak},
      {{3, {2, 0, 1, 0}}, "Line Break", "Ngắt dòng", "Shift+Enter", IconId::LineBreak},
      {{2, {2, 1, 0, 0}}, "Insert Table…", "Chèn bảng…", "", IconId::TableChart},
      {{2, {2, 2, 0, 0}}, "Horizontal line", "Đường kẻ ngang", "", IconId::HorizontalRule},
      {{1, {3, 0, 0, 0}}, "Format", "Định dạng", "", std::nullopt},
      {{2, {3, 0, 0, 0}}, "Character", "Ký tự", "", IconId::TextFields},
      {{3, {3, 0, 0, 0}}, "Bold", "Đậm", "Ctrl+B", IconId::Bold},
      {{3, {3, 0, 1, 0}}, "Italic", "Nghiêng", "Ctrl+I", IconId::Italic},
      {{3, {3, 0, 2, 0}}, "Underline", "Gạch dưới", "Ctrl+U", IconId::Underline},
      {{3, {3, 0, 3, 0}}, "Strikethrough", "Gạch ngang", "Ctrl+Shift+X", IconId::Strikethrough},
      {{3, {3, 0, 4, 0}}, nullptr, nullptr, "", std::nullopt},
      {{3, {3, 0, 5, 0}}, "Superscript", "Chỉ số trên", "", IconId::Superscript},
      {{3, {3, 0, 6, 0}}, "Subscript", "Chỉ số dưới", "", IconId::Subscript},
      {{2, {3, 1, 0, 0}}, "Text colour", "Màu chữ", "", IconId::ColorText},
      {{3, {3, 1, 0, 0}}, "No colour", "Không màu", "", std::nullopt},
      {{3, {3, 1, 1, 0}}, nullptr, nullptr, "", std::nullopt},
      {{3, {3, 1, 2, 0}}, "Black", "Đen", "", std::nullopt},
      {{3, {3, 1, 3, 0}}, "Red", "Đỏ", "", std::nullopt},
      {{3, {3, 1, 4, 0}}, "Orange", "Cam", "", std::nullopt},
      {{3, {3, 1, 5, 0}}, "Yellow", "Vàng", "", std::nullopt},
      {{3, {3, 1, 6, 0}}, "Green", "Lục", "", std::nullopt},
      {{3, {3, 1, 7, 0}}, "Teal", "Lam ngọc", "", std::nullopt},
      {{3, {3, 1, 8, 0}}, "Blue", "Xanh dương", "", std::nullopt},
      {{3, {3, 1, 9, 0}}, "Purple", "Tím", "", std::nullopt},
      {{3, {3, 1, 10, 0}}, "Pink", "Hồng", "", std::nullopt},
      {{3, {3, 1, 11, 0}}, "White", "Trắng", "", std::nullopt},
      {{2, {3, 2, 0, 0}}, "Highlight colour", "Màu nền", "", IconId::ColorFill},
      {{3, {3, 2, 0, 0}}, "No colour", "Không màu", "", std::nullopt},
      {{3, {3, 2, 1, 0}}, nullptr, nullptr, "", std::nullopt},
      {{3, {3, 2, 2, 0}}, "Black", "Đen", "", std::nullopt},
      {{3, {3, 2, 3, 0}}, "Red", "Đỏ", "", std::nullopt},
      {{3, {3, 2, 4, 0}}, "Orange", "Cam", "", std::nullopt},
      {{3, {3, 2, 5, 0}}, "Yellow", "Vàng", "", std::nullopt},
      {{3, {3, 2, 6, 0}}, "Green", "Lục", "", std::nullopt},
      {{3, {3, 2, 7, 0}}, "Teal", "Lam ngọc", "", std::nullopt},
      {{3, {3, 2, 8, 0}}, "Blue", "Xanh dương", "", std::nullopt},
      {{3, {3, 2, 9, 0}}, "Purple", "Tím", "", std::nullopt},
      {{3, {3, 2, 10, 0}}, "Pink", "Hồng", "", std::nullopt},
      {{3, {3, 2, 11, 0}}, "White", "Trắng", "", std::nullopt},
      {{2, {3, 3, 0, 0}}, "Font Size", "Cỡ chữ", "", IconId::TextSize},
      {{3, {3, 3, 0, 0}}, "Larger", "To hơn", "Ctrl+]", IconId::TextIncrease},
      {{3, {3, 3, 1, 0}}, "Smaller", "Nhỏ hơn", "Ctrl+[", IconId::TextDecrease},
      {{2, {3, 4, 0, 0}}, "Style", "Kiểu", "", IconId::TextFields},
      {{3, {3, 4, 0, 0}}, "Normal text", "Văn bản thường", "Ctrl+Shift+N", std::nullopt},
      {{3, {3, 4, 1, 0}}, "Heading 1", "Tiêu đề 1", "Ctrl+Alt+1", std::nullopt},
      {{3, {3, 4, 2, 0}}, "Heading 2", "Tiêu đề 2", "Ctrl+Alt+2", std::nullopt},
      {{3, {3, 4, 3, 0}}, "Heading 3", "Tiêu đề 3", "Ctrl+Alt+3", std::nullopt},
      {{3, {3, 4, 4, 0}}, "Heading 4", "Tiêu đề 4", "Ctrl+Alt+4", std::nullopt},
      {{3, {3, 4, 5, 0}}, "Heading 5", "Tiêu đề 5", "Ctrl+Alt+5", std::nullopt},
      {{3, {3, 4, 6, 0}}, "Heading 6", "Tiêu đề 6", "Ctrl+Alt+6", std::nullopt},
      {{2, {3, 5, 0, 0}}, "Line & paragraph spacing", "Dãn dòng và cách đoạn", "", IconId::Break},
      {{3, {3, 5, 0, 0}}, "Single", "Đơn", "", std::nullopt},
      {{3, {3, 5, 1, 0}}, "1.15", "1,15", "", std::nullopt},
      {{3, {3, 5, 2, 0}}, "1.25", "1,25", "", std::nullopt},
      {{3, {3, 5, 3, 0}}, "1.5", "1,5", "", std::nullopt},
      {{3, {3, 5, 4, 0}}, "Double", "Đôi", "", std::nullopt},
      {{3, {3, 5, 5, 0}}, "Toggle space before paragraph", "Thêm/bớt cách trước đoạn", "", std::nullopt},
      {{3, {3, 5, 6, 0}}, "Toggle space after paragraph", "Thêm/bớt cách sau đoạn", "", std::nullopt},
      {{2, {3, 6, 0, 0}}, "Paragraph", "Đoạn", "", IconId::Paragraph},
      {{3, {3, 6, 0, 0}}, "Align Left", "Căn trái", "Ctrl+L", IconId::AlignLeft},
      {{3, {3, 6, 1, 0}}, "Center", "Căn giữa", "Ctrl+E", IconId::AlignCenter},
      {{3, {3, 6, 2, 0}}, "Align Right", "Căn phải", "Ctrl+R", IconId::AlignRight},
      {{3, {3, 6, 3, 0}}, "Justify", "Căn đều", "Ctrl+J", IconId::AlignJustify},
      {{3, {3, 6, 4, 0}}, "Increase indent", "Tăng thụt lề", "", IconId::IndentIncrease},
      {{3, {3, 6, 5, 0}}, "Decrease indent", "Giảm thụt lề", "", IconId::IndentDecrease},
      {{3, {3, 6, 6, 0}}, nullptr, nullptr, "", std::nullopt},
      {{3, {3, 6, 7, 0}}, "Custom…", "Tuỳ chọn…", "", IconId::Paragraph},
      {{2, {3, 7, 0, 0}}, "List", "Danh sách", "", IconId::ListNumbered},
      {{3, {3, 7, 0, 0}}, "Numbering", "Đánh số", "", IconId::ListNumbered},
      {{3, {3, 7, 1, 0}}, "Bullets", "Dấu đầu dòng", "", IconId::ListBulleted},
      {{3, {3, 7, 2, 0}}, "Checkbox", "Hộp kiểm", "", IconId::Checkbox},
      {{3, {3, 7, 3, 0}}, "Multilevel List", "Nhiều cấp", "", IconId::ListMultilevel},
      {{3, {3, 7, 4, 0}}, nullptr, nullptr, "", std::nullopt},
      {{3, {3, 7, 5, 0}}, "Increase List Level", "Tăng cấp", "", IconId::IndentIncrease},
      {{3, {3, 7, 6, 0}}, "Decrease List Level", "Giảm cấp", "", IconId::IndentDecrease},
      {{2, {3, 8, 0, 0}}, nullptr, nullptr, "", std::nullopt},
      {{2, {3, 9, 0, 0}}, "Apply default settings to this document", "Áp thiết lập mặc định cho tài liệu này", "", IconId::Settings},
      {{1, {4, 0, 0, 0}}, "Table", "Bảng", "", std::nullopt},
      {{2, {4, 0, 0, 0}}, "Insert Row Above", "Chèn hàng trên", "", std::nullopt},
      {{2, {4, 1, 0, 0}}, "Insert Row Below", "Chèn hàng dưới", "", std::nullopt},
      {{2, {4, 2, 0, 0}}, "Insert Column Left", "Chèn cột trái", "", std::nullopt},
      {{2, {4, 3, 0, 0}}, "Insert Column Right", "Chèn cột phải", "", std::nullopt},
      {{2, {4, 4, 0, 0}}, nullptr, nullptr, "", std::nullopt},
      {{2, {4, 5, 0, 0}}, "Delete Row", "Xoá hàng", "", std::nullopt},
      {{2, {4, 6, 0, 0}}, "Delete Column", "Xoá cột", "", std::nullopt},
      {{2, {4, 7, 0, 0}}, "Delete Table", "Xoá bảng", "", std::nullopt},
      {{2, {4, 8, 0, 0}}, nullptr, nullptr, "", std::nullopt},
      {{2, {4, 9, 0, 0}}, "Merge Cells", "Gộp ô", "", std::nullopt},
      {{2, {4, 10, 0, 0}}, "Split Cell", "Tách ô", "", std::nullopt},
      {{1, {5, 0, 0, 0}}, "View", "Xem", "", std::nullopt},
      {{2, {5, 0, 0, 0}}, "Zoom", "Thu phóng", "", IconId::Zoom},
      {{3, {5, 0, 0, 0}}, "Zoom In", "Phóng to", "Ctrl+=", IconId::ZoomIn},
      {{3, {5, 0, 1, 0}}, "Zoom Out", "Thu nhỏ", "Ctrl+-", IconId::ZoomOut},
      {{3, {5, 0, 2, 0}}, "100%", "100%", "Ctrl+0", IconId::Percent},
      {{3, {5, 0, 3, 0}}, "Fit Width", "Tự động", "Ctrl+9", IconId::FitScreen},
      {{2, {5, 1, 0, 0}}, nullptr, nullptr, "", std::nullopt},
      {{2, {5, 2, 0, 0}}, "Left Pane", "Khung bên trái", "", IconId::SidebarLeft},
      {{2, {5, 3, 0, 0}}, "Right Pane", "Khung bên phải", "", IconId::SidebarRight},
      {{2, {5, 4, 0, 0}}, nullptr, nullptr, "", std::nullopt},
      {{2, {5, 5, 0, 0}}, "Ruler", "Thước", "", IconId::Ruler},
      {{2, {5, 6, 0, 0}}, "Measurement units", "Đơn vị đo", "", IconId::Ruler},
      {{3, {5, 6, 0, 0}}, "Centimeters", "Xentimét", "", std::nullopt},
      {{3, {5, 6, 1, 0}}, "Inches", "Inch", "", std::nullopt},
      {{3, {5, 6, 2, 0}}, "Points", "Điểm", "", std::nullopt},
      {{2, {5, 7, 0, 0}}, nullptr, nullptr, "", std::nullopt},
      {{2, {5, 8, 0, 0}}, "Dark paper", "Trang giấy tối", "", IconId::Document},
      {{2, {5, 9, 0, 0}}, "Appearance", "Giao diện", "", IconId::Appearance},
      {{3, {5, 9, 0, 0}}, "Light", "Sáng", "", std::nullopt},
      {{3, {5, 9, 1, 0}}, "Dark", "Tối", "", std::nullopt},
      {{3, {5, 9, 2, 0}}, "Match system", "Theo hệ thống", "", std::nullopt},
      {{2, {5, 10, 0, 0}}, "Language", "Ngôn ngữ", "", IconId::Language},
      {{3, {5, 10, 0, 0}}, "Tiếng Việt", "Tiếng Việt", "", std::nullopt},
      {{3, {5, 10, 1, 0}}, "English", "English", "", std::nullopt},
      {{1, {6, 0, 0, 0}}, "Help", "Trợ giúp", "", std::nullopt},
      {{2, {6, 0, 0, 0}}, "What's new…", "Có gì mới…", "", std::nullopt},
      {{2, {6, 1, 0, 0}}, "Check for updates…", "Kiểm tra cập nhật…", "", std::nullopt},
      {{2, {6, 2, 0, 0}}, nullptr, nullptr, "", std::nullopt},
      {{2, {6, 3, 0, 0}}, "About", "Giới thiệu", "", std::nullopt},
};

// Counts each node plus all its descendants recursively, separators included. The sum must equal
// the number of rows in kRows.
std::size_t count_nodes(std::span<const MenuNode> nodes) {
  std::size_t n = 0;
  for (const MenuNode& node : nodes) n += 1 + count_nodes(node.children);
  return n;
}

// Formats a path for SCOPED_TRACE, so a failing row names its menu position.
std::string path_text(const MenuPath& p) { return kivo_ui::frame::ids::debug_text(p); }

TEST(MenuTree, EveryPathWithLabelsIconAndShortcut) {
  const Strings& en = i18n_strings::get(Lang::En);
  const Strings& vi = i18n_strings::get(Lang::Vi);
  EXPECT_EQ(MENU_TREE.size(), 7u);
  // Equal counts plus a found node for every row mean the table and the tree match node for node,
  // not just at the listed paths.
  EXPECT_EQ(count_nodes(MENU_TREE), std::size(kRows));
  for (const Row& r : kRows) {
    SCOPED_TRACE(path_text(r.path));
    const MenuNode* node = item_at_in(MENU_TREE, r.path);
    ASSERT_NE(node, nullptr);
    if (!r.en) {
      EXPECT_EQ(node->kind, MenuNode::Kind::Separator);
      continue;
    }
    // A label is a function of a Strings table, so one node yields both languages.
    ASSERT_NE(node->label, nullptr);
    EXPECT_EQ(node->label(en), r.en);
    EXPECT_EQ(node->label(vi), r.vi);
    EXPECT_EQ(node->icon, r.icon);
    std::optional<std::string> shortcut;
    // Only Action commands can have shortcuts. UI commands leave shortcut empty, which must match
    // "" in the row.
    if (node->cmd)
      if (auto* a = std::get_if<binding::Action>(&*node->cmd)) shortcut = shortcut_for(kChromeFlavour, *a);
    EXPECT_EQ(shortcut.value_or(""), r.shortcut);
    // A node is a Submenu exactly when it has children. An item with children, or an empty
    // submenu, fails here.
    EXPECT_EQ(node->kind == MenuNode::Kind::Submenu, !node->children.empty());
  }
}

// Walks the whole tree and checks, with Cmd's equality, that no command was seen before. This
// compares every pair of commands, which is fine for a tree this size.
TEST(MenuTree, EachCommandOccursOnce) {
  std::vector<Cmd> seen;
  // The lambda takes itself as its first argument because a lambda cannot refer to its own name
  // when recursing.
  auto walk = [&](auto&& self, std::span<const MenuNode> nodes) -> void {
    for (const MenuNode& n : nodes) {
      if (n.cmd) {
        EXPECT_EQ(std::count(seen.begin(), seen.end(), *n.cmd), 0);
        seen.push_back(*n.cmd);
      }
      self(self, n.children);
    }
  };
  walk(walk, MENU_TREE);
  EXPECT_FALSE(seen.empty());
}

TEST(MenuTree, ItemAtRefusesBadPaths) {
  struct Case {
    const char* name;
    MenuPath path;
    bool found;
  };
  // Each bad path fails for a different reason. Depth 0 names nothing. MenuPath::root(7) is past
  // the last of the seven top menus. File has children 0–5. Open and the separator have no
  // children to descend into. Depth 5 exceeds the four index slots. The last case is a valid path
  // at full tree depth.
  const Case cases[] = {
      {"depth 0", {0, {0, 0, 0, 0}}, false},
      {"past the top level", MenuPath::root(7), false},
      {"past the last child", {2, {0, 6, 0, 0}}, false},
      {"through an item", {3, {0, 0, 0, 0}}, false},
      {"through a separator", {3, {0, 4, 0, 0}}, false},
      {"depth 5", {5, {0, 0, 0, 0}}, false},
      {"deepest", {3, {3, 1, 11, 0}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(item_at_in(MENU_TREE, c.path) != nullptr, c.found);
  }
  // An empty tree finds nothing even for the first top-level path.
  EXPECT_EQ(item_at_in({}, MenuPath::root(0)), nullptr);
}

TEST(MenuTree, LabelOfSearchesDepthFirst) {
  const Strings& en = i18n_strings::get(Lang::En);
  using kivo_ui::combo::ComboKind;
  using kivo_ui::combo::ComboKindTag;
  const Cmd table_size{cmd::UiCmd{cmd::ui::OpenCombo{ComboKind::of(ComboKindTag::TableSize)}}};
  ASSERT_TRUE(label_of(table_size));
  // The table-size combo is the command of "Insert Table…", so label_of returns that item's label.
  EXPECT_EQ((*label_of(table_size))(en), "Insert Table…");
  const Cmd no_highlight{binding::Action::set_color(ColorTarget::Highlight, std::nullopt)};
  ASSERT_TRUE(label_of(no_highlight));
  // A highlight colour reset is a different command from a text colour reset, though both items
  // are labelled "No colour".
  EXPECT_EQ((*label_of(no_highlight))(en), "No colour");
  // Commands that no menu item carries get no label: the font combo, Outdent, and a colour not in
  // the palette.
  EXPECT_FALSE(label_of(Cmd{cmd::UiCmd{cmd::ui::OpenCombo{ComboKind::of(ComboKindTag::Font)}}}));
  EXPECT_FALSE(label_of(Cmd{binding::Action::of(ActionKind::Outdent)}));
  EXPECT_FALSE(label_of(Cmd{binding::Action::set_color(ColorTarget::Text, "123456")}));
}

TEST(Shortcuts, CommandKeyFlavourUsesSymbols) {
  // The CommandKey flavour writes modifiers as symbol characters placed directly before the key,
  // with no separators, unlike the Ctrl flavour's "Ctrl+Shift+Z".
  EXPECT_EQ(shortcut_for(Flavour::CommandKey, binding::Action::of(ActionKind::Redo)), "\u21E7\u2318Z");
  EXPECT_EQ(shortcut_for(Flavour::CommandKey, binding::Action::para_style(2)), "\u2325\u2318" "2");
  EXPECT_EQ(shortcut_for(Flavour::CommandKey, binding::Action::of(ActionKind::InsertLineBreak)), "\u21E7\u21A9");
  // The Ctrl flavour spells out plain keys by name. A negative page scroll is shown as PgUp.
  EXPECT_EQ(shortcut_for(Flavour::Ctrl, binding::Action::of(ActionKind::DeleteBack)), "Backspace");
  EXPECT_EQ(shortcut_for(Flavour::Ctrl, binding::Action::scroll_pages(-0.9f)), "PgUp");
  // Superscript has no binding, so the result is nullopt rather than an empty string.
  EXPECT_EQ(shortcut_for(Flavour::Ctrl, binding::Action::toggle_mark(MarkKind::Superscript)), std::nullopt);
}

TEST(Shortcuts, ChromeShowsTheKeysTheKeyHandlerBinds) {
  // Every shortcut text the chrome shows names Ctrl, never a command-key symbol.
  auto walk = [&](auto&& self, std::span<const MenuNode> nodes) -> void {
    for (const MenuNode& n : nodes) {
      if (n.cmd)
        if (auto* a = std::get_if<binding::Action>(&*n.cmd))
          if (auto text = shortcut_for(kChromeFlavour, *a)) {
            // find returns npos when the symbol is absent. Streaming the text into the failure
            // message shows the offending shortcut.
            EXPECT_EQ(text->find("\u2318"), std::string::npos) << *text;
          }
      self(self, n.children);
    }
  };
  walk(walk, MENU_TREE);
}

}  // namespace
}  // namespace viewer::ui::menu

namespace viewer::ui::sheet::menu {
namespace {

using kivo_ui::frame::ids::MenuPath;
using kivo_ui::icon::IconId;
using kivo_ui::lang::Lang;
using ui::menu::MenuNode;

// Checks the spreadsheet menu. It compares each top menu's English title and child count, then
// spot-checks chosen nodes by path for label, icon and command.
TEST(SheetMenuTree, MenusItemsAndCommands) {
  const auto& en = i18n::strings::get(Lang::En);
  const auto& vi = i18n::strings::get(Lang::Vi);
  struct Top {
    const char* title;
    std::size_t children;
  };
  // Child counts include separators, since kind checks elsewhere show that separators are children
  // like any other node.
  const Top tops[] = {{"File", 8}, {"Edit", 8}, {"View", 3}, {"Insert", 10},
                      {"Format", 11}, {"Data", 4}, {"Tools", 1}, {"Help", 1}};
  ASSERT_EQ(SHEET_MENU_TREE.size(), std::size(tops));
  for (std::size_t i = 0; i < std::size(tops); ++i) {
    SCOPED_TRACE(tops[i].title);
    EXPECT_EQ(SHEET_MENU_TREE[i].label(en), tops[i].title);
    EXPECT_EQ(SHEET_MENU_TREE[i].children.size(), tops[i].children);
  }

  struct Entry {
    MenuPath path;
    const char* en;
    std::optional<IconId> icon;
    SheetCmd cmd;
  };
  const Entry entries[] = {
      {{2, {0, 0, 0, 0}}, "New", IconId::FileNew, SheetCmd::of(SheetCmdKind::New)},
      {{2, {0, 5, 0, 0}}, "Print…", IconId::Print, SheetCmd::of(SheetCmdKind::Print)},
      {{2, {0, 7, 0, 0}}, "Close", IconId::Quit, SheetCmd::of(SheetCmdKind::Close)},
      {{2, {1, 7, 0, 0}}, "Find & replace…", IconId::Search, SheetCmd::of(SheetCmdKind::FindReplace)},
      {{2, {2, 0, 0, 0}}, "Freeze rows/columns", std::nullopt, SheetCmd::of(SheetCmdKind::ToggleFreeze)},
      {{3, {2, 2, 2, 0}}, "100%", IconId::Zoom, SheetCmd::of(SheetCmdKind::Zoom100)},
      {{2, {3, 9, 0, 0}}, "Comment", std::nullopt, SheetCmd::of(SheetCmdKind::InsertComment)},
      {{3, {4, 0, 3, 0}}, "Percent", std::nullopt, SheetCmd::number_format(NumberFormatKind::Percent)},
      {{3, {4, 0, 12, 0}}, "Custom number format…", std::nullopt, SheetCmd::of(SheetCmdKind::CustomFormat)},
      {{3, {4, 6, 1, 0}}, "Center", IconId::AlignCenter, SheetCmd::aligned(SheetAlign::Center)},
      {{2, {4, 8, 0, 0}}, "Merge cells", IconId::MergeCells, SheetCmd::of(SheetCmdKind::Merge)},
      {{2, {5, 3, 0, 0}}, "Create a filter", IconId::FilterAlt, SheetCmd::of(SheetCmdKind::CreateFilter)},
      {{2, {6, 0, 0, 0}}, "Options", IconId::Settings, SheetCmd::of(SheetCmdKind::Options)},
      {{2, {7, 0, 0, 0}}, "About", IconId::Info, SheetCmd::of(SheetCmdKind::About)},
  };
  for (const Entry& e : entries) {
    SCOPED_TRACE(e.en);
    const MenuNode* n = ui::menu::item_at_in(SHEET_MENU_TREE, e.path);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->label(en), e.en);
    // Only the existence of a Vietnamese label is checked, not its wording.
    EXPECT_FALSE(n->label(vi).empty());
    EXPECT_EQ(n->icon, e.icon);
    ASSERT_TRUE(n->cmd);
    // A sheet menu command is the SheetCmd wrapped in cmd::ui::Sheet inside a UiCmd. The
    // comparison therefore covers the wrapping as well as the SheetCmd's kind and payload.
    EXPECT_EQ(*n->cmd, (ui::menu::Cmd{cmd::UiCmd{cmd::ui::Sheet{e.cmd}}}));
  }
  // Index 10 of the number-format submenu is a separator, which puts "Custom number format…" at
  // index 12.
  EXPECT_EQ(ui::menu::item_at_in(SHEET_MENU_TREE, {3, {4, 0, 10, 0}})->kind, MenuNode::Kind::Separator);
}

TEST(SheetMenuTree, CommandTexts) {
  // Payload kinds print as Name(Payload), and others print only their kind name, as debug_text's
  // switch shows.
  EXPECT_EQ(debug_text(SheetCmd::number_format(NumberFormatKind::CurrencyRounded)), "NumberFormat(CurrencyRounded)");
  EXPECT_EQ(debug_text(SheetCmd::of(SheetCmdKind::InsertSheet)), "InsertSheet");
  EXPECT_EQ(debug_text(SheetCmd::of_tool(kivo_ui::frame::ids::ToolId::SheetPrint)), "Tool(SheetPrint)");
  // Equality compares the payload as well as the kind, so two Align commands with different sides
  // are unequal.
  EXPECT_NE(SheetCmd::aligned(SheetAlign::Left), SheetCmd::aligned(SheetAlign::Right));
  EXPECT_EQ(SheetCmd::of(SheetCmdKind::Bold), SheetCmd::of(SheetCmdKind::Bold));
}

}  // namespace
}  // namespace viewer::ui::sheet::menu
