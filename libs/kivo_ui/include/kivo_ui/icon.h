// Identifiers of the vector icons.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kivo_ui::icon {

/// The 80 icons; the ordinal (0 to 79) indexes the icon tables.
enum class IconId : std::uint8_t {
  // Ordinals follow declaration order with no gaps, from Bold at 0 to Functions at 79; inserting
  // or moving a variant shifts every later ordinal and the table slots they index.
  Bold, Italic, Underline, AlignLeft, AlignCenter, AlignRight, AlignJustify, ChevronDown,
  ChevronRight, ChevronLeft, ChevronUp, Check, SidebarLeft, SidebarRight, Home, FileNew, FolderOpen,
  Settings, Search, Account, Feedback, Add, Document, Save, SaveAs, Quit, Undo, Redo, Cut, Copy,
  Paste, SelectAll, ZoomIn, ZoomOut, FitScreen, Percent, PageBreak, LineBreak, HorizontalRule, Info,
  TextFields, TextSize, TextIncrease, TextDecrease, Paragraph, Zoom, Appearance, Language, Break,
  Strikethrough, Superscript, Subscript, ColorText, ColorFill, IndentIncrease, IndentDecrease,
  MoreHorizontal, MoreVertical, Pin, Share, RemoveFromList, Delete, Ruler, ListNumbered,
  ListBulleted, ListMultilevel, Close, Checkbox, TableChart, Toc, GridView, Print, MergeCells,
  VerticalAlignCenter, TextRotate, Link, Comment, InsertChart, FilterAlt, Functions,
};
// Must match the variant count by hand, since nothing here checks it; ALL casts every number below
// it to an IconId.
inline constexpr std::size_t kIconCount = 80;

/// Every icon in ordinal order.
inline constexpr std::array<IconId, kIconCount> ALL = [] {
  std::array<IconId, kIconCount> all{};
  // Slot i gets ordinal i, so ALL[0] is Bold and ALL[79] is Functions; this holds only while the
  // enum stays gap-free.
  for (std::size_t i = 0; i < kIconCount; ++i) all[i] = static_cast<IconId>(i);
  return all;
}();

/// The variant name, e.g. "ChevronDown".
std::string_view name(IconId id);

}  // namespace kivo_ui::icon
