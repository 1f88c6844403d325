// The list template library. The eighteen texts are generated once from the level
// tables below, in the form the gallery stores them: one abstract definition with
// nine levels and the list instance 1 that names it.
#include "kivo_doc/numbering_templates.h"

#include <unistd.h>

#include <atomic>
#include <chrono>

#include <fmt/core.h>

#include "kivo_base/number.h"
#include "kivo_base/utf8.h"
#include "kivo_numbering/format.h"
#include "kivo_numbering/pua.h"
#include "kivo_wml/ns.h"
#include "kivo_wml/numbering_part.h"

namespace kivo_doc::numbering_ops::templates {

namespace {

// Selects the run-font rPr that append_font writes for a level; None writes no rPr.
enum class Font : std::uint8_t { None, Symbol, Wingdings, CourierNew };

// One w:lvl as render writes it. The level text, justification, left and hanging indents (in
// twips) and font are written as given. The tplc attribute is omitted when it is empty.
struct LevelSpec {
  std::string_view num_fmt;
  std::string text;
  std::string_view jc;
  int left = 0;
  int hanging = 0;
  Font font = Font::None;
  std::string_view tplc;  // empty on "multilevel" entries
};

// One abstract definition; render always writes exactly nine levels, ilvl 0 to 8.
struct EntrySpec {
  bool hybrid = true;    // w:multiLevelType "hybridMultilevel", else "multilevel"
  bool restart = false;  // w15:restartNumberingAfterBreak="0"
  std::array<LevelSpec, 9> levels;
};

// Encodes one code point as UTF-8, so a bullet level's text holds the character itself.
std::string utf8_of(char32_t c) {
  std::string out;
  kivo::utf8::append(out, c);
  return out;
}

// A level text that shows only level k's own counter; for example, k = 2 gives "%3.".
std::string level_text(int k) { return fmt::format("%{}.", k + 1); }

// Levels 1-8 of the numbered hybrid lists: letters, Roman numerals and digits in turn.
LevelSpec numbered_cascade(int k) {
  // The format follows k % 3, and the left indent grows by 720 per level. For example, k = 1 gives
  // lowerLetter at 1440 and k = 2 gives right-justified lowerRoman at 2160 with a hanging indent
  // of 180.
  switch (k % 3) {
    case 1: return {"lowerLetter", level_text(k), "left", 720 * (k + 1), 360, Font::None, "04090019"};
    case 2: return {"lowerRoman", level_text(k), "right", 720 * (k + 1), 180, Font::None, "0409001B"};
    default: return {"decimal", level_text(k), "left", 720 * (k + 1), 360, Font::None, "0409000F"};
  }
}

// Levels 1-8 of the bullet lists: circle, square and dot in turn.
LevelSpec bullet_cascade(int k, int shift) {
  // shift moves every level left by the same amount; for example, k = 1 with shift 360 gives 1080.
  const int left = 720 * (k + 1) - shift;
  switch (k % 3) {
    case 1: return {"bullet", "o", "left", left, 360, Font::CourierNew, "04090003"};
    case 2: return {"bullet", utf8_of(0xF0A7), "left", left, 360, Font::Wingdings, "04090005"};
    default: return {"bullet", utf8_of(0xF0B7), "left", left, 360, Font::Symbol, "04090001"};
  }
}

// The caller supplies level 0; levels 1 to 8 come from numbered_cascade. These entries always set
// restart.
EntrySpec numbered(LevelSpec first) {
  EntrySpec e{.hybrid = true, .restart = true, .levels = {}};
  e.levels[0] = std::move(first);
  for (int k = 1; k < 9; ++k) e.levels[k] = numbered_cascade(k);
  return e;
}

// Level 0 carries the chosen character and font at 720 - shift; the deeper levels use the fixed
// bullet cascade with the same shift.
EntrySpec bullet(char32_t c, Font font, std::string_view tplc, bool restart, int shift = 0) {
  EntrySpec e{.hybrid = true, .restart = restart, .levels = {}};
  e.levels[0] = {"bullet", utf8_of(c), "left", 720 - shift, 360, font, tplc};
  for (int k = 1; k < 9; ++k) e.levels[k] = bullet_cascade(k, shift);
  return e;
}

// Decimal outline numbering "1.", "1.1.", "1.1.1." … with the given left indents.
EntrySpec outline(const std::array<int, 9>& left) {
  // Each level's text extends the one before it, so level 2 reads "%1.%2.%3.". The hanging indents
  // are fixed, and only the left indents vary between callers.
  static constexpr std::array<int, 9> kHanging = {360, 432, 504, 648, 792, 936, 1080, 1224, 1440};
  EntrySpec e{.hybrid = false, .restart = true, .levels = {}};
  std::string text;
  for (int k = 0; k < 9; ++k) {
    text += level_text(k);
    e.levels[k] = {"decimal", text, "left", left[k], kHanging[k], Font::None, ""};
  }
  return e;
}

// A "multilevel" entry with parenthesised markers, indented 360 per level and carrying no tplc.
EntrySpec multilevel_parens() {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 9> kLevels = {{
      {"decimal", "%1)"}, {"lowerLetter", "%2)"}, {"lowerRoman", "%3)"},
      {"decimal", "(%4)"}, {"lowerLetter", "(%5)"}, {"lowerRoman", "(%6)"},
      {"decimal", "%7."}, {"lowerLetter", "%8."}, {"lowerRoman", "%9."},
  }};
  EntrySpec e{.hybrid = false, .restart = true, .levels = {}};
  for (int k = 0; k < 9; ++k)
    e.levels[k] = {kLevels[k].first, std::string(kLevels[k].second), "left", 360 * (k + 1), 360, Font::None, ""};
  return e;
}

// A "multilevel" entry of bullet characters with per-level fonts, indented 360 per level.
EntrySpec multilevel_bullets() {
  static constexpr std::array<std::pair<char32_t, Font>, 9> kLevels = {{
      {0xF076, Font::Wingdings}, {0xF0D8, Font::Wingdings}, {0xF0A7, Font::Wingdings},
      {0xF0B7, Font::Symbol}, {0xF0A8, Font::Symbol}, {0xF0D8, Font::Wingdings},
      {0xF0A7, Font::Wingdings}, {0xF0B7, Font::Symbol}, {0xF0A8, Font::Symbol},
  }};
  EntrySpec e{.hybrid = false, .restart = true, .levels = {}};
  for (int k = 0; k < 9; ++k)
    e.levels[k] = {"bullet", utf8_of(kLevels[k].first), "left", 360 * (k + 1), 360, kLevels[k].second, ""};
  return e;
}

// Appends the level's rPr with the font's rFonts attributes. For Font::None it appends nothing.
void append_font(Font font, std::string& out) {
  switch (font) {
    case Font::None: return;
    case Font::Symbol:
      out += R"(<w:rPr><w:rFonts w:ascii="Symbol" w:hAnsi="Symbol" w:hint="default"/></w:rPr>)";
      return;
    case Font::Wingdings:
      out += R"(<w:rPr><w:rFonts w:ascii="Wingdings" w:hAnsi="Wingdings" w:hint="default"/></w:rPr>)";
      return;
    case Font::CourierNew:
      out += R"(<w:rPr><w:rFonts w:ascii="Courier New" w:hAnsi="Courier New" w:cs="Courier New" w:hint="default"/></w:rPr>)";
      return;
  }
}

// {nsid}, {tmpl} and {durable_id} are plain text here, not format fields, so they stay in the
// output with their braces. Every entry uses abstractNumId 0 and a single w:num with numId 1 that
// points to it.
std::string render(const EntrySpec& e) {
  std::string out = "\n<w:abstractNum w:abstractNumId=\"0\"";
  if (e.restart) out += " w15:restartNumberingAfterBreak=\"0\"";
  out += "><w:nsid w:val=\"{nsid}\"/><w:multiLevelType w:val=\"";
  out += e.hybrid ? "hybridMultilevel" : "multilevel";
  out += "\"/><w:tmpl w:val=\"{tmpl}\"/>";
  for (int k = 0; k < 9; ++k) {
    const auto& l = e.levels[k];
    out += fmt::format("<w:lvl w:ilvl=\"{}\"", k);
    if (!l.tplc.empty()) out += fmt::format(" w:tplc=\"{}\"", l.tplc);
    // The level texts hold no character that needs escaping.
    out += fmt::format(R"(><w:start w:val="1"/><w:numFmt w:val="{}"/><w:lvlText w:val="{}"/><w:lvlJc w:val="{}"/>)",
                       l.num_fmt, l.text, l.jc);
    out += fmt::format(R"(<w:pPr><w:ind w:left="{}" w:hanging="{}"/></w:pPr>)", l.left, l.hanging);
    append_font(l.font, out);
    out += "</w:lvl>";
  }
  out += "</w:abstractNum>\n";
  out += R"(<w:num w:numId="1" w16cid:durableId="{durable_id}"><w:abstractNumId w:val="0"/></w:num>)";
  out += "\n";
  return out;
}

// Holds the rendered texts. template_text reaches them with 1-based item numbers.
struct Library {
  std::array<std::string, 8> numbered;
  std::array<std::string, 7> bullet;
  std::array<std::string, 3> multilevel;
};

const Library& library() {
  // Built once, on the first call; the language makes this static initialisation run once even
  // when several threads call at the same time.
  static const Library lib = [] {
    Library l;
    const std::array<std::tuple<std::string_view, std::string_view, std::string_view, std::string_view>, 7> first = {{
        {"decimal", "%1.", "left", "0409000F"},
        {"decimal", "%1)", "left", "04090011"},
        {"upperRoman", "%1.", "right", "04090013"},
        {"upperLetter", "%1.", "left", "04090015"},
        {"lowerLetter", "%1)", "left", "04090017"},
        {"lowerLetter", "%1.", "left", "04090019"},
        {"lowerRoman", "%1.", "right", "0409001B"},
    }};
    for (std::size_t i = 0; i < first.size(); ++i) {
      const auto& [num_fmt, text, jc, tplc] = first[i];
      EntrySpec e = numbered({num_fmt, std::string(text), jc, 720, 360, Font::None, tplc});
      // The sixth numbered entry alone overrides level 8, placing it at 6660 instead of the
      // cascade's 720 × 9 = 6480.
      if (i == 5) e.levels[8] = {"lowerRoman", level_text(8), "right", 6660, 360, Font::None, "0409001B"};
      l.numbered[i] = render(e);
    }
    // The eighth numbered entry is the decimal outline "1.", "1.1." and so on.
    l.numbered[7] = render(outline({1080, 1512, 1944, 2448, 2952, 3456, 3960, 4464, 5040}));

    l.bullet[0] = render(bullet(0xF0B7, Font::Symbol, "04090001", /*restart=*/false));
    l.bullet[1] = render(bullet('o', Font::CourierNew, "04090003", /*restart=*/false));
    l.bullet[2] = render(bullet(0xF0A7, Font::Wingdings, "04090005", /*restart=*/true));
    // Bullet item 4 has the same text as item 1, so the two items cannot be told apart by
    // signature.
    l.bullet[3] = l.bullet[0];
    l.bullet[4] = render(bullet(0xF076, Font::Wingdings, "04090009", /*restart=*/false));
    l.bullet[5] = render(bullet(0xF0D8, Font::Wingdings, "0409000B", /*restart=*/false, /*shift=*/360));
    l.bullet[6] = render(bullet(0xF0FC, Font::Wingdings, "0409000D", /*restart=*/false));

    l.multilevel[0] = render(multilevel_parens());
    l.multilevel[1] = render(outline({360, 792, 1224, 1728, 2232, 2736, 3240, 3744, 4320}));
    l.multilevel[2] = render(multilevel_bullets());
    return l;
  }();
  return lib;
}

}  // namespace

// kind 0 selects numbered and kind 1 selects bullet; any other kind selects multilevel. item is
// 1-based: 0, or a number past the end (for example bullet 8), gives nullopt.
std::optional<std::string_view> template_text(std::uint8_t kind, std::uint8_t item) {
  const Library& lib = library();
  auto pick = [&](const auto& list) -> std::optional<std::string_view> {
    if (item < 1 || item > list.size()) return std::nullopt;
    return std::string_view(list[item - 1]);
  };
  switch (kind) {
    case 0: return pick(lib.numbered);
    case 1: return pick(lib.bullet);
    default: return pick(lib.multilevel);
  }
}

std::optional<std::string_view> template_text(TemplateId id) {
  return template_text(static_cast<std::uint8_t>(id.kind), id.item);
}

// Declares the w, w15 and w16cid prefixes that render writes, so that the text parses as a whole
// numbering part.
std::string wrap_numbering_xml(std::string_view text) {
  std::string out = "<w:numbering ";
  out += fmt::format(R"(xmlns:w="{}" xmlns:w15="{}" xmlns:w16cid="{}">)", kivo_wml::ns::W, kivo_wml::ns::W15,
                     kivo_wml::ns::W16CID);
  out += text;
  out += "</w:numbering>";
  return out;
}

// Parses the template as a part. It returns the numId of the first w:num (1 for each library text)
// together with the definitions that numId resolves through.
std::optional<std::pair<std::int64_t, kivo_numbering::ListDefs>> asset_defs(std::uint8_t kind, std::uint8_t item) {
  const auto text = template_text(kind, item);
  if (!text) return std::nullopt;
  auto part = kivo_wml::numbering_part::NumberingPart::parse(wrap_numbering_xml(*text));
  if (!part) return std::nullopt;
  const auto& nums = part->numbering.value.nums;
  if (nums.empty()) return std::nullopt;
  const auto id = kivo::parse_i64(nums.front().second.value.num_id);
  if (!id) return std::nullopt;
  return std::pair{*id, kivo_numbering::ListDefs::from_part(*part)};
}

// Combines a per-process call counter, the process id and the sub-second nanoseconds of the clock,
// then formats the result as eight uppercase hex digits. Because the counter advances, successive
// calls within one process differ in the counter term. A clock at or before the epoch contributes
// 0.
std::string random_hex8() {
  static std::atomic<std::uint32_t> counter{0};
  const std::uint32_t n = counter.fetch_add(1, std::memory_order_relaxed);
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  std::uint32_t t = 0;
  if (since.count() > 0)
    t = static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() % 1000000000);
  const std::uint32_t v = (n * 0x9E3779B1u) ^ static_cast<std::uint32_t>(::getpid()) ^ t;
  return fmt::format("{:08X}", v);
}

