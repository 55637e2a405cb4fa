// Single pixels: writing, reading, and the colour that a page really stores.
#include <graphics.h>

#include "draw/arc_geometry.h"
#include "draw/colour_model.h"
#include "platform/raster/draw.h"
#include "runtime/drawing_call.h"
#include "runtime/window_host.h"
#include "runtime/window_table.h"

using namespace rastelle;

// putpixel and getpixel are the calls that programs make once per pixel (plots, fractals, their
// own fills): they follow the order of drawing_call.h written out by hand, with nothing out of
// line on the way but the damage report.
void putpixel(int x, int y, int color) {
  const raster::Pixel pixel = colour_to_pixel(color);
  DrawingFrame frame;
  if (!frame.locked()) return;
  raster::DeviceContext& page = frame.page();
  raster::Pixel* const target = page.pixel_at(raster::Point{x, y});
  if (target == nullptr) return;  // outside the page or the viewport: nothing changed
  *target = pixel;
  if (frame.marks_drawing()) {
    // Inside the page, so its device (window) coordinates fit: the page's origin is the
    // viewport's, and device coordinates are the window's.
    if (add_pixel_damage_locked(*frame.window().window_handle, x + page.origin.x,
                                y + page.origin.y))
      frame.wake_after_release();
  }
}

int getpixel(int x, int y) {
  raster::Pixel pixel;
  {
    DrawingFrame frame;
    if (!frame.locked()) return -1;
    const raster::Pixel* const source = frame.page().pixel_at(raster::Point{x, y});
    if (source == nullptr) return -1;  // outside the page or the viewport
    pixel = *source;
  }
  return colour_from_pixel(pixel);
}

int getdisplaycolor(int color) {
  const WindowPin pin;  // the four calls below act on one window
  // Pixel (0, 0) of the viewport serves as scratch space and gets its colour back.
  const int saved = getpixel(0, 0);
  putpixel(0, 0, color);
  const int shown = getpixel(0, 0);
  putpixel(0, 0, saved);
  return shown;
}
