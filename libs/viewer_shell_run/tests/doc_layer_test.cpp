/*
 * Tests document_layer against a fake three-page document whose pages are plain white and count
 * how often they are drawn. The cache's full_renders counter and raster pointer show whether a
 * call reused the cached layer, produced an uncached rescaled preview during a resize, or rendered
 * pages afresh once resizing stops. A second test checks that pages outside the visible area are
 * skipped. A third pins page_left's results.
 */
#include "doc_layer.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace viewer::shell;

namespace {

// Pages of plain paper that count how often they were drawn.
struct PaperDoc final : OpenedDocument {
  std::string name = "t.docx";
  // Mutable so the const render_page can count calls.
  mutable int renders = 0;
  const std::string& display_name() const override { return name; }
  std::uint64_t page_count() const override { return 3; }
  // 1500 by 3000 twips, so at ppt 0.1 a page is 150 by 300 pixels.
  std::pair<double, double> page_size_twips() const override { return {1500, 3000}; }
  bool editable() const override { return true; }
  bool has_unsaved_edits() const override { return false; }
  RgbaImage render_page(std::uint64_t, float ppt) const override {
    ++renders;
    // Pixel size is twips times ppt, truncated toward zero; every pixel is opaque white.
    return RgbaImage::filled(std::uint32_t(1500 * ppt), std::uint32_t(3000 * ppt), 0xffffffffu);
  }
};

// Copies the four RGBA bytes at (x, y) into a uint32 with memcpy, so no aligned read of the byte
// buffer is needed.
std::uint32_t at(const RgbaImage& img, std::uint32_t x, std::uint32_t y) {
  std::uint32_t v;
  std::memcpy(&v, &img.rgba[(std::size_t(y) * img.width + x) * 4], 4);
  return v;
}

}  // namespace

TEST(DocLayer, ReusedWhenNothingChangedAndNeverFullyRenderedWhileResizing) {
  PaperDoc doc;
  DocRasterCache cache;
  // A 300 by 200 pixel area at ppt 0.1 with no scroll and no resize; the last two colours are the
  // canvas and the page edge, as the pixel checks below show.
  DocLayerInput in{&doc, 1, 0.1, 0, 0, 300, 200, false, 0xff808080u, 0xff000000u};
  auto first = document_layer(cache, in);
  EXPECT_EQ(cache.full_renders, 1u);
  EXPECT_EQ(at(*first, 150, 100), 0xffffffffu) << "page 1 centred: 150 wide at x 75";
  EXPECT_EQ(at(*first, 10, 100), 0xff808080u) << "canvas left of the page";
  EXPECT_EQ(at(*first, 74, 100), 0xff000000u) << "page edge";
  // Identical input returns the same shared image and does no further full render.
  EXPECT_EQ(document_layer(cache, in), first);
  EXPECT_EQ(cache.full_renders, 1u);

  in.resizing = true;
  in.width = 400;
  EXPECT_EQ(document_layer(cache, in), first) << "same zoom while resizing: reused unchanged";
  // A new zoom while resizing gives a rescaled copy 400 pixels wide without rendering pages, and
  // the cache keeps the earlier raster.
  in.ppt = 0.2;
  auto scaled = document_layer(cache, in);
  EXPECT_EQ(cache.full_renders, 1u);
  EXPECT_EQ(scaled->width, 400u);
  EXPECT_EQ(cache.raster, first) << "a rescaled preview is not cached";

  in.resizing = false;
  document_layer(cache, in);
  // Dropping the resizing flag forces a full render even though the width and ppt match the last
  // preview.
  EXPECT_EQ(cache.full_renders, 2u) << "the frame after the resize settles renders in full";
}

TEST(DocLayer, PagesOutsideTheAreaAreNotDrawn) {
  PaperDoc doc;
  DocRasterCache cache;
  DocLayerInput in{&doc, 1, 0.1, 0, 0, 300, 100, false, 0xff808080u, 0xff000000u};
  document_layer(cache, in);
  // With the page at y 16 and 300 pixels tall, only page 1 crosses the 100-pixel area, so one
  // render.
  EXPECT_EQ(doc.renders, 1) << "page 2 starts below a 100-pixel area";
  doc.renders = 0;
  in.scroll_y = 320;  // page 1 spans 16..316
  document_layer(cache, in);
  EXPECT_EQ(doc.renders, 1);
}

TEST(DocLayer, PageLeftCentresOrScrolls) {
  // The area (600) is wider than the page (400), so the page is centred: (600 - 400) / 2 = 100. A
  // 300-pixel area gives -50, placing the page's left edge outside the area.
  EXPECT_DOUBLE_EQ(page_left(600, 400, 50), 100);
  EXPECT_DOUBLE_EQ(page_left(300, 400, 50), -50);
}
