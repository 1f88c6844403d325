#include "kivo_ui/frame/color.h"

#include "kivo_base/utf8.h"

namespace kivo_ui::frame::color {
namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<Rgb> parse_hex(std::string_view text) {
  std::string_view t = kivo::utf8::trim_white_space(text);
  if (t.starts_with('#')) t.remove_prefix(1);
  int d[6];
  if (t.size() != 3 && t.size() != 6) return std::nullopt;
  for (std::size_t i = 0; i < t.size(); ++i)
    if ((d[i] = hex_digit(t[i])) < 0) return std::nullopt;
  auto ch = [](int v) { return static_cast<std::uint8_t>(v); };
  if (t.size() == 3) return Rgb{ch(d[0] * 17), ch(d[1] * 17), ch(d[2] * 17)};
  return Rgb{ch(d[0] * 16 + d[1]), ch(d[2] * 16 + d[3]), ch(d[4] * 16 + d[5])};
}

}  // namespace kivo_ui::frame::color
