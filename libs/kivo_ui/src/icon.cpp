/*
 * Names icons for display and debugging from a table indexed by the IconId's numeric value. The
 * table's order must follow IconId, it is sized by kIconCount so a short list leaves empty names
 * at the end, and any id at or past kIconCount prints "?".
 */
#include "kivo_ui/icon.h"

namespace kivo_ui::icon {
namespace {

constexpr std::array<std::string_view, kIconCount> kNames = {
    "Bold", "Italic", "Underline", "AlignLeft", "AlignCenter", "AlignRight", "AlignJustify",
    "ChevronDown", "ChevronRight", "ChevronLeft", "ChevronUp", "Check", "SidebarLeft", "SidebarRight",
    "Home", "FileNew", "FolderOpen", "Settings", "Search", "Account", "Feedback", "Add", "Document",
    "Save", "SaveAs", "Quit", "Undo", "Redo", "Cut", "Copy", "Paste", "SelectAll", "ZoomIn", "ZoomOut",
    "FitScreen", "Percent", "PageBreak", "LineBreak", "HorizontalRule", "Info", "TextFields",
    "TextSize", "TextIncrease", "TextDecrease", "Paragraph", "Zoom", "Appearance", "Language", "Break",
    "Strikethrough", "Superscript", "Subscript", "ColorText", "ColorFill", "IndentIncrease",
    "IndentDecrease", "MoreHorizontal", "MoreVertical", "Pin", "Share", "RemoveFromList", "Delete",
    "Ruler", "ListNumbered", "ListBulleted", "ListMultilevel", "Close", "Checkbox", "TableChart",
    "Toc", "GridView", "Print", "MergeCells", "VerticalAlignCenter", "TextRotate", "Link", "Comment",
    "InsertChart", "FilterAlt", "Functions",
};

}  // namespace

std::string_view name(IconId id) {
  const auto i = static_cast<std::size_t>(id);
  return i < kIconCount ? kNames[i] : std::string_view("?");
}

}  // namespace kivo_ui::icon
