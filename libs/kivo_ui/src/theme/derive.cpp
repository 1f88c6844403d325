/*
 * Derives a light and a dark theme from one seed colour and writes them as a theme family file.
 * build_theme_colors fills each token from a per-token recipe: an HSL colour on the seed's hue,
 * the default theme's colour, a constant, or the accent. derive_family_with_notes then runs the
 * contrast check on both sets, nudging lightness one percent at a time. Pairs that still fail are
 * reverted to the defaults, and as a last step the whole family is, each fallback leaving a note.
 * to_toml serialises the result, and write_theme_file puts the text in place through a temporary
 * file and a rename.
 */
#include "kivo_ui/theme/derive.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <limits>
#include <optional>

#include <fmt/core.h>
#include <unistd.h>

#include "kivo_ui/theme/pair.h"
#include "theme/io.h"

namespace kivo_ui::theme::derive {
namespace {

// How a token is made from the seed: an HSL colour at a saturation rule and a
// lightness per appearance, or one of the special rules.
enum class Sat : std::uint8_t {
  S8,         // min(seed saturation, 8)
  S6,         // min(seed saturation, 6)
  Seed,       // the seed's saturation, uncapped
  Fixed,      // light_sat in light, dark_sat in dark
  Default,    // the default theme's colour
  Constant,   // the colour in `constant`, both appearances
  AccentFg,   // black or white against the accent
  SameAccent, // this appearance's accent
  Accent,     // the accent rule itself
};

// Lightness and saturation values are percentages from 0 to 100, one for each appearance.
struct Recipe {
  Sat sat;
  double light_l = 0, dark_l = 0;
  double light_sat = 0, dark_sat = 0;
  Color constant = 0;
};

constexpr Recipe hsl(Sat s, double l, double d) { return {s, l, d}; }
// Arguments take the saturations first and the lightnesses second, the opposite of the field
// order, so the braces list the fields in declaration order.
constexpr Recipe fixed(double ls, double ds, double l, double d) { return {Sat::Fixed, l, d, ls, ds}; }
constexpr Recipe constant(Color c) { return {Sat::Constant, 0, 0, 0, 0, c}; }
constexpr Recipe special(Sat s) { return {s}; }

// Takes a 0xRRGGBB literal and builds it through rgba(), the same way the other code builds
// colours.
constexpr Color hex(std::uint32_t rrggbb) {
  return rgba(static_cast<std::uint8_t>(rrggbb >> 16), static_cast<std::uint8_t>(rrggbb >> 8),
              static_cast<std::uint8_t>(rrggbb));
}

// One row per token, in token order.
constexpr std::array<Recipe, token::kTokenCount> kRecipes{{
    special(Sat::Accent),             // Accent
    special(Sat::AccentFg),           // AccentForeground
    fixed(0, 0, 93, 21),              // ElementHover
    hsl(Sat::S6, 12, 91),             // ElementHoverForeground
    fixed(40, 30, 90, 30),            // ElementSelected
    fixed(40, 30, 8, 90),             // ElementSelectedForeground
    fixed(22, 20, 94, 22),            // ElementActive
    fixed(40, 30, 8, 90),             // ElementActiveForeground
    special(Sat::Default),            // Error
    special(Sat::Default),            // ErrorForeground
    special(Sat::Default),            // ErrorContainer
    special(Sat::Default),            // ErrorContainerForeground
    special(Sat::Default),            // Warning
    special(Sat::Default),            // WarningForeground
    hsl(Sat::S6, 12, 91),             // Text
    hsl(Sat::S6, 33, 78),             // TextMuted
    hsl(Sat::S6, 66, 56),             // TextDisabled
    hsl(Sat::S8, 97, 12),             // WindowBackground
    hsl(Sat::S8, 95, 15),             // SurfaceBackground
    hsl(Sat::S8, 95, 15),             // MenuBarBackground
    hsl(Sat::S8, 95, 15),             // ToolbarBackground
    hsl(Sat::S8, 94, 14),             // StatusBarBackground
    hsl(Sat::S8, 100, 19),            // ElevatedSurfaceBackground
    hsl(Sat::S8, 100, 19),            // PanelBackground
    hsl(Sat::S8, 100, 19),            // MenuBackground
    hsl(Sat::S8, 100, 19),            // DialogBackground
    hsl(Sat::S8, 92, 8),              // DocumentCanvas
    hsl(Sat::S8, 89, 28),             // BorderSubtle
    hsl(Sat::S8, 55, 58),             // Border
    hsl(Sat::S8, 40, 72),             // BorderStrong
    hsl(Sat::S8, 89, 28),             // BorderVariant
    hsl(Sat::S8, 100, 19),            // ControlBackground
    hsl(Sat::S6, 12, 91),             // ControlForeground
    hsl(Sat::S8, 55, 58),             // ControlBorder
    hsl(Sat::S8, 96, 24),             // ControlHover
    hsl(Sat::S8, 92, 28),             // ControlActive
    hsl(Sat::S8, 95, 17),             // ControlDisabled
    special(Sat::Default),            // ToastBackground
    special(Sat::Default),            // ToastForeground
    special(Sat::Default),            // Scrim
    special(Sat::Default),            // Shadow
    constant(hex(0xFFFFFF)),          // DocumentPage
    constant(hex(0xD7D7DB)),          // DocumentPageBorder
    hsl(Sat::Seed, 40, 40),           // DocumentCaret
    fixed(45, 45, 88, 88),            // DocumentSelection
    fixed(45, 45, 14, 14),            // DocumentSelectionForeground
    constant(hex(0x1B1B1F)),          // DocumentText
    hsl(Sat::S8, 11.4, 11.4),         // DocumentDarkPaperPage
    hsl(Sat::S6, 91.4, 91.4),         // DocumentDarkPaperText
    hsl(Sat::S8, 94, 14),             // RulerBand
    hsl(Sat::S8, 100, 19),            // RulerBody
    hsl(Sat::S8, 55, 58),             // RulerTick
    special(Sat::SameAccent),         // RulerMarker
    hsl(Sat::S6, 33, 78),             // RulerLabel
    special(Sat::SameAccent),         // FocusRing
    constant(hex(0xE2E3E3)),          // GridLine
    hsl(Sat::S8, 95, 15),             // GridHeader
    hsl(Sat::S6, 33, 78),             // GridHeaderForeground
    constant(hex(0xE8590C)),          // DocumentRef1
    constant(hex(0x2F9E44)),          // DocumentRef2
    constant(hex(0x1971C2)),          // DocumentRef3
    constant(hex(0x9C36B5)),          // DocumentRef4
    constant(hex(0xE64980)),          // DocumentRef5
    constant(hex(0xF08C00)),          // DocumentRef6
}};

// Upper bounds on the rounds of one-step lightness repair, and then of reverting failing pairs to
// the defaults.
constexpr int kRepairRounds = 40;
constexpr int kFallbackRounds = 128;

const Theme& default_theme(Appearance a) {
  return a == Appearance::Light ? pair::defaults().light : pair::defaults().dark;
}

// One lightness percent away from the other colour; none when already at the end.
std::optional<double> step_away(double from, double other) {
  // The colour moves away from the other one; on equal lightness it moves up. For example from=50,
  // other=30 gives 51, while from=100, other=30 is clamped to 100, no change, so none.
  const double to = from >= other ? std::min(from + 1.0, 100.0) : std::max(from - 1.0, 0.0);
  if (std::fabs(to - from) < std::numeric_limits<double>::epsilon()) return std::nullopt;
  return to;
}

// Repairs a violation by one lightness step. The foreground moves if it can; the background moves
// only when the foreground is already at 0 or 100.
void repair_one(ColorSet& set, const contrast::ContrastViolation& v) {
  Color& bg = set[token::index(v.background)];
  Color& fg = set[token::index(v.foreground)];
  const Hsl b = rgb_to_hsl(bg);
  const Hsl f = rgb_to_hsl(fg);
  if (auto m = step_away(f.lightness, b.lightness)) {
    fg = hsl_to_rgb({f.hue, f.saturation, *m});
    return;
  }
  // When both are at an end, nothing changes and the same violation comes back in the next round.
  if (auto n = step_away(b.lightness, f.lightness)) bg = hsl_to_rgb({b.hue, b.saturation, *n});
}

}  // namespace

ColorSet build_theme_colors(Color seed, Appearance appearance) {
  const bool dark = appearance == Appearance::Dark;
  const Hsl s = rgb_to_hsl(seed);
  // The greyish tokens cap the seed's saturation; a seed at saturation 40 gives s8 = 8 and s6 = 6.
  const double s8 = std::min(s.saturation, 8.0);
  const double s6 = std::min(s.saturation, 6.0);
  // In dark themes the accent keeps the seed's hue and saturation but is lifted to at least 65%
  // lightness, so a seed at 30 becomes 65. In light themes it is the seed itself, made opaque.
  const Color accent = dark ? hsl_to_rgb({s.hue, s.saturation, std::max(s.lightness, 65.0)}) : (seed | 0xFF000000u);
  const Theme& def = default_theme(appearance);

  ColorSet out{};
  for (ColorTok tok : token::ALL) {
    const Recipe& r = kRecipes[token::index(tok)];
    // Special rules ignore l, since their recipes leave both lightnesses at zero.
    const double l = dark ? r.dark_l : r.light_l;
    Color& c = out[token::index(tok)];
    switch (r.sat) {
      case Sat::S8: c = hsl_to_rgb({s.hue, s8, l}); break;
      case Sat::S6: c = hsl_to_rgb({s.hue, s6, l}); break;
      case Sat::Seed: c = hsl_to_rgb({s.hue, s.saturation, l}); break;
      case Sat::Fixed: c = hsl_to_rgb({s.hue, dark ? r.dark_sat : r.light_sat, l}); break;
      // Default rows copy the default theme of the same appearance, so error, warning, toast,
      // scrim and shadow colours never follow the seed.
      case Sat::Default: c = def.color(tok); break;
      case Sat::Constant: c = r.constant; break;
      // The accent is computed before the loop, so this rule can use it wherever its row sits.
      case Sat::AccentFg: c = contrast::pick_black_or_white(accent); break;
      case Sat::SameAccent:
      case Sat::Accent: c = accent; break;
    }
  }
  return out;
}

std::vector<contrast::ContrastViolation> current_violations(const ColorSet& light, const ColorSet& dark) {
  // The default themes supply everything but the colours, above all the appearance that the
  // contrast check writes into each violation.
  Theme l = pair::defaults().light;
  Theme d = pair::defaults().dark;
  l.colors = light;
  d.colors = dark;
  return contrast::contrast_violations(l, d);
}

DerivedFamily derive_family_with_notes(Color seed, std::string_view name) {
  // Forces the seed opaque, so alpha never reaches the derived colours.
  seed |= 0xFF000000u;
  ColorSet light = build_theme_colors(seed, Appearance::Light);
  ColorSet dark = build_theme_colors(seed, Appearance::Dark);
  auto set_of = [&](Appearance a) -> ColorSet& { return a == Appearance::Light ? light : dark; };

  DerivedFamily out;
  bool clean = false;
  // Each round checks both sets against the current colours and then applies one step for every
  // violation found. clean is only true when a check found nothing, so a last round whose repairs
  // did succeed still leaves it false.
  for (int round = 0; round < kRepairRounds && !clean; ++round) {
    const auto v = current_violations(light, dark);
    clean = v.empty();
    for (const auto& one : v) repair_one(set_of(one.appearance), one);
  }
  if (!clean) {
    // In that case the first fallback check finds nothing and breaks at once, and no notes are
    // added.
    int round = 0;
    for (; round < kFallbackRounds; ++round) {
      const auto v = current_violations(light, dark);
      if (v.empty()) break;
      for (const auto& one : v) {
        ColorSet& set = set_of(one.appearance);
        const Theme& def = default_theme(one.appearance);
        // Both colours of the pair go back to the default theme's values, and each reverted pair
        // adds a note. The same pair can be noted again in a later round if its defaults fail the
        // check.
        set[token::index(one.background)] = def.color(one.background);
        set[token::index(one.foreground)] = def.color(one.foreground);
        out.notes.push_back(DeriveNote::pair_reverted(one.appearance, one.background, one.foreground));
      }
    }
    // round reaches the cap only when no check came out empty; then every colour in both sets is
    // replaced by the defaults.
    if (round == kFallbackRounds) {
      out.notes.push_back(DeriveNote::family_reset());
      light = pair::defaults().light.colors;
      dark = pair::defaults().dark.colors;
    }
  }
  // The text is produced even when notes were added; callers learn of reverts only from out.notes.
  out.text = to_toml(name, light, dark);
  return out;
}

std::string mix_theme_name(Color c) {
  double hue = std::fmod(rgb_to_hsl(c).hue, 360.0);
  if (hue < 0) hue += 360.0;
  // The second modulo catches hues that round up to 360, such as 359.6, which maps to 0.
  const long h = ((std::lround(hue) % 360) + 360) % 360;
  struct Band {
    long below;
    const char* name;
  };
  static constexpr Band kBands[] = {
      {9, "Đỏ Son"},           {32, "Cam Đất"},          {68, "Vàng Hạ"},     {107, "Xanh Nõn Chuối"},
      {142, "Xanh Ngọc"},      {176, "Xanh Thiên Thanh"}, {202, "Xanh Biển Đêm"}, {232, "Chàm"},
      {262, "Tím Huế"},        {292, "Tím Sim"},          {325, "Hồng Mơ"},    {350, "Hồng Đào"},
      {360, "Đỏ Son"},
  };
  // Picks the first band whose bound is above h, so h = 200 falls in the band below 202. Hues from
  // 350 up use the last band, which has the same name as the first, so red wraps around.
  for (const auto& b : kBands)
    if (h < b.below) return b.name;
  return "Đỏ Son";
}

std::string toml_string(std::string_view text) {
  std::string out = "\"";
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\f': out += "\\f"; break;
      case '\r': out += "\\r"; break;
      default:
        if (c < 0x20 || c == 0x7F)
          out += fmt::format("\\u{:04X}", c);
        else
          out += ch;
    }
  }
  out += '"';
  return out;
}

