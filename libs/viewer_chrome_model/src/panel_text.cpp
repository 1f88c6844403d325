#include "viewer_chrome_model/panel_text.h"

namespace viewer::ui::update_panel {

namespace {

constexpr std::string_view kBullet = "\xE2\x80\xA2 ";  // U+2022 and a space

void wrap_one(std::string_view text, float width, TextSize size, const TextMeasure& measure,
              std::vector<std::string>& out) {
  if (text.empty()) {
    out.emplace_back();
    return;
  }
  if (measure.measure_px(text, size) <= width || text.find(' ') == std::string_view::npos) {
    out.emplace_back(text);
    return;
  }
  const std::string_view prefix = text.size() >= 4 && text.starts_with(kBullet) ? "  " : "";
  std::string line;
  std::size_t start = 0;
  while (true) {
    const std::size_t space = text.find(' ', start);
    const std::string_view word = text.substr(start, space == std::string_view::npos ? text.npos : space - start);
    if (line.empty()) {
      line = word;
    } else {
      std::string tried = line + ' ' + std::string(word);
      if (measure.measure_px(tried, size) <= width) {
        line = std::move(tried);
      } else {
        out.push_back(std::move(line));
        line = std::string(prefix) + std::string(word);
      }
    }
    if (space == std::string_view::npos) break;
    start = space + 1;
  }
  if (!line.empty()) out.push_back(std::move(line));
}

}  // namespace

std::vector<std::string> wrap_lines(std::span<const std::string> texts, float width, TextSize size,
                                    const TextMeasure& measure) {
  std::vector<std::string> out;
  for (const std::string& t : texts) wrap_one(t, width, size, measure, out);
  return out;
}

}  // namespace viewer::ui::update_panel
