// Paints a few chrome frames on the CPU, writes them as PNGs under the build
// folder (chrome_previews/) for a look, and compares them with the golden PNGs
// in tests/golden/ allowing small per-pixel differences (text anti-aliasing).
// KIVO_UPDATE_GOLDEN=1 writes missing goldens.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <filesystem>

#include "viewer_chrome/chrome.h"
#include "viewer_paint/painter.h"
#include "viewer_paint/png.h"

namespace {

using kivo_ui::frame::RectPx;
using kivo_ui::frame::WidgetId;
using kivo_ui::theme::Theme;
using namespace viewer::ui::state;
namespace wid = kivo_ui::frame::ids::wid;
namespace fs = std::filesystem;

// Decodes the PNG at `path` with libpng's simplified API as 8-bit RGBA rows packed with no padding
// (row stride 0). It gives none when the file cannot be opened or decoded. `w` and `h` are written
// only on success.
std::optional<std::vector<std::uint8_t>> read_png(const fs::path& path, std::uint32_t& w, std::uint32_t& h) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> bytes(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return std::nullopt;
  w = image.width;
  h = image.height;
  return bytes;
}

// Divides each colour channel by alpha so the pixmap bytes become straight alpha, like the RGBA
// that read_png gives. For example, a=128 and a stored 64 give 64*255/128 = 127. Pixels with alpha
// 0 are skipped, which avoids dividing by zero, and alpha 255 needs no change. std::min keeps a
// result above 255 from wrapping.
std::vector<std::uint8_t> straight_rgba(const viewer::render::Pixmap& p) {
  std::vector<std::uint8_t> out = p.rgba_bytes();
  for (std::size_t i = 0; i + 3 < out.size(); i += 4) {
    std::uint8_t a = out[i + 3];
    if (a == 0 || a == 255) continue;
    for (int k = 0; k < 3; ++k) out[i + k] = static_cast<std::uint8_t>(std::min(255, out[i + k] * 255 / a));
  }
  return out;
}

// Shared base of the document scenes: each scene copies it and changes only what it shows, so the
// scenes differ in one respect.
UiState doc_state() {
  UiState ui;
  ui.doc_caps = DocCaps{.editable = true};
  ui.status.zoom_pct = 100;
  ui.status.page = {{2, 7}};
  ui.status.doc_name = "Bao-cao-quy-3.docx";
  ui.status.words = WordStats{2480, 61, std::nullopt};
  ui.doc_scroll = std::array<float, 4>{9000, 816, 0, 1400};
  ui.overlay_bars_shown = true;
  return ui;
}

struct Scene {
  const char* name;
  UiState ui;
};

// Four scenes in a fixed order: start screen, open menu, paragraph dialog and find panel. Their
// names become part of the PNG file names, so renaming a scene orphans its goldens.
std::vector<Scene> scenes() {
  std::vector<Scene> out;
  UiState home;
  home.status.zoom_pct = 100;
  auto rows = std::make_shared<std::vector<HomeRow>>();
  for (int i = 0; i < 6; ++i) rows->push_back({"Tai-lieu-" + std::to_string(i + 1) + ".docx", "2 days ago", "24 KB", i == 4, i == 0});
  home.home_recent = rows;
  out.push_back({"start_screen", home});
  UiState menu = doc_state();
  menu.menu.open = kivo_ui::frame::ids::MenuPath::root(1);
  menu.menu.focus = kivo_ui::frame::ids::MenuPath{2, {1, 2, 0, 0}};
  out.push_back({"menu_open", menu});
  UiState para = doc_state();
  para.para_dialog = ParaDialogDraw{};
  para.para_dialog->lines[0].text = "1,15";
  para.para_dialog->lines[1].text = "6 pt";
  para.focus = WidgetId{wid::ParaDialogField{0}};
  out.push_back({"para_dialog", para});
  UiState find = doc_state();
  find.sidebars.left.shown = true;
  find.sidebars.tab = 2;
  viewer::ui::find_panel::FindView v;
  // The query and the field hold the same text, so the drawn field and the listed results agree.
  v.query.text = v.find_line.text = "hợp đồng";
  for (std::uint64_t page = 1; page <= 3; ++page) {
    viewer::ui::find_panel::FindGroup g;
    g.page = page;
    for (std::uint32_t i = 0; i < 3; ++i)
      g.hits.push_back({"theo điều khoản của ", "hợp đồng", " đã ký kết", static_cast<std::uint32_t>(page * 3 + i)});
    v.groups.push_back(g);
  }
  v.total = 9;
  v.selected = 4;
  find.find = v;
  out.push_back({"find_panel", find});
  return out;
}

// Renders 2 themes × 4 scenes × 2 languages = 16 images, each named scene_lang_theme.
TEST(ChromePng, PreviewsMatchGoldens) {
  const fs::path out_dir = fs::current_path() / "chrome_previews";
  fs::create_directories(out_dir);
  const fs::path golden_dir = fs::path(KIVO_CHROME_GOLDEN_DIR);
  // Any value of the variable turns updating on, even "0", because only its presence is tested.
  const bool update = std::getenv("KIVO_UPDATE_GOLDEN") != nullptr;
  const RectPx window{0, 0, 1100, 700};
  for (const auto& [theme_name, theme] : {std::pair{"light", Theme::light()}, std::pair{"dark", Theme::dark()}}) {
    viewer::ui::painter::Painter painter(theme, 1.0f);
    for (const auto& scene : scenes())
      for (auto lang : {kivo_ui::lang::Lang::Vi, kivo_ui::lang::Lang::En}) {
        // A copy, so setting the language does not leak into the next language's run of the same
        // scene.
        UiState ui = scene.ui;
        ui.lang = lang;
        std::string name = std::string(scene.name) + "_" + (lang == kivo_ui::lang::Lang::En ? "en" : "vi") + "_" +
                           theme_name;
        SCOPED_TRACE(name);
        auto frame = viewer::ui::chrome::build(ui, window, painter);
        auto pix = viewer::render::Pixmap::make(1100, 700);
        ASSERT_TRUE(pix);
        // Base commands first, then overlay commands painted on top; swapping the two would hide
        // menus and dialogs under the chrome.
        viewer::ui::painter::paint_cmds(frame.base_cmds(), *pix, painter);
        viewer::ui::painter::paint_cmds(frame.overlay_cmds(), *pix, painter);
        ASSERT_TRUE(viewer::render::png::write_file((out_dir / (name + ".png")).string(), *pix));
        fs::path golden = golden_dir / (name + ".png");
        // A missing golden never fails the test. It is only created when updating is on, and
        // either way the comparison is skipped.
        if (!fs::exists(golden)) {
          if (update) fs::copy_file(out_dir / (name + ".png"), golden, fs::copy_options::overwrite_existing);
          continue;  // no golden yet for this case
        }
        std::uint32_t gw = 0, gh = 0;
        auto want = read_png(golden, gw, gh);
        ASSERT_TRUE(want);
        ASSERT_EQ(gw, pix->width);
        ASSERT_EQ(gh, pix->height);
        auto got = straight_rgba(*pix);
        std::size_t differing = 0;
        for (std::size_t i = 0; i + 3 < got.size(); i += 4) {
          int d = 0;
          for (int k = 0; k < 4; ++k) d = std::max(d, std::abs(int(got[i + k]) - int((*want)[i + k])));
          // A pixel counts as differing when any channel, alpha included, is off by more than 48.
          differing += d > 48;
        }
        // At most 1% of pixels may differ: 1100×700 = 770000 pixels allows 7700.
        EXPECT_LE(differing, got.size() / 4 / 100) << "pixels differing from the golden";
      }
  }
}

}  // namespace
