#include "calc/fns/matching.h"

#include "calc/fns/cells.h"
#include "calc/fns/wildcard.h"
#include "kivo_sml/coerce.h"

namespace kivo_sml::calc::kivo::fns::lookup::matching {

std::optional<Vector> Vector::of(const value::RangeArg& range) {
  if (range.rects.empty()) return std::nullopt;
  const auto& r = range.rects.front();
  const std::uint32_t rows = r.last.row - r.first.row + 1;
  const std::uint32_t cols = r.last.col - r.first.col + 1;
  if (cols == 1) return Vector{range, rows, true};
  if (rows == 1) return Vector{range, cols, false};
  return std::nullopt;
}

CalcValue Vector::at(std::uint32_t i) const {
  if (range.rects.empty() || !range.board) return CalcValue();
  const auto& r = range.rects.front();
  const std::uint64_t row = std::uint64_t{r.first.row} + (vertical ? i : 0);
  const std::uint64_t col = std::uint64_t{r.first.col} + (vertical ? 0 : i);
  if (row > r.last.row || col > r.last.col) return CalcValue();
  return range.board->value(r.sheet, static_cast<std::uint32_t>(row), static_cast<std::uint32_t>(col));
}

Match position(const Vector& v, const CalcValue& x, std::int64_t match_type) {
  if (match_type != 0) return find_approx(v, x, match_type > 0);
  std::optional<wildcard::Pattern> pattern;
  bool pattern_mode = false;
  if (const auto* t = x.get<CalcValue::Text>(); t && wildcard::has_wildcards(t->text)) {
    pattern_mode = true;
    pattern = wildcard::lookup_pattern(t->text);
    if (!pattern) return std::nullopt;  // a lone trailing '~' matches nothing
  }
  const coerce::Comparand key(x);  // rounded once, not once per cell
  Match found;
  for (const auto& rect : v.range.rects) {
    if (!v.range.board) break;
    walk_present(*v.range.board, rect, [&](const CellAddr& at, const CalcValue& cell) {
      bool hit = false;
      if (pattern_mode) {
        const auto* t = cell.get<CalcValue::Text>();
        hit = t && wildcard::matches(*pattern, t->text);
      } else {
        const auto ord = key.compare(cell);
        hit = ord && *ord == 0;
      }
      if (hit) found = v.vertical ? at.row - rect.first.row : at.col - rect.first.col;
      return !hit;
    });
    if (found) break;
  }
  return found;
}

Match find_approx(const Vector& v, const CalcValue& x, bool ascending) {
  // Orderings of x against an element, reversed: the element against x.
  const auto past_x = ascending ? std::strong_ordering::less : std::strong_ordering::greater;
  const coerce::Comparand key(x);
  const CalcValue first = v.at(0);
  if (first.is_empty()) return std::nullopt;
  if (const auto ord = key.compare(first); !ord || *ord == past_x) return std::nullopt;
  if (v.len == 0) return std::nullopt;
  std::int64_t lo = 0;
  std::int64_t hi = std::int64_t{v.len} - 1;
  Match best;
  while (lo <= hi) {
    const std::int64_t mid = lo + (hi - lo) / 2;
    const CalcValue e = v.at(static_cast<std::uint32_t>(mid));
    if (e.is_empty()) {
      hi = mid - 1;
      continue;
    }
    const auto ord = key.compare(e);
    if (ord && *ord == 0) return static_cast<std::uint32_t>(mid);
    if (!ord || *ord == past_x) {
      hi = mid - 1;
    } else {
      best = static_cast<std::uint32_t>(mid);
      lo = mid + 1;
    }
  }
  return best;
}

}  // namespace kivo_sml::calc::kivo::fns::lookup::matching
