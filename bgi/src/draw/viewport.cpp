// The viewport, the current position of the active page, clearing and the page size queries.
#include <graphics.h>

#include "draw/arc_geometry.h"
#include "draw/colour_model.h"
#include "platform/raster/draw.h"
#include "runtime/drawing_call.h"

using namespace rastelle;

// The settings are stored before the lock is taken, so getviewsettings reports them even when the
// lock is refused and the pages keep their old viewport.
void setviewport(int left, int top, int right, int bottom, int clip) {
  WindowData& window = current_window();
  window.viewport = Viewport{left, top, right, bottom, clip};
  PagesLock lock(window);
  if (!lock.locked()) return;
  // A clip rectangle with right <= left or bottom <= top leaves nothing drawable.
  for (raster::DeviceContext& page : window.page_dc) {
    // Origin and clip are both in window coordinates: with left 100, right 300 and clipping on, x
    // = 0 lands on column 100 and column 299 is the last one drawn.
    page.origin = raster::Point{left, top};
    page.has_clip = clip != 0;
    page.clip = raster::Rect{left, top, right, bottom};
    page.position = raster::Point{};
  }
}

void getviewsettings(viewporttype* viewport) {
  const WindowData& window = current_window();
  if (viewport == nullptr) return;
  viewport->left = window.viewport.left;
  viewport->top = window.viewport.top;
  viewport->right = window.viewport.right;
  viewport->bottom = window.viewport.bottom;
  viewport->clip = window.viewport.clip;
}

void clearviewport() {
  draw_whole_page([](raster::DeviceContext& page, WindowData& window) {
    const Viewport& v = window.viewport;
    // The area starts at (0, 0) because the page's origin already sits at the viewport's corner.
    // Subtracting in 64 bits keeps extreme corners from overflowing: 2000000000 - (-2000000000)
    // gives 4000000000, which saturates to 2147483647.
    const raster::Rect area{0, 0, raster::saturate32(std::int64_t{v.right} - v.left),
                            raster::saturate32(std::int64_t{v.bottom} - v.top)};
    raster::fill_rect(page, area, raster::Brush::solid(colour_to_pixel(window.bk_color)));
    page.position = raster::Point{};
  });
}

void cleardevice() {
  draw_whole_page([](raster::DeviceContext& page, WindowData& window) {
    // The whole page, whatever the viewport: device coordinates, no clip, for this fill only.
    const raster::Point origin = page.origin;
    // Saved because the viewport must outlast the clearing; the clip rectangle itself is never
    // changed, so switching it off and on is enough.
    const bool has_clip = page.has_clip;
    page.origin = raster::Point{};
    page.has_clip = false;
    raster::fill_rect(page, raster::Rect{0, 0, window.client_width, window.client_height},
                      raster::Brush::solid(colour_to_pixel(window.bk_color)));
    // Later calls draw in the viewport again. The position set next is relative to this origin:
    // for a viewport at (100, 50) it becomes (-100, -50), the window's corner.
    page.origin = origin;
    page.has_clip = has_clip;
    // The page's top-left corner, in viewport coordinates.
    page.position = raster::Point{raster::saturate32(-std::int64_t{origin.x}),
                                  raster::saturate32(-std::int64_t{origin.y})};
  });
}

void moveto(int x, int y) {
  use_active_page([x, y](raster::DeviceContext& page, WindowData&) {
    raster::move_to(page, {x, y});
  });
}

// The offsets count from the active page's own position, and add_clamped handles sums beyond the
// int range.
void moverel(int dx, int dy) {
  use_active_page([dx, dy](raster::DeviceContext& page, WindowData&) {
    const raster::Point c = page.position;
    raster::move_to(page, raster::Point{add_clamped(c.x, dx), add_clamped(c.y, dy)});
  });
}

// Relative to the viewport, so it can be negative, as after cleardevice with a shifted viewport.
int getx() {
  return use_active_page(0,
                         [](raster::DeviceContext& page, WindowData&) { return page.position.x; });
}

int gety() {
  return use_active_page(0,
                         [](raster::DeviceContext& page, WindowData&) { return page.position.y; });
}

// Measures the whole window, not the viewport: a width of 640 gives 639.
int getmaxx() {
  return current_window().client_width - 1;
}

int getmaxy() {
  return current_window().client_height - 1;
}
