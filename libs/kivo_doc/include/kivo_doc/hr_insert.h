// Horizontal rules: a bottom border of a paragraph, made by the autoformat (three
// or more of - = _ * ~ # typed as a whole paragraph, then Enter) or by the command.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "kivo_wml/model/border.h"

namespace kivo_doc::autoformat {

/// Border styles, by trigger character.
enum class HrKind : std::uint8_t {
  Single,       // -
  Double,       // =
  Thick,        // _
  Dotted,       // *
  Wave,         // ~
  TripleThick,  // #
};

/// The bottom border a kind gives: its style and size, space 1, colour auto.
kivo_wml::model::Border hr_border(HrKind kind);

/// The kind that a paragraph's editing text triggers: three or more copies of one
/// trigger character and nothing else.
std::optional<HrKind> hr_trigger(std::string_view text);

}  // namespace kivo_doc::autoformat

namespace kivo_doc::hr_insert {

enum class HrOutcome : std::uint8_t {
  CrossContainer = 0,  // refused: the paragraph above lies in another container
  SectionBreak = 1,    // refused: the trigger or the paragraph above ends a section
  NotFound = 2,        // refused: the paragraph or the selection cannot be located
  Applied = 3,         // done: one Step recorded
  HasContent = 4,      // refused: the trigger paragraph holds more than its characters
  Unchanged = 5,       // nothing to do: every paragraph already has that border
};

}  // namespace kivo_doc::hr_insert
