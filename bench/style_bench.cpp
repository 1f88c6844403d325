// Styles and numbering: resolve every paragraph and run of a large generated
// document the way the layout does (direct patches from the typed model, the
// numbering layer, run style layers, list counters and marker texts).
#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <variant>

#include <benchmark/benchmark.h>

#include "kivo_numbering/counter.h"
#include "kivo_numbering/defs.h"
#include "kivo_numbering/format.h"
#include "kivo_numbering/numbering_part.h"
#include "kivo_style/adapt.h"
#include "kivo_style/sheet.h"
#include "kivo_wml/model/document.h"
#include "kivo_wml/numbering_part.h"
#include "kivo_wml/wml_part.h"

namespace {

namespace m = kivo_wml::model;

// Namespace declaration spliced into each generated root element.
constexpr const char* kNs = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";
// Counts of paragraph styles P0–P39, character styles C0–C9 and list definitions. make_document
// draws indices within these counts, so every reference it writes resolves.
constexpr int kParaStyles = 40;
constexpr int kCharStyles = 10;
constexpr int kLists = 6;

/// A style part with document defaults, a default paragraph style, paragraph
/// styles based on each other in chains of up to five, and character styles.
std::string make_styles() {
  std::string s = std::string("<w:styles ") + kNs + ">";
  s += "<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:asciiTheme=\"minorHAnsi\" w:hAnsiTheme=\"minorHAnsi\"/>"
       "<w:sz w:val=\"22\"/><w:lang w:val=\"vi-VN\"/></w:rPr></w:rPrDefault><w:pPrDefault><w:pPr>"
       "<w:spacing w:after=\"160\" w:line=\"259\" w:lineRule=\"auto\"/></w:pPr></w:pPrDefault></w:docDefaults>";
  s += "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/>"
       "<w:pPr><w:widowControl/></w:pPr></w:style>";
  // Every fifth style is based on Normal, and each other style on the one before it: P4 → P3 → P2
  // → P1 → P0 → Normal, so P4 resolves through five styles before reaching Normal, and P5 starts a
  // new chain.
  for (int i = 0; i < kParaStyles; ++i) {
    const std::string parent = i % 5 == 0 ? "Normal" : "P" + std::to_string(i - 1);
    // Properties vary with i so that neighbouring styles differ: spacing before of 0–180 in steps
    // of 60, a left indent of 0–720 in steps of 120, one tab stop at 1440 + 10*i, and bold on
    // every third style.
    s += "<w:style w:type=\"paragraph\" w:styleId=\"P" + std::to_string(i) + "\"><w:basedOn w:val=\"" + parent +
         "\"/><w:pPr><w:spacing w:before=\"" + std::to_string(60 * (i % 4)) + "\"/><w:ind w:left=\"" +
         std::to_string(120 * (i % 7)) + "\" w:firstLine=\"240\"/><w:tabs><w:tab w:val=\"left\" w:pos=\"" +
         std::to_string(1440 + 10 * i) + "\"/></w:tabs></w:pPr><w:rPr>" + (i % 3 == 0 ? "<w:b/>" : "") +
         "<w:color w:val=\"1F3864\"/></w:rPr></w:style>";
  }
  // Every character style is italic and underlined; odd-numbered ones are also bold.
  for (int i = 0; i < kCharStyles; ++i)
    s += "<w:style w:type=\"character\" w:styleId=\"C" + std::to_string(i) + "\"><w:rPr><w:i/>" +
         (i % 2 ? "<w:b/>" : "") + "<w:u w:val=\"single\"/></w:rPr></w:style>";
  s += "</w:styles>";
  return s;
}

/// A numbering part with bulleted and numbered lists of nine levels.
std::string make_numbering() {
  const char* fmts[] = {"decimal", "lowerLetter", "lowerRoman", "upperRoman", "bullet", "decimalZero"};
  std::string s = std::string("<w:numbering ") + kNs + ">";
  // Six abstract definitions of nine levels each. The format cycles with (a + l) % 6, so each
  // definition starts at a different format and contains at least one bullet level.
  for (int a = 0; a < kLists; ++a) {
    s += "<w:abstractNum w:abstractNumId=\"" + std::to_string(a) + "\">";
    for (int l = 0; l < 9; ++l) {
      const std::string fmt = fmts[(a + l) % 6];
      std::string text;
      if (fmt == "bullet") {
        text = "\xEF\x82\xB7";
      } else {
        // Numbered levels reference every level up to their own: level 2 gets "%1.%2.%3.".
        for (int k = 1; k <= l + 1; ++k) {
          text += '%';
          text += std::to_string(k);
          text += '.';
        }
      }
      // Each level starts at 1 and indents 720 more than the level above, with a 360 hanging
      // indent.
      s += "<w:lvl w:ilvl=\"" + std::to_string(l) + "\"><w:start w:val=\"1\"/><w:numFmt w:val=\"" + fmt +
           "\"/><w:lvlText w:val=\"" + text + "\"/><w:lvlJc w:val=\"left\"/><w:pPr><w:ind w:left=\"" +
           std::to_string(720 * (l + 1)) + "\" w:hanging=\"360\"/></w:pPr></w:lvl>";
    }
    s += "</w:abstractNum>";
  }
  // Instances numId 1–6 point at abstract definitions 0–5; numId 0 is never defined.
  for (int n = 1; n <= kLists; ++n)
    s += "<w:num w:numId=\"" + std::to_string(n) + "\"><w:abstractNumId w:val=\"" + std::to_string(n - 1) + "\"/></w:num>";
  s += "</w:numbering>";
  return s;
}

/// A main document part of `paragraphs` paragraphs: about a third of them list
/// paragraphs, each with one to four formatted runs.
std::string make_document(int paragraphs) {
  // Fixed seed, so every run generates the same document. The sequence of rng() draws decides the
  // content, so adding or reordering a draw changes every paragraph after it.
  std::mt19937 rng(7);
  std::string s = std::string("<w:document ") + kNs + "><w:body>";
  for (int p = 0; p < paragraphs; ++p) {
    // Each paragraph names one of the 40 paragraph styles.
    s += "<w:p><w:pPr><w:pStyle w:val=\"P" + std::to_string(rng() % kParaStyles) + "\"/>";
    // About one paragraph in three joins a list, at level 0–3 of numId 1–6.
    if (rng() % 3 == 0)
      s += "<w:numPr><w:ilvl w:val=\"" + std::to_string(rng() % 4) + "\"/><w:numId w:val=\"" +
           std::to_string(1 + rng() % kLists) + "\"/></w:numPr>";
    // About one in four also gets direct justification and zero spacing after, overriding its
    // style.
    if (rng() % 4 == 0) s += "<w:jc w:val=\"both\"/><w:spacing w:after=\"0\"/>";
    s += "</w:pPr>";
    // One to four runs. Each run may get a character style (1 in 4), direct bold (1 in 3) or size
    // 28 (1 in 5).
    const int runs = 1 + static_cast<int>(rng() % 4);
    for (int r = 0; r < runs; ++r) {
      s += "<w:r><w:rPr>";
      if (rng() % 4 == 0) s += "<w:rStyle w:val=\"C" + std::to_string(rng() % kCharStyles) + "\"/>";
      if (rng() % 3 == 0) s += "<w:b/>";
      if (rng() % 5 == 0) s += "<w:sz w:val=\"28\"/>";
      s += "</w:rPr><w:t xml:space=\"preserve\">Một đoạn văn bản mẫu </w:t></w:r>";
    }
    s += "</w:p>";
  }
  s += "<w:sectPr/></w:body></w:document>";
  return s;
}

// Parsed inputs shared by both benchmarks; the generated parts are assumed to parse. Members
// initialize in declaration order, so part must stay declared before doc, which is taken from it.
struct Fixture {
  // Kept as text so the cold benchmark can parse it again in every pass.
  std::string styles = make_styles();
  kivo_wml::WmlPart part;
  m::Node<m::Document> doc;
  kivo_wml::numbering_part::NumberingPart numbering_source;

