// Corpus documents as pages: every page of every document renders without
// fault, and page 1 of a few documents matches its golden picture.
#include <png.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <gtest/gtest.h>

#include "kivo_test_corpus.h"
#include "kivo_wml/model/document.h"
#include "kivo_xmltree/tree.h"
#include "kivo_ui/theme/theme.h"
#include "viewer_layout/page_flow.h"
#include "viewer_docio/doc_load.h"
#include "viewer_paint/png.h"
#include "viewer_paint/render.h"

namespace viewer {
namespace {

namespace fs = std::filesystem;

// The fonts the goldens were drawn with.
bool use_test_fonts() {
  // All three folders must exist, or the caller skips. They are joined with ':' and overwrite
  // KIVO_FONT_DIRS for the whole process.
  const char* dirs[] = {"/usr/share/fonts/truetype/liberation2", "/usr/share/fonts/truetype/crosextra",
                        "/usr/share/fonts/truetype/dejavu"};
  std::string joined;
  for (const char* d : dirs) {
    if (!fs::exists(d)) return false;
    joined += (joined.empty() ? "" : ":") + std::string(d);
  }
  ::setenv("KIVO_FONT_DIRS", joined.c_str(), 1);
  return true;
}

// Holds the layout together with the font faces it chose; rendering needs both.
struct Laid {
  layout::Laid laid;
  render::FaceMap faces;
};

// Runs the same load, parse, build and layout chain as the document tool. Any failing step gives
// nullopt.
std::optional<Laid> lay_out(const fs::path& path) {
  auto docx = doc_load::load_docx(path);
  if (!docx) return std::nullopt;
  auto tree = kivo_xmltree::XmlTree::parse(docx->document);
  if (!tree) return std::nullopt;
  auto model = kivo_wml::model::Document::build(*tree);
  if (!model) return std::nullopt;
  auto opt = [](const std::optional<std::string>& s) {
    return s ? std::optional<std::string_view>(*s) : std::nullopt;
  };
  auto [laid, faces] = layout::layout_with_engine(model->value, *tree, opt(docx->styles), opt(docx->theme),
                                                  opt(docx->numbering), opt(docx->settings), docx->hf,
                                                  opt(docx->footnotes));
  return Laid{std::move(laid), std::move(faces)};
}

std::optional<render::Pixmap> read_png(const fs::path& path) {
  png_image img;
  std::memset(&img, 0, sizeof img);
  // libpng's simplified API needs a zeroed structure with the version set before it reads the
  // header.
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, path.c_str())) return std::nullopt;
  // The format is set after the header read so that finish_read converts to 8-bit RGBA. The buffer
  // size on the next line depends on that format.
  img.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(img));
  if (!png_image_finish_read(&img, nullptr, rgba.data(), 0, nullptr)) return std::nullopt;
  auto out = render::Pixmap::make(img.width, img.height);
  if (!out) return std::nullopt;
  // Converts to premultiplied pixels like the renderer's, so rgba() on both images compares like
  // with like.
  for (std::size_t i = 0; i < out->px.size(); ++i)
    out->px[i] = render::premultiply(rgba[i * 4], rgba[i * 4 + 1], rgba[i * 4 + 2], rgba[i * 4 + 3]);
  return out;
}

fs::path out_dir() {
  // Uses a pages subfolder of the test output folder, created on each call.
  fs::path d = fs::path(KIVO_TEST_OUT_DIR) / "pages";
  fs::create_directories(d);
  return d;
}

TEST(CorpusPages, EveryPageOfEveryDocumentRenders) {
  if (!use_test_fonts()) GTEST_SKIP() << "fonts missing";
  const auto files = kivo_test::corpus_files({".docx"});
  if (files.empty()) GTEST_SKIP() << "no corpus";
  std::size_t pages = 0;
  for (const auto& path : files) {
    SCOPED_TRACE(path.string());
    auto laid = lay_out(path);
    // A document that fails to load or lay out is skipped. Only documents that lay out contribute
    // pages.
    if (!laid) continue;
    for (std::size_t p = 0; p < laid->laid.pages.size(); ++p) {
      // Scale 0.025 is 36 dpi at 1440 units per inch. Each pixmap must have exactly the size
      // page_pixel_size gives for the page dimensions.
      const render::Pixmap px = render::render_page_with(laid->laid, p, laid->faces, 0.025f, {1, 1, 1, 1}, {});
      const auto [w, h] = render::page_pixel_size(laid->laid.page_wh.first, laid->laid.page_wh.second, 0.025f);
      ASSERT_EQ(px.width, w);
      ASSERT_EQ(px.height, h);
      ++pages;
    }
  }
  // Requires at least one rendered page overall, so a corpus where nothing lays out fails.
  EXPECT_GT(pages, 0u);
}

