// What the drop-down lists (combos) share: which list is open, its hovered row
// and scroll position, the type-ahead buffer, and the two matching rules.
// Plain value logic: every operation returns a new value; nothing draws or
// reads a clock (times come from tooltip::now_ms through the caller).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "kivo_ui/frame/ids.h"

namespace kivo_ui::combo {

using frame::ids::PrefCombo;

/// The lists, in this order; Pref carries the preference's combo.
enum class ComboKindTag : std::uint8_t {
  Font, Size, TextColor, Highlight, ParaStyle, LineSpacing, Overflow, Pref, ColorTheme, StatusLang,
  StatusZoom, NumberingLib, BulletLib, TableSize,
};

struct ComboKind {
  ComboKindTag tag = ComboKindTag::Font;
  PrefCombo pref{};  // for Pref

  static constexpr ComboKind of(ComboKindTag t) { return {t, {}}; }
  static constexpr ComboKind of_pref(PrefCombo p) { return {ComboKindTag::Pref, p}; }
  friend constexpr bool operator==(const ComboKind& a, const ComboKind& b) {
    return a.tag == b.tag && (a.tag != ComboKindTag::Pref || a.pref == b.pref);
  }
};

/// The open list and its rows. Closed: no kind, no hovered row, top 0.
struct ComboState {
  std::optional<std::size_t> hovered;  // the highlighted row
  std::size_t top = 0;                 // the first visible row
  std::optional<ComboKind> kind;       // the open list

  /// Opens `kind` with the current value's row hovered and, where possible, in
  /// the middle of the visible rows.
  static ComboState open(ComboKind kind, std::optional<std::size_t> current, std::size_t visible_rows,
                         std::size_t count);
  /// Closed when `kind` is the open list, else open(kind, ...).
  ComboState toggle(ComboKind kind, std::optional<std::size_t> current, std::size_t visible_rows,
                    std::size_t count) const;
  /// The hover moved by `step` rows (clamped), scrolled just enough to show it.
  ComboState move_hover(std::int32_t step, std::size_t visible_rows, std::size_t count) const;
  /// The list scrolled by `step` rows, never past its last full page.
  ComboState scroll(std::int32_t step, std::size_t visible_rows, std::size_t count) const;

  friend bool operator==(const ComboState&, const ComboState&) = default;
};

/// The first item whose lower-cased text starts with `query` (which the caller
/// has lower-cased); none for an empty query or list.
std::optional<std::size_t> find_prefix(std::span<const std::string_view> items, std::string_view query);

/// The names that contain the query (both lower-cased): those starting with it
/// first, then the others, each in list order. Every index for an empty query.
std::vector<std::size_t> font_filter(std::span<const std::string_view> names, std::string_view query);

/// The characters typed while a list is open.
struct TypeAhead {
  std::string query;        // lower case: what matching uses
  std::string typed;        // as typed
  std::uint64_t last_ms = 0;

  static constexpr std::uint64_t kWindowMs = 1000;

  static TypeAhead from_text(std::string_view text, std::uint64_t now_ms);
  /// Continues the buffer when the last character came at most a second ago,
  /// else starts a new one.
  TypeAhead push(char32_t c, std::uint64_t now_ms) const;
  /// Continues the buffer whatever the time.
  TypeAhead push_sticky(char32_t c, std::uint64_t now_ms) const { return appended(c, now_ms); }
  /// `c` appended: as typed to `typed`, its full lower-case mapping to `query`.
  TypeAhead appended(char32_t c, std::uint64_t now_ms) const;
  /// The last character of `query` and of `typed` removed.
  TypeAhead backspace() const;
  /// The query as six upper-case hex digits ("FF8800"), none otherwise.
  std::optional<std::string> custom_hex() const;

  friend bool operator==(const TypeAhead&, const TypeAhead&) = default;
};

/// The full Unicode lower-case mapping of a text.
std::string to_lower(std::string_view text);

}  // namespace kivo_ui::combo
