// Single pixels: writing, reading, and the colour that a page really stores.
#include <graphics.h>

#include "draw/arc_geometry.h"
#include "draw/colour_model.h"
#include "platform/raster/draw.h"
#include "runtime/drawing_frame.h"

using namespace rastelle;

void putpixel(int x, int y, int color) {
  WindowData& window = current_window();
  const raster::Pixel pixel = colour_to_pixel(color);
  raster::Rect touched{x, y, add_clamped(x, 1), add_clamped(y, 1)};
  {
    DrawingFrame frame(window);
    if (!frame.locked()) return;
    raster::set_pixel(frame.page(), raster::Point{x, y}, pixel);
    frame.refresh(touched);
  }
}

int getpixel(int x, int y) {
  std::uint32_t pixel = raster::kInvalidColor;
  {
    DrawingFrame frame;
    if (frame.locked()) pixel = raster::get_pixel(frame.page(), raster::Point{x, y});
  }
  return colour_from_read_pixel(pixel);
}

int getdisplaycolor(int color) {
  // Pixel (0, 0) of the viewport serves as scratch space and gets its colour back.
  const int saved = getpixel(0, 0);
  putpixel(0, 0, color);
  const int shown = getpixel(0, 0);
  putpixel(0, 0, saved);
  return shown;
}
