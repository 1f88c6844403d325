// Words wider than the room of an otherwise empty line, cut into fragments.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "break_state.h"
#include "kivo_base/utf8.h"
#include "kivo_text/soft_hyphen.h"

namespace viewer::layout::line::cut_debug {

// These counters change only when KIVO_CUT_DBG is "1". TRUE_LONG counts words wider than the whole
// segment; FITS_FULL_LINE counts words that would fit an empty segment but not the room left after
// the pen.
std::atomic<std::uint64_t> TRUE_LONG{0};
std::atomic<std::uint64_t> FITS_FULL_LINE{0};

// The variable is read once, on the first call; later changes to the environment have no effect.
bool enabled() {
  static const bool on = [] {
    const char* v = std::getenv("KIVO_CUT_DBG");
    return v && std::strcmp(v, "1") == 0;
  }();
  return on;
}

}  // namespace viewer::layout::line::cut_debug

namespace viewer::layout::line::detail {

namespace {

// Combining mark blocks: a cut is never placed in front of one, so a mark stays with its base
// character.
bool is_combining(char32_t c) {
  return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
         (c >= 0x20D0 && c <= 0x20F0) || (c >= 0xFE20 && c <= 0xFE2F);
}

bool is_hyphen(char32_t c) { return c == U'-' || c == 0x2013 || c == 0x2014; }

// start and end count characters from the text's offset, not bytes.
struct Fragment {
  std::vector<out::ItemGlyph> glyphs;
  std::string text;
  float width = 0.0f;
  std::uint32_t start = 0, end = 0;
};

}  // namespace

// Each fragment except the last is closed as its own line. The first fragment gets the room left
// after the pen, and every later one gets a full rest_width.
void Breaker::cut_word(const TextRef& t, const Measured& m) {
  const float avail = std::max(seg_width() - x, 0.0f);
  if (cut_debug::enabled()) {
    if (seg_width() < m.width) cut_debug::TRUE_LONG.fetch_add(1, std::memory_order_relaxed);
    else cut_debug::FITS_FULL_LINE.fetch_add(1, std::memory_order_relaxed);
  }
  const kivo_text::FaceShaper* shaper = engine.shaper(t.props);
  const FaceName face_key = engine.face_name_of(t.props);

  // Characters of the text and their byte offsets as shaping saw them.
  std::vector<char32_t> chars;
  // text_bytes indexes the original text, from which fragments are cut; shaped_bytes indexes the
  // normalized text, which the glyph clusters refer to.
  std::vector<std::size_t> text_bytes;  // offsets in the original text
  std::vector<std::uint32_t> shaped_bytes;
  {
    const kivo_text::MaybeOwned norm = kivo_text::normalize_soft_hyphen(t.text);
    std::string_view s = norm.view();
    std::size_t i = 0, orig = 0;
    while (i < s.size()) {
      const auto d = kivo::utf8::decode(s, i);
      // A hyphen-minus that stands for a soft hyphen took two bytes in the text;
      // the character itself stays a soft hyphen (no cut preference).
      const bool was_soft = d.cp == U'-' && orig + 1 < t.text.size() &&
                            static_cast<unsigned char>(t.text[orig]) == 0xC2 &&
                            static_cast<unsigned char>(t.text[orig + 1]) == 0xAD;
      chars.push_back(was_soft ? char32_t{0x00AD} : d.cp);
      shaped_bytes.push_back(static_cast<std::uint32_t>(i));
      text_bytes.push_back(orig);
      // A soft hyphen takes two bytes in the original but one in the normalized text, so orig
      // falls one byte further behind i for each soft hyphen.
      orig += was_soft ? 2 : d.length;
      i += d.length;
    }
  }
  const std::size_t n = chars.size();
  // Sentinel entry, so that text_bytes[mcut] with mcut == n gives the end of the text.
  text_bytes.push_back(t.text.size());

  std::vector<Fragment> frags;
  bool backwards = false;
  const std::vector<kivo_text::ShapedGlyph>& run = m.run->glyphs;
  // The glyph-to-character mapping below needs clusters that never decrease; any decrease sends
  // the word out as one whole fragment.
  for (std::size_t g = 1; g < run.size(); ++g) backwards = backwards || run[g].cluster < run[g - 1].cluster;
  if (backwards || !shaper || n == 0) {
    Fragment f;
    f.glyphs = m.glyphs;
    f.text = std::string(t.text);
    f.start = t.offset;
    f.end = t.offset + static_cast<std::uint32_t>(n);
    const std::uint16_t upem = shaper ? shaper->units_per_em() : 1;
    double pen = 0.0;
    for (const auto& g : m.run->glyphs) pen += m.scale * kivo_text::units_to_twips(g.x_advance, t.props.size, upem) + t.props.spacing;
    f.width = static_cast<float>(pen);
    frags.push_back(std::move(f));
  } else {
    const std::uint16_t upem = shaper->units_per_em();
    std::vector<double> char_w(n, 0.0);
    std::vector<std::size_t> glyph_char(m.run->glyphs.size(), 0);
    std::vector<double> glyph_x(m.run->glyphs.size(), 0.0);
    double pen = 0.0;
    std::size_t k = 0;
    for (std::size_t gi = 0; gi < m.run->glyphs.size(); ++gi) {
      const auto& g = m.run->glyphs[gi];
      while (k + 1 < n && shaped_bytes[k + 1] <= g.cluster) ++k;
      glyph_char[gi] = k;
      glyph_x[gi] = pen + kivo_text::units_to_twips(g.x_offset, t.props.size, upem);
      const double d = t.props.spacing + m.scale * kivo_text::units_to_twips(g.x_advance, t.props.size, upem);
      char_w[k] += d;
      pen += d;
    }
    // cum[i] is the width of the characters before i, so the characters a..b-1 span cum[b] -
    // cum[a].
    std::vector<double> cum(n + 1, 0.0);
    for (std::size_t i = 0; i < n; ++i) cum[i + 1] = cum[i] + char_w[i];

    std::size_t a = 0;
    std::size_t next_glyph = 0;
    double room = avail;
    while (a < n) {
      std::size_t mcut = n;
      // Starting at a + 1 always keeps character a, even when it alone is wider than room.
      // Example: with widths of 100 each, room 250 and a = 0, cand 1 gives 200 and cand 2 gives
      // 300 > 250, so mcut = 2.
      for (std::size_t cand = a + 1; cand < n; ++cand)
        if (cum[cand + 1] - cum[a] > room) {
          mcut = cand;
          break;
        }
      if (mcut < n) {
        // The cut moves back to just after the last hyphen before it, so the hyphen ends the
        // fragment; soft hyphens are stored as U+00AD and do not count.
        for (std::size_t j = mcut; j-- > a;)
          if (is_hyphen(chars[j])) {
            mcut = j + 1;
            break;
          }
        while (mcut < n && is_combining(chars[mcut])) ++mcut;
      }
      Fragment f;
      f.text = std::string(t.text.substr(text_bytes[a], text_bytes[mcut] - text_bytes[a]));
      f.width = static_cast<float>(cum[mcut] - cum[a]);
      while (next_glyph < glyph_char.size() && glyph_char[next_glyph] < mcut) {
        // Glyph x is made relative to the fragment's own start.
        f.glyphs.emplace_back(m.run->glyphs[next_glyph].glyph_id, static_cast<float>(glyph_x[next_glyph] - cum[a]));
        ++next_glyph;
      }
      f.start = t.offset + static_cast<std::uint32_t>(a);
      f.end = t.offset + static_cast<std::uint32_t>(mcut);
      frags.push_back(std::move(f));
      a = mcut;
      room = geom.rest_width;
    }
  }

  for (std::size_t i = 0; i < frags.size(); ++i) {
    Fragment& f = frags[i];
    out::LineItem it = styled_item(face_key, t.props);
    it.glyphs = std::move(f.glyphs);
    it.text = std::move(f.text);
    it.width = f.width;
    it.start = f.start;
    it.end = f.end;
    items.push_back(std::move(it));
    // The last fragment stays on the open line, and the pen moves past it.
    if (i + 1 < frags.size()) {
      finish_line();
      advance_row();
    } else {
      x += frags.back().width;
    }
  }
  trailing = 0.0f;
}

}  // namespace viewer::layout::line::detail
