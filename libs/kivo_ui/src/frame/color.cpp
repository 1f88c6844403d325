/*
 * Parses a hex colour after trimming white space and one leading '#'. Three digits each repeat (x
 * × 17, so "f80" gives 255, 136, 0) and six digits pair up; any other length or a non-hex
 * character gives nothing.
 */
#include "kivo_ui/frame/color.h"

#include "kivo_base/ascii.h"
#include "kivo_base/utf8.h"

namespace kivo_ui::frame::color {

std::optional<Rgb> parse_hex(std::string_view text) {
  std::string_view t = kivo::utf8::trim_white_space(text);
  if (t.starts_with('#')) t.remove_prefix(1);
  int d[6];
  if (t.size() != 3 && t.size() != 6) return std::nullopt;
  for (std::size_t i = 0; i < t.size(); ++i)
    if ((d[i] = kivo::hex_digit_value(t[i])) < 0) return std::nullopt;
  auto ch = [](int v) { return static_cast<std::uint8_t>(v); };
  if (t.size() == 3) return Rgb{ch(d[0] * 17), ch(d[1] * 17), ch(d[2] * 17)};
  return Rgb{ch(d[0] * 16 + d[1]), ch(d[2] * 16 + d[3]), ch(d[4] * 16 + d[5])};
}

}  // namespace kivo_ui::frame::color
