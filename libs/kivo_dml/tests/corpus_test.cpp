// Every .docx of the shared corpus: its theme parses, and every DrawingML graphic of
// its main part reads, with the preset geometries of its shapes evaluated.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kivo_dml/geom/evaluate.h"
#include "kivo_dml/geom/preset.h"
#include "kivo_dml/model/graphic.h"
#include "kivo_dml/theme.h"
#include "kivo_opc/package.h"
#include "kivo_test_corpus.h"

namespace kivo_dml {
namespace {

using kivo_opc::package::Package;
using kivo_xmltree::NodeId;
using kivo_xmltree::XmlTree;

// A relationship target resolved against the folder of its source part.
std::string resolve_target(std::string_view source_part, std::string_view target) {
  // An absolute target is taken from the package root, without its leading slash.
  if (target.starts_with('/')) return std::string(target.substr(1));
  std::vector<std::string> parts;
  const auto slash = source_part.rfind('/');
  // The source folder keeps its trailing slash, so "word/document.xml" with "theme/theme1.xml"
  // gives "word/theme/theme1.xml". A source with no slash uses the target as it stands.
  std::string path = slash == std::string_view::npos ? std::string(target)
                                                     : std::string(source_part.substr(0, slash + 1)) + std::string(target);
  std::string out;
  std::size_t i = 0;
  // The <= bound, together with clamping next to the size, lets the last segment be handled and
  // then ends the loop.
  while (i <= path.size()) {
    const auto next = std::min(path.find('/', i), path.size());
    const std::string seg = path.substr(i, next - i);
    // ".." removes one folder but never climbs above the root, and empty and "." segments are
    // skipped. So "word/../media//./a.png" gives "media/a.png".
    if (seg == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!seg.empty() && seg != ".") {
      parts.push_back(seg);
    }
    i = next + 1;
  }
  for (const auto& p : parts) out += (out.empty() ? "" : "/") + p;
  return out;
}

// The target of the first relationship of `source` whose type ends with `/kind`.
std::optional<std::string> related_part(const Package& pkg, std::string_view source, std::string_view kind) {
  const auto slash = source.rfind('/');
  // "word/document.xml" gives "word/_rels/document.xml.rels". The empty source, meaning the
  // package itself, uses "_rels/.rels" instead.
  const std::string rels = slash == std::string_view::npos
                               ? "_rels/" + std::string(source) + ".rels"
                               : std::string(source.substr(0, slash)) + "/_rels/" + std::string(source.substr(slash + 1)) + ".rels";
  auto list = pkg.relationships(source.empty() ? "_rels/.rels" : rels);
  if (!list) return std::nullopt;
  for (const auto& r : *list) {
    // External relationships are skipped. The kind must be the type's last segment, so "theme"
    // does not match a type ending in "themeOverride".
    if (!r.external && r.rel_type.ends_with(std::string("/") + std::string(kind))) return resolve_target(source, r.target);
  }
  return std::nullopt;
}

void collect_graphics(const XmlTree& tree, NodeId id, std::vector<NodeId>& out) {
  auto tag = tree.read_tag(id);
  if (!tag) return;
  // The walk continues below a match, so nested graphics are collected too.
  if (tag->is("graphic")) out.push_back(id);
  for (NodeId child : theme::elem_children(tree, id)) collect_graphics(tree, child, out);
}

void evaluate_preset(const model::Node<model::sp_pr::SpPr>& sp) {
  // Only preset geometries are evaluated. Custom or absent geometry returns at once.
  const auto* preset = sp.value.geom ? std::get_if<model::sp_pr::PresetGeom>(&*sp.value.geom) : nullptr;
  if (!preset) return;
  const auto* g = geom::PresetLib::embedded().get(preset->prst);
  // In this void helper, ASSERT_NE fails the test and returns only from the helper.
  ASSERT_NE(g, nullptr) << preset->prst;
  // A shape without xfrm is evaluated at a default-constructed extent.
  const auto ext = sp.value.xfrm ? sp.value.xfrm->value.ext : model::xfrm::Extent{};
  auto e = geom::evaluate(*g, ext.cx, ext.cy, preset->av);
  // Only BadValue errors are accepted. Any other error code, such as an unknown guide in a preset,
  // fails the test.
  EXPECT_TRUE(e || e.error().code == geom::GeomErrc::BadValue) << preset->prst << ": " << e.error().display_text();
}

TEST(Corpus, ThemesParseAndGraphicsRead) {
  const auto files = kivo_test::corpus_files({".docx"});
  if (files.empty()) GTEST_SKIP() << "no corpus";
  int themes = 0, graphics = 0, pictures = 0;
  for (const auto& file : files) {
    SCOPED_TRACE(file.string());
    auto pkg = Package::parse(kivo_test::read_file(file));
    if (!pkg) continue;  // broken packages are the package reader's business
    auto main_part = related_part(*pkg, "", "officeDocument");
    if (!main_part) continue;

    if (auto theme_part = related_part(*pkg, *main_part, "theme")) {
      auto bytes = pkg->part_bytes(*theme_part);
      ASSERT_TRUE(bytes) << *theme_part;
      // The fonts are parsed both from the raw bytes and through parse_theme, and the two must
      // agree. This parse must come before the move on the next line empties the bytes.
      const auto fonts = theme::FontScheme::parse(*bytes);
      auto tree = XmlTree::parse(std::move(*bytes));
      ASSERT_TRUE(tree) << *theme_part;
      auto theme = theme::parse_theme(*tree);
      ASSERT_TRUE(theme) << *theme_part;
      EXPECT_EQ(theme->fonts, fonts);
      // Each theme must give a minor latin face or at least one scripted minor font.
      EXPECT_TRUE(fonts.minor_latin || !fonts.minor_fonts.empty());
      ++themes;
    }

    auto doc = pkg->part_bytes(*main_part);
    ASSERT_TRUE(doc);
    auto tree = XmlTree::parse(std::move(*doc));
    ASSERT_TRUE(tree);
    std::vector<NodeId> found;
    if (auto root = tree->root()) collect_graphics(*tree, *root, found);
    for (NodeId id : found) {
      const auto g = model::parse_graphic(*tree, id);
      EXPECT_EQ(g.id, id);
      ++graphics;
      if (const auto* pic = g.value.pic()) {
        ++pictures;
        // A picture needs an embedded or a linked image reference.
        EXPECT_TRUE(pic->value.embed || pic->value.link);
        evaluate_preset(pic->value.sp_pr);
      }
      if (const auto* shape = g.value.shape()) evaluate_preset(shape->value.sp_pr);
    }
  }
  // Requiring non-zero totals catches a corpus in which every file was skipped.
  EXPECT_GT(themes, 0);
  EXPECT_GT(graphics, 0);
  EXPECT_GT(pictures, 0);
  RecordProperty("themes", themes);
  RecordProperty("graphics", graphics);
}

}  // namespace
}  // namespace kivo_dml
