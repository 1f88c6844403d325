/*
 * Maps tab-stop val words to kinds and computes where text after a tab starts. resolve_tab works
 * in absolute positions and subtracts base again at the end.
 */
#include "kivo_inline/tab.h"

#include <cmath>

namespace kivo_inline {

// Matching is exact and case-sensitive. "start" and "num" count as Left and "end" as Right; any
// other word, "clear" included, gives none.
std::optional<TabKind> classify_tab_val(std::string_view val) {
  if (val == "left" || val == "start" || val == "num") return TabKind::Left;
  if (val == "center") return TabKind::Center;
  if (val == "right" || val == "end") return TabKind::Right;
  if (val == "decimal") return TabKind::Decimal;
  if (val == "bar") return TabKind::Bar;
  return std::nullopt;
}

float resolve_tab(float x, float base, const TabContext& ctx, float following, bool has_decimal,
                  float before_decimal) {
  // The absolute pen position; stops and default intervals are measured in these coordinates.
  const float g = x + base;
  const TabStop* stop = nullptr;
  // Stops are ascending, so the first non-bar stop more than one twip past the pen is the nearest
  // usable one.
  for (const TabStop& s : ctx.stops) {
    if (s.kind == TabKind::Bar) continue;
    if (s.pos > g + 1.0f) {
      stop = &s;
      break;
    }
  }
  float r = g;
  if (stop) {
    const float p = stop->pos;
    // Right-aligned text never starts left of the pen. A NaN width gives the pen itself.
    auto right_aligned = [&](float w) {
      const float d = p - w;
      return std::isnan(d) ? g : std::fmax(g, d);
    };
    switch (stop->kind) {
      case TabKind::Left:
        r = p;
        break;
      case TabKind::Center: {
        // Only the right limit clamps a centred result, so it may lie left of the pen. A NaN
        // centre falls to the limit.
        const float centred = p - following / 2.0f;
        const float limit = ctx.right_limit - following;
        r = std::isnan(centred) ? limit : std::fmin(centred, limit);
        break;
      }
      case TabKind::Right:
        r = right_aligned(following);
        break;
      case TabKind::Decimal:
        r = right_aligned(has_decimal ? before_decimal : following);
        break;
      case TabKind::Bar:
        r = g;  // never chosen above
        break;
    }
  } else {
    // This is the next multiple of i strictly after the pen, counted from origin. A pen exactly on
    // a stop moves on: g = 720 with origin 0 gives (1 + 1)·720 = 1440.
    const float i = ctx.default_interval > 0.0f ? ctx.default_interval : 720.0f;
    r = (std::floor((g - ctx.origin) / i) + 1.0f) * i + ctx.origin;
  }
  return r - base;
}

}  // namespace kivo_inline
