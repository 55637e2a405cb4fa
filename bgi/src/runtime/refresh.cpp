// The refresh rule: what a drawing operation marks for repainting, and the calls that mark
// explicitly. Marking only records damage; the window thread repaints later from the page that
// is visual then.
#include <graphics.h>

#include <algorithm>

#include "runtime/drawing_frame.h"
#include "runtime/window_host.h"

namespace rastelle {
namespace {

bool active_page_shown(const WindowData& window) {
  return window.visual_page.load(std::memory_order_relaxed) ==
         window.active_page.load(std::memory_order_relaxed);
}

// Viewport coordinates of the active page to window coordinates, in place. False (rect
// unchanged) when the drawing lock could not be had.
bool to_window_coordinates(WindowData& window, raster::Rect& rect) {
  PagesLock lock(window);
  if (!lock.locked()) return false;
  const raster::Point origin =
      window.page_dc[window.active_page.load(std::memory_order_relaxed)].origin;
  rect = raster::Rect{raster::saturate32(std::int64_t{rect.left} + origin.x),
                      raster::saturate32(std::int64_t{rect.top} + origin.y),
                      raster::saturate32(std::int64_t{rect.right} + origin.x),
                      raster::saturate32(std::int64_t{rect.bottom} + origin.y)};
  return true;
}

}  // namespace

void RefreshWindow(raster::Rect* rect) {
  WindowData& window = current_window();
  if (rect != nullptr) {
    // Without the lock the origin is unknown: nothing is marked rather than the wrong place.
    if (!to_window_coordinates(window, *rect)) return;
    if (!window.auto_refresh.load(std::memory_order_relaxed)) return;
  }
  if (!active_page_shown(window)) return;
  if (rect != nullptr)
    report_damage(*window.window_handle, *rect);
  else
    report_whole_damage(*window.window_handle);
}

void refresh_whole_window(WindowData& window) {
  if (active_page_shown(window)) report_whole_damage(*window.window_handle);
}

}  // namespace rastelle

using rastelle::current_window;
using rastelle::WindowData;

void refreshbgi(int left, int top, int right, int bottom) {
  WindowData& window = current_window();
  rastelle::raster::Rect rect{std::min(left, right), std::min(top, bottom), std::max(left, right),
                              std::max(top, bottom)};
  if (!rastelle::to_window_coordinates(window, rect)) return;
  if (rastelle::active_page_shown(window)) rastelle::report_damage(*window.window_handle, rect);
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
