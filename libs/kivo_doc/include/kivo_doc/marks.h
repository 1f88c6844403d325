// Character formatting: the marks one command applies, the span of paragraphs a
// selection covers, and paragraph alignment.
//
// A RunMarks names only what a command changes; an absent field leaves that
// property of every run alone. The toolbar, the shortcuts, the size field, the
// colour picker, pending typing marks and the checkbox strike all hand one to the
// operations of EditDoc (apply_run_marks, insert_text_with_marks).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "kivo_doc/para_basics.h"

namespace kivo_doc::marks {

enum class VertAlign : std::uint8_t { Baseline, Superscript, Subscript };

/// The value written for a vertical alignment: "baseline", "superscript", "subscript".
std::string_view vert_align_value(VertAlign v);

struct RunMarks {
  std::optional<std::string> font;        // font name for ascii, hAnsi and cs
  std::optional<std::string> color;       // six hexadecimal digits, or "auto"
  std::optional<std::string> shd_fill;    // shading fill: six hexadecimal digits, or "auto" for none
  std::optional<std::uint32_t> sz_half_pt;  // half-points, 1..3276
  bool strike_off_removes = false;        // strike off removes a run's strike instead of writing it off
  std::optional<bool> bold;
  std::optional<bool> italic;
  std::optional<bool> underline;          // on: single; off: none
  std::optional<bool> strike;
  std::optional<VertAlign> vert_align;

  /// True when no property is set (strike_off_removes does not count).
  bool empty() const;
  /// False when a value cannot be written: a size outside 1..3276, an empty font
  /// or one holding a control character or bytes that are not UTF-8, a colour or
  /// fill that is neither six hexadecimal digits nor "auto".
  bool valid() const;

  friend bool operator==(const RunMarks&, const RunMarks&) = default;
};

/// Appends Some("text") (quoted as debug output quotes) or None: the debug form
/// of an optional text in the formatting records.
void append_debug_optional(std::string& out, const std::optional<std::string>& value);

/// The marks that tick (strike on) or untick (strike off, removing) a checkbox.
RunMarks checkbox_strike_marks(bool on);

// Jc, jc_from_wml and SlotSpan: kivo_doc/para_basics.h.

}  // namespace kivo_doc::marks
