#include "calc/fns/matching.h"

#include "calc/fns/cells.h"
#include "calc/fns/wildcard.h"
#include "kivo_sml/coerce.h"
#include "kivo_sml/num.h"
#include "unicode.h"

#include <string>
#include <unordered_map>

namespace kivo_sml::calc::kivo::value {

/// For one rectangle of one sheet, the first position of every distinct value as
/// exact matching compares them (numbers rounded to 15 digits, texts upper-cased),
/// valid while the sheet has had `writes` writes.
struct LookupIndex {
  std::uint64_t writes = 0;
  bool seen = false;   // looked up at `writes` writes
  bool built = false;  // filled, on the second lookup at the same count
  std::unordered_map<double, std::uint32_t> numbers;
  std::unordered_map<std::u32string, std::uint32_t> texts;
  std::optional<std::uint32_t> bools[2];
};

struct RectKey {
  std::size_t sheet;
  std::uint32_t r0, c0, r1, c1;
  bool vertical;
  bool operator==(const RectKey&) const = default;
};

struct RectKeyHash {
  std::size_t operator()(const RectKey& k) const {
    std::uint64_t h = k.sheet * 0x9E3779B97F4A7C15ull;
    for (std::uint32_t v : {k.r0, k.c0, k.r1, k.c1, static_cast<std::uint32_t>(k.vertical)})
      h = (h ^ v) * 0x100000001B3ull;
    return static_cast<std::size_t>(h ^ (h >> 29));
  }
};

struct LookupIndexes {
  std::unordered_map<RectKey, LookupIndex, RectKeyHash> by_rect;
};

}  // namespace kivo_sml::calc::kivo::value

namespace kivo_sml::calc::kivo::fns::lookup::matching {

namespace {

/// The index of the one rectangle of `v`, when it is worth having: built on the
/// second exact lookup of the same cells with no write to their sheet in between
/// (cells on a sheet written between lookups keep being scanned).
const value::LookupIndex* index_for(const Vector& v) {
  if (v.range.rects.size() != 1 || !v.range.board) return nullptr;
  const value::Board& board = *v.range.board;
  const auto& rect = v.range.rects.front();
  if (rect.sheet >= board.writes.size() || rect.sheet >= board.values.size()) return nullptr;
  auto& slot = board.lookup_indexes.indexes;
  if (!slot) slot = std::make_shared<value::LookupIndexes>();
  const value::RectKey key{rect.sheet, rect.first.row, rect.first.col, rect.last.row, rect.last.col, v.vertical};
  auto& index = slot->by_rect[key];
  const std::uint64_t writes = board.writes[rect.sheet];
  if (!index.seen || index.writes != writes) {
    index = value::LookupIndex{};
    index.seen = true;
    index.writes = writes;
    return nullptr;
  }
  if (index.built) return &index;
  index.built = true;
  walk_present(board, rect, [&](const CellAddr& at, const CalcValue& cell) {
    const auto pos = v.vertical ? at.row - rect.first.row : at.col - rect.first.col;
    switch (cell.kind()) {
      case CalcValue::Kind::Number: {
        const double r = num::round_15_significant(cell.get<CalcValue::Number>()->value);
        if (r == r) index.numbers.emplace(r == 0.0 ? 0.0 : r, pos);  // NaN equals nothing
        break;
      }
      case CalcValue::Kind::Text:
        index.texts.emplace(uni::to_upper_full(cell.get<CalcValue::Text>()->text), pos);
        break;
      case CalcValue::Kind::Bool: {
        auto& first = index.bools[cell.get<CalcValue::Bool>()->value ? 1 : 0];
        if (!first) first = pos;
        break;
      }
      case CalcValue::Kind::Empty:  // equals the sought value's kind's default
        index.numbers.emplace(0.0, pos);
        index.texts.emplace(std::u32string(), pos);
        if (!index.bools[0]) index.bools[0] = pos;
        break;
      case CalcValue::Kind::Error:  // never equal
        break;
    }
    return true;
  });
  return &index;
}

/// The first exact match of `x` through an index into `found`; false when there
/// is no index for the cells or `x` is of a kind it does not serve (then the cells
/// are scanned).
bool indexed_position(const Vector& v, const CalcValue& x, Match& found) {
  const auto* n = x.get<CalcValue::Number>();
  const auto* t = x.get<CalcValue::Text>();
  const auto* b = x.get<CalcValue::Bool>();
  if (!n && !t && !b) return false;
  const value::LookupIndex* index = index_for(v);
  if (!index) return false;
  found.reset();
  if (n) {
    const double r = num::round_15_significant(n->value);
    if (r != r) return true;
    if (const auto it = index->numbers.find(r == 0.0 ? 0.0 : r); it != index->numbers.end()) found = it->second;
  } else if (t) {
    if (const auto it = index->texts.find(uni::to_upper_full(t->text)); it != index->texts.end()) found = it->second;
  } else {
    found = index->bools[b->value ? 1 : 0];
  }
  return true;
}

}  // namespace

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
  Match found;
  if (!pattern_mode && indexed_position(v, x, found)) return found;
  const coerce::Comparand key(x);  // rounded once, not once per cell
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
