/*
 * Keeps pooled strings in insertion order with a lookup from text to index, so equal text interned
 * twice gets one index.
 */
#include "kivo_sml/strings.h"

namespace kivo_sml::strings {

StringPool::StringPool(const StringPool& o)
    : strings(o.strings), count_after_load(o.count_after_load), count_after_sst(o.count_after_sst) {
  // The keys of `lookup` view into `strings`, so they are rebuilt over the copy.
  lookup.reserve(o.lookup.size());
  for (std::size_t i = 0; i < strings.size(); ++i)
    lookup.try_emplace(strings[i].str(), static_cast<std::uint32_t>(i));
}

StringPool& StringPool::operator=(const StringPool& o) {
  // Assignment goes through the copy constructor, so lookup is rebuilt over this pool's own
  // strings.
  if (this != &o) *this = StringPool(o);
  return *this;
}

std::uint32_t StringPool::append(std::string text) {
  const auto index = static_cast<std::uint32_t>(strings.size());
  strings.emplace_back(std::move(text));
  lookup.try_emplace(strings.back().str(), index);
  return index;
}

std::optional<std::uint32_t> StringPool::intern(std::string_view text) {
  // Oversized text or a full pool gives nullopt instead of an index.
  if (text.size() > max_interned_bytes) return std::nullopt;
  if (auto it = lookup.find(text); it != lookup.end()) return it->second;
  if (strings.size() >= max_pool_strings) return std::nullopt;
  return append(std::string(text));
}

}  // namespace kivo_sml::strings
