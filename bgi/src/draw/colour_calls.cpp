// The drawing and background colours of a window.
#include <graphics.h>

#include "draw/colour_model.h"
#include "draw/pens.h"
#include "runtime/drawing_frame.h"

using namespace rastelle;

void setcolor(int color) {
  WindowData& window = current_window();
  window.fg_color = color;
  // The text colour and the rebuilt pens of the four pages, under one taking of the lock.
  PagesLock lock(window);
  if (!lock.locked()) return;
  put_pens_locked(window);
}

int getcolor() {
  return current_window().fg_color;
}

void setbkcolor(int color) {
  WindowData& window = current_window();
  window.bk_color = color;
  const raster::Pixel background = colour_to_pixel(color);
  PagesLock lock(window);
  if (!lock.locked()) return;
  for (raster::DeviceContext& page : window.page_dc)
    page.background_color = background;
}

int getbkcolor() {
  return current_window().bk_color;
}
