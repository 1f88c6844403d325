/*
 * Breaks text items into display lines that fit a pixel width, and draws a labelled control row
 * for the tabs dialog. wrap_lines passes each input to wrap_one, which appends its lines to one
 * shared vector, so the output keeps the input order.
 */
#include "viewer_chrome_model/panel_text.h"

#include "kivo_ui/widget.h"

namespace viewer::ui::update_panel {

namespace {

constexpr std::string_view kBullet = "\xE2\x80\xA2 ";  // U+2022 and a space

// Greedy word wrap measured with the given TextMeasure. An empty input still yields one empty
// line. A text that fits, or has no space, stays one line even when wider than width.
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
  // Lines after a break in a bullet item start with two spaces instead of the bullet.
  const std::string_view prefix = text.size() >= 4 && text.starts_with(kBullet) ? "  " : "";
  std::string line;
  std::size_t start = 0;
  while (true) {
    const std::size_t space = text.find(' ', start);
    // Splitting on single spaces makes consecutive spaces yield empty words, which are joined back
    // with a space like any other word.
    const std::string_view word = text.substr(start, space == std::string_view::npos ? text.npos : space - start);
    if (line.empty()) {
      line = word;
    } else {
      std::string tried = line + ' ' + std::string(word);
      if (measure.measure_px(tried, size) <= width) {
        line = std::move(tried);
      } else {
        out.push_back(std::move(line));
        // A word wider than width on its own still becomes a whole line; words are never split.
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

namespace viewer::ui::tabs_dialog {

// Registers the whole rect as the hit area for id, draws "label: value" from the rect's left edge,
// and adds a bottom rule measure.px(1) high.
void draw_control(kivo_ui::frame::Frame& frame, kivo_ui::frame::RectPx rect, std::string_view label,
                  std::string_view value, const kivo_ui::frame::WidgetId& id, const kivo_ui::measure::TextMeasure& measure) {
  using kivo_ui::frame::ColorTok;
  using kivo_ui::measure::TextSize;
  frame.hit_area(rect, id);
  std::string text(label);
  text += ": ";
  text += value;
  kivo_ui::widget::Label{text, ColorTok::Text, TextSize::BodyMedium}.draw_at_x(frame, rect, rect.x0, measure);
  const float s = measure.px(1);
  frame.rect({rect.x0, rect.y1 - s, rect.x1, rect.y1}, ColorTok::BorderSubtle, 0);
}

}  // namespace viewer::ui::tabs_dialog
