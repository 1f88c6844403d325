// Registration of the four function families.
#pragma once

#include "kivo_sml/calc/registry.h"

namespace kivo_sml::calc::kivo::fns {

namespace agg {
/// SUM, COUNT, COUNTA, COUNTIF, AVERAGE, MAX, MIN, PRODUCT, ROUND, ROUNDDOWN,
/// SUMPRODUCT, SUBTOTAL.
void register_functions(Registry& r);
}  // namespace agg

namespace lookup {
/// INDEX, MATCH, VLOOKUP, HLOOKUP, INDIRECT.
void register_functions(Registry& r);
}  // namespace lookup

namespace logic_text {
/// IF, IFERROR, TYPE, AND, OR, CONCATENATE, TEXT.
void register_functions(Registry& r);
}  // namespace logic_text

namespace date_fin {
/// DATE, YEAR, MONTH, DAY, TODAY, EOMONTH, NPV, IRR.
void register_functions(Registry& r);
}  // namespace date_fin

}  // namespace kivo_sml::calc::kivo::fns
