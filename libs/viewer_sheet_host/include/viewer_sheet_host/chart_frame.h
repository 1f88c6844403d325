// The chart a spreadsheet view may carry, as the chrome draws it.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace viewer::ui::sheet {

struct ChartFrame {
  std::string title;
  std::vector<std::pair<std::string, float>> points;  // category label, bar height as a fraction of the plot
  std::string data_range;
  std::string x_range;
  std::vector<std::string> series;
  std::uint32_t anchor_col = 0, anchor_row = 0;
  float width = 0, height = 0;  // logical px
  bool aggregate = false, header_row = false, label_col = false;
  std::uint8_t colour = 0;  // index into the series palette
};

}  // namespace viewer::ui::sheet
