/*
 * Converts a stored cell value into a calculation value, resolving shared-string indexes through
 * the pool.
 */
#include "kivo_sml/calc_value.h"

#include <fmt/format.h>

namespace kivo_sml::calc {

CalcValue CalcValue::from_cell_value(const cell::CellValue& value, const StringPool& pool) {
  using CV = cell::CellValue;
  switch (value.kind()) {
    case CV::Kind::Empty:
      return CalcValue();
    case CV::Kind::Number:
      return number(value.get<CV::Number>()->value);
    case CV::Kind::SharedString: {
      const std::uint32_t i = value.get<CV::SharedString>()->index;
      if (const SharedText* s = pool.shared(i)) return text(*s);
      // An index the pool does not hold becomes an error value naming that index, so evaluation
      // goes on.
      return error(fmt::format("#KIVO_POOL_MISS({})", i));
    }
    case CV::Kind::Bool:
      return boolean(value.get<CV::Bool>()->value);
    case CV::Kind::Error:
      return error(value.get<CV::Error>()->text);
  }
  return CalcValue();
}

}  // namespace kivo_sml::calc
