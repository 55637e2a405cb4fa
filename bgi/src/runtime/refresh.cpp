// The refresh rule: what a drawing operation marks for repainting, and the calls that mark
// explicitly. Marking only records damage; the window thread repaints later from the page that
// is visual then.
#include <graphics.h>

#include <algorithm>

#include "runtime/drawing_call.h"
#include "runtime/window_host.h"

namespace rastelle {
namespace {

bool active_page_shown(const WindowData& window) {
  return window.visual_page.load(std::memory_order_relaxed) ==
         window.active_page.load(std::memory_order_relaxed);
}

// Viewport coordinates of the active page to window coordinates, in place; the caller holds
// the drawing lock.
void to_window_coordinates(const WindowData& window, raster::Rect& rect) {
  const raster::Point origin =
      window.page_dc[window.active_page.load(std::memory_order_relaxed)].origin;
  rect = raster::Rect{raster::saturate32(std::int64_t{rect.left} + origin.x),
                      raster::saturate32(std::int64_t{rect.top} + origin.y),
                      raster::saturate32(std::int64_t{rect.right} + origin.x),
                      raster::saturate32(std::int64_t{rect.bottom} + origin.y)};
}

// Converts rect and, when `mark`, marks it if the active page is shown: all under one hold of
// the drawing lock. Without the lock the origin is unknown: nothing is converted or marked
// rather than the wrong place. False when the lock could not be had.
bool convert_and_mark(WindowData& window, raster::Rect& rect, bool mark) {
  bool wake = false;
  {
    PagesLock lock(window);
    if (!lock.locked()) return false;
    to_window_coordinates(window, rect);
    if (mark && active_page_shown(window)) wake = add_damage_locked(*window.window_handle, rect);
  }
  if (wake) wake_window_thread(*window.window_handle);
  return true;
}

}  // namespace

// The region that a pen of that width may have painted around a path of that extent: the
// square caps and bevelled corners of a wide pen reach at most half the width times the square
// root of two beyond the path.
raster::Rect widen_for_pen(const raster::Rect& extent, int pen_width) {
  if (pen_width <= 1) return extent;
  const auto add = [](std::int32_t a, std::int64_t b) { return raster::saturate32(a + b); };
  return raster::Rect{add(extent.left, -pen_width), add(extent.top, -pen_width),
                      add(extent.right, pen_width), add(extent.bottom, pen_width)};
}

void DrawingFrame::mark(const Touched& touched) {
  raster::Rect rect =
      touched.stroked ? widen_for_pen(touched.extent, page_->pen.width) : touched.extent;
  to_window_coordinates(*window_, rect);
  wake_ = add_damage_locked(*window_->window_handle, rect) || wake_;
}

void DrawingFrame::refresh_whole() {
  if (!active_page_shown()) return;
  const raster::Rect all{0, 0, window_->client_width, window_->client_height};
  wake_ = add_damage_locked(*window_->window_handle, all) || wake_;
}

void RefreshWindow(raster::Rect* rect) {
  WindowData& window = current_window();
  if (rect != nullptr)
    convert_and_mark(window, *rect, window.auto_refresh.load(std::memory_order_relaxed));
  else
    refresh_whole_window(window);
}

void refresh_whole_window(WindowData& window) {
  if (active_page_shown(window)) report_whole_damage(window);
}

}  // namespace rastelle

using rastelle::current_window;
using rastelle::WindowData;

void refreshbgi(int left, int top, int right, int bottom) {
  WindowData& window = current_window();
  rastelle::raster::Rect rect{std::min(left, right), std::min(top, bottom), std::max(left, right),
                              std::max(top, bottom)};
  rastelle::convert_and_mark(window, rect, true);
}

void refreshallbgi(void) {
  rastelle::refresh_whole_window(current_window());
}

bool getrefreshingbgi(void) {
  return current_window().auto_refresh.load(std::memory_order_relaxed);
}

void setrefreshingbgi(bool on) {
  current_window().auto_refresh.store(on, std::memory_order_relaxed);
}
