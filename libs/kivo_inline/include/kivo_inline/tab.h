// Tab stop kinds and the rule that finds where the text after a tab starts.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace kivo_inline {

/// How the text after a tab is aligned on its stop. The order is used in comparisons.
enum class TabKind : std::uint8_t {
  Left = 0,     // starts at the stop
  Center = 1,   // is centred on the stop
  Right = 2,    // ends at the stop
  Decimal = 3,  // its decimal separator sits at the stop
  Bar = 4,      // a drawn bar; never the target of a tab
};

/// One tab stop: position in twips from the text column's left edge.
struct TabStop {
  float pos = 0.0f;
  TabKind kind = TabKind::Left;
  friend bool operator==(const TabStop&, const TabStop&) = default;
};

struct TabContext {
  std::span<const TabStop> stops;   // ascending by position
  float default_interval = 720.0f;  // twips; 0 or less means 720
  float origin = 0.0f;              // where default stops are counted from, twips
  float right_limit = 0.0f;         // centred text does not cross it, twips
};

/// The kind a tab stop's val word names (case-sensitive); none for "clear" and
/// unknown words.
std::optional<TabKind> classify_tab_val(std::string_view val);

/// Where the text following a tab starts, relative to `base`. `x` is the pen
/// relative to `base`; `following` is the width of the text up to the next tab or
/// line end; with `has_decimal`, `before_decimal` is the width before its decimal
/// separator. A stop within one twip after the pen is passed over; without a stop
/// the next default stop applies. A centred result may lie left of the pen.
float resolve_tab(float x, float base, const TabContext& ctx, float following, bool has_decimal,
                  float before_decimal);

}  // namespace kivo_inline
