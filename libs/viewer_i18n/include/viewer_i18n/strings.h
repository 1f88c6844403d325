// The two UI text sets and the current language.
//
// Both sets (Vietnamese, the default, and English) are carried in the program as
// JSON and read strictly (read.h) into one Strings record each, on first use and
// once per process; a set read is never changed again and is shared read-only.
// Every place that shows a text takes the set of the current language and reads a
// field, then fills its placeholders with format::fill:
//
//   const Strings& s = strings::current();
//   std::string line = format::fill(s.ui.status_page, {{"n", "3"}, {"total", "10"}});
//
// Start-up calls strings::check() before the interface is built, so that a broken
// set is reported there instead of stopping the program when its language is
// first used.
#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <string>
#include <string_view>

#include "kivo_ui/lang.h"
#include "viewer_i18n/records.h"

namespace viewer::i18n {

using kivo_ui::lang::Lang;

/// The current interface language: Vi until start-up or the language command
/// sets it. Read and written on the event-loop thread.
Lang current_lang();
void set_current_lang(Lang lang);

/// The form of `plural` for `count` items: `one` only in English for exactly 1,
/// `other` in every other case (always in Vietnamese).
const std::string& pick(const Plural& plural, Lang lang, std::uint64_t count);

/// Calls `visit` with the dotted name ("ui.ok", "time.minutes_ago.one",
/// "cmd.table.menu") and the text of every text of `s`, in declaration order.
using TextVisitor = std::function<void(std::string_view name, const std::string& text)>;
void for_each_text(const Strings& s, const TextVisitor& visit);

namespace strings {

/// The set of a language: English for En, Vietnamese for every other value. The
/// first request reads the set; a set that cannot be read stops the program with
/// "assets/i18n/<lang>.json sai cấu trúc: " and the reader's error.
const Strings& get(Lang lang);

/// get(current_lang()).
const Strings& current();

/// The name a set is known by in messages: "assets/i18n/vi.json" or
/// "assets/i18n/en.json".
std::string_view source_name(Lang lang);

/// The embedded JSON text of a language's set.
std::string_view source(Lang lang);

/// Reads `json` as the set of `lang`; on failure the message that stopping for it
/// would show ("assets/i18n/en.json sai cấu trúc: Error(\"missing field `ok`\", line: 3, column: 4)").
[[nodiscard]] std::expected<Strings, std::string> load(Lang lang, std::string_view json);

/// Reads both embedded sets now (each only once per process) and reports the first
/// that does not read, with the message of load().
[[nodiscard]] std::expected<void, std::string> check();

}  // namespace strings

}  // namespace viewer::i18n
