/*
 * Holds the two built-in language tables and the current-language setting. Each table's JSON is
 * linked in as a byte array with a separate size, parsed on first use, and cached for the rest of
 * the program, whether the parse succeeded or failed. get panics with the cached error message,
 * while check lets a caller get that message without panicking. pick chooses between the singular
 * and plural forms of a text.
 */
#include "viewer_i18n/strings.h"

#include <atomic>
#include <cstddef>

#include <fmt/format.h>

#include "kivo_base/panic.h"
#include "viewer_i18n/read.h"

// The embedded JSON arrays come with separate sizes, so source builds each view from the pointer
// and size pair.
extern "C" const unsigned char viewer_i18n_vi_json[];
extern "C" const std::size_t viewer_i18n_vi_json_size;
extern "C" const unsigned char viewer_i18n_en_json[];
extern "C" const std::size_t viewer_i18n_en_json_size;

namespace viewer::i18n {

namespace {

// One byte, written only on the event-loop thread; atomic so that a reader on
// another thread never races with the language command.
std::atomic<std::uint8_t> g_current{static_cast<std::uint8_t>(Lang::Vi)};

// Every Lang value other than En is treated as Vietnamese throughout this file.
bool is_english(Lang lang) { return lang == Lang::En; }

// Each cell is filled on its language's first use; function-local statics make
// concurrent first requests wait for the one reading.
const std::expected<Strings, std::string>& cell(Lang lang) {
  // A failed parse is cached as well, so a broken table is read only once and every later call
  // gets the same error.
  if (is_english(lang)) {
    static const std::expected<Strings, std::string> en = strings::load(Lang::En, strings::source(Lang::En));
    return en;
  }
  static const std::expected<Strings, std::string> vi = strings::load(Lang::Vi, strings::source(Lang::Vi));
  return vi;
}

}  // namespace

// Relaxed ordering is enough because only the byte itself is shared; no other data is published
// along with it.
Lang current_lang() { return static_cast<Lang>(g_current.load(std::memory_order_relaxed)); }

void set_current_lang(Lang lang) { g_current.store(static_cast<std::uint8_t>(lang), std::memory_order_relaxed); }

const std::string& pick(const Plural& plural, Lang lang, std::uint64_t count) {
  // Vietnamese always uses the other form; English uses one only for a count of exactly 1, so
  // counts 0 and 2 both give other.
  return is_english(lang) && count == 1 ? plural.one : plural.other;
}

namespace strings {

// These names only label error messages; the text itself comes from the linked arrays.
std::string_view source_name(Lang lang) { return is_english(lang) ? "assets/i18n/en.json" : "assets/i18n/vi.json"; }

std::string_view source(Lang lang) {
  if (is_english(lang)) return {reinterpret_cast<const char*>(viewer_i18n_en_json), viewer_i18n_en_json_size};
  return {reinterpret_cast<const char*>(viewer_i18n_vi_json), viewer_i18n_vi_json_size};
}

// Parses whatever text it is given, not only the embedded one, and turns a ReadError into a
// message that starts with the source name.
std::expected<Strings, std::string> load(Lang lang, std::string_view json) {
  std::expected<Strings, ReadError> set = read_strings(json);
  if (!set) return std::unexpected(fmt::format("{} sai cấu trúc: {}", source_name(lang), set.error().display_text()));
  return std::move(*set);
}

const Strings& get(Lang lang) {
  const std::expected<Strings, std::string>& set = cell(lang);
  if (!set) kivo::panic(set.error());
  return *set;
}

const Strings& current() { return get(current_lang()); }

// Loads both tables, Vietnamese first, and returns the first error found; both tables are cached
// afterwards, including a failure.
std::expected<void, std::string> check() {
  for (Lang lang : {Lang::Vi, Lang::En}) {
    const std::expected<Strings, std::string>& set = cell(lang);
    if (!set) return std::unexpected(set.error());
  }
  return {};
}

}  // namespace strings

}  // namespace viewer::i18n
