// The workbook's pool of texts: shared strings first, then texts added by the
// sheet reader and by editing. A text is never removed or changed, so an index
// stays valid for the life of the workbook.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "kivo_sml/shared_text.h"

namespace kivo_sml::strings {

inline constexpr std::size_t max_pool_strings = 2'000'000;
inline constexpr std::size_t max_interned_bytes = 131'072;

class StringPool {
public:
  /// Texts in index order. Each is stored once and shared with the values handed
  /// out (shared()); `lookup` views them in place.
  std::deque<SharedText> strings;
  /// First index of each distinct text; keys view into the texts of `strings`.
  std::unordered_map<std::string_view, std::uint32_t> lookup;
  std::uint32_t count_after_load = 0;  // texts when Workbook::parse finished
  std::uint32_t count_after_sst = 0;   // texts read from the shared-strings part

  StringPool() = default;
  StringPool(const StringPool& o);
  StringPool& operator=(const StringPool& o);
  StringPool(StringPool&&) noexcept = default;
  StringPool& operator=(StringPool&&) noexcept = default;

  /// The index of `text`, appending it when new. Nothing when the text is longer
  /// than 131,072 bytes or a new text meets a pool of 2,000,000.
  std::optional<std::uint32_t> intern(std::string_view text);
  /// Appends `text` even when it repeats one (shared-strings reading keeps the file's
  /// indexes); `lookup` keeps the first index. No limit is checked here.
  std::uint32_t append(std::string text);

  std::size_t size() const { return strings.size(); }
  /// String i, or nothing past the end.
  const std::string* get(std::uint32_t i) const { return i < strings.size() ? &strings[i].str() : nullptr; }
  /// String i as a shared text (copying it shares the stored bytes), or nothing past the end.
  const SharedText* shared(std::uint32_t i) const { return i < strings.size() ? &strings[i] : nullptr; }
};

}  // namespace kivo_sml::strings

namespace kivo_sml {
using strings::StringPool;
}
