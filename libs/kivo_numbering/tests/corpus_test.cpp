// Every paragraph and run of the shared test documents resolves through the
// style sheet and the numbering part, and every list paragraph gets a marker.
#include <algorithm>
#include <cmath>
#include <variant>

#include <gtest/gtest.h>

#include "kivo_dml/theme/font_scheme.h"
#include "kivo_numbering/counter.h"
#include "kivo_numbering/defs.h"
#include "kivo_numbering/format.h"
#include "kivo_numbering/numbering_part.h"
#include "kivo_opc/package.h"
#include "kivo_style/adapt.h"
#include "kivo_style/sheet.h"
#include "kivo_test_corpus.h"
#include "kivo_wml/model/document.h"
#include "kivo_wml/wml_part.h"

namespace {

using kivo_opc::package::Package;
using kivo_wml::model::Node;

// Relationship type URIs are this prefix followed by a short name such as "styles" or "settings".
constexpr std::string_view kRelBase = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

/// The part name a relationship of `source` points to (relative targets resolved).
std::string resolve_target(std::string_view source, std::string_view target) {
  // Leading-slash targets are absolute and part names carry no leading slash. For a relative
  // target, each "../" drops one directory from the source's folder: source "word/document.xml"
  // with target "../customXml/item1.xml" turns base "word/" into "", which gives
  // "customXml/item1.xml".
  if (target.starts_with('/')) return std::string(target.substr(1));
  std::string base(source.substr(0, source.rfind('/') + 1));
  while (target.starts_with("../")) {
    target.remove_prefix(3);
    // Searching from size-2 skips the trailing slash; with no earlier slash, npos+1 wraps to 0 and
    // the base becomes empty.
    if (!base.empty()) base.resize(base.rfind('/', base.size() - 2) + 1);
  }
  return base + std::string(target);
}

// "word/document.xml" maps to "word/_rels/document.xml.rels"; a name with no slash maps to
// "_rels/<name>.rels" because npos+1 is 0.
std::string rels_name(std::string_view part) {
  const std::size_t slash = part.rfind('/');
  const std::string dir(part.substr(0, slash + 1));
  return dir + "_rels/" + std::string(part.substr(slash + 1)) + ".rels";
}

/// The bytes of the part that `source` relates to with the given type; empty when there is none.
std::string related_part(const Package& pkg, std::string_view source, std::string_view type) {
  // An empty source means the package itself, whose relationships live in "_rels/.rels".
  auto rels = pkg.relationships(source.empty() ? "_rels/.rels" : rels_name(source));
  if (!rels) return {};
  for (const auto& r : *rels) {
    // External relationships are skipped. The first internal one of the type whose target has
    // bytes wins, and later matches are tried only when that target's bytes are missing.
    if (r.external || r.rel_type != std::string(kRelBase) + std::string(type)) continue;
    if (auto bytes = pkg.part_bytes(resolve_target(source, r.target))) return *bytes;
  }
  return {};
}

std::string main_part_name(const Package& pkg) {
  auto rels = pkg.relationships("_rels/.rels");
  if (rels)
    for (const auto& r : *rels)
      if (r.rel_type == std::string(kRelBase) + "officeDocument") return resolve_target("", r.target);
  // Used when the package has no officeDocument relationship or no package relationships at all.
  return "word/document.xml";
}

// The counts add up across all documents of the corpus.
struct Tally {
  std::size_t documents = 0, paragraphs = 0, runs = 0, list_paragraphs = 0, markers = 0, numbered_markers = 0, tables = 0;
};

// Each indent and spacing value must be finite and within ±31680; tab stops must come sorted by
// position, with no "clear" entries left.
void check_para_props(const kivo_style::ParaProps& p) {
  for (float v : {p.ind_left, p.ind_right, p.first_line, p.hanging, p.space_before, p.space_after}) {
    EXPECT_TRUE(std::isfinite(v));
    EXPECT_LE(std::fabs(v), 31680.0f);
  }
  EXPECT_TRUE(std::is_sorted(p.tabs.begin(), p.tabs.end(), [](const auto& a, const auto& b) { return a.pos < b.pos; }));
  for (const auto& t : p.tabs) EXPECT_NE(t.val, "clear");
}

struct Walker {
  const kivo_xmltree::XmlTree& tree;
  const kivo_style::StyleSheet& sheet;
  const kivo_numbering::NumberingPart& numbering;
  const kivo_numbering::ListDefs& defs;
  // A Walker is built per document, so list counters start fresh for each document.
  kivo_numbering::Counters counters;
  Tally& tally;

  // Hyperlink contents are walked recursively, and their runs resolve under the same paragraph
  // style as the paragraph's own runs.
  void runs(const std::vector<kivo_wml::model::ParaEntry>& items, std::optional<std::string_view> para_style) {
    for (const auto& [pos, item] : items) {
      if (const auto* run = std::get_if<Node<kivo_wml::model::Run>>(&item)) {
        auto [patch, char_style] = kivo_style::adapt::run_patch(tree, run->value);
        kivo_style::RunProps props = sheet.resolve_run(para_style, char_style, &patch);
        // A size is checked only when the resolved run has one.
        if (props.size) {
          EXPECT_TRUE(*props.size >= 1 && *props.size <= 3276);
        }
        ++tally.runs;
      } else if (const auto* link = std::get_if<Node<kivo_wml::model::Hyperlink>>(&item)) {
        runs(link->value.items, para_style);
      }
    }
  }

