/*
 * Breaks a paragraph's token stream into lines fitted into the row segments supplied by the row
 * cursor. break_lines walks the tokens once: text and space tokens are shaped through measure and
 * gathered as items in the Breaker. finish_line packs the gathered items into a LineOut with
 * height, baseline, width and caret range, and advance then moves to the next segment or row.
 * Words that overflow cause a break, a hop past narrow segments, or a cut; hard breaks start a new
 * row. A last pass gives the lines that share a row the row's largest height, baseline and object
 * height.
 */
#include "viewer_layout/line/break.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "break_state.h"
#include "kivo_base/utf8.h"

namespace viewer::layout::line {

namespace {

// Twips to a 32-bit float, rounded half away from zero with saturation.
float round_twips(double v) {
  if (std::isnan(v)) return 0.0f;
  const double r = std::round(v);
  return static_cast<float>(std::clamp(r, -2147483648.0, 2147483647.0));
}

std::uint32_t count_chars(std::string_view s) {
  std::uint32_t n = 0;
  // Counts bytes that are not UTF-8 continuation bytes (10xxxxxx), i.e. code points: "é" is two
  // bytes but counts as 1.
  for (unsigned char c : s) n += (c & 0xC0) != 0x80 ? 1 : 0;
  return n;
}

std::pair<float, float> metrics_of(const kivo_font::LoadedFace& f, std::uint32_t size) {
  // Returns (line height, ascent) in twips; CJK faces drop the line gap and scale ascender plus
  // descender by 1.3.
  const double l = f.cjk_codepages ? (static_cast<double>(f.ascender) + f.descender) * 1.3
                                   : static_cast<double>(f.ascender) + f.descender + f.line_gap;
  return {round_twips(kivo_text::units_to_twips(l, size, f.units_per_em)),
          round_twips(kivo_text::units_to_twips(f.ascender, size, f.units_per_em))};
}

}  // namespace

std::pair<float, float> face_metrics(const Engine& engine, std::string_view face_key, std::uint32_t size) {
  const kivo_text::FaceShaper* s = engine.shaper_by_key(face_key);
  // An unknown face key gives zero metrics, which finish_line's maxima then ignore.
  if (!s) return {0.0f, 0.0f};
  return metrics_of(*s->face(), size);
}

namespace detail {

std::optional<Measured> measure(Engine& engine, std::string_view text, const Props& props) {
  const auto [shaper, face] = engine.shaper_named(props);
  if (!shaper) return std::nullopt;
  Measured m;
  m.run = engine.shape_word(*shaper, text, props.size);
  m.face = face;
  // scale is a percentage, and values below 1 mean 100%: 150 gives 1.5, 0 gives 1.0.
  m.scale = props.scale >= 1 ? static_cast<float>(props.scale) / 100.0f : 1.0f;
  m.chars = count_chars(text);
  const std::uint16_t upem = shaper->units_per_em();
  double pen = 0.0;
  m.glyphs.reserve(m.run->glyphs.size());
  for (const kivo_text::ShapedGlyph& g : m.run->glyphs) {
    // Each glyph sits at the pen plus its unscaled offset; the pen then moves by the scaled
    // advance plus the props' spacing.
    m.glyphs.emplace_back(g.glyph_id, static_cast<float>(pen + kivo_text::units_to_twips(g.x_offset, props.size, upem)));
    pen += m.scale * kivo_text::units_to_twips(g.x_advance, props.size, upem) + props.spacing;
  }
  // The width uses the run's exact width rather than the summed pen, with spacing counted once per
  // character.
  m.width = m.run->width_exact * m.scale + static_cast<float>(props.spacing) * static_cast<float>(m.chars);
  return m;
}

bool Breaker::has_content() const {
  return std::any_of(items.begin(), items.end(), [](const out::LineItem& i) { return !i.blank; });
}

void Breaker::finish_line(std::optional<std::uint32_t> end_at) {
  out::LineOut line;
  float ascent = 0.0f;
  const out::LineItem* prev = nullptr;
  float h = 0.0f, a = 0.0f;
  for (const out::LineItem& it : items) {
    line.object_height = std::max(line.object_height, it.object_height);
    // Items without a face, such as images and checkboxes, add only their object height.
    if (it.face_key.empty()) continue;
    // Neighbouring items mostly share face and size.
    if (!prev || prev->face_key != it.face_key || prev->nominal_size != it.nominal_size)
      std::tie(h, a) = face_metrics(engine, it.face_key, it.nominal_size);
    prev = &it;
    line.height = std::max(line.height, h);
    ascent = std::max(ascent, a);
  }
  // A line with no faced item, whether empty or holding only objects, takes the metrics of the
  // paragraph's own props.
  if (line.height == 0.0f) {
    if (const kivo_text::FaceShaper* s = engine.shaper(props)) std::tie(line.height, ascent) = metrics_of(*s->face(), props.size);
  }
  // A tall inline object pushes the baseline down to its height, so the object sits on the
  // baseline.
  line.baseline = std::max(line.object_height, ascent);
  std::size_t last_content = items.size();
  for (std::size_t i = items.size(); i-- > 0;)
    if (!items[i].blank) {
      last_content = i;
      break;
    }
  // Width sums items up to the last non-blank one, so trailing spaces do not count; an all-blank
  // line has width 0.
  if (last_content < items.size())
    for (std::size_t i = 0; i <= last_content; ++i) line.width += items[i].width;
  if (items.empty()) {
    // An empty line takes carry_start: the previous line's end, or the offset after a hard break.
    line.start = line.end = carry_start;
  } else {
    line.start = std::numeric_limits<std::uint32_t>::max();
    for (const out::LineItem& it : items) {
      line.start = std::min(line.start, it.start);
      line.end = std::max(line.end, it.end);
    }
  }
  // For hard breaks the break's offset becomes the end, kept no lower than start.
  if (end_at) line.end = std::max(*end_at, line.start);
  line.jump = cur.jump;
  // The jump belongs only to the line that starts at the moved-to row, so it is cleared once
  // recorded.
  cur.jump.reset();
  line.seg_x = cur.current().x;
  line.seg_width = cur.current().width;
  line.items = std::move(items);
  items.clear();
  // The next line mostly holds as many items as this one.
  items.reserve(line.items.size());
  carry_start = line.end;
  lines.push_back(std::move(line));
}

void Breaker::advance_row() {
  float h = 0.0f, o = 0.0f;
  for (std::size_t i = row_start; i < lines.size(); ++i) {
    h = std::max(h, lines[i].height);
    o = std::max(o, lines[i].object_height);
  }
  // The row's pitch comes from its tallest line and object across all segments; a NaN or negative
  // pitch moves the pen by 0.
  const float pitch = geom.pitch(h, o);
  cur.y += std::isnan(pitch) ? 0.0f : std::max(pitch, 0.0f);
  cur.row += 1;
  cur.load_row();
  // row_start now marks the first line of the new row for the next advance_row.
  row_start = lines.size();
  x = trailing = space_total = 0.0f;
}

void Breaker::advance() {
  // more_in_row links this line to the next segment's line so the final pass can give them a
  // common height and baseline.
  if (cur.seg + 1 < cur.segments.size()) {
    lines.back().more_in_row = true;
    cur.seg += 1;
    x = trailing = space_total = 0.0f;
    return;
  }
  advance_row();
}

out::LineItem styled_item(FaceName face_key, const Props& p) {
  out::LineItem it;
  it.face_key = face_key;
  it.background = p.background;
  it.size = p.size;
  it.baseline_shift = p.baseline_shift;
  it.scale = p.scale >= 1 ? static_cast<float>(p.scale) / 100.0f : 1.0f;
  it.spacing = static_cast<float>(p.spacing);
  it.nominal_size = p.nominal_size;
  it.underline = p.underline;
  it.strike = p.strike;
  it.color = p.color;
  return it;
}

out::LineItem Breaker::text_item(const TextRef& t, Measured m) const {
  out::LineItem it = styled_item(m.face, t.props);
  it.glyphs = std::move(m.glyphs);
  it.text = std::string(t.text);
  it.width = m.width;
  it.start = t.offset;
  it.end = t.offset + m.chars;
  return it;
}

}  // namespace detail

std::vector<out::LineOut> break_lines(Engine& engine, std::span<const Tok> tokens, const LineGeom& geom,
                                      const Props& props, const BreakParams& params, std::vector<AnchorSpot>& anchors) {
  namespace tok = props::tok;
  detail::Breaker b(engine, geom, props, params);
  // Falls back to a 240-twip height when the paragraph props have no shaper.
  float h0 = 240.0f;
  if (const kivo_text::FaceShaper* s = engine.shaper(props)) h0 = metrics_of(*s->face(), props.size).first;
  const float probe_raw = geom.pitch(h0, 0.0f);
  const float probe = std::isnan(probe_raw) ? 0.0f : std::max(probe_raw, 0.0f);
  b.cur.geom = &geom;
  b.cur.y = geom.top;
  // The cursor gets the raw pitch, while the clamped probe steps rows during a hop past narrow
  // segments.
  b.cur.probe_height = probe_raw;
  b.cur.segments.reserve(3);
  b.cur.load_row();

  // The first row has its own full width, e.g. for a first-line indent.
  auto full_width = [&] { return b.cur.row == 0 ? geom.first_width : geom.rest_width; };

  for (std::size_t ti = 0; ti < tokens.size(); ++ti) {
    const Tok& token = tokens[ti];
    switch (token.index()) {
      case 0:    // Text
      case 1: {  // Space
        const bool is_space = token.index() == 1;
        const detail::TextRef text =
            is_space ? detail::TextRef{std::get<tok::Space>(token).offset, std::get<tok::Space>(token).text,
                                       std::get<tok::Space>(token).props}
                     : detail::TextRef{std::get<tok::Text>(token).offset, std::get<tok::Text>(token).text,
                                       std::get<tok::Text>(token).props};
        auto m = detail::measure(engine, text.text, text.props);
        if (!m) break;
        const float w = m->width;
        bool content = true;
        if (!is_space) {
          float tol = 0.0f;
          if (params.justify) {
            // Justified text may overflow by a quarter of the line's spaces, capped at 0.3455 of
            // trailing spaces plus word: space_total 400, trailing 100, w 900 give min(100, 345.5)
            // = 100.
            const float a = 0.25f * b.space_total;
            const float c = 0.3455f * (b.trailing + w);
            tol = std::isnan(a) ? c : std::min(a, c);
          }
          // Only a line with content is broken here; a line with no words yet is handled by the
          // loop below.
          if (b.x + w > b.seg_width() + tol && b.has_content()) {
            b.finish_line();
            b.advance();
          }
          // guard caps the attempts so no geometry can loop forever.
          for (int guard = 0; guard < 256; ++guard) {
            content = b.has_content();
            // The line holds only blanks and the word overflows. It breaks if this segment, or a
            // full width more than 0.5 wider, can hold the word; otherwise the word stays here.
            if (!content && !b.items.empty() && b.x + w > b.seg_width()) {
              const float full = full_width();
              if (b.seg_width() >= w || (full - 0.5f > b.seg_width() && full >= w)) {
                b.finish_line();
                b.advance();
                continue;
              }
              break;
            }
            if (b.items.empty()) {
              const float full = full_width();
              // On an empty line where the word fits the full width but not this narrower segment,
              // the cursor hops through segments and rows, at most 64 moves. It stops once a
              // segment holds the word or is within 0.5 of the full width.
              if (w <= full && b.seg_width() < w && full - 0.5f > b.seg_width()) {
                bool row_moved = false;
                for (int moves = 0; moves < 64; ++moves) {
                  if (b.cur.seg + 1 < b.cur.segments.size()) {
                    b.cur.seg += 1;
                  } else {
                    b.cur.row += 1;
                    b.cur.y += probe;
                    b.cur.load_row();
                    // The jump names the row the line really starts on, the last
                    // one moved to: an earlier row would put the text over the float.
                    b.cur.jump = std::pair{geom.page, b.cur.y};
                    row_moved = true;
                  }
                  if (b.seg_width() >= w || b.seg_width() >= full - 0.5f) break;
                }
                if (row_moved) {
                  // After a row move the previous line no longer shares a row with the new one,
                  // and grouping restarts here.
                  if (!b.lines.empty()) b.lines.back().more_in_row = false;
                  b.row_start = b.lines.size();
                } else if (b.lines.size() > b.row_start) {
                  // Staying in the row but in a later segment links the previous line to this one.
                  b.lines.back().more_in_row = true;
                }
              }
            }
            break;
          }
        }
        const float avail = std::max(b.seg_width() - b.x, 0.0f);
        // A word wider than the room left on a line without content is cut, but only if it has at
        // least two characters; a single character is placed and overflows.
        if (!is_space && w > avail && !content && m->chars >= 2) {
          b.cut_word(text, *m);
          break;
        }
        out::LineItem it = b.text_item(text, std::move(*m));
        it.blank = is_space;
        b.items.push_back(std::move(it));
        if (is_space) {
          // trailing holds the width of spaces since the last word, and space_total holds all
          // spaces since the segment or row began.
          b.trailing += w;
          b.space_total += w;
        } else {
          b.trailing = 0.0f;
        }
        b.x += w;
        break;
      }
      case 2:  // Tab
        b.place_tab(tokens, ti);
        break;
      case 3:    // LineBreak
      case 4: {  // PageBreak
        const bool page = token.index() == 4;
        const std::uint32_t off = page ? std::get<tok::PageBreak>(token).offset : std::get<tok::LineBreak>(token).offset;
        // The line ends at the break's own offset, and the next line starts one past it because
        // the break takes one caret offset.
        b.finish_line(off);
        if (page) b.lines.back().page_break_after = true;
        b.advance_row();
        b.carry_start = off + 1;
        if (page) {
          // After a page break floats are ignored and any pending jump is dropped.
          b.cur.ignore_floats = true;
          b.cur.jump.reset();
        }
        break;
      }
      case 5:    // Image
      case 6: {  // Checkbox
        out::LineItem it;
        it.size = it.nominal_size = props.size;
        if (const auto* img = std::get_if<tok::Image>(&token)) {
          it.width = img->width;
          it.start = it.end = img->offset;
          it.image = img->picture;
          it.object_height = img->height;
        } else {
          const auto& cb = std::get<tok::Checkbox>(token);
          it.width = cb.side;
          it.start = it.end = cb.offset;
          it.checkbox = std::pair{cb.ordinal, cb.checked};
          it.color = cb.color;
        }
        // Objects break like words but are never cut.
        if (b.x + it.width > b.seg_width() && b.has_content()) {
          b.finish_line();
          b.advance();
        }
        b.trailing = 0.0f;
        b.x += it.width;
        b.items.push_back(std::move(it));
        break;
      }
      case 7: {  // Anchor
        float xa = b.x;
        if (!b.items.empty() && !b.items.back().glyphs.empty())
          xa = b.x - b.items.back().width + b.items.back().glyphs.back().second;
        anchors.push_back({std::get<tok::Anchor>(token).index, b.cur.y, geom.origin_x + b.cur.current().x + xa});
        break;
      }
      default:
        break;
    }
  }
  // The closing finish_line always adds a line, so lines.back() exists even with no tokens.
  b.finish_line();
  b.lines.back().last = true;

  // Lines sharing a row share its height and baseline.
  std::size_t g = 0;
  while (g < b.lines.size()) {
    std::size_t e = g;
    while (e + 1 < b.lines.size() && b.lines[e].more_in_row) ++e;
    if (e > g) {
      float h = 0.0f, bl = 0.0f, o = 0.0f;
      for (std::size_t i = g; i <= e; ++i) {
        h = std::max(h, b.lines[i].height);
        bl = std::max(bl, b.lines[i].baseline);
        o = std::max(o, b.lines[i].object_height);
      }
      for (std::size_t i = g; i <= e; ++i) {
        b.lines[i].height = h;
        b.lines[i].baseline = bl;
        b.lines[i].object_height = o;
      }
    }
    g = e + 1;
  }
  return std::move(b.lines);
}

}  // namespace viewer::layout::line