// One pair of number format and level text per level. A level that defs does not define stays
// default in the signature.
Signature signature(const kivo_numbering::ListDefs& defs, std::int64_t num_id) {
  Signature sig;
  for (std::uint8_t l = 0; l < 9; ++l)
    if (const auto* lvl = defs.lvl(num_id, l)) sig[l] = std::pair{lvl->num_fmt, lvl->lvl_text};
  return sig;
}

// Bullet item 4 is left out, so a list matching that shared text is reported as bullet item 1. A
// template that fails to parse is skipped.
const std::vector<std::pair<TemplateId, Signature>>& template_signatures() {
  static const std::vector<std::pair<TemplateId, Signature>> table = [] {
    std::vector<TemplateId> order;
    for (std::uint8_t i = 1; i <= 8; ++i) order.push_back({TemplateKind::Numbered, i});
    for (std::uint8_t i : {1, 2, 3, 5, 6, 7}) order.push_back({TemplateKind::Bullet, i});
    for (std::uint8_t i = 1; i <= 3; ++i) order.push_back({TemplateKind::Multilevel, i});
    std::vector<std::pair<TemplateId, Signature>> out;
    for (const auto id : order)
      if (auto defs = asset_defs(static_cast<std::uint8_t>(id.kind), id.item))
        out.emplace_back(id, signature(defs->second, defs->first));
    return out;
  }();
  return table;
}