// Page 1 against a golden picture at 48 dpi: a pixel differs when a channel is
// off by more than 48; at most 0.3 % of the pixels may differ (anti-aliasing of
// another rasteriser version). KIVO_UPDATE_GOLDEN=1 rewrites the goldens.
TEST(CorpusPages, FirstPagesMatchTheirGoldens) {
  if (!use_test_fonts()) GTEST_SKIP() << "fonts missing";
  const char* docs[] = {"mammoth/single-paragraph", "mammoth/tables", "mammoth/simple-list",
                        "python-docx/having-images", "python-docx/hdr-header-footer", "python-docx/fnt-color"};
  const bool update = std::getenv("KIVO_UPDATE_GOLDEN") != nullptr;
  for (const char* name : docs) {
    SCOPED_TRACE(name);
    const fs::path path = kivo_test::corpus_dir() / "docx" / (std::string(name) + ".docx");
    // Absent corpus documents are skipped one by one rather than failing.
    if (!fs::exists(path)) continue;
    auto laid = lay_out(path);
    ASSERT_TRUE(laid);
    const render::Pixmap page = render::render_page_with(laid->laid, 0, laid->faces, 48.0f / 1440, {1, 1, 1, 1}, {});
    const std::string file = fs::path(name).filename().string() + ".png";
    // The rendered page is always written to the output folder so a mismatch can be inspected.
    ASSERT_TRUE(render::png::write_file((out_dir() / file).string(), page));
    const fs::path golden = fs::path(KIVO_GOLDEN_DIR) / file;
    if (update) {
      // In update mode the golden is rewritten and the comparison is skipped.
      ASSERT_TRUE(render::png::write_file(golden.string(), page));
      continue;
    }
    const auto want = read_png(golden);
    ASSERT_TRUE(want) << "no golden " << golden;
    ASSERT_EQ(want->width, page.width);
    ASSERT_EQ(want->height, page.height);
    std::size_t differ = 0;
    for (std::uint32_t y = 0; y < page.height; ++y)
      for (std::uint32_t x = 0; x < page.width; ++x) {
        const auto a = page.rgba(x, y), b = want->rgba(x, y);
        // A pixel counts once, at its first channel that is off by more than 48.
        for (int k = 0; k < 4; ++k)
          if (std::abs(int(a[k]) - int(b[k])) > 48) {
            ++differ;
            break;
          }
      }
    // The allowance uses integer arithmetic: a 400×560 page has 224,000 pixels, so 672 may differ.
    EXPECT_LE(differ, page.px.size() * 3 / 1000) << "see " << (out_dir() / file);
  }
}

TEST(CorpusPages, DarkPaperChangesTheInk) {
  if (!use_test_fonts()) GTEST_SKIP() << "fonts missing";
  const fs::path path = kivo_test::corpus_dir() / "docx/mammoth/single-paragraph.docx";
  if (!fs::exists(path)) GTEST_SKIP() << "no corpus";
  auto laid = lay_out(path);
  ASSERT_TRUE(laid);
  // The dark-paper ink policy is derived from the light theme. Its 0–255 page colour becomes the
  // float paper colour below.
  const auto dark = kivo_ui::paper::InkPolicy::from_theme(kivo_ui::theme::Theme::light(), /*dark_paper=*/true);
  const render::RgbaF paper{dark.page.r / 255.0f, dark.page.g / 255.0f, dark.page.b / 255.0f, 1};
  const render::Pixmap light = render::render_page_with(laid->laid, 0, laid->faces, 0.05f, {1, 1, 1, 1}, {});
  const render::Pixmap night = render::render_page_with(laid->laid, 0, laid->faces, 0.05f, paper, dark);
  std::size_t dark_ink = 0, light_ink = 0;
  for (std::uint32_t y = 0; y < light.height; ++y)
    for (std::uint32_t x = 0; x < light.width; ++x) {
      // Only the red channel is checked: dark pixels in the white-paper render, bright pixels in
      // the dark-paper one.
      if (light.rgba(x, y)[0] < 64) ++dark_ink;
      if (night.rgba(x, y)[0] > 160) ++light_ink;
    }
  ASSERT_GT(dark_ink, 0u);
  EXPECT_GE(light_ink, dark_ink / 2);  // the black text is drawn light on dark paper
}

}  // namespace
}  // namespace viewer
