/*
 * Resolves run and paragraph-mark formatting into the Props that line layout measures and draws
 * with, and classifies characters by script. resolve merges a run's own properties with the
 * paragraph and character styles through the engine. base_props fills the fields shared by every
 * resolver, and run_props then adds vertical alignment, highlight and shading. The token functions
 * walk a paragraph's items into tokens, footnote references and anchors.
 */
#include "viewer_layout/run_props.h"

#include <cmath>
#include <limits>

#include "kivo_style/adapt.h"
#include "kivo_wml/model/ppr.h"
#include "kivo_base/ascii.h"
#include "kivo_wml/model/rpr.h"
#include "line/collect_items.h"
#include "viewer_layout/engine.h"

namespace viewer::layout::run_props {

namespace {

// Rounds half away from zero into 32 bits, saturating; NaN gives 0.
std::int32_t round_sat(float v) {
  if (std::isnan(v)) return 0;
  const float r = std::round(v);
  if (r >= 2147483647.0f) return std::numeric_limits<std::int32_t>::max();
  if (r <= -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(r);
}

// Unsigned counterpart: NaN and non-positive values give 0, and large ones saturate at the
// maximum.
std::uint32_t round_sat_u(float v) {
  if (std::isnan(v) || v <= 0.0f) return 0;
  const float r = std::round(v);
  if (r >= 4294967295.0f) return std::numeric_limits<std::uint32_t>::max();
  return static_cast<std::uint32_t>(r);
}

// The fields every resolver fills the same way: size, underline, family,
// colour, spacing and scale.
Props base_props(const kivo_style::RunProps& rp) {
  Props p;
  // A missing size defaults to 28; nominal_size keeps it when superscript or subscript shrinks
  // size.
  p.size = p.nominal_size = rp.size.value_or(28);
  // Underline is on for any value except none.
  p.underline = rp.underline && *rp.underline != "none";
  p.family = rp.ascii.value_or("Times New Roman");
  p.east_asia_family = rp.east_asia;
  // Missing or malformed colour text gives the default Rgb.
  p.color = rp.color ? parse_color_str(*rp.color) : Rgb{};
  p.spacing = round_sat(rp.spacing);
  p.scale = round_sat(rp.scale);
  p.bold = rp.bold;
  p.italic = rp.italic;
  p.strike = rp.strike;
  return p;
}

// Without a run the patch is empty and no character style applies, so only the paragraph style and
// defaults count.
kivo_style::RunProps resolve(const Engine& engine, const kivo_xmltree::XmlTree& tree,
                             std::optional<std::string_view> para_style, const kivo_wml::model::Run* run) {
  kivo_style::RunPatch patch;
  std::optional<std::string> char_style;
  if (run) std::tie(patch, char_style) = kivo_style::adapt::run_patch(tree, *run);
  std::optional<std::string_view> cs;
  if (char_style) cs = *char_style;
  return engine.styles.resolve_run(para_style, cs, &patch);
}

}  // namespace

Rgb parse_color_str(std::string_view text) {
  // Accepts exactly six hex digits as three byte pairs, so FF8000 gives 255, 128, 0. Any other
  // length or a non-hex character gives the default Rgb.
  if (text.size() != 6) return {};
  int d[6];
  for (std::size_t i = 0; i < 6; ++i) {
    d[i] = kivo::hex_digit_value(text[i]);
    if (d[i] < 0) return {};
  }
  return {static_cast<std::uint8_t>(d[0] * 16 + d[1]), static_cast<std::uint8_t>(d[2] * 16 + d[3]),
          static_cast<std::uint8_t>(d[4] * 16 + d[5])};
}

Props run_props(const Engine& engine, const kivo_xmltree::XmlTree& tree, std::optional<std::string_view> para_style,
                const kivo_wml::model::Run* run) {
  const kivo_style::RunProps rp = resolve(engine, tree, para_style, run);
  Props p = base_props(rp);
  const float s = static_cast<float>(p.nominal_size);
  // Superscript and subscript shrink to 0.65 of the nominal size, at least 1, and shift the
  // baseline by ten times the size times a factor. At size 24 superscript becomes 16 raised by 84,
  // and subscript 16 lowered by 18.
  if (rp.vert_align && *rp.vert_align == "superscript") {
    p.size = std::max<std::uint32_t>(1, round_sat_u(0.65f * s));
    p.baseline_shift = round_sat(10.0f * s * 0.35f);
  } else if (rp.vert_align && *rp.vert_align == "subscript") {
    p.size = std::max<std::uint32_t>(1, round_sat_u(0.65f * s));
    p.baseline_shift = -round_sat(10.0f * s * 0.076f);
  }
  // A named highlight colour wins; the shading fill is read only when no highlight colour was
  // found.
  if (auto name = rp.highlight_name()) {
    if (auto rgb = kivo_wml::model::rpr::highlight_rgb(*name)) p.background = Rgb{rgb->r, rgb->g, rgb->b};
  }
  if (!p.background)
    if (auto fill = rp.background()) p.background = parse_color_str(*fill);
  return p;
}

Props para_mark_props(const Engine& engine, const kivo_xmltree::XmlTree& tree, const kivo_wml::model::Paragraph& para,
                      std::optional<std::string_view> para_style) {
  using kivo_wml::model::Run;
  // The mark run is the first run with properties, used only when every item is a run with no
  // content. A paragraph with no items does not count as all-empty and takes the style defaults.
  const Run* mark_run = nullptr;
  bool all_empty_runs = !para.items.empty();
  for (const auto& [pos, item] : para.items) {
    const auto* run = std::get_if<kivo_xmltree::node::Node<Run>>(&item);
    if (!run || !run->value.items.empty()) {
      all_empty_runs = false;
      break;
    }
    if (!mark_run && run->value.r_pr) mark_run = &run->value;
  }
  kivo_style::RunProps rp = all_empty_runs && mark_run ? resolve(engine, tree, para_style, mark_run)
                                                       : engine.styles.run_props(para_style, std::nullopt);
  Props p = base_props(rp);
  if (para.p_pr) {
    // The paragraph mark's own properties then override only size and family.
    if (auto mark = kivo_wml::model::ppr::effective_mark_rpr(*para.p_pr, tree)) {
      auto [size, family] = kivo_wml::model::rpr::effective_sz_family(*mark, tree);
      if (size) p.size = *size;
      if (family) p.family = std::move(*family);
    }
  }
  return p;
}

// When next is 0xFE0F, c counts as Emoji whatever it is.
Script script_of(char32_t c, char32_t next) {
  auto in = [c](char32_t lo, char32_t hi) { return c >= lo && c <= hi; };
  if (next == 0xFE0F) return Script::Emoji;
  // Below the first range listed here (Hangul Jamo) every character is Latin.
  if (c < 0x1100) return Script::Latin;
  static constexpr std::pair<char32_t, char32_t> kEmoji[] = {
      {0x231A, 0x231B}, {0x23E9, 0x23EC}, {0x23F0, 0x23F0}, {0x23F3, 0x23F3}, {0x25FD, 0x25FE}, {0x2614, 0x2615},
      {0x2648, 0x2653}, {0x267F, 0x267F}, {0x2693, 0x2693}, {0x26A1, 0x26A1}, {0x26AA, 0x26AB}, {0x26BD, 0x26BE},
      {0x26C4, 0x26C5}, {0x26CE, 0x26CE}, {0x26D4, 0x26D4}, {0x26EA, 0x26EA}, {0x26F2, 0x26F3}, {0x26F5, 0x26F5},
      {0x26FA, 0x26FA}, {0x26FD, 0x26FD}, {0x2705, 0x2705}, {0x270A, 0x270B}, {0x2728, 0x2728}, {0x274C, 0x274C},
      {0x274E, 0x274E}, {0x2753, 0x2755}, {0x2757, 0x2757}, {0x2795, 0x2797}, {0x27B0, 0x27B0}, {0x27BF, 0x27BF},
      {0x2B1B, 0x2B1C}, {0x2B50, 0x2B50}, {0x2B55, 0x2B55}, {0x1F004, 0x1F004}, {0x1F0CF, 0x1F0CF},
      {0x1F1E6, 0x1F1FF}, {0x1F300, 0x1FAFF}, {0x200D, 0x200D}, {0x20E3, 0x20E3}, {0xFE0F, 0xFE0F},
  };
  // The emoji list is checked before the Korean, Japanese and Chinese ranges, so a code point in
  // both counts as Emoji.
  for (auto [lo, hi] : kEmoji)
    if (in(lo, hi)) return Script::Emoji;
  if (in(0x1100, 0x11FF) || in(0x3130, 0x318F) || in(0xA960, 0xA97F) || in(0xAC00, 0xD7AF) || in(0xD7B0, 0xD7FF))
    return Script::Korean;
  if (in(0x3040, 0x30FF) || in(0x31F0, 0x31FF)) return Script::Japanese;
  if (in(0x2E80, 0x303F) || in(0x3200, 0x33FF) || in(0x3400, 0x4DBF) || in(0x4E00, 0x9FFF) || in(0xF900, 0xFAFF) ||
      in(0xFE30, 0xFE4F) || in(0xFF00, 0xFFEF) || in(0x20000, 0x3FFFF))
    return Script::Chinese;
  // Anything outside every range counts as Latin.
  return Script::Latin;
}

ParaTokens tokens_refs_anchors_of_para(const Engine& engine, const kivo_xmltree::XmlTree& tree,
                                       std::optional<std::string_view> para_style,
                                       const kivo_wml::model::Paragraph& para) {
  // The checkbox appearance goes into the walk state before items are collected, and tokens are
  // reserved from an estimate to cut reallocations.
  line::WalkState st;
  line::checkbox_appearance(engine, tree, para_style, para, st);
  st.out.tokens.reserve(line::token_estimate(para.items));
  line::collect_items(engine, tree, para_style, para.items, st);
  return std::move(st.out);
}

std::vector<Tok> tokens_of_para(const Engine& engine, const kivo_xmltree::XmlTree& tree,
                                std::optional<std::string_view> para_style, const kivo_wml::model::Paragraph& para) {
  // Keeps only the tokens; footnote references and anchors are discarded.
  return tokens_refs_anchors_of_para(engine, tree, para_style, para).tokens;
}

}  // namespace viewer::layout::run_props
