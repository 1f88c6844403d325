/*
 * Exercises small shared records: interned face names, header and footer part tables, image lookup
 * for drawings, the bounded float context and the laid-out page record. FaceName hands out one id
 * per distinct text, even when threads intern at once, yet compares, orders, prints and looks up
 * like a string. Drawings are parsed from a paragraph through the shared fixture, while float
 * boxes and page records are built directly.
 */
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "kivo_wml/model/drawing.h"
#include "layout_fixture.h"
#include "viewer_layout/face_name.h"
#include "viewer_layout/floats.h"
#include "viewer_layout/hf_parts.h"
#include "viewer_layout/laid.h"

namespace viewer::layout {
namespace {

TEST(FaceName, ReadsAndComparesAsText) {
  const FaceName none;
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(none, "");
  EXPECT_EQ(std::string_view(none), "");

  const FaceName serif = "LiberationSerif";
  const std::string same = "LiberationSerif";
  EXPECT_FALSE(serif.empty());
  // Equal text yields the same handle whether built from a std::string or a string_view.
  EXPECT_EQ(serif, FaceName(same)) << "one handle per name";
  EXPECT_EQ(serif.id(), FaceName(std::string_view(same)).id());
  EXPECT_EQ(serif, same);
  EXPECT_EQ(serif, "LiberationSerif");
  EXPECT_EQ("LiberationSerif", serif);
  EXPECT_NE(serif, "LiberationSans");
  EXPECT_NE(serif, FaceName("LiberationSans"));
  const std::string copy = serif;
  EXPECT_EQ(copy, same);
  EXPECT_EQ(serif.size(), same.size());
  std::ostringstream os;
  os << serif;
  EXPECT_EQ(os.str(), same);

  // Names order as their characters do, so maps keyed by strings find them.
  EXPECT_LT(FaceName("Alpha"), FaceName("Beta"));
  EXPECT_LT(FaceName("Beta"), "Gamma");
  // The transparent std::less<> comparator lets find take a FaceName key directly.
  std::map<std::string, int, std::less<>> table{{"LiberationSerif", 7}};
  const auto it = table.find(serif);
  ASSERT_NE(it, table.end());
  EXPECT_EQ(it->second, 7);
}

TEST(FaceName, OneHandlePerNameAcrossThreads) {
  constexpr int kThreads = 4;
  constexpr int kNames = 200;
  std::vector<std::vector<std::uint32_t>> ids(kThreads);
  std::vector<std::thread> threads;
  // Four threads intern the same 200 names in the same order. All must see identical id lists, and
  // the 200 ids must be distinct.
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&ids, t] {
      for (int i = 0; i < kNames; ++i) ids[t].push_back(FaceName("Threaded-" + std::to_string(i)).id());
    });
  for (auto& th : threads) th.join();
  for (int t = 1; t < kThreads; ++t) EXPECT_EQ(ids[t], ids[0]);
  EXPECT_EQ(std::set<std::uint32_t>(ids[0].begin(), ids[0].end()).size(), static_cast<std::size_t>(kNames));
  for (int i = 0; i < kNames; ++i) EXPECT_EQ(FaceName("Threaded-" + std::to_string(i)), "Threaded-" + std::to_string(i));
}

TEST(HfParts, OnePartPerNameWithEveryReference) {
  hf_parts::HfParts parts;
  auto bytes = std::make_shared<const std::string>("<w:hdr/>");
  hf_parts::HfParts::add_reference(parts.headers, "word/header1.xml", "rId7", bytes);
  hf_parts::HfParts::add_reference(parts.headers, "word/header2.xml", "rId8", bytes);
  // A second reference to header1.xml joins its existing entry rather than adding a part, so two
  // parts remain and the first lists rId7 then rId9.
  hf_parts::HfParts::add_reference(parts.headers, "word/header1.xml", "rId9", bytes);
  ASSERT_EQ(parts.headers.size(), 2u);
  EXPECT_EQ(parts.headers[0].rel_ids, (std::vector<std::string>{"rId7", "rId9"}));
}

