/*
 * Supplies small lookups used by widgets: tooltip functions that read a language's set through
 * strings::get, tab-dialog kind and leader names by index, a labelled control line, a plural row
 * count, and colour-palette shade names with the custom-colour row.
 */
#include "viewer_i18n/core_texts.h"

#include <fmt/format.h>

#include "viewer_i18n/format.h"

namespace viewer::i18n {

// The view points into the set that strings::get returns, which is read once per process and never
// changed, so the view stays valid.
std::string_view tt_size_step_down(Lang lang) { return strings::get(lang).ui.size_step_down; }
std::string_view tt_size_step_up(Lang lang) { return strings::get(lang).ui.size_step_up; }
std::string_view tt_toast_close(Lang lang) { return strings::get(lang).ui.toast_close; }

}  // namespace viewer::i18n

namespace viewer::i18n::tabs_dialog {

const std::string* kind_name(const TabsDialog& t, std::uint8_t kind) {
  const std::string* const kNames[] = {&t.kind_left, &t.kind_center, &t.kind_right, &t.kind_decimal, &t.kind_bar};
  // Indexes 0 to 4 are left, center, right, decimal and bar; any larger index gives nullptr.
  return kind < 5 ? kNames[kind] : nullptr;
}

const std::string* leader_name(const TabsDialog& t, std::uint8_t leader) {
  const std::string* const kNames[] = {&t.leader_none, &t.leader_dot, &t.leader_hyphen, &t.leader_underscore};
  return leader < 4 ? kNames[leader] : nullptr;
}

std::string control(std::string_view label, const std::string* value) {
  // A null value shows an em dash, so label "Kind" with no value gives "Kind: —".
  return fmt::format("{}: {}", label, value ? std::string_view(*value) : std::string_view("—"));
}

std::optional<std::string> more_rows(const TabsDialog& t, Lang lang, std::uint64_t n) {
  // Zero rows yields no text. Otherwise pick chooses the plural form, and in English n=1 takes the
  // one form.
  if (n == 0) return std::nullopt;
  return format::fill(pick(t.more_rows, lang, n), {{"n", fmt::format("{}", n)}});
}

}  // namespace viewer::i18n::tabs_dialog

namespace viewer::i18n::color {

std::optional<std::string> shade_name(const Color& t, unsigned column, unsigned row) {
  const std::string* const kBases[] = {&t.grey_light, &t.grey, &t.red,  &t.orange, &t.yellow,
                                       &t.green,      &t.teal, &t.blue, &t.purple, &t.pink};
  if (column >= 10 || row >= 6) return std::nullopt;
  // Rows 0–2 are tints and rows 3–5 are shades, numbered from the base outward: row 0 gives
  // lighter 3, row 2 lighter 1, row 3 darker 1 and row 5 darker 3.
  const bool tint = row < 3;
  const unsigned n = tint ? 3 - row : row - 2;
  return format::fill(t.shade_name,
                      {{"base", *kBases[column]}, {"step", tint ? t.lighter : t.darker}, {"n", fmt::format("{}", n)}});
}

std::string last_row(const Color& t, std::string_view typed) {
  // Only ASCII letters are uppercased, so "1a2b3c" becomes "1A2B3C" before it fills {hex}.
  if (typed.empty()) return t.more;
  std::string upper(typed);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return format::fill(t.custom, {{"hex", upper}});
}

}  // namespace viewer::i18n::color
