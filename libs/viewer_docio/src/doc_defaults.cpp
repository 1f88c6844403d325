/*
 * Maps the new-document preferences, kept as names plus optional custom values, onto the editing
 * core's DocDefaults. Paper, margins and line spacing are each looked up in two tables that pair
 * up by position: a table of names and a table of values. An unknown name falls back to row 0
 * instead of failing, and the row accessors handle an out-of-range index the same way.
 * to_doc_defaults combines these lookups with the heading overrides; custom paper or margins take
 * precedence over the named ones.
 */
#include "viewer_docio/doc_defaults.h"

#include "kivo_base/ascii.h"
#include "kivo_base/utf8.h"

namespace viewer::doc_defaults {

namespace {

// Each name's position picks the row with the same index in kPapers, so both tables must keep the
// same order.
constexpr std::string_view kPaperNames[] = {"a4", "a5", "a3", "a2", "letter"};
constexpr Paper kPapers[] = {{11906, 16838, 9}, {8391, 11906, 11}, {16838, 23811, 8}, {23811, 33676, 66},
                             {12240, 15840, 1}};
constexpr std::string_view kMarginNames[] = {"nd30", "normal", "narrow", "moderate", "wide"};
// Each preset holds four values, copied in this order into page.margins.
constexpr std::array<std::uint32_t, 4> kMargins[] = {
    {1134, 1134, 1134, 1701}, {1440, 1440, 1440, 1440}, {720, 720, 720, 720}, {1440, 1080, 1440, 1080},
    {1440, 2880, 1440, 2880}};
constexpr std::string_view kLineNames[] = {"single", "1.15", "1.25", "1.5", "double"};
// Paired with kLineNames by position, e.g. "1.5" is index 3 and gives 1.5f.
constexpr float kLineMultiples[] = {1.0f, 1.15f, 1.25f, 1.5f, 2.0f};
constexpr std::uint32_t kFirstLineIndent = 720;  // twips

/// The row whose name equals the trimmed name (ASCII case ignored when asked); 0 otherwise.
template <std::size_t N>
std::uint8_t row_of(const std::string_view (&names)[N], std::string_view name, bool ignore_case) {
  // Example: " Letter " is trimmed to "Letter" and matches "letter" when case is ignored, giving
  // 4. Line names are compared exactly, so "Double" matches nothing and yields 0, the first row.
  name = kivo::utf8::trim_white_space(name);
  for (std::size_t i = 0; i < N; ++i)
    if (ignore_case ? kivo::ascii_iequals(name, names[i]) : name == names[i]) return static_cast<std::uint8_t>(i);
  return 0;
}

// A level's own override wins. AsShared takes the shared heading value, and WordTheme yields none,
// so the level leaves that attribute unset.
std::optional<std::string> level_value(const LevelOverride& o, const std::optional<std::string>& shared) {
  switch (o.kind) {
    case LevelOverride::Kind::AsShared: return shared;
    case LevelOverride::Kind::WordTheme: return std::nullopt;
    case LevelOverride::Kind::Value: return o.value;
  }
  return std::nullopt;
}

}  // namespace

std::uint8_t DocDefaultsPrefs::paper_kind(std::string_view name) { return row_of(kPaperNames, name, true); }
std::uint8_t DocDefaultsPrefs::margins_preset(std::string_view name) { return row_of(kMarginNames, name, true); }
std::uint8_t DocDefaultsPrefs::line_choice(std::string_view name) { return row_of(kLineNames, name, false); }

Paper paper_row(std::uint8_t kind) { return kPapers[kind < std::size(kPapers) ? kind : 0]; }
std::array<std::uint32_t, 4> margins_row(std::uint8_t preset) {
  return kMargins[preset < std::size(kMargins) ? preset : 0];
}
float line_multiple(std::uint8_t choice) { return kLineMultiples[choice < std::size(kLineMultiples) ? choice : 0]; }

kivo_doc::defaults::DocDefaults DocDefaultsPrefs::to_doc_defaults() const {
  kivo_doc::defaults::DocDefaults d;
  // Levels 1 to 6 are stored at indexes 0 to 5. A level gets an entry only when at least one of
  // font, color or size is set.
  for (std::uint8_t i = 0; i < 6; ++i) {
    kivo_doc::defaults::HeadingFmt fmt{level_value(heading_fonts[i], heading_font),
                                       level_value(heading_colors[i], heading_color), heading_sizes[i]};
    if (fmt.font || fmt.color || fmt.size)
      d.headings.emplace_back(*kivo_doc::para_attrs::HeadingLevel::from(static_cast<std::uint8_t>(i + 1)),
                              std::move(fmt));
  }
  kivo_doc::defaults::PageSetup page;
  // Custom paper gives only width and height. paper_code stays at its default, because only the
  // named rows carry a code.
  if (paper_custom) {
    page.width = (*paper_custom)[0];
    page.height = (*paper_custom)[1];
  } else {
    const Paper p = paper_row(paper_kind(paper));
    page.width = p.width;
    page.height = p.height;
    page.paper_code = p.code;
  }
  const auto m = margins_custom ? *margins_custom : margins_row(margins_preset(margins));
  page.margins = {m[0], m[1], m[2], m[3]};
  // The swap happens after the margins are chosen, so landscape changes only width and height, not
  // the margin order.
  if (landscape) std::swap(page.width, page.height);
  page.landscape = landscape;
  d.page = page;
  d.font = font;
  d.size = size_half_pt;
  if (first_line) d.first_line = kFirstLineIndent;
  d.line = kivo_doc::para_attrs::ParaLine::auto_lines(line_multiple(line_choice(line)));
  return d;
}

}  // namespace viewer::doc_defaults