TEST(ImageRefOf, LooksUpTheEmbedId) {
  const std::string pic =
      R"(<w:p><w:r><w:drawing><wp:inline><wp:extent cx="635" cy="635"/><wp:docPr id="1" name="p"/><a:graphic><a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/picture"><pic:pic><pic:blipFill><a:blip r:embed="rId5"/><a:srcRect l="1000" t="2000"/></pic:blipFill></pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing></w:r></w:p>)";
  test::Doc doc(pic);
  const auto& run = std::get<kivo_xmltree::node::Node<kivo_wml::model::Run>>(doc.para().items.at(0).second);
  const auto& d = *std::get<kivo_wml::model::Box<kivo_wml::model::drawing::Drawing>>(run.value.items.at(0).second);
  drawing::ImageTable table;
  // The found bytes are the same shared pointer as the table entry. crop[0] and crop[1] carry the
  // srcRect l and t values.
  table["rId5"] = {std::make_shared<const std::vector<std::uint8_t>>(4, 1)};
  const drawing::PictureRef found = drawing::image_ref_of(d, table);
  EXPECT_EQ(found.bytes, table["rId5"].bytes);
  ASSERT_TRUE(found.crop);
  EXPECT_EQ((*found.crop)[0], 1000);
  EXPECT_EQ((*found.crop)[1], 2000);

  table.erase("rId5");
  ::setenv("KIVO_IMG_DBG", "1", 1);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(drawing::image_ref_of(d, table));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "[img] drawing: r:embed=rId5 không có trong bảng ảnh\n");
  ::unsetenv("KIVO_IMG_DBG");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(drawing::image_ref_of(d, table));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(FloatCtx, ReplacesByIdAndKeepsTheNewest) {
  floats::FloatCtx ctx;
  auto box = [](std::uint64_t page, std::uint32_t id) {
    floats::FloatBox b;
    b.page = page;
    b.id = id;
    b.drawing = {0, 0, 10, 10};
    return b;
  };
  // Pushing kMaxBoxes + 2 boxes keeps kMaxBoxes, dropping the two oldest so the front id is 2. Id
  // 10 then sits at index 8, and pushing it again with page 4 updates that entry.
  for (std::uint32_t id = 0; id < floats::FloatCtx::kMaxBoxes + 2; ++id) ctx.push(box(0, id));
  EXPECT_EQ(ctx.boxes().size(), floats::FloatCtx::kMaxBoxes);
  EXPECT_EQ(ctx.boxes().front().id, 2u);
  ctx.push(box(4, 10));
  EXPECT_EQ(ctx.boxes()[8].page, 4u);

  floats::FloatCtx a, b;
  a.push(box(3, 1));
  b.push(box(5, 1));
  // Pages compare relative to a base: 3 − 2 and 5 − 4 both give 1 and match, while 5 − 3 gives 2.
  EXPECT_TRUE(floats::FloatCtx::same_relative(a, 2, b, 4));
  EXPECT_FALSE(floats::FloatCtx::same_relative(a, 2, b, 3));
  b.boxes()[0].drawing[0] = nanf("");
  a.boxes()[0].drawing[0] = nanf("");
  EXPECT_FALSE(floats::FloatCtx::same_relative(a, 2, b, 4)) << "a NaN never matches";
}

}  // namespace
}  // namespace viewer::layout

namespace viewer::layout {
namespace {

TEST(Laid, CheckboxScanAndPageSizes) {
  Laid laid;
  // A default Laid starts at 11906 by 16838.
  EXPECT_EQ(laid.page_wh, (std::pair<std::int32_t, std::int32_t>{11906, 16838}));
  laid.carets.push_back(CaretLine{});
  laid.carets[0].items.push_back(CaretItem{});
  // An item with checked unset does not count; the scan turns true once an item with checked set,
  // here to 0, is present.
  EXPECT_FALSE(laid.scan_checkboxes());
  CaretItem box;
  box.checked = 0;
  laid.carets[0].items.push_back(box);
  EXPECT_TRUE(laid.scan_checkboxes());
  const std::pair<float, std::int32_t> sizes[] = {
      {11906.9f, 11906}, {-3.7f, -3}, {std::nanf(""), 0}, {1e20f, 2147483647}, {-1e20f, -2147483647 - 1}};
  for (auto [v, want] : sizes) {
    SCOPED_TRACE(v);
    EXPECT_EQ(trunc_sat(v), want);
  }
}

}  // namespace
}  // namespace viewer::layout