  void paragraph(const kivo_wml::model::Paragraph& para) {
    ++tally.paragraphs;
    auto [patch, style] = kivo_style::adapt::para_patch(tree, para);
    std::optional<std::string_view> style_view;
    if (style) style_view = *style;
    // `resolve_para` layers the numbering level's properties into the style sheet's result, so a
    // list paragraph's numId and ilvl can come from its style as well as from direct properties.
    auto [props, applied] = numbering.resolve_para(sheet, style_view, &patch);
    check_para_props(props);
    runs(para.items, style_view);
    // A missing numId or one of 0 or below means the paragraph is not in a list.
    if (!props.num_id || *props.num_id <= 0) return;
    // ilvl is held to 0..8, so an ilvl of 12 counts as level 8 and a negative one as level 0.
    const auto level = static_cast<std::uint8_t>(std::clamp<std::int64_t>(props.ilvl.value_or(0), 0, 8));
    // A paragraph whose list level has no definition is not counted as a list paragraph. The final
    // equality of markers and list paragraphs therefore checks that every defined level yields a
    // marker.
    if (!defs.lvl(*props.num_id, level)) return;
    ++tally.list_paragraphs;
    auto values = counters.next(defs, *props.num_id, level);
    auto marker = kivo_numbering::format::format_marker(defs, *props.num_id, level, values);
    ASSERT_TRUE(marker) << "list " << *props.num_id << " level " << int(level);
    // The marker may exceed the cap only when the level text itself is longer.
    EXPECT_LE(marker->text.size(), std::max(kivo_numbering::format::kMaxMarkerLen, defs.lvl(*props.num_id, level)->lvl_text.size()));
    ++tally.markers;
    // Only non-empty, non-bullet markers count as numbered.
    if (!marker->is_bullet && !marker->text.empty()) ++tally.numbered_markers;
  }

  /// The paragraphs of a block list in document order, those in table cells included.
  void body(const std::vector<kivo_wml::model::BodyEntry>& items) {
    for (const auto& [pos, item] : items) {
      if (const auto* p = std::get_if<Node<kivo_wml::model::Paragraph>>(&item)) {
        paragraph(p->value);
      } else if (const auto* t = std::get_if<Node<kivo_wml::model::Table>>(&item)) {
        // Cells are walked through `body` again, so tables nested inside cells are covered too.
        ++tally.tables;
        for (const auto& [rpos, row] : t->value.rows)
          for (const auto& [cpos, cell] : row.value.cells) body(cell.value.items);
      }
    }
  }
};

TEST(Corpus, EveryParagraphAndRunResolves) {
  const auto files = kivo_test::corpus_files({".docx"});
  // Without corpus files the test is skipped, not failed.
  if (files.empty()) GTEST_SKIP() << "no test documents in " << kivo_test::corpus_dir();
  Tally tally;
  for (const auto& path : files) {
    SCOPED_TRACE(path.string());
    auto pkg = Package::parse(kivo_test::read_file(path));
    // A document whose main part, body or package fails to read is skipped without counting.
    if (!pkg) continue;  // broken packages are the package reader's concern
    const std::string main_name = main_part_name(*pkg);
    auto main_bytes = pkg->part_bytes(main_name);
    if (!main_bytes) continue;
    auto part = kivo_wml::WmlPart::parse(std::move(*main_bytes));
    if (!part) continue;
    auto doc = part->document();
    if (!doc || !doc->value.body) continue;

    // Settings, theme, styles and numbering are all found through the main part's relationships;
    // each is empty when absent.
    const std::string settings = related_part(*pkg, main_name, "settings");
    const std::string theme = related_part(*pkg, main_name, "theme");
    // The theme font language comes only from the settings part.
    std::optional<std::string> lang = settings.empty() ? std::nullopt : kivo_style::adapt::theme_font_lang(settings);
    std::optional<std::string_view> lang_view;
    if (lang) lang_view = *lang;
    auto sheet = kivo_style::StyleSheet::parse_with_theme_lang(
        related_part(*pkg, main_name, "styles"), kivo_dml::theme::font_scheme::FontScheme::parse(theme), lang_view);
    auto numbering_source = kivo_wml::numbering_part::NumberingPart::parse(related_part(*pkg, main_name, "numbering"));
    kivo_numbering::NumberingPart numbering;
    kivo_numbering::ListDefs defs;
    // When the numbering part fails to parse, the empty NumberingPart and ListDefs stay in place,
    // so no paragraph of that document gets a marker.
    if (numbering_source) {
      numbering = kivo_numbering::NumberingPart::from_source(*numbering_source);
      defs = kivo_numbering::ListDefs::from_part(*numbering_source);
    }
    if (!settings.empty()) {
      const float tab = kivo_style::adapt::default_tab_stop(settings);
      EXPECT_TRUE(tab >= 1.0f && tab <= 31680.0f);
    }

    // The empty braces give the Walker fresh Counters; the tally is shared across documents.
    Walker walker{part->tree, sheet, numbering, defs, {}, tally};
    walker.body(doc->value.body->value.items);
    ++tally.documents;
  }
  std::printf("documents %zu, paragraphs %zu, runs %zu, list paragraphs %zu (numbered %zu)\n", tally.documents,
              tally.paragraphs, tally.runs, tally.list_paragraphs, tally.numbered_markers);
  // Requires at least one readable document and at least one table in the corpus.
  EXPECT_GT(tally.documents, 0u);
  EXPECT_GT(tally.tables, 0u);  // the corpus has tables: their cells' paragraphs were resolved too
  // Every list paragraph whose level is defined must have produced a marker.
  EXPECT_EQ(tally.markers, tally.list_paragraphs);
}

}  // namespace
