/*
 * Maps function names to implementations: lookups and the planned-function check canonicalise a
 * name by ASCII upper-casing and dropping a leading _XLFN. prefix, while the insert overloads
 * store the name exactly as given, so it must already be canonical. Each entry holds a kind and
 * one function pointer matching it, the other two null.
 */
#include "kivo_sml/calc/registry.h"

#include <algorithm>

#include "calc/ascii.h"
#include "calc/fns/families.h"

namespace kivo_sml::calc::kivo::fns {

std::string canonical_name(std::string_view name) {
  std::string out = ascii::upper(name);
  // Upper-casing comes first, so "_xlfn.concat" also becomes "CONCAT".
  if (out.starts_with("_XLFN.")) out.erase(0, 6);
  return out;
}

bool is_planned(std::string_view name) {
  const std::string canonical = canonical_name(name);
  return std::find(planned_functions.begin(), planned_functions.end(), canonical) != planned_functions.end();
}

// Inserts use insert_or_assign, so a name registered by two families keeps the entry of the later
// one.
Registry Registry::make() {
  Registry r;
  agg::register_functions(r);
  lookup::register_functions(r);
  logic_text::register_functions(r);
  date_fin::register_functions(r);
  return r;
}

const FnEntry* Registry::get(std::string_view name) const {
  const auto it = m_entries.find(canonical_name(name));
  return it == m_entries.end() ? nullptr : &it->second;
}

void Registry::insert(std::string_view canonical, FnKind eager_or_tolerant, EagerFn f) {
  m_entries.insert_or_assign(std::string(canonical), FnEntry{eager_or_tolerant, f, nullptr, nullptr});
}

void Registry::insert(std::string_view canonical, ValueFn f) {
  m_entries.insert_or_assign(std::string(canonical), FnEntry{FnKind::ValueResult, nullptr, f, nullptr});
}

void Registry::insert(std::string_view canonical, LazyFn f) {
  m_entries.insert_or_assign(std::string(canonical), FnEntry{FnKind::Lazy, nullptr, nullptr, f});
}

}  // namespace kivo_sml::calc::kivo::fns