  explicit Fixture(int paragraphs)
      : part(*kivo_wml::WmlPart::parse(make_document(paragraphs))),
        doc(*part.document()),
        numbering_source(*kivo_wml::numbering_part::NumberingPart::parse(make_numbering())) {}
};

/// Resolves every paragraph and run; returns the number of paragraphs.
std::size_t resolve_all(const Fixture& f, const kivo_style::StyleSheet& sheet,
                        const kivo_numbering::NumberingPart& numbering, const kivo_numbering::ListDefs& defs) {
  // Fresh counters on each call, so list numbering restarts every pass, as it would in a new
  // layout.
  kivo_numbering::Counters counters;
  std::size_t paragraphs = 0;
  // Body items other than paragraphs are skipped and not counted.
  for (const auto& [pos, item] : f.doc.value.body->value.items) {
    const auto* node = std::get_if<m::Node<m::Paragraph>>(&item);
    if (!node) continue;
    ++paragraphs;
    // Direct paragraph properties converted from the typed model, plus the paragraph's style id
    // when it names one.
    auto [patch, style] = kivo_style::adapt::para_patch(f.part.tree, node->value);
    // style_view points into `style`, which lives for the whole loop iteration, including the run
    // resolution below.
    std::optional<std::string_view> style_view;
    if (style) style_view = *style;
    // Combines the style chain, the numbering layer and the direct patch into the final paragraph
    // properties.
    auto [props, applied] = numbering.resolve_para(sheet, style_view, &patch);
    benchmark::DoNotOptimize(props);
    // Only paragraphs with a positive num_id get a marker. Levels outside 0–8 are clamped, so ilvl
    // 12 uses level 8.
    if (props.num_id && *props.num_id > 0) {
      const auto level = static_cast<std::uint8_t>(std::clamp<std::int64_t>(props.ilvl.value_or(0), 0, 8));
      // Advances the counters for this list and level; the returned values feed the marker format.
      auto values = counters.next(defs, *props.num_id, level);
      auto marker = kivo_numbering::format::format_marker(defs, *props.num_id, level, values);
      benchmark::DoNotOptimize(marker);
    }
    for (const auto& [rpos, ritem] : node->value.items) {
      const auto* run = std::get_if<m::Node<m::Run>>(&ritem);
      if (!run) continue;
      // Run properties resolve over the paragraph style, the run's character style and its direct
      // patch.
      auto [rpatch, char_style] = kivo_style::adapt::run_patch(f.part.tree, run->value);
      auto rprops = sheet.resolve_run(style_view, char_style, &rpatch);
      benchmark::DoNotOptimize(rprops);
    }
  }
  return paragraphs;
}

// Theme font scheme given to the style sheet parser together with the vi-VN language.
kivo_dml::theme::font_scheme::FontScheme theme_fonts() {
  kivo_dml::theme::font_scheme::FontScheme fonts;
  fonts.minor_latin = "Calibri";
  fonts.major_latin = "Calibri Light";
  fonts.minor_fonts = {{"Viet", "Arial"}};
  return fonts;
}

/// The style sheet and numbering built once, as the layout keeps them between passes.
void BM_ResolveParagraphs(benchmark::State& state) {
  // The fixture is built outside the timed loop.
  Fixture f(static_cast<int>(state.range(0)));
  auto sheet = kivo_style::StyleSheet::parse_with_theme_lang(f.styles, theme_fonts(), "vi-VN");
  auto numbering = kivo_numbering::NumberingPart::from_source(f.numbering_source);
  auto defs = kivo_numbering::ListDefs::from_part(f.numbering_source);
  std::size_t total = 0;
  // Only resolve_all is timed; the sheet, numbering and definitions are reused across passes.
  for (auto _ : state) total += resolve_all(f, sheet, numbering, defs);
  state.SetItemsProcessed(static_cast<std::int64_t>(total));
  // kIsRate divides the paragraph total by the elapsed time.
  state.counters["paragraphs/s"] = benchmark::Counter(static_cast<double>(total), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ResolveParagraphs)->Arg(5000)->Unit(benchmark::kMillisecond);

/// A first layout: the style sheet, numbering and list definitions read, and the
/// run memo filled, within each pass.
void BM_ResolveParagraphsColdSheet(benchmark::State& state) {
  Fixture f(static_cast<int>(state.range(0)));
  // Generated once outside the loop, so only parsing is timed.
  const std::string numbering_bytes = make_numbering();
  std::size_t total = 0;
  for (auto _ : state) {
    // The style sheet and numbering are parsed anew each pass.
    auto sheet = kivo_style::StyleSheet::parse_with_theme_lang(f.styles, theme_fonts(), "vi-VN");
    auto numbering = kivo_numbering::NumberingPart::parse(numbering_bytes);
    // Definitions are rebuilt each pass from the already parsed numbering source.
    auto defs = kivo_numbering::ListDefs::from_part(f.numbering_source);
    total += resolve_all(f, sheet, numbering, defs);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(total));
  state.counters["paragraphs/s"] = benchmark::Counter(static_cast<double>(total), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ResolveParagraphsColdSheet)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
