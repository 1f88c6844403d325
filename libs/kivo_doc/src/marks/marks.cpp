// RunMarks: emptiness, the values a command may write, and alignment words.
#include "kivo_doc/marks.h"

#include "kivo_base/ascii.h"
#include "kivo_base/debug_text.h"
#include "kivo_base/panic.h"
#include "kivo_base/utf8.h"

namespace kivo_doc::marks {

namespace {

/// Six hexadecimal digits (ST_HexColorRGB, ECMA-376 Part 1 §17.18.38) or "auto".
bool colour_value(std::string_view v) {
  if (v == "auto") return true;
  if (v.size() != 6) return false;
  for (char c : v)
    if (kivo::hex_digit_value(c) < 0) return false;
  return true;
}

/// A font name that can be written: not empty, UTF-8, no control characters.
bool font_value(std::string_view v) {
  if (v.empty() || !kivo::utf8::is_utf8(v)) return false;
  for (std::size_t i = 0; i < v.size();) {
    const auto d = kivo::utf8::decode(v, i);
    if (d.cp < 0x20 || (d.cp >= 0x7F && d.cp <= 0x9F) || d.cp == 0xFFFE || d.cp == 0xFFFF) return false;
    i += d.length;
  }
  return true;
}

}  // namespace

std::string_view vert_align_value(VertAlign v) {
  switch (v) {
    case VertAlign::Baseline:
      return "baseline";
    case VertAlign::Superscript:
      return "superscript";
    case VertAlign::Subscript:
      return "subscript";
  }
  kivo::panic("VertAlign ngoài miền");
}

bool RunMarks::empty() const {
  return !font && !color && !shd_fill && !sz_half_pt && !bold && !italic && !underline && !strike && !vert_align;
}

bool RunMarks::valid() const {
  // ST_HpsMeasure holds 1..3276 half-points as Word accepts them (0.5 pt to 1638 pt).
  if (sz_half_pt && (*sz_half_pt < 1 || *sz_half_pt > 3276)) return false;
  if (font && !font_value(*font)) return false;
  if (color && !colour_value(*color)) return false;
  if (shd_fill && !colour_value(*shd_fill)) return false;
  return true;
}

void append_debug_optional(std::string& out, const std::optional<std::string>& value) {
  if (!value) {
    out += "None";
    return;
  }
  out += "Some(";
  kivo::append_debug_quoted(out, *value);
  out += ')';
}

RunMarks checkbox_strike_marks(bool on) {
  RunMarks m;
  m.strike = on;
  m.strike_off_removes = true;
  return m;
}

std::optional<Jc> jc_from_wml(std::string_view value) {
  if (value == "left" || value == "start") return Jc::Left;
  if (value == "center") return Jc::Center;
  if (value == "right" || value == "end") return Jc::Right;
  if (value == "both" || value == "distribute") return Jc::Both;
  return std::nullopt;
}

}  // namespace kivo_doc::marks