std::string to_toml(std::string_view name, const ColorSet& light, const ColorSet& dark) {
  std::string out;
  out.reserve(4096);
  out += "# Generated by Kivo Vededo (--derive-theme / the colour-mix swatches).\n";
  out += "# Safe to edit by hand: this is the file the app reads.\n";
  out += "name = " + toml_string(name) + "\n";
  // Writes exactly two [[themes]] tables, light first, each named after the family with " Light"
  // or " Dark" added.
  for (const auto* set : {&light, &dark}) {
    const bool is_light = set == &light;
    out += "\n[[themes]]\n";
    out += "name = " + toml_string(fmt::format("{} {}", name, is_light ? "Light" : "Dark")) + "\n";
    out += fmt::format("appearance = \"{}\"\n", is_light ? "light" : "dark");
    out += "[themes.style]\n";
    for (ColorTok tok : token::ALL) {
      const Color c = (*set)[token::index(tok)];
      // Opaque colours use six hex digits and any other colour uses eight, with alpha last.
      if (alpha(c) == 255)
        out += fmt::format("\"{}\" = \"#{:02X}{:02X}{:02X}\"\n", token::key(tok), red(c), green(c), blue(c));
      else
        out += fmt::format("\"{}\" = \"#{:02X}{:02X}{:02X}{:02X}\"\n", token::key(tok), red(c), green(c), blue(c),
                           alpha(c));
    }
  }
  return out;
}

std::expected<void, std::string> write_theme_file(const std::filesystem::path& path, std::string_view text) {
  // The temporary file goes in the target's own folder, so the rename stays on one file system. A
  // bare file name uses the current folder.
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  auto temp = io::create_temp_file(folder, path.filename().string());
  if (!temp) return std::unexpected(temp.error());
  auto failed = io::write_all_and_sync(temp->fd, text);
  // A close error is reported only when the write itself succeeded, so the first failure is the
  // one returned.
  if (::close(temp->fd) != 0 && !failed) failed = io::os_error_text(errno);
  // rename replaces any file already at `path`. Readers see either the old file or the complete
  // new one.
  if (!failed && ::rename(temp->path.c_str(), path.c_str()) != 0) failed = io::os_error_text(errno);
  // On any failure the temporary file is removed and the target is left untouched.
  if (failed) {
    ::unlink(temp->path.c_str());
    return std::unexpected(*failed);
  }
  return {};
}

}  // namespace kivo_ui::theme::derive
