// A grid fixture painted on the CPU and compared with its golden picture. The
// picture of each run is written to the build folder; KIVO_UPDATE_GOLDEN=1
// replaces the golden with it (review the difference before committing).
#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kivo_ui/theme/theme.h"
#include "layout_fixture.h"
#include "kivo_ui_grid/view.h"
#include "viewer_paint/painter.h"
#include "viewer_paint/png.h"

namespace viewer::ui::sheet {
namespace {

using kivo_ui::frame::Frame;
using kivo_ui::frame::RectPx;
using kivo_ui::grid::BorderEdge;
using kivo_ui::grid::CellBorders;
using kivo_ui::grid::CellText;
using kivo_ui::grid::HAlign;
using kivo_ui::grid::VAlign;
using painter::Painter;

// Serves the table's texts. Borders exist only on row 4, columns 1 to 3: default left and right
// edges, a coloured weight-2 top and an uncoloured weight-3 bottom.
struct FixtureModel final : kivo_ui::grid::GridModel {
  kivo_ui::grid::CellTable table;
  std::optional<CellText> cell(std::uint32_t col, std::uint32_t row) const override { return table.cell(col, row); }
  std::optional<CellBorders> border(std::uint32_t col, std::uint32_t row) const override {
    if (row == 4 && col >= 1 && col <= 3)
      return CellBorders{BorderEdge{}, BorderEdge{}, BorderEdge{kivo_ui::grid::Rgb{0x44, 0x72, 0xC4}, 2},
                         BorderEdge{std::nullopt, 3}};
    return std::nullopt;
  }
};

// By default a cell is left aligned, bottom aligned and unwrapped.
CellText cell(std::string text, HAlign h = HAlign::Left, VAlign v = VAlign::Bottom, bool wrap = false) {
  CellText t;
  t.text = std::move(text);
  t.halign = h;
  t.valign = v;
  t.wrap = wrap;
  return t;
}

// Reads a PNG through libpng's simplified API, converted to 8-bit RGBA to match rgba_bytes(). Row
// stride 0 lets libpng use the packed row size. On failure it returns nothing and leaves w and h
// untouched.
std::optional<std::vector<std::uint8_t>> read_png(const std::string& path, std::uint32_t& w, std::uint32_t& h) {
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, path.c_str())) return std::nullopt;
  img.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> buf(PNG_IMAGE_SIZE(img));
  if (!png_image_finish_read(&img, nullptr, buf.data(), 0, nullptr)) return std::nullopt;
  w = img.width;
  h = img.height;
  return buf;
}

TEST(GridPicture, MatchesTheGolden) {
  KIVO_NEED_FONTS();
  FixtureModel model;
  // The rows cover non-ASCII text, a cell whose text runs past its edge, an error value, a wrapped
  // cell in a tall row, a merged cell and the bordered row 4.
  model.table.cells = {
      {cell("Tên"), cell("Số lượng", HAlign::Center), cell("Giá", HAlign::Right), cell("Ghi chú")},
      {cell("Táo"), cell("12", HAlign::Right), cell("1,5", HAlign::Right), cell("a text that overflows its cell")},
      {cell("Lê"), cell("7", HAlign::Right), cell("#DIV/0!", HAlign::Center), cell("x")},
      {cell("wrapped text in a tall cell", HAlign::Left, VAlign::Top, true), cell("TRUE", HAlign::Center),
       cell("merged", HAlign::Center, VAlign::Center)},
      {cell(""), cell("bordered")},
  };
  kivo_ui::grid::GridGeom geom = kivo_ui::grid::GridGeom::make(16'384, 1'048'576);
  geom.cols = kivo_ui::grid::Axis(16'384, 64);
  geom.rows = kivo_ui::grid::Axis(1'048'576, 20);
  // Column 0 is widened and row 3 made 48 px tall for the wrapped text. Column 5 is hidden, the
  // first row is frozen, and columns 2 to 3 of row 3 are merged around "merged".
  geom.cols.set(0, 90);
  geom.rows.set(3, 48);
  geom.cols.set_hidden(5);
  geom.frozen_rows = 1;
  geom.merges.spans.push_back(kivo_ui::grid::MergeSpan::of(2, 3, 3, 3));

  const RectPx rect{0, 0, 520, 220};
  Painter painter(kivo_ui::theme::Theme::light(), 1.0f);
  kivo_ui::grid::GridView view{std::nullopt,
                               model,
                               {{1, 1, 2, 2, kivo_ui::frame::ColorTok::DocumentRef2}},
                               geom,
                               {std::array<std::uint32_t, 4>{1, 1, 2, 2}, {1, 1}},
                               kivo_ui::grid::GridView::header_size(painter),
                               {600, 300},
                               kivo_ui::grid::ScrollerStyle::Legacy,
                               false,
                               true};
  Frame frame(rect);
  view.place(frame, rect, painter);
  auto pixmap = render::Pixmap::make(520, 220);
  ASSERT_TRUE(pixmap);
  // The background is filled first, so pixels no paint command covers have the window colour in
  // every run.
  pixmap->fill(painter.color(kivo_ui::frame::ColorTok::WindowBackground));
  painter::paint_cmds(frame.cmds, *pixmap, painter);

  // The run's picture is written before comparing, so it can be inspected when the comparison
  // fails.
  const std::string out = std::string(KIVO_SHEET_OUT_DIR) + "/grid_fixture.png";
  std::filesystem::create_directories(KIVO_SHEET_OUT_DIR);
  ASSERT_TRUE(render::png::write_file(out, *pixmap));
  const std::string golden = std::string(KIVO_SHEET_GOLDEN_DIR) + "/grid_fixture.png";
  // Only the exact value "1" updates the golden. Since it is written before being read back, an
  // update run compares the picture with itself.
  if (const char* u = std::getenv("KIVO_UPDATE_GOLDEN"); u && std::string_view(u) == "1") {
    ASSERT_TRUE(render::png::write_file(golden, *pixmap));
  }
  std::uint32_t w = 0, h = 0;
  const auto want = read_png(golden, w, h);
  ASSERT_TRUE(want) << "no golden picture " << golden << "; this run's picture is " << out;
  // Size mismatches stop the test here, because the loop below indexes both buffers with the same
  // offsets.
  ASSERT_EQ(w, pixmap->width);
  ASSERT_EQ(h, pixmap->height);
  const std::vector<std::uint8_t> got = pixmap->rgba_bytes();
  // Channels may differ a little (glyph rasterising); a pixel that differs more
  // than that is a difference of the picture.
  constexpr int kTolerance = 24;
  std::size_t differing = 0;
  // A pixel counts once as differing when any of its four channels, alpha included, is off by more
  // than the tolerance.
  for (std::size_t i = 0; i < got.size(); i += 4) {
    bool same = true;
    for (std::size_t c = 0; c < 4; ++c)
      if (std::abs(int{got[i + c]} - int{(*want)[i + c]}) > kTolerance) same = false;
    if (!same) ++differing;
  }
  EXPECT_EQ(differing, 0u) << "compare " << out << " with " << golden;
}

}  // namespace
}  // namespace viewer::ui::sheet