// Returns the first match in table order: numbered entries, then bullet entries, then multilevel
// entries.
std::optional<TemplateId> match_signature(const Signature& sig) {
  for (const auto& [id, known] : template_signatures())
    if (known == sig) return id;
  return std::nullopt;
}

// Three preview lines for level 0, with counters 1, 2 and 3, plus the font family of level 0. A
// marker that does not format leaves its line at the default.
std::optional<PreviewLines> preview_marker_lines(std::uint8_t kind, std::uint8_t item) {
  const auto defs = asset_defs(kind, item);
  if (!defs) return std::nullopt;
  const auto& [num_id, list] = *defs;
  PreviewLines out;
  if (const auto* lvl = list.lvl(num_id, 0)) out.font = lvl->family();
  for (std::uint32_t count = 1; count <= 3; ++count) {
    // Only the level-0 counter is set, since a level-0 marker refers only to %1.
    const std::array<std::uint32_t, 9> counters = {count, 0, 0, 0, 0, 0, 0, 0, 0};
    if (auto marker = kivo_numbering::format::format_marker(list, num_id, 0, counters))
      out.lines[count - 1] = kivo_numbering::pua::preview_text_fallback(marker->text);
  }
  return out;
}

// All seven bullet items, including item 4, get a cell; a preview that fails is left at the
// default.
const std::array<GalleryCell, 7>& bullet_gallery_cells() {
  static const std::array<GalleryCell, 7> cells = [] {
    std::array<GalleryCell, 7> out;
    for (std::uint8_t i = 1; i <= 7; ++i) {
      out[i - 1].id = TemplateId{TemplateKind::Bullet, i};
      if (auto preview = preview_marker_lines(1, i)) out[i - 1].preview = std::move(*preview);
    }
    return out;
  }();
  return cells;
}

}  // namespace kivo_doc::numbering_ops::templates
