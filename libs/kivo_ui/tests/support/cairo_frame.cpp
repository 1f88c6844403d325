/*
 * Paints a frame's draw commands onto an ARGB32 Cairo surface and writes it out as a PNG.
 * render_frame_png fills the theme's window background, then visits the commands in frame order,
 * so each later command paints over the earlier ones. The anonymous helpers turn theme colours
 * into Cairo sources and build rounded rectangles and icon outlines as paths, which the caller
 * then fills or strokes. Geometry for borders, focus rings, swatch marks, dotted rules and icon
 * squares is taken from frame::paint rather than worked out here.
 */
#include "support/cairo_frame.h"

#include <algorithm>
#include <cmath>

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include "kivo_ui/frame/paint.h"
#include "kivo_ui/icon_outline.h"

namespace kivo_ui::test_support {
namespace {

using frame::RectPx;

// Theme colours carry their own alpha, and extra_alpha multiplies it: an alpha of 0x80 with
// extra_alpha 0.5 gives about 0.25 opacity.
void set_color(cairo_t* cr, theme::Color c, double extra_alpha = 1.0) {
  cairo_set_source_rgba(cr, theme::red(c) / 255.0, theme::green(c) / 255.0, theme::blue(c) / 255.0,
                        theme::alpha(c) / 255.0 * extra_alpha);
}

void set_rgb(cairo_t* cr, frame::Rgb c) { cairo_set_source_rgb(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0); }

// Builds a closed rounded-rectangle sub-path that starts at the top-right corner. The radius is
// clamped to between 0 and half the shorter side, so on a 10×4 rect a radius of 5 becomes 2 and
// the short ends turn into half circles. cairo_new_sub_path keeps the first arc from being joined
// by a line to any earlier current point.
void rounded(cairo_t* cr, RectPx r, double radius) {
  const double w = r.width(), h = r.height();
  radius = std::max(0.0, std::min(radius, std::min(w, h) / 2));
  cairo_new_sub_path(cr);
  cairo_arc(cr, r.x1 - radius, r.y0 + radius, radius, -M_PI / 2, 0);
  cairo_arc(cr, r.x1 - radius, r.y1 - radius, radius, 0, M_PI / 2);
  cairo_arc(cr, r.x0 + radius, r.y1 - radius, radius, M_PI / 2, M_PI);
  cairo_arc(cr, r.x0 + radius, r.y0 + radius, radius, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

// Cairo centres the line on the path, so half of s.width falls outside s.path.
void stroke(cairo_t* cr, const frame::paint::Stroke& s) {
  rounded(cr, s.path, s.radius);
  cairo_set_line_width(cr, s.width);
  cairo_stroke(cr);
}

// Traces an icon whose points are fractions of the square's side, scaled by its width alone. cx
// and cy track the current point because Cairo has no quadratic curve: each Quad is raised to a
// cubic whose two controls lie two thirds of the way from each end toward the quadratic control.
// From (0,0), with control (3,0) and end (3,3), the cubic controls become (2,0) and (3,1).
void icon_path(cairo_t* cr, RectPx square, icon::IconId id) {
  const double s = square.width();
  auto X = [&](float x) { return square.x0 + x * s; };
  auto Y = [&](float y) { return square.y0 + y * s; };
  double cx = 0, cy = 0;
  cairo_new_path(cr);
  for (const icon::Element& e : icon::path_of(id).elements) {
    switch (e.verb) {
      case icon::PathVerb::Move: cairo_move_to(cr, cx = X(e.pts[0].x), cy = Y(e.pts[0].y)); break;
      case icon::PathVerb::Line: cairo_line_to(cr, cx = X(e.pts[0].x), cy = Y(e.pts[0].y)); break;
      case icon::PathVerb::Quad: {
        const double qx = X(e.pts[0].x), qy = Y(e.pts[0].y), ex = X(e.pts[1].x), ey = Y(e.pts[1].y);
        cairo_curve_to(cr, cx + 2.0 / 3 * (qx - cx), cy + 2.0 / 3 * (qy - cy), ex + 2.0 / 3 * (qx - ex),
                       ey + 2.0 / 3 * (qy - ey), ex, ey);
        cx = ex, cy = ey;
        break;
      }
      case icon::PathVerb::Cubic:
        cairo_curve_to(cr, X(e.pts[0].x), Y(e.pts[0].y), X(e.pts[1].x), Y(e.pts[1].y), cx = X(e.pts[2].x),
                       cy = Y(e.pts[2].y));
        break;
      case icon::PathVerb::Close: cairo_close_path(cr); break;
    }
  }
}

}  // namespace

bool render_frame_png(const frame::Frame& f, const theme::Theme& theme, int width, int height,
                      const std::string& png_path) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  set_color(cr, theme.color(frame::ColorTok::WindowBackground));
  cairo_paint(cr);
  // The font face is chosen once for the whole frame; Text and DocText change only the size.
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  for (const frame::DrawCmd& cmd : f.cmds) {
    std::visit(
        [&](const auto& c) {
          using T = std::decay_t<decltype(c)>;
          namespace d = frame::draw;
          if constexpr (std::is_same_v<T, d::Rect>) {
            set_color(cr, theme.color(c.tok));
            rounded(cr, c.rect, c.radius);
            cairo_fill(cr);
          } else if constexpr (std::is_same_v<T, d::Border>) {
            set_color(cr, theme.color(c.tok));
            stroke(cr, frame::paint::border_stroke(c));
          } else if constexpr (std::is_same_v<T, d::Swatch>) {
            // A swatch with no colour is drawn as one red diagonal from bottom-left to top-right
            // instead of a fill. Either way, the mark is painted on top whenever swatch_mark
            // returns one.
            if (c.color) {
              set_rgb(cr, *c.color);
              cairo_rectangle(cr, c.rect.x0, c.rect.y0, c.rect.width(), c.rect.height());
              cairo_fill(cr);
            } else {
              cairo_set_source_rgb(cr, 0.85, 0.1, 0.1);
              cairo_set_line_width(cr, 1);
              cairo_move_to(cr, c.rect.x0, c.rect.y1);
              cairo_line_to(cr, c.rect.x1, c.rect.y0);
              cairo_stroke(cr);
            }
            if (auto mark = frame::paint::swatch_mark(c, 1)) {
              set_color(cr, theme.color(mark->tok));
              rounded(cr, mark->rect, mark->radius);
              cairo_fill(cr);
            }
          } else if constexpr (std::is_same_v<T, d::StateLayer>) {
            // The state layer keeps the token's RGB but takes its alpha from state_layer_alpha,
            // which works from the token's own alpha and the interaction state.
            const theme::Color col = theme.color(c.tok);
            set_color(cr, theme::rgba(theme::red(col), theme::green(col), theme::blue(col),
                                      frame::paint::state_layer_alpha(theme::alpha(col), c.state)));
            rounded(cr, c.rect, c.radius);
            cairo_fill(cr);
          } else if constexpr (std::is_same_v<T, d::Text>) {
            set_color(cr, theme.color(c.tok));
            // UI text uses a fixed size of 13. It starts at x on the given baseline and gets no
            // shaping beyond Cairo's toy text API.
            cairo_set_font_size(cr, 13);
            cairo_move_to(cr, c.x, c.baseline);
            cairo_show_text(cr, c.text.c_str());
          } else if constexpr (std::is_same_v<T, d::DottedRule>) {
            set_color(cr, theme.color(c.tok));
            // All the dots are added to one path and filled in a single call.
            for (const RectPx& dot : frame::paint::dotted_rule_dots(c)) cairo_rectangle(cr, dot.x0, dot.y0, dot.width(), dot.height());
            cairo_fill(cr);
          } else if constexpr (std::is_same_v<T, d::Icon>) {
            // An icon is painted only when icon_square yields a square; otherwise the command
            // draws nothing.
            if (auto sq = frame::paint::icon_square(c)) {
              set_color(cr, theme.color(c.tok));
              icon_path(cr, *sq, c.icon);
              cairo_fill(cr);
            }
          } else if constexpr (std::is_same_v<T, d::Shadow>) {
            // The shadow is a fixed 12% black copy of the rect, shifted 1 right and 3 down, and
            // later commands paint over it.
            cairo_set_source_rgba(cr, 0, 0, 0, 0.12);
            rounded(cr, RectPx{c.rect.x0 + 1, c.rect.y0 + 3, c.rect.x1 + 1, c.rect.y1 + 3}, c.radius);
            cairo_fill(cr);
          } else if constexpr (std::is_same_v<T, d::FocusRing>) {
            set_color(cr, theme.color(frame::ColorTok::FocusRing));
            stroke(cr, frame::paint::focus_ring_stroke(c, 1));
          } else if constexpr (std::is_same_v<T, d::DocText>) {
            // Document text uses its own colour when it has one, else the theme's document text.
            // The point size becomes pixels at 96 per 72, so 12 pt is drawn at 16.
            if (c.color) set_rgb(cr, *c.color); else set_color(cr, theme.color(frame::ColorTok::DocumentText));
            cairo_set_font_size(cr, c.font.size_pt * 4.0 / 3.0);
            cairo_move_to(cr, c.x, c.baseline);
            cairo_show_text(cr, c.text.c_str());
          } else if constexpr (std::is_same_v<T, d::DocRect>) {
            // A document rect with no colour of its own takes the theme's document page colour.
            if (c.color) set_rgb(cr, *c.color); else set_color(cr, theme.color(frame::ColorTok::DocumentPage));
            cairo_rectangle(cr, c.rect.x0, c.rect.y0, c.rect.width(), c.rect.height());
            cairo_fill(cr);
          }
        },
        cmd);
  }
  // The context can be destroyed before writing, because the pixels belong to the surface.
  cairo_destroy(cr);
  const bool ok = cairo_surface_write_to_png(surface, png_path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  // Cairo's text API keeps font caches for the life of the process; they are
  // released here so the leak checker sees a clean test run.
  cairo_debug_reset_static_data();
  FcFini();
  return ok;
}

}  // namespace kivo_ui::test_support
