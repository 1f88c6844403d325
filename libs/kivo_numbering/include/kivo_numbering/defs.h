// The effective list levels of every list instance (ECMA-376 17.9): the abstract
// definition's levels with the instance's lvlOverride replacements laid over them,
// nine per list.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "kivo_style/patch.h"
#include "kivo_wml/model/rpr.h"
#include "kivo_wml/numbering_part.h"

namespace kivo_numbering::defs {

/// The number format of a level (ECMA-376 17.18.59 ST_NumberFormat, the formats
/// written here; every other value is Other).
enum class NumFmtKind : std::uint8_t {
  Decimal,       // "decimal"; also a level without numFmt
  DecimalZero,   // "decimalZero"
  UpperRoman,    // "upperRoman"
  LowerRoman,    // "lowerRoman"
  UpperLetter,   // "upperLetter"
  LowerLetter,   // "lowerLetter"
  Ordinal,       // "ordinal"
  CardinalText,  // "cardinalText"
  OrdinalText,   // "ordinalText"
  Bullet,        // "bullet"
  None,          // "none"
  Other,         // any other value, kept in NumFmt::other
};

struct NumFmt {
  NumFmtKind kind = NumFmtKind::Decimal;
  std::string other;  // the value as written, for Other only (may be empty)

  /// The format of a numFmt val, compared exactly (case-sensitive).
  static NumFmt from_val(std::string_view val);
  /// "Decimal", …, or Other("text") with the text quoted and escaped.
  std::string debug_name() const;

  friend bool operator==(const NumFmt&, const NumFmt&) = default;
};

/// Alignment of the marker in its box.
enum class LvlJc : std::uint8_t { Left, Right, Center };

/// What follows the marker.
enum class LvlSuff : std::uint8_t { Tab, Space, Nothing };

/// Highest start value read; larger ones are held here.
inline constexpr std::uint32_t kMaxStart = 1000000;

/// One effective level.
struct LvlDef {
  kivo_style::ParaPatch ind;                   // only ind_left, ind_right, first_line, hanging
  std::string lvl_text;                        // lvlText val; empty when absent
  std::optional<kivo_wml::model::RPr> rpr;     // the level's rPr
  NumFmt num_fmt;
  std::optional<std::uint32_t> start_override; // the instance's startOverride, at most kMaxStart
  std::uint32_t start = 1;                     // 1 when absent or unusable; at most kMaxStart
  std::optional<std::uint8_t> lvl_restart;     // 0..8
  bool is_lgl = false;                         // all numbers of the marker in decimal
  LvlJc jc = LvlJc::Left;
  LvlSuff suff = LvlSuff::Tab;

  /// The ascii font of the level's rPr/rFonts; none when any of them is missing.
  std::optional<std::string> family() const;

  friend bool operator==(const LvlDef&, const LvlDef&) = default;
};

/// The nine levels of one list instance; an absent entry is an undefined level.
using LvlSlots = std::array<std::optional<LvlDef>, 9>;

struct ListDefs {
  std::unordered_map<std::int64_t, LvlSlots> lists;  // by numId

  /// The effective levels of every list instance whose abstract definition exists.
  static ListDefs from_part(const kivo_wml::numbering_part::NumberingPart& part);

  /// The level; none when the list is unknown, the level above 8 or undefined.
  const LvlDef* lvl(std::int64_t num_id, std::uint8_t level) const;
};

}  // namespace kivo_numbering::defs

namespace kivo_numbering {
using defs::ListDefs;
using defs::LvlDef;
using defs::LvlJc;
using defs::LvlSuff;
using defs::NumFmt;
using defs::NumFmtKind;
}  // namespace kivo_numbering
