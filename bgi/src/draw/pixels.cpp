// Single pixels: writing, reading, and the colour that a page really stores.
#include <graphics.h>

#include "draw/arc_geometry.h"
#include "draw/colour_model.h"
#include "platform/raster/draw.h"
#include "runtime/drawing_call.h"

using namespace rastelle;

void putpixel(int x, int y, int color) {
  const raster::Pixel pixel = colour_to_pixel(color);
  draw_on_active_page([x, y, pixel](raster::DeviceContext& page, WindowData&) {
    raster::set_pixel(page, raster::Point{x, y}, pixel);
    return touched_area(raster::Rect{x, y, add_clamped(x, 1), add_clamped(y, 1)});
  });
}

int getpixel(int x, int y) {
  const std::uint32_t pixel =
      use_active_page(raster::kInvalidColor, [x, y](raster::DeviceContext& page, WindowData&) {
        return raster::get_pixel(page, {x, y});
      });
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
