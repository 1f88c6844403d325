// The document view of the shell: zoom, scroll, caret follow and the wheel.
#include <algorithm>
#include <cmath>

#include "viewer_shell/shell.h"

namespace viewer::shell::state {

using namespace viewport;

// Turns the shell's zoom and scroll fields into a document viewport, and keeps scroll_x and
// scroll_y in step with zoom changes, caret moves and wheel input. The zoom in use is the stored
// zoom when zoom_fit is 1; otherwise it is a fit_zoom of the document area width. Sizes come from
// last_frame when there is one, else from the platform window. The pixel scale is zoom times
// window_scale divided by kTwipsPerPixel, where window_scale is the platform factor raised to at
// least 0.5, or 1 while the window has no size. Wheel input is offered to overlays, then stopped
// by a modal, then offered to list hosts before it scrolls the document.
float Shell::window_scale() const {
  if (!platform->inner_size()) return 1.0f;
  return std::max(platform->scale_factor(), 0.5f);
}

// Falls back to the whole window from the origin, and to a 1x1 rect while the window has no size
// yet.
RectPx Shell::doc_area_or_window() const {
  if (last_frame) return last_frame->doc_area;
  if (const auto size = platform->inner_size()) return {0, 0, size->first, size->second};
  return {0, 0, 1, 1};
}

// A zoom_fit other than 1 means fit to width. The frame's area width is used as is, while the
// window width is raised to at least 1.
float Shell::current_zoom() const {
  if (zoom_fit == 1) return zoom;
  if (!doc) return 1.0f;
  float w = 1.0f;
  if (last_frame) {
    w = last_frame->doc_area.width();
  } else if (const auto size = platform->inner_size()) {
    w = std::max(size->first, 1.0f);
  }
  return fit_zoom(w, doc->pages().width, window_scale());
}

void Shell::set_zoom(float factor) {
  const float z = clamp_zoom(factor);
  if (doc) {
    float w = 1, h = 1;
    if (last_frame) {
      w = last_frame->doc_area.width();
      h = last_frame->doc_area.height();
    } else if (const auto size = platform->inner_size()) {
      w = std::max(size->first, 1.0f);
      h = std::max(size->second, 1.0f);
    }
    const float s = window_scale();
    // current_zoom() must run before zoom_fit and zoom are overwritten below, because it reads
    // both. rezoom gets the old and new pixels-per-twip scales so that the view keeps its place
    // across the change.
    const Scroll moved = rezoom({scroll_x, scroll_y}, current_zoom() * s / kTwipsPerPixel, z * s / kTwipsPerPixel, w, h);
    scroll_x = moved.x;
    scroll_y = moved.y;
  }
  zoom_fit = 1;
  zoom = z;
  request_redraw();
}

DocViewport Shell::doc_viewport_for_win(float area_x0, float area_x1, float win_x0, float win_x1) const {
  const float s = window_scale();
  float z = zoom;
  // Here the fit width is the given area span, not the frame or window width that current_zoom
  // uses.
  if (zoom_fit != 1) z = doc ? fit_zoom(area_x1 - area_x0, doc->pages().width, s) : 1.0f;
  DocViewport vp;
  vp.scale = s / kTwipsPerPixel * z;
  vp.scroll_x = scroll_x;
  vp.scroll_y = scroll_y;
  vp.page_gap = kPageGap;
  if (doc) {
    const float page_px = static_cast<float>(doc->pages().width) * vp.scale;
    // The shift centres a page that is page_px wide, using the area's horizontal span and the
    // window span.
    vp.center_shift = center_shift({area_x0, 0, area_x1, 0}, win_x0, win_x1, page_px);
  }
  return vp;
}

// Uses the caller's area, not doc_area_or_window, and does nothing without a document.
void Shell::clamp_scroll_to_doc(RectPx area) {
  if (!doc) return;
  const float z = current_zoom() * window_scale() / kTwipsPerPixel;
  const Scroll s = clamp_scroll({scroll_x, scroll_y}, doc->pages(), z, area.width(), area.height());
  scroll_x = s.x;
  scroll_y = s.y;
}

void Shell::ensure_caret_visible() {
  if (!doc) return;
  const auto caret = doc->caret_xy();
  if (!caret) return;
  const RectPx area = doc_area_or_window();
  // With no frame yet, the window span is taken to be the document area itself.
  const RectPx win = last_frame ? last_frame->window : area;
  const DocViewport vp = doc_viewport_for_win(area.x0, area.x1, win.x0, win.x1);
  const Scroll s = follow_caret({scroll_x, scroll_y}, vp, doc->pages(), *caret, area.width(), area.height());
  scroll_x = s.x;
  scroll_y = s.y;
}

void Shell::on_wheel(WheelDelta d) {
  // Pixel deltas are turned into lines by dividing by kWheelLinePx; line deltas pass on unchanged.
  const double lines = d.pixels ? d.y / kWheelLinePx : d.y;
  if (hosts->overlay_wheel(lines)) {
    request_redraw();
    return;
  }
  // A modal ends the wheel here without a redraw.
  if (hosts->modal_open()) return;
  switch (hosts->list_wheel(lines)) {
    case Hosts::ListWheel::Taken: request_redraw(); return;
    case Hosts::ListWheel::TakenBySheet:
      // A sheet that takes the wheel still stamps the document scroll time, as a document scroll
      // does.
      last_doc_scroll = now();
      request_redraw();
      return;
    case Hosts::ListWheel::NotTaken: break;
  }
  // Positive deltas lower the scroll offsets, and nothing is clamped here. Line deltas are scaled
  // by kWheelLinePx to become pixels.
  if (d.pixels) {
    scroll_x -= static_cast<float>(d.x);
    scroll_y -= static_cast<float>(d.y);
  } else {
    scroll_x -= kWheelLinePx * static_cast<float>(d.x);
    scroll_y -= kWheelLinePx * static_cast<float>(d.y);
  }
  last_doc_scroll = now();
  request_redraw();
}

}  // namespace viewer::shell::state
